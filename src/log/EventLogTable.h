#pragma once

#include "log/EventLogFilter.h"
#include "log/LogRecord.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tarnwick {

// The month's event-log table: the file "PdoxTbl.db" in the log folder of the month, an SQLite
// database holding one table of log records. The writer and the viewer share one object; the data
// module owns it for the whole run.
class EventLogTable final
{
    Q_DISABLE_COPY_MOVE(EventLogTable)

public:
    static const QString FileName; // "PdoxTbl.db"

    EventLogTable();
    ~EventLogTable();

    // start folder + "/Data/Log/Tarnwick/" + yyyy + "M" + mm for the month of `day`.
    static QString MonthFolder(const QString& startFolder, const QDate& day);

    // Opens "PdoxTbl.db" in `folderPath`, creating the table when the file is missing. The folder
    // itself is never made here. On failure the table stays closed, lastError() says why, and every
    // later call fails with that reason.
    bool open(const QString& folderPath);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString folderPath() const { return m_folderPath; }
    QString filePath() const;

    // Appends one record (its `id` is ignored); texts longer than their field are cut.
    bool append(const LogRecord& record);
    // The records that pass `filter`, in the order they were written; nullopt on a database error.
    std::optional<QList<LogRecord>> records(const EventLogFilter& filter);
    // Deletes every record of `logKind`, whatever its day or error flag.
    bool deleteLogKind(const QString& logKind);

    // The database's text for the last failure.
    QString lastError() const { return m_lastError; }

    // Error records this object has written since it was made: an unattended job's exit code
    // tells whether its chain wrote any.
    int errorRecordsWritten() const { return m_errorRecordsWritten; }
    // Records this object could not write (a closed table, a full disk): each is a failure the
    // event log itself does not show, so an unattended job counts them.
    int recordsLost() const { return m_recordsLost; }

private:
    bool fail(const QString& text);
    bool failFromDb();
    bool checkOpen();
    bool insert(const LogRecord& record);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    QString m_folderPath;
    QString m_openError;
    QString m_lastError;
    int m_errorRecordsWritten = 0;
    int m_recordsLost = 0;
};

} // namespace tarnwick
