#include "base/RunLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace tarnwick {

namespace {

constexpr int PollMilliseconds = 100;

struct HeldLock
{
    int descriptor = -1;
    int holds = 0;
};

// flock belongs to an open file: a second open of the same file in this process would wait for
// the first. Holds of one process therefore share one descriptor per lock file.
std::mutex heldMutex;
std::map<QString, HeldLock>& HeldLocks()
{
    static std::map<QString, HeldLock> locks;
    return locks;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The process that holds the lock wrote its id into the file.
QString HolderText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString();
}

} // namespace

InstallationBusy::InstallationBusy(const QString& message) : std::runtime_error(message.toStdString()) {}

QString RunLock::LockFilePath(const QString& startFolder)
{
    return QDir::cleanPath(startFolder + QStringLiteral("/Data/Tarnwick/Run.lock"));
}

RunLock::RunLock(const QString& startFolder, int waitSeconds) : m_path(LockFilePath(startFolder))
{
    const std::lock_guard guard(heldMutex);
    HeldLock& held = HeldLocks()[m_path];
    if (held.holds > 0) {
        ++held.holds;
        return;
    }
    HeldLocks().erase(m_path);

    const QString folder = QFileInfo(m_path).path();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Cannot create the folder %1 for the run lock").arg(folder).toStdString());
    const QByteArray name = QFile::encodeName(m_path);
    const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw std::runtime_error(
            QStringLiteral("Cannot open the run lock %1: %2").arg(m_path, SystemError(errno)).toStdString());

    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(descriptor);
            throw std::runtime_error(QStringLiteral("Cannot take the run lock %1: %2")
                                         .arg(m_path, SystemError(error))
                                         .toStdString());
        }
        if (waited.elapsed() >= qint64(qMax(0, waitSeconds)) * 1000) {
            ::close(descriptor);
            const QString waitedText =
                waitSeconds > 0 ? QStringLiteral(" after waiting %1 s").arg(waitSeconds) : QString();
            throw InstallationBusy(
                QStringLiteral("Another run is working on this installation%1%2; nothing was done. "
                               "Start it again when that run has ended (lock file %3).")
                    .arg(HolderText(m_path), waitedText, m_path));
        }
        QThread::msleep(PollMilliseconds);
    }
    // For the message of a process that finds the installation busy.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // The id is only a hint for that message; the lock holds without it.
    if (::ftruncate(descriptor, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(descriptor, pid.constData(), size_t(pid.size()), 0);
    HeldLocks()[m_path] = HeldLock{descriptor, 1};
}

RunLock::~RunLock()
{
    const std::lock_guard guard(heldMutex);
    auto found = HeldLocks().find(m_path);
    if (found == HeldLocks().end() || --found->second.holds > 0)
        return;
    // Closing the descriptor lets go of the lock; the file stays for the next run.
    ::close(found->second.descriptor);
    HeldLocks().erase(found);
}

} // namespace tarnwick
