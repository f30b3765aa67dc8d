#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <thread>

namespace tarnwick {

// Catches SIGTERM, SIGINT and SIGHUP while it lives and hands each to `onSignal`, called on a
// thread of its own (the handler itself only writes the signal's number into a pipe). Whoever
// owns a run forwards it to the run's CancelToken, which is safe from any thread.
//
// Must be made before the embedded database engine loads: the engine then finds these handlers,
// calls them from its own and leaves its shutdown to the program. Installed after the engine, they
// would replace the engine's, and its next database call hangs. One watcher per process.
class StopSignalWatcher final
{
    Q_DISABLE_COPY_MOVE(StopSignalWatcher)

public:
    explicit StopSignalWatcher(std::function<void(int signal)> onSignal);
    ~StopSignalWatcher();

    // "Stopped by signal <n>": the reason a run stopped by `signal` gives.
    static QString StopReason(int signal);

private:
    std::function<void(int)> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace tarnwick
