#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace tarnwick::test {

// A second, independent connection to a log file: reads what is really stored and changes the file
// behind the program's back.
class LogFileProbe
{
public:
    explicit LogFileProbe(const QString& filePath);
    ~LogFileProbe();
    LogFileProbe(const LogFileProbe&) = delete;
    LogFileProbe& operator=(const LogFileProbe&) = delete;

    // Every record as its stored texts, in ID order: ID, PdxDate, PdxTime, PdxStore, PdxlogActive,
    // PdxDesc, PdxMessage, PdxError.
    QList<QStringList> rows() const;
    // One column of every record, in ID order.
    QStringList column(const QString& name) const;
    // Rows of any query, every value as text.
    QList<QStringList> query(const QString& sql) const;
    void exec(const QString& sql) const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace tarnwick::test
