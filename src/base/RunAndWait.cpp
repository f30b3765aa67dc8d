#include "base/RunAndWait.h"

#include "base/StopSignalWatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace tarnwick {

int RunAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program stops on SIGTERM and SIGINT as it would without us (systemctl stop reaches it too).
    process.setChildProcessModifier(&StopSignalWatcher::UnblockInChild);
    process.start();
    if (!process.waitForStarted())
        return RunAndWaitCannotStart;
    while (!process.waitForFinished(1000)) {
        if (process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents();
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return RunAndWaitCrashed;
    return process.exitCode();
}

} // namespace tarnwick
