/*
 * Builds a test installation, fills its databases with station, job and store rows through SQL
 * inserts, and drives a send-out run over a store list whose ticks tests can change while the run
 * goes on. runSendOut asks the run's check() first and runs only on Ready, keeping whether the run
 * succeeded and whether the zero application database was still open afterwards. A shared
 * RecordingLogService collects the per-store records that the query helpers search. Packages
 * written to a station's Files folder are unpacked into a temporary folder so rowsIn can count the
 * rows of their databases.
 */
#pragma once

#include "base/StringUtils.h"
#include "data/Query.h"
#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"
#include "run/RunShowingErrors.h"
#include "run/StoreRows.h"
#include "sendin/PackageExtractor.h"
#include "sendout/SendOutRun.h"
#include "sendout/ZeroDatabases.h"

#include "support/RecordingLogService.h"
#include "support/TempFolder.h"
#include "support/TestInstallation.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarnwick::test {

// Turns a UTF-8 literal into a QString, so tests can pass plain char strings for codes, paths and
// SQL fragments.
inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A store list without a window: rows with ticks that a test may change while the run goes on.
class ListStoreRows final : public StoreRows
{
public:
    struct Row
    {
        QString code;
        // Rows are ticked unless add is given false.
        bool ticked = true;
    };

    void add(const QString& code, bool ticked = true) { m_rows.append({code, ticked}); }
    void setTicked(int row, bool ticked) { m_rows[row].ticked = ticked; }
    // Called when the run selects a row to work on it.
    void onSelect(std::function<void(int)> handler) { m_onSelect = std::move(handler); }
    const QList<int>& selected() const { return m_selected; }

    int storeCount() const override { return int(m_rows.size()); }
    QString storeCode(int row) const override { return m_rows.at(row).code; }
    bool isTicked(int row) const override { return m_rows.at(row).ticked; }
    // The row is recorded before the handler is called, so selected() lists every row the run
    // reached. isTicked reads the current value, so a tick the handler changes on a later row is
    // seen when the run comes to that row.
    void selectStore(int row) override
    {
        m_selected << row;
        if (m_onSelect)
            m_onSelect(row);
    }

private:
    QList<Row> m_rows;
    QList<int> m_selected;
    std::function<void(int)> m_onSelect;
};

// A whole installation with stations, their jobs and data, and a send-out run over a store list.
// The default installation is the main store HQ, 5 March 2014, sending 1 to 5 March.
class SendOutRunFixture : public ::testing::Test
{
protected:
    // The default identity gives the main store installation; a derived fixture passes its own, as
    // the remote store tests do.
    explicit SendOutRunFixture(const InstallationIdentity& identity = {})
        : m_installation(std::make_unique<TestInstallation>(identity))
    {
    }

    TestInstallation& installation() { return *m_installation; }
    QString polling() const { return m_installation->pollingFolder(); }
    QString processFolder(const QString& station) const
    {
        // For a polling folder P and station S001 this gives P/Out/S001/Process, the work folder
        // the run fills with zero databases.
        return polling() + q("/Out/") + station + q("/Process");
    }
    QString filesFolder(const QString& station) const
    {
        return polling() + q("/Out/") + station + q("/Files");
    }

    void execute(const char* connection, const QString& sql) { m_installation->execute(q(connection), sql); }
    QVariant scalar(const char* connection, const QString& sql)
    {
        return m_installation->scalar(q(connection), sql);
    }

    // A station row: direction `active`, settings `status`.
    void addStation(const QString& code, const char* active = "T",
                    const char* status = "00000000000000000000")
    {
        // Every value goes through QuotedSql, so a code such as ".." reaches the table as written.
        execute("QDBStock", q("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) VALUES (") +
                                QuotedSql(code) + q(", ") + QuotedSql(q(active)) + q(", ") +
                                QuotedSql(q(status)) + q(")"));
    }

    void addJobRow(const StationJobRow& job)
    {
        // fileNumber is written as a bare number; the text fields are quoted.
        execute("QDBStock",
                q("INSERT INTO POL_STATION_JOB (P_STORE, P_FILE, P_TYPE, P_TABLE, P_FILENO, P_DESC, "
                  "P_STATUS) VALUES (") +
                    QuotedSql(job.store) + q(", ") + QuotedSql(job.file) + q(", ") + QuotedSql(job.type) +
                    q(", ") + QuotedSql(job.table) + q(", ") + QString::number(job.fileNumber) + q(", ") +
                    QuotedSql(job.description) + q(", ") + QuotedSql(job.status) + q(")"));
    }

    // The catalog's job `code` for `station` in mode `mode`.
    void addJob(const QString& station, const char* code, const char* mode)
    {
        const CatalogJob* job = FindCatalogJob(q(code));
        // ASSERT_NE in a void helper returns only from addJob: the test is already marked failed
        // but goes on without the job.
        ASSERT_NE(job, nullptr) << code;
        addJobRow(JobRowFor(station, *job, q(mode)));
    }

    void addStore(const QString& code, const char* defaultPrice)
    {
        execute("QDBStore", q("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_DEFAULT, M_DEFAULTPRICE) VALUES (") +
                                QuotedSql(code) + q(", 'Store ") + code + q("', 'T', ") +
                                QuotedSql(q(defaultPrice)) + q(")"));
    }

    void setIni(const char* section, const char* key, const char* value)
    {
        m_installation->ini().writeString(q(section), q(key), q(value));
    }

    // Runs Start's checks and, when they pass, the run; the answer of check().
    SendOutStart runSendOut(const QDate& from = QDate(2014, 3, 1), const QDate& to = QDate(2014, 3, 5))
    {
        AppContext& context = m_installation->context();
        // A new SendOutRun is made on each call, so a second call runs again over the same rows
        // and log. When check() refuses, m_runSucceeded and m_zeroOpenAfterRun keep their earlier
        // values.
        SendOutRun run(context.values, *context.database, context.clock);
        run.setDateRange(from, to);
        const SendOutStart start = run.check(m_rows, context.messages);
        if (start == SendOutStart::Ready) {
            const TestRunContext runContext(context, m_log);
            m_runSucceeded = RunShowingErrors(run, m_rows, runContext, context.messages);
            // Read after RunShowingErrors returns, so a test can see whether the zero databases
            // were released even when the run ended with an error.
            m_zeroOpenAfterRun = run.zero().dbToApp().isOpen();
        }
        return start;
    }

    // The package of `station` named `name`, unpacked into a folder of its own; empty when absent.
    QString unpack(const QString& station, const QString& name)
    {
        const QString package = filesFolder(station) + QLatin1Char('/') + name;
        // A missing package gives an empty string without a failure; callers assert on it.
        if (!QFileInfo(package).isFile())
            return {};
        // For example, S001 and M-140305-S001.#CG give the folder S001-M-140305-S001.#CG, so
        // packages of different stations unpack side by side.
        const QString target = m_unpacked.filePath(station + QLatin1Char('-') + name);
        const ExtractOutcome outcome = ExtractPackage(package, target);
        EXPECT_EQ(outcome.status, ExtractOutcome::Status::Extracted) << outcome.error.toStdString();
        return target;
    }

    // Rows of `table` in the database file `folder`/`file`; -1 when it cannot be read.
    int rowsIn(const QString& folder, const char* file, const char* table)
    {
        // The table name is pasted after FROM, so a caller may append a WHERE clause to count only
        // some rows.
        Connection connection(q("probe"));
        connection.setParams(
            m_installation->database().connectionParams(folder + QLatin1Char('/') + q(file)));
        try {
            Query query(connection, q("SELECT COUNT(*) FROM ") + q(table));
            query.open();
            return query.field(0).asInteger();
        } catch (const std::exception& error) {
            // A read error fails the test and returns -1, so a count comparison fails too instead
            // of passing by chance.
            ADD_FAILURE() << error.what();
            return -1;
        }
    }

    QStringList filesIn(const QString& folder) const
    {
        // Sorted by name, with hidden and system files included, so tests can compare against
        // exact lists.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Gives the first entry with this store and description, or null when there is none.
    const RecordingLogService::Entry* findRecord(const QString& store, const QString& description) const
    {
        for (const RecordingLogService::Entry& entry : m_log.entries()) {
            if (entry.store == store && entry.description == description)
                return &entry;
        }
        return nullptr;
    }

    QStringList errorRecords() const
    {
        QStringList errors;
        for (const RecordingLogService::Entry& entry : m_log.entries()) {
            // Each error reads "store | description | message", which lets a test check a prefix
            // such as "S001 | Connecting stock database | ".
            if (entry.isError())
                errors << entry.store + q(" | ") + entry.description + q(" | ") + entry.message;
        }
        return errors;
    }

    // Descriptions come in log order with duplicates kept, so a test can compare the exact
    // sequence of records.
    QStringList descriptionsOf(const QString& store) const
    {
        QStringList descriptions;
        for (const RecordingLogService::Entry& entry : m_log.entries()) {
            if (entry.store == store)
                descriptions << entry.description;
        }
        return descriptions;
    }

    std::unique_ptr<TestInstallation> m_installation;
    ListStoreRows m_rows;
    RecordingLogService m_log;
    TempFolder m_unpacked;
    // Stays false until a run gets past check() and RunShowingErrors reports success.
    bool m_runSucceeded = false;
    bool m_zeroOpenAfterRun = false;
};

} // namespace tarnwick::test

// Declared in Qt's namespace so googletest finds it by argument-dependent lookup and prints
// QString values in quotes in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
