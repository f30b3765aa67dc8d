/*
 * Opens a second SQLite connection to a log file, separate from the table under test, so tests can
 * see what was really stored and change the file behind the program's back. query prepares one
 * statement, steps through its rows and turns every column into text. rows and column are fixed
 * queries over PdoxTbl in ID order. exec runs statements such as triggers. Open, prepare and exec
 * failures all throw std::runtime_error with SQLite's message.
 */
#include "log/LogFileProbe.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace tarnwick::test {

LogFileProbe::LogFileProbe(const QString& filePath)
{
    // Without SQLITE_OPEN_CREATE a missing file fails to open instead of becoming an empty
    // database. The handle is still set on most failures, so its message is copied before closing.
    if (sqlite3_open_v2(QFile::encodeName(filePath).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        const std::string error = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + filePath.toStdString() + ": " + error);
    }
}

LogFileProbe::~LogFileProbe()
{
    sqlite3_close(m_db);
}

QList<QStringList> LogFileProbe::query(const QString& sql) const
{
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 reads the SQL up to its terminating NUL. Only the first statement is
    // prepared.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    QList<QStringList> result;
    // Stepping stops on the first result that is not a row.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // Text is read before the byte count, and numbers come back as text (ID 1 becomes
            // "1"). A NULL value gives an empty string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row << QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
        }
        result << row;
    }
    sqlite3_finalize(stmt);
    return result;
}

QList<QStringList> LogFileProbe::rows() const
{
    return query(QStringLiteral("SELECT ID, PdxDate, PdxTime, PdxStore, PdxlogActive, PdxDesc, PdxMessage, "
                                "PdxError FROM PdoxTbl ORDER BY ID"));
}

QStringList LogFileProbe::column(const QString& name) const
{
    QStringList result;
    for (const QStringList& row :
         query(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM PdoxTbl ORDER BY ID")))
        result << row.at(0);
    return result;
}

void LogFileProbe::exec(const QString& sql) const
{
    char* error = nullptr;
    // The error text is allocated by SQLite. It is copied before being freed, then thrown.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

} // namespace tarnwick::test
