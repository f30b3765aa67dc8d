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

    void request(const QString& reason);
    bool requested() const { return m_requested.load(std::memory_order_relaxed); }
    QString reason() const;
    // Throws RunCancelled with the reason when a stop was requested.
    void throwIfRequested() const;

private:
    std::atomic<bool> m_requested{false};
    mutable std::mutex m_mutex;
    QString m_reason;
};

} // namespace tarnwick
