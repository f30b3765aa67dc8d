#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <thread>

namespace tarnwick {

// Takes SIGTERM, SIGINT and SIGHUP while it lives and hands each to `onSignal`, called on a thread
// of its own. Whoever owns a run forwards it to the run's CancelToken, which is safe from any
// thread.
//
// No handler runs at all: the signals are blocked in the thread that makes the watcher, and so in
// every thread started afterwards, and the watcher's thread takes them with sigtimedwait. That also
// keeps the embedded database engine out of it: its own handler (installed when it loads) would
// shut the engine down and cut every attachment, and the next database call fails or hangs. So
// the watcher must be made on the main thread before any other thread or the engine is started.
// One watcher per process.
class StopSignalWatcher final
{
    Q_DISABLE_COPY_MOVE(StopSignalWatcher)

public:
    explicit StopSignalWatcher(std::function<void(int signal)> onSignal);
    // The signals stay blocked: a stop that comes now waits for the end of the program.
    ~StopSignalWatcher();

    // "Stopped by signal <n>": the reason a run stopped by `signal` gives.
    static QString StopReason(int signal);
    // For a child process between fork and exec (async-signal-safe): a program the run starts takes
    // the stop signals the usual way.
    static void UnblockInChild();

private:
    std::function<void(int)> m_onSignal;
    std::atomic<bool> m_ending{false};
    std::thread m_thread;
};

} // namespace tarnwick
