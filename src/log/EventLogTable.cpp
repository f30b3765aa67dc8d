/*
 * Keeps the month's event log in an SQLite file. open() connects, switches to write-ahead logging,
 * makes the table and prepares one insert statement that every append reuses; queries and deletes
 * prepare their own statement per call. Nothing throws: each failure sets a last-error text, and a
 * failed open is remembered so later calls report it. Busy answers from another process are waited
 * out by SQLite's timeout or, for setup steps, by a polling loop.
 */
#include "log/EventLogTable.h"

#include "log/LogDate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace tarnwick {

const QString EventLogTable::FileName = QStringLiteral("PdoxTbl.db");

namespace {

// SQLite does not enforce the CHAR widths declared here; insert() keeps them by cutting each text
// before binding.
const char* const CreateTableSql = "CREATE TABLE IF NOT EXISTS PdoxTbl ("
                                   "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "PdxDate CHAR(10), "
                                   "PdxTime TIME, "
                                   "PdxStore CHAR(10), "
                                   "PdxlogActive CHAR(20), "
                                   "PdxDesc CHAR(99), "
                                   "PdxMessage CHAR(255), "
                                   "PdxError CHAR(1))";

const char* const InsertSql = "INSERT INTO PdoxTbl "
                              "(PdxDate, PdxTime, PdxStore, PdxlogActive, PdxDesc, PdxMessage, PdxError) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)";

// The stored date is month first; this turns it into yyyymmdd so that days compare in order
// across months and years.
const char* const SelectSql =
    "SELECT ID, PdxDate, PdxTime, PdxStore, PdxlogActive, PdxDesc, PdxMessage, PdxError FROM PdoxTbl "
    "WHERE substr(PdxDate, 7, 4) || substr(PdxDate, 1, 2) || substr(PdxDate, 4, 2) BETWEEN ?1 AND ?2 "
    "AND (?5 = 1 OR PdxlogActive = ?3) AND (?4 = 0 OR PdxError = 'T') "
    "ORDER BY ID";

const char* const DeleteSql = "DELETE FROM PdoxTbl WHERE PdxlogActive = ?";

// Times are stored as text in this form and parsed back with it, so a stored time in any other
// shape reads back as an invalid QTime.
const QString TimeFormat = QStringLiteral("HH:mm:ss");
// This is the same yyyymmdd shape the query builds from the stored date, so the bound range
// compares as plain text.
const QString DayKeyFormat = QStringLiteral("yyyyMMdd");

// A writer from another process (an unattended job beside the program) holds the file briefly.
constexpr int BusyTimeoutMs = 10000;

bool IsBusy(int rc)
{
    // Extended result codes are switched on in open(), so the low byte is masked to catch every
    // busy or locked variant.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Two processes that make the month's file at the same moment meet in the switch to the
// write-ahead log and in the table's creation, where SQLite may answer "database is locked" at once
// instead of waiting: each step is tried again for as long as a write would wait.
template <typename Step> int RetryWhileBusy(Step step)
{
    QElapsedTimer waited;
    waited.start();
    // Retries every 20 ms; once the ten-second budget is spent, the last busy code goes back to
    // the caller as a failure.
    for (;;) {
        const int rc = step();
        if (!IsBusy(rc) || waited.elapsed() >= BusyTimeoutMs)
            return rc;
        QThread::msleep(20);
    }
}

int ExecRetrying(sqlite3* db, const char* sql)
{
    return RetryWhileBusy([&] { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
}

// Owns one prepared statement for the length of a call.
class Statement
{
public:
    // A preparation failure is kept in m_rc rather than thrown; callers check prepared() before
    // using get().
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepared() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

int bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The byte count is read after the text call, as SQLite requires, so it matches the converted
    // text; a NULL column gives an empty string.
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

} // namespace

EventLogTable::EventLogTable() = default;

EventLogTable::~EventLogTable()
{
    close();
}

QString EventLogTable::MonthFolder(const QString& startFolder, const QDate& day)
{
    // A day in March under start folder S gives S/Data/Log/Tarnwick/<year>M03.
    return startFolder + QStringLiteral("/Data/Log/Tarnwick/") + day.toString(QStringLiteral("yyyy")) +
           QLatin1Char('M') + day.toString(QStringLiteral("MM"));
}

QString EventLogTable::filePath() const
{
    return QDir(m_folderPath).filePath(FileName);
}

bool EventLogTable::open(const QString& folderPath)
{
    close();
    m_folderPath = folderPath;
    m_openError.clear();
    m_lastError.clear();

    // Without the CREATE flag a missing folder is not made; with it only the file is.
    const QByteArray path = QFile::encodeName(filePath());
    const int rc =
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        // With extended codes on, IsBusy must mask the code; the busy timeout lets ordinary
        // statements wait for another process's lock instead of failing at once.
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        // Each record commits on its own: the write-ahead log keeps that from waiting on the disk
        // for every line of a long run, and lets the viewer read while a job writes.
        ok = ExecRetrying(m_db, "PRAGMA journal_mode=WAL") == SQLITE_OK &&
             ExecRetrying(m_db, "PRAGMA synchronous=NORMAL") == SQLITE_OK &&
             ExecRetrying(m_db, CreateTableSql) == SQLITE_OK &&
             RetryWhileBusy([&] { return sqlite3_prepare_v2(m_db, InsertSql, -1, &m_insert, nullptr); }) ==
                 SQLITE_OK;
    }
    // sqlite3_open_v2 usually returns a handle even when it fails, so the message is read from
    // m_db before close() releases it.
    if (!ok) {
        m_openError = QStringLiteral("Cannot open the event log %1: %2")
                          .arg(QDir::toNativeSeparators(filePath()), QString::fromUtf8(sqlite3_errmsg(m_db)));
        // m_openError outlives this call: checkOpen() repeats it for every later operation on the
        // closed table.
        m_lastError = m_openError;
        close();
        return false;
    }
    return true;
}

void EventLogTable::close()
{
    // Both calls accept null, so close() also works on a table that never opened; the statement is
    // finalized before its connection is closed.
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool EventLogTable::fail(const QString& text)
{
    m_lastError = text;
    return false;
}

bool EventLogTable::failFromDb()
{
    return fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool EventLogTable::checkOpen()
{
    if (isOpen())
        return true;
    return fail(m_openError.isEmpty() ? QStringLiteral("The event log is not open.") : m_openError);
}

bool EventLogTable::append(const LogRecord& record)
{
    if (insert(record))
        return true;
    // The loss is counted here rather than in insert(), so every refused record, including one
    // refused because the table is closed, raises the count once.
    ++m_recordsLost;
    return false;
}

bool EventLogTable::insert(const LogRecord& record)
{
    if (!checkOpen())
        return false;
    sqlite3_stmt* stmt = m_insert;
    sqlite3_reset(stmt);
    // All seven binds run before any is checked; the first failing code stops the insert.
    const int bound[] = {
        bindText(stmt, 1, CutToWidth(record.pdxDate, PdxDateWidth)),
        bindText(stmt, 2, record.pdxTime.toString(TimeFormat)),
        bindText(stmt, 3, CutToWidth(record.pdxStore, PdxStoreWidth)),
        bindText(stmt, 4, CutToWidth(record.pdxLogActive, PdxLogActiveWidth)),
        bindText(stmt, 5, CutToWidth(record.pdxDesc, PdxDescWidth)),
        bindText(stmt, 6, CutToWidth(record.pdxMessage, PdxMessageWidth)),
        bindText(stmt, 7, CutToWidth(record.pdxError, PdxErrorWidth)),
    };
    for (int rc : bound) {
        if (rc != SQLITE_OK)
            return failFromDb();
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        // The reset after a failed step keeps the shared statement usable for the next append.
        failFromDb();
        sqlite3_reset(stmt);
        return false;
    }
    sqlite3_reset(stmt);
    // This is counted only after the row is stored, so the count reflects records actually
    // written.
    if (record.isError())
        ++m_errorRecordsWritten;
    return true;
}

std::optional<QList<LogRecord>> EventLogTable::records(const EventLogFilter& filter)
{
    if (!checkOpen())
        return std::nullopt;
    Statement select(m_db, SelectSql);
    if (!select.prepared()) {
        failFromDb();
        return std::nullopt;
    }
    sqlite3_stmt* stmt = select.get();
    // An invalid day matches nothing rather than everything.
    const QString from =
        filter.from.isValid() ? filter.from.toString(DayKeyFormat) : QStringLiteral("99999999");
    // An empty upper bound sorts below every eight-digit key, so with an invalid end no row falls
    // inside BETWEEN.
    const QString to = filter.to.isValid() ? filter.to.toString(DayKeyFormat) : QString();
    if (bindText(stmt, 1, from) != SQLITE_OK || bindText(stmt, 2, to) != SQLITE_OK ||
        bindText(stmt, 3, filter.logKind) != SQLITE_OK ||
        sqlite3_bind_int(stmt, 4, filter.errorsOnly) != SQLITE_OK ||
        sqlite3_bind_int(stmt, 5, filter.allKinds) != SQLITE_OK) {
        failFromDb();
        return std::nullopt;
    }
    QList<LogRecord> result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        LogRecord record;
        record.id = sqlite3_column_int64(stmt, 0);
        record.pdxDate = columnText(stmt, 1);
        record.pdxTime = QTime::fromString(columnText(stmt, 2), TimeFormat);
        record.pdxStore = columnText(stmt, 3);
        record.pdxLogActive = columnText(stmt, 4);
        record.pdxDesc = columnText(stmt, 5);
        record.pdxMessage = columnText(stmt, 6);
        record.pdxError = columnText(stmt, 7);
        result.append(record);
    }
    // Any code other than DONE after the rows means the scan broke off; the partial list is
    // dropped rather than returned.
    if (rc != SQLITE_DONE) {
        failFromDb();
        return std::nullopt;
    }
    return result;
}

bool EventLogTable::deleteLogKind(const QString& logKind)
{
    if (!checkOpen())
        return false;
    Statement del(m_db, DeleteSql);
    if (!del.prepared())
        return failFromDb();
    if (bindText(del.get(), 1, logKind) != SQLITE_OK)
        return failFromDb();
    if (sqlite3_step(del.get()) != SQLITE_DONE)
        return failFromDb();
    return true;
}

} // namespace tarnwick
