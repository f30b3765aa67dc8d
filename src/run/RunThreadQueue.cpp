/*
 * A mutex-guarded queue of calls that any thread may post to and that the run's thread drains in
 * order.
 */
#include "run/RunThreadQueue.h"

namespace tarnwick {

void RunThreadQueue::post(std::function<void()> call)
{
    {
        const std::lock_guard guard(m_mutex);
        m_calls.push_back(std::move(call));
    }
    m_posted.notify_one();
}

void RunThreadQueue::runPosted()
{
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard guard(m_mutex);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        // Runs outside the lock so that a call may post more calls without deadlocking, and those
        // are run by this same loop.
        call();
    }
}

void RunThreadQueue::waitForPost(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, timeout, [this] { return !m_calls.empty(); });
}

} // namespace tarnwick
