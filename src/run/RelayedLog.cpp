/*
 * Posts each log call to the run's queue instead of logging on the worker's thread.
 */
#include "run/RelayedLog.h"

#include "run/RunThreadQueue.h"

namespace tarnwick {

void RelayedLog::AddLogRecord(const QString& store, const QString& logKind, int errorFlag,
                              const QString& message, const QString& description)
{
    // Captures the arguments by value because the call runs later, when the caller's strings may
    // be gone.
    m_queue.post([&log = m_runLog, store, logKind, errorFlag, message, description] {
        log.AddLogRecord(store, logKind, errorFlag, message, description);
    });
}

void RelayedLog::ClearLogText()
{
    m_queue.post([&log = m_runLog] { log.ClearLogText(); });
}

} // namespace tarnwick
