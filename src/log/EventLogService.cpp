/*
 * Writes each record to the event table and passes its screen line to an optional watcher;
 * clearing only notifies the watcher.
 */
#include "log/EventLogService.h"

namespace tarnwick {

EventLogService::EventLogService(EventLogTable& table, const Clock& clock, MessageService& messages)
    : m_writer(table, clock, messages)
{
}

void EventLogService::AddLogRecord(const QString& store, const QString& logKind, int errorFlag,
                                   const QString& message, const QString& description)
{
    // The moment is read once, so the stored record and the screen line carry the same time.
    const QDateTime moment = m_writer.now();
    m_writer.writeRecord(moment, store, logKind, errorFlag, message, description);
    if (m_watcher)
        m_watcher(ScreenLine(moment.time(), store, logKind, errorFlag, description), errorFlag == LogError);
}

void EventLogService::ClearLogText()
{
    if (m_watcher)
        m_watcher(QString(), false);
}

} // namespace tarnwick
