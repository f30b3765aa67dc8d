/*
 * Keeps the first stop reason under a mutex and then sets the flag; reason() falls back to the
 * parent's only when this token has none.
 */
#include "base/CancelToken.h"

namespace tarnwick {

RunCancelled::RunCancelled(const QString& reason) : std::runtime_error(reason.toStdString()) {}

void CancelToken::request(const QString& reason)
{
    {
        const std::lock_guard guard(m_mutex);
        // A later request with another reason leaves the first reason in place.
        if (m_reason.isEmpty())
            m_reason = reason;
    }
    m_requested.store(true, std::memory_order_relaxed);
}

QString CancelToken::reason() const
{
    {
        const std::lock_guard guard(m_mutex);
        if (!m_reason.isEmpty() || !m_parent)
            return m_reason;
    }
    // Asked after this token's lock is released, so no two tokens' mutexes are held at once.
    return m_parent->reason();
}

void CancelToken::throwIfRequested() const
{
    if (requested())
        throw RunCancelled(reason());
}

} // namespace tarnwick
