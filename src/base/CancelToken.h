#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace tarnwick {

// A run stopped on request (a stop signal, the window closing) at a safe point: between tables,
// between stations, or by abandoning a transfer. What the current unit did is rolled back.
class RunCancelled : public std::runtime_error
{
public:
    explicit RunCancelled(const QString& reason);
};

// How a run learns that it is to stop. Whoever owns the run requests the stop (from any thread, or
// from a signal handler's forwarding); the run checks it where stopping leaves nothing half done.
class CancelToken final
{
    Q_DISABLE_COPY_MOVE(CancelToken)

public:
    CancelToken() = default;
    // A token that also counts as requested once `parent` is: the workers of a run share one that
    // follows the run's own, so a stop reaches every worker at once, while a worker's run-ending
    // error stops the others without looking like a stop the owner asked for.
    explicit CancelToken(const CancelToken* parent) : m_parent(parent) {}

    void request(const QString& reason);
    bool requested() const
    {
        return m_requested.load(std::memory_order_relaxed) || (m_parent && m_parent->requested());
    }
    // Why it was requested: the reason given to this token, else its parent's.
    QString reason() const;
    // Throws RunCancelled with the reason when a stop was requested.
    void throwIfRequested() const;

private:
    const CancelToken* m_parent = nullptr;
    std::atomic<bool> m_requested{false};
    mutable std::mutex m_mutex;
    QString m_reason;
};

} // namespace tarnwick
