#pragma once

#include <QDateTime>
#include <QString>

namespace tarnwick {

class Clock;
class EventLogTable;
class MessageService;

// The line a record shows on screen: "hh:mm:ss ", " ", store, " [", kind, "] ", description, " ",
// then "Error" for error flag 1 and "Normal" for any other flag.
QString ScreenLine(const QTime& time, const QString& store, const QString& logKind, int errorFlag,
                   const QString& description);

// The record half of AddLogRecord, shared by every screen that shows the lines: stamps a record
// with the clock, writes it to the month's table and reports a failed write in a plain message box
// without stopping the caller.
class EventLogWriter final
{
    Q_DISABLE_COPY_MOVE(EventLogWriter)

public:
    EventLogWriter(EventLogTable& table, const Clock& clock, MessageService& messages);

    // The moment one AddLogRecord stands for; its screen line and its record both carry it.
    QDateTime now() const;
    // Writes one record for `moment`; false when the table refused it (already reported).
    bool writeRecord(const QDateTime& moment, const QString& store, const QString& logKind, int errorFlag,
                     const QString& message, const QString& description);

    EventLogTable& table() const { return m_table; }

private:
    EventLogTable& m_table;
    const Clock& m_clock;
    MessageService& m_messages;
};

} // namespace tarnwick
