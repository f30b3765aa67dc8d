#pragma once

#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace tarnwick {

// Another process works on the installation and did not let go in time.
class InstallationBusy : public std::runtime_error
{
public:
    explicit InstallationBusy(const QString& message);
};

// One run at a time per installation, across processes: a send-out, send-in, upload or download
// (or a chain of them) holds the installation's lock for its whole length. The lock is an flock on
// Data/Tarnwick/Run.lock, so the operating system lets go of it when a process dies and it is never
// left stale. Holds taken again within one process (a chain, then each of its runs) share the one
// lock and free it with the outermost hold.
class RunLock final
{
    Q_DISABLE_COPY_MOVE(RunLock)

public:
    // Takes the lock of the installation in `startFolder`, waiting up to `waitSeconds` for another
    // process to let go. Throws InstallationBusy when it still holds it then, and std::runtime_error
    // when the lock file cannot be made or opened.
    RunLock(const QString& startFolder, int waitSeconds = 0);
    ~RunLock();

    static QString LockFilePath(const QString& startFolder);

    // How long an unattended job waits for the lock: [GENERAL] RUN_LOCK_WAIT_SECONDS, default 600.
    static constexpr int DefaultWaitSeconds = 600;

private:
    QString m_path;
};

} // namespace tarnwick
