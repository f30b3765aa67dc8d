/*
 * Runs a line-based FTP script in the way a command-line ftp client would. FtpScriptMain reads the
 * switches, the server and the script file, and FtpScript::run logs in with the first two lines,
 * then runs each later line until quit. Every failing command writes to err and counts once, and
 * the exit code is 0 only when nothing failed. Commands share state: the local folder, which is
 * emptied by a failed lcd; a flag set by a failed cd; and the set of fetched files, which limits
 * what mdel deletes once any mget has run.
 */
#include "drive/FtpScript.h"

#include "drive/DriveSettings.h"
#include "drive/ListingLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace tarnwick {

namespace {

// A script is a few dozen lines; anything much larger is not one.
constexpr qint64 MaxScriptBytes = 1024 * 1024;

// The patterns are shell wildcards matched without regard to case, so "*.DAT" picks "a.dat".
QList<QRegularExpression> Patterns(const QStringList& patterns)
{
    QList<QRegularExpression> expressions;
    for (const QString& pattern : patterns)
        expressions << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
    return expressions;
}

bool MatchesAny(const QList<QRegularExpression>& expressions, const QString& name)
{
    for (const QRegularExpression& expression : expressions) {
        if (expression.match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

FtpScript::FtpScript(const FtpSettings& server, QTextStream& out, QTextStream& err)
    : m_server(server), m_out(out), m_err(err), m_localFolder(QDir::currentPath())
{
}

bool FtpScript::fail(const QString& text)
{
    // Always returns false, so a caller can hand its result straight back as the command's
    // outcome.
    m_err << text << Qt::endl;
    return false;
}

int FtpScript::run(const QStringList& lines)
{
    // Without both login lines nothing runs, and this counts as one failure.
    if (lines.size() < 2) {
        fail(QStringLiteral("The script holds no user name and password."));
        return 1;
    }
    // A failed login counts once, yet the later lines still run: server commands then fail as not
    // connected, while local ones such as lcd still work.
    int failures = login(lines.at(0), lines.at(1)) ? 0 : 1;
    // After quit or bye, the lines that follow are ignored.
    for (qsizetype index = 2; index < lines.size() && !m_quit; ++index) {
        if (!execute(lines.at(index)))
            ++failures;
    }
    m_client.disconnectFromServer();
    return failures;
}

bool FtpScript::login(const QString& userName, const QString& password)
{
    // Works on a copy so the server settings given at construction keep no user name or password.
    FtpSettings settings = m_server;
    settings.userName = userName;
    settings.password = password;
    try {
        m_client.connectToServer(settings);
    } catch (const FtpError& error) {
        return fail(error.message());
    }
    m_out << "Connected to " << settings.serverName() << " as " << userName << '.' << Qt::endl;
    return true;
}

bool FtpScript::execute(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return true;
    m_out << "ftp> " << trimmed << Qt::endl;
    // The command is the lower-cased text up to the first blank. "MGET  *.dat *.txt" gives "mget",
    // the rest "*.dat *.txt" and the words "*.dat" and "*.txt".
    const qsizetype blank = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString command = trimmed.left(blank < 0 ? trimmed.size() : blank).toLower();
    const QString rest = blank < 0 ? QString() : trimmed.mid(blank).trimmed();
    const QStringList words = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);

    if (command == QLatin1String("quit") || command == QLatin1String("bye")) {
        m_quit = true;
        return true;
    }
    if (command == QLatin1String("binary") || command == QLatin1String("bin")) {
        m_client.setTransferMode(FtpTransferMode::Binary);
        return true;
    }
    if (command == QLatin1String("ascii")) {
        m_client.setTransferMode(FtpTransferMode::Text);
        return true;
    }
    if (command == QLatin1String("prompt")) {
        // Nothing here ever asks; the switch is kept for the scripts' sake.
        m_prompting = !m_prompting;
        m_out << "Interactive mode " << (m_prompting ? "On" : "Off") << '.' << Qt::endl;
        return true;
    }
    // cd, lcd and mkdir take the whole rest as one name, so it may hold spaces; mput, mget and
    // mdel take the blank-separated words.
    if (command == QLatin1String("lcd"))
        return changeLocalFolder(rest);
    if (command == QLatin1String("cd"))
        return changeFolder(rest);
    if (command == QLatin1String("mkdir") || command == QLatin1String("md"))
        return makeFolder(rest);
    if (command == QLatin1String("mput") || command == QLatin1String("mget") ||
        command == QLatin1String("mdel")) {
        if (words.isEmpty())
            return fail(command + QStringLiteral(": no file named"));
        if (command == QLatin1String("mput"))
            return putFiles(words);
        if (command == QLatin1String("mget"))
            return getFiles(words);
        return deleteFiles(words);
    }
    return fail(QStringLiteral("Invalid command: ") + command);
}

bool FtpScript::needServerFolder(const QString& command)
{
    if (!m_client.isConnected())
        return fail(command + QStringLiteral(": not connected"));
    // After a failed cd the server folder is not the one the script meant, so commands that act
    // there are refused until a cd succeeds.
    if (m_serverFolderLost)
        return fail(command + QStringLiteral(": the server folder of an earlier cd was not reached"));
    return true;
}

bool FtpScript::needLocalFolder(const QString& command)
{
    if (m_localFolder.isEmpty())
        return fail(command + QStringLiteral(": the local folder of an earlier lcd was not reached"));
    return true;
}

bool FtpScript::makeFolder(const QString& name)
{
    if (!needServerFolder(QStringLiteral("mkdir")))
        return false;
    try {
        m_client.makeFolder(name);
    } catch (const FtpError& error) {
        return fail(error.message());
    }
    return true;
}

bool FtpScript::changeFolder(const QString& path)
{
    if (!m_client.isConnected())
        return fail(QStringLiteral("cd: not connected"));
    // An absolute cd is still allowed, since it does not depend on the folder that was lost.
    if (m_serverFolderLost && !path.startsWith(u'/'))
        return fail(QStringLiteral("cd: the server folder of an earlier cd was not reached"));
    try {
        m_client.changeFolder(path);
    } catch (const FtpError& error) {
        // The client keeps its old folder, but the script marks it lost so that later transfers do
        // not land in the wrong place.
        m_serverFolderLost = true;
        return fail(error.message());
    }
    m_serverFolderLost = false;
    return true;
}

bool FtpScript::changeLocalFolder(const QString& path)
{
    if (path.isEmpty())
        return fail(QStringLiteral("lcd: no folder named"));
    const bool absolute = QDir::isAbsolutePath(path);
    // As with cd, only an absolute path can recover from a failed lcd.
    if (!absolute && m_localFolder.isEmpty())
        return fail(QStringLiteral("lcd: the local folder of an earlier lcd was not reached"));
    const QString folder = absolute ? QDir::cleanPath(path) : QDir::cleanPath(m_localFolder + u'/' + path);
    if (!QFileInfo(folder).isDir()) {
        // Clearing the folder makes later relative lcd, mput and mget fail instead of working in a
        // folder the script did not ask for.
        m_localFolder.clear();
        return fail(QStringLiteral("lcd: %1: no such folder").arg(folder));
    }
    m_localFolder = folder;
    m_out << "Local directory now " << folder << '.' << Qt::endl;
    return true;
}

bool FtpScript::putFiles(const QStringList& patterns)
{
    if (!needServerFolder(QStringLiteral("mput")) || !needLocalFolder(QStringLiteral("mput")))
        return false;
    const QList<QRegularExpression> expressions = Patterns(patterns);
    QStringList names;
    // Only regular files that are not symbolic links, sorted by name, are candidates.
    for (const QString& name : QDir(m_localFolder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (MatchesAny(expressions, name))
            names << name;
    }
    if (names.isEmpty())
        return fail(QStringLiteral("mput: %1: no such file").arg(patterns.join(u' ')));
    bool ok = true;
    // One failed store does not stop the rest; it only makes the command fail.
    for (const QString& name : std::as_const(names)) {
        try {
            m_client.storeFile(m_localFolder + u'/' + name, name);
            m_out << "Sent " << name << '.' << Qt::endl;
        } catch (const FtpError& error) {
            ok = fail(error.message());
        }
    }
    return ok;
}

QStringList FtpScript::matchingServerNames(const QStringList& patterns, bool& ok)
{
    ok = true;
    QStringList names;
    QStringList listed;
    try {
        listed = m_client.listNames();
    } catch (const FtpError& error) {
        ok = fail(error.message());
        return names;
    }
    const QList<QRegularExpression> expressions = Patterns(patterns);
    for (const QString& line : std::as_const(listed)) {
        // Blanks around a listed name are dropped before matching.
        const QString name = line.trimmed();
        if (!MatchesAny(expressions, name))
            continue;
        // Listed names that IsPlainListingName rejects are reported and skipped, and the command
        // fails.
        if (!IsPlainListingName(name)) {
            ok = fail(QStringLiteral("The server lists \"%1\", which is not a plain file name; passed over")
                          .arg(name));
            continue;
        }
        names << name;
    }
    return names;
}

QString FtpScript::fetchedKey(const QString& name) const
{
    // The key joins the current folder text and the name, so the same name in two folders stays
    // distinct: "Polling/Out/a.dat", "/a.dat" in the login folder, "//a.dat" at the root.
    return m_client.currentFolder().text() + u'/' + name;
}

bool FtpScript::getFiles(const QStringList& patterns)
{
    // From here on mdel deletes only what was fetched, even when this mget gets nothing at all.
    m_anyGet = true;
    if (!needServerFolder(QStringLiteral("mget")) || !needLocalFolder(QStringLiteral("mget")))
        return false;
    bool ok = true;
    const QStringList names = matchingServerNames(patterns, ok);
    // When the listing failed, its error has already been reported, so no "no such file" is added.
    if (ok && names.isEmpty())
        return fail(QStringLiteral("mget: %1: no such file").arg(patterns.join(u' ')));
    for (const QString& name : names) {
        const QString target = m_localFolder + u'/' + name;
        // "a.dat" is fetched into ".a.dat.part" first, so an older "a.dat" is never replaced by a
        // partial copy.
        const QString part = m_localFolder + u'/' + u'.' + name + QStringLiteral(".part");
        try {
            // A leftover part file from an earlier run is removed first, since fetchFile refuses
            // to write over an existing local file.
            QFile::remove(part);
            m_client.fetchFile(name, part);
        } catch (const FtpError& error) {
            ok = fail(error.message());
            continue;
        }
        // Whole now: it may replace an older copy.
        QFile::remove(target);
        // If the rename fails, the part file is removed, so nothing incomplete is left behind.
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            ok = fail(QStringLiteral("mget: %1 cannot take its place in %2").arg(name, m_localFolder));
            continue;
        }
        // A file is recorded only once it sits whole under its own name, and only such files count
        // as fetched for mdel.
        m_fetched.insert(fetchedKey(name));
        m_out << "Received " << name << '.' << Qt::endl;
    }
    return ok;
}

bool FtpScript::deleteFiles(const QStringList& patterns)
{
    if (!needServerFolder(QStringLiteral("mdel")))
        return false;
    bool ok = true;
    const QStringList names = matchingServerNames(patterns, ok);
    for (const QString& name : names) {
        // Before any mget has run, mdel deletes every matching name.
        if (m_anyGet && !m_fetched.contains(fetchedKey(name))) {
            // Not here (a fetch that failed, or a file that came after the listing): it stays.
            m_out << "Kept " << name << ": this script did not fetch it." << Qt::endl;
            continue;
        }
        try {
            m_client.deleteFile(name);
            m_out << "Deleted " << name << '.' << Qt::endl;
        } catch (const FtpError& error) {
            ok = fail(error.message());
        }
    }
    return ok;
}

int FtpScriptMain(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Any problem with the command line ends with exit code 2 and the usage text.
    const auto usage = [&](const QString& problem) {
        err << problem << Qt::endl
            << "Usage: tarnwick-ftp [-tls] [-cafile:<file>] [-active] -s:<script> <server>[:<port>]"
            << Qt::endl;
        return 2;
    };
    if (arguments.isEmpty())
        return usage(QStringLiteral("No server named."));
    FtpSettings settings;
    settings.timeoutSeconds = DriveTimeoutSeconds;
    QString scriptPath;
    // Every argument but the last is a switch; the last one is the server, with an optional port.
    for (qsizetype index = 0; index + 1 < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const QString lower = argument.toLower();
        if (lower == QLatin1String("-tls"))
            settings.useTls = true;
        else if (lower == QLatin1String("-active"))
            settings.passive = false;
        else if (lower.startsWith(QLatin1String("-cafile:")))
            settings.caFile = argument.mid(8);
        else if (lower.startsWith(QLatin1String("-s:")))
            scriptPath = argument.mid(3);
        else
            return usage(QStringLiteral("Unknown switch: ") + argument);
    }
    settings.setServerName(arguments.last());
    if (scriptPath.isEmpty())
        return usage(QStringLiteral("No script named (-s:<script>)."));

    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return usage(QStringLiteral("Cannot read the script %1: %2").arg(scriptPath, file.errorString()));
    // The size is checked before reading, so an oversized file is never read into memory.
    if (file.size() > MaxScriptBytes)
        return usage(QStringLiteral("The script %1 is too large.").arg(scriptPath));
    QStringList lines;
    // Splitting on LF and dropping a trailing CR accepts scripts with either line end. A final
    // line break yields one empty line, which execute skips.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    FtpScript script(settings, out, err);
    // Any number of failed commands becomes exit code 1.
    return script.run(lines) == 0 ? 0 : 1;
}

} // namespace tarnwick
