/*
 * Checks RunLock across processes. LockHoldingProcess forks a child that holds a RunLock on the
 * folder until it gets SIGKILL. The tests then try the same lock from the parent, from a
 * constructor that waits while a thread ends the holder, and from nested holds in one process. A
 * refused take throws InstallationBusy, which names the holding process.
 */
#include "base/RunLock.h"

#include "support/TempFolder.h"

#include <QFile>

#include <cerrno>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Another process of the same installation that takes the lock and keeps it until it is killed.
class LockHoldingProcess
{
public:
    // The pipe lets the parent wait until the child really holds the lock: the child writes one
    // byte only after taking it.
    explicit LockHoldingProcess(const QString& startFolder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        // The child never returns into the test runner: it either pauses until killed or leaves
        // with _exit(1) if taking the lock throws.
        if (m_pid == 0) {
            ::close(ready[0]);
            try {
                const RunLock lock(startFolder);
                const char byte = 1;
                [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent closed its write end, so a child that dies before writing ends this read at
        // end of file and leaves m_holding false.
        m_holding = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHoldingProcess() { kill(); }

    bool holding() const { return m_holding; }
    // Dies as a process killed by an administrator does: no clean-up of its own.
    void kill()
    {
        // m_pid is reset after reaping, so a later kill or the destructor does nothing; a failed
        // fork also leaves it at -1.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

TEST(RunLockTest, aSecondProcessIsRefusedUntilTheHolderDiesAndNothingStaysBehind)
{
    TempFolder installation;
    LockHoldingProcess holder(installation.path());
    ASSERT_TRUE(holder.holding());

    try {
        const RunLock lock(installation.path());
        FAIL() << "the lock was taken twice";
    } catch (const InstallationBusy& busy) {
        const QString text = QString::fromUtf8(busy.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Another run is working on this installation")))
            << busy.what();
        EXPECT_TRUE(text.contains(QStringLiteral("process %1").arg(holder.pid()))) << busy.what();
    }

    holder.kill();
    const RunLock lock(installation.path());
    // The killed holder did no clean-up, yet the new hold succeeds, and the lock file is on disk
    // while it is held.
    EXPECT_TRUE(QFile::exists(RunLock::LockFilePath(installation.path())));
}

TEST(RunLockTest, aWaitingRunGetsTheLockOnceTheHolderEnds)
{
    TempFolder installation;
    auto holder = std::make_unique<LockHoldingProcess>(installation.path());
    ASSERT_TRUE(holder->holding());
    std::thread ender([&] {
        ::usleep(300 * 1000);
        holder->kill();
    });
    // With the second argument, construction is expected to wait for the holder to end rather than
    // throw; the thread kills the holder after about 300 ms.
    EXPECT_NO_THROW(RunLock(installation.path(), 30));
    // The thread uses holder by reference, so it is joined before holder is destroyed.
    ender.join();
}

TEST(RunLockTest, holdsWithinOneProcessShareTheLockAndTheLastOneFreesIt)
{
    TempFolder installation;
    {
        const RunLock chain(installation.path());
        {
            const RunLock run(installation.path()); // a run inside the chain
        }
        // The chain still holds it against other processes (asked the way any other process asks).
        const pid_t child = ::fork();
        // The child tries a non-blocking exclusive flock on the lock file. It exits with 3 only if
        // the open succeeded and flock was refused with EWOULDBLOCK; any other outcome gives 0.
        if (child == 0) {
            const int descriptor =
                ::open(QFile::encodeName(RunLock::LockFilePath(installation.path())).constData(), O_RDWR);
            ::_exit(descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK
                        ? 3
                        : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    // Both holds have ended here, so another process taking the lock shows that the last release
    // freed it.
    LockHoldingProcess other(installation.path());
    EXPECT_TRUE(other.holding());
}

} // namespace
