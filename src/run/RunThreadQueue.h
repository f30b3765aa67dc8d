#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tarnwick {

// Calls that the workers of a run post for the run's own thread, which runs them in the order they
// were posted: the log window, the event log and whoever watches the progress are only ever called
// there, so none of them needs to be safe across threads, and the records of one worker keep their
// order.
class RunThreadQueue final
{
    Q_DISABLE_COPY_MOVE(RunThreadQueue)

public:
    RunThreadQueue() = default;

    // From any thread.
    void post(std::function<void()> call);
    // On the run's thread: runs the calls posted so far (and those they post), in order. A call
    // that throws ends it; the calls after it stay for the next time.
    void runPosted();
    // On the run's thread: waits until a call is posted, at most `timeout`.
    void waitForPost(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

} // namespace tarnwick
