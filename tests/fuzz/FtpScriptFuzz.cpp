// The command-line FTP client's script is a file a person or a routine writes: any bytes are read
// and carried out line by line without a crash and without the password reaching the output. The
// server name is one the client refuses before it opens any connection, so no line reaches a
// network; the commands that need a server or a local folder fail as they should.

#include "FuzzSupport.h"

#include "drive/FtpScript.h"

#include <QTextStream>

using namespace tarnwick;
using namespace tarnwick::fuzz;

namespace {

// Put in front of the script's password, so a leak of it shows in the output.
const QByteArray Canary = "Canary-7q3Z";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> lines = Bytes(data, size).split('\n');
    const bool canaryElsewhere = Bytes(data, size).contains(Canary);
    if (lines.size() >= 2)
        lines[1].prepend(Canary);
    const QByteArray bytes = lines.join('\n');

    EmptyScratchFolder();
    const QString script = WriteScratchFile(QStringLiteral("script.txt"), bytes);
    QString printed;
    QString errors;
    QTextStream out(&printed);
    QTextStream err(&errors);
    const int exitCode = FtpScriptMain({QStringLiteral("-s:") + script, QStringLiteral("no server!")}, out, err);
    out.flush();
    err.flush();
    Require(exitCode == 1 || exitCode == 2, "a script without a server never succeeds");
    if (!canaryElsewhere) {
        const QString canary = QString::fromLatin1(Canary);
        Require(!printed.contains(canary) && !errors.contains(canary), "the password is never printed");
    }
    EmptyScratchFolder();
    return 0;
}
