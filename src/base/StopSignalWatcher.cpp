/*
 * Blocks the stop signals in the constructing thread and collects them with sigtimedwait on a
 * thread of the watcher's own. A process-wide flag allows one live watcher at a time, and
 * UnblockInChild lifts the mask in child processes.
 */
#include "base/StopSignalWatcher.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <stdexcept>

#include <pthread.h>

namespace tarnwick {

namespace {

// Process-wide, so a second constructor throws before it changes any signal mask.
std::atomic<bool> watching{false};

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

StopSignalWatcher::StopSignalWatcher(std::function<void(int signal)> onSignal)
    : m_onSignal(std::move(onSignal))
{
    if (watching.exchange(true))
        throw std::logic_error("A stop signal watcher exists already");
    const sigset_t set = StopSignals();
    // Blocking comes before the thread starts so that the thread inherits the mask; sigtimedwait
    // only collects signals that are blocked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([this, set] {
        // Woken now and then to see whether the watcher ends.
        const timespec wait{0, 200 * 1000 * 1000};
        // Each wait lasts at most 200 ms, so the destructor's join returns about that long after
        // m_ending is set, plus the time any callback in progress takes.
        while (!m_ending.load()) {
            const int signal = sigtimedwait(&set, nullptr, &wait);
            // A signal collected after m_ending is set is consumed without calling the callback.
            if (signal > 0 && !m_ending.load())
                m_onSignal(signal);
        }
    });
}

StopSignalWatcher::~StopSignalWatcher()
{
    m_ending.store(true);
    m_thread.join();
    watching.store(false);
}

QString StopSignalWatcher::StopReason(int signal)
{
    return QStringLiteral("Stopped by signal %1").arg(signal);
}

void StopSignalWatcher::UnblockInChild()
{
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace tarnwick
