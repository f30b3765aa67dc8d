/*
 * Formats a record's screen line and writes records to the event table. writeRecord stamps the day
 * as month-first text, maps the error flag to T or F, and on a refused write shows the table's
 * last error as a plain message and returns false.
 */
#include "log/EventLogWriter.h"

#include "base/Clock.h"
#include "base/MessageService.h"
#include "log/EventLogTable.h"
#include "log/LogDate.h"
#include "log/LogService.h"

namespace tarnwick {

QString ScreenLine(const QTime& time, const QString& store, const QString& logKind, int errorFlag,
                   const QString& description)
{
    // The time format already ends in a space and another one follows, so two spaces separate the
    // time from the store.
    return time.toString(QStringLiteral("HH:mm:ss ")) + QLatin1Char(' ') + store + QStringLiteral(" [") +
           logKind + QStringLiteral("] ") + description + QLatin1Char(' ') +
           (errorFlag == LogError ? QStringLiteral("Error") : QStringLiteral("Normal"));
}

EventLogWriter::EventLogWriter(EventLogTable& table, const Clock& clock, MessageService& messages)
    : m_table(table), m_clock(clock), m_messages(messages)
{
}

QDateTime EventLogWriter::now() const
{
    return m_clock.now();
}

bool EventLogWriter::writeRecord(const QDateTime& moment, const QString& store, const QString& logKind,
                                 int errorFlag, const QString& message, const QString& description)
{
    LogRecord record;
    record.pdxDate = LogDateText(moment.date());
    record.pdxTime = moment.time();
    record.pdxStore = store;
    record.pdxLogActive = logKind;
    record.pdxDesc = description;
    record.pdxMessage = message;
    // Only LogError becomes T; every other flag value is stored as F.
    record.pdxError = errorFlag == LogError ? QStringLiteral("T") : QStringLiteral("F");
    if (m_table.append(record))
        return true;
    m_messages.plain(m_table.lastError());
    return false;
}

} // namespace tarnwick
