#pragma once

// For the layer's own files.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Firebird {
class IAttachment;
}

namespace tarnwick {

class CancelToken;

// Brings a stop to a statement that cannot look at the token itself (one statement that copies a
// whole table): while the watch lives, a thread looks at the token every few tens of milliseconds
// and, once a stop is requested, cancels the operation running on the attachment, which then fails
// with the engine's "operation was cancelled". Ending the watch clears a cancel that arrived too
// late to hit anything, so the attachment's next call is not cancelled by it.
class CancelWatch final
{
    Q_DISABLE_COPY_MOVE(CancelWatch)

public:
    // A null token watches nothing.
    CancelWatch(Firebird::IAttachment* attachment, const CancelToken* token);
    ~CancelWatch();

    // Stops watching; true when the watch cancelled the attachment's operation.
    bool end();

private:
    void watch(const std::stop_token& stop);

    Firebird::IAttachment* m_attachment;
    const CancelToken* m_token;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_fired = false;
    bool m_ended = false;
    std::jthread m_thread;
};

} // namespace tarnwick
