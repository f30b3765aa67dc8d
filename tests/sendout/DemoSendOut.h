#pragma once

#include "SendOutRunFixture.h"

#include "base/AppContext.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "data/Query.h"
#include "data/dmDatabase.h"
#include "run/RunShowingErrors.h"
#include "sendout/SendOutRun.h"
#include "sendout/ZeroDatabases.h"

#include "support/DemoInstallationCopy.h"
#include "support/FixedClock.h"
#include "support/RecordingLogService.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"
#include "support/TestRunContext.h"

#include <QDir>

#include <memory>

namespace tarnwick::test {

// A copy of the small demo installation (head office "HQ" or remote store "S01") with its data
// module, and send-out runs over it. The clock stands on the day the demo was made for, at 10:00,
// so the demo's "today" is Date To.
class DemoSendOut
{
public:
    explicit DemoSendOut(const QString& site)
        : m_day(CopySmallDemoInstallation(site, m_folder.path())), m_clock(QDateTime(m_day, QTime(10, 0))),
          m_values(LoadProgramValues(m_folder.path(), {}))
    {
        m_context = std::make_unique<AppContext>(AppContext{m_values, m_messages, m_clock});
        m_database = std::make_unique<dmDatabase>(m_values, m_clock, m_messages);
        m_context->database = m_database.get();
        m_database->DataModuleCreate();
    }

    // The demo's today, the default Date To.
    const QDate& day() const { return m_day; }
    // Date From of the dialog: today minus CHANGED_DAYS (3 in the demo).
    QDate defaultFrom() const { return m_day.addDays(-3); }

    QString startFolder() const { return m_folder.path(); }
    QString polling() const { return m_folder.filePath(QStringLiteral("Data/Tarnwick")); }
    QString processFolder(const QString& station) const
    {
        return polling() + QStringLiteral("/Out/") + station + QStringLiteral("/Process");
    }
    QString filesFolder(const QString& station) const
    {
        return polling() + QStringLiteral("/Out/") + station + QStringLiteral("/Files");
    }
    // The package a run on the demo's today writes for `station`.
    QString packagePath(const QString& station) const
    {
        const QString prefix = m_values.isMainStore() ? QStringLiteral("M-") : QStringLiteral("R-");
        const QString store = m_values.isMainStore() ? station : m_values.defaultStore;
        return filesFolder(station) + QLatin1Char('/') + prefix + m_day.toString(QStringLiteral("yyMMdd")) +
               QLatin1Char('-') + store + QStringLiteral(".#CG");
    }

    ProfileFile& ini() { return *m_values.mainIni; }
    dmDatabase& database() { return *m_database; }
    AppContext& context() { return *m_context; }
    ScriptedMessageService& messages() { return m_messages; }
    const RecordingLogService& log() const { return m_log; }

    void execute(const char* connection, const QString& sql)
    {
        m_database->connection(QString::fromLatin1(connection)).execute(sql);
    }
    int count(const char* connection, const QString& sql)
    {
        Query query(m_database->connection(QString::fromLatin1(connection)), sql);
        query.open();
        return query.field(0).asInteger();
    }

    // A send-out of the stations `stations`, all ticked, from Date From to Date To (by default the
    // dialog's dates); true when the run came to its end.
    bool sendOut(const QStringList& stations, QDate from = {}, QDate to = {})
    {
        ListStoreRows rows;
        for (const QString& station : stations)
            rows.add(station);
        SendOutRun run(m_values, *m_database, m_clock);
        run.setDateRange(from.isValid() ? from : defaultFrom(), to.isValid() ? to : m_day);
        if (run.check(rows, m_messages) != SendOutStart::Ready)
            return false;
        const TestRunContext context(*m_context, m_log);
        return RunShowingErrors(run, rows, context, m_messages);
    }

    // Rows of `table` in the zero database `file` (such as "ZeroApp.FDB") of a work folder or of any
    // other folder; -1 when it cannot be read.
    int zeroRows(const QString& folder, const char* file, const QString& table, const QString& where = {})
    {
        Connection connection(QStringLiteral("probe"));
        connection.setParams(
            m_database->connectionParams(folder + QLatin1Char('/') + QString::fromLatin1(file)));
        try {
            Query query(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
            query.open();
            return query.field(0).asInteger();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            return -1;
        }
    }

    QStringList errorRecords() const
    {
        QStringList errors;
        for (const RecordingLogService::Entry& entry : m_log.entries()) {
            if (entry.isError())
                errors << entry.store + QStringLiteral(" | ") + entry.description + QStringLiteral(" | ") +
                              entry.message;
        }
        return errors;
    }

    // The descriptions of the normal records of `store` whose message is `message`.
    QStringList recordsFor(const QString& store, const QString& message) const
    {
        QStringList found;
        for (const RecordingLogService::Entry& entry : m_log.entries()) {
            if (entry.store == store && !entry.isError() && entry.message == message)
                found << entry.description;
        }
        return found;
    }

private:
    TempFolder m_folder;
    QDate m_day;
    ScriptedMessageService m_messages;
    FixedClock m_clock;
    ProgramValues m_values;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<dmDatabase> m_database;
    RecordingLogService m_log;
};

// SQL date literal of `date` for the tests' own queries.
inline QString SqlDate(const QDate& date)
{
    return QStringLiteral("'") + date.toString(Qt::ISODate) + QStringLiteral("'");
}

} // namespace tarnwick::test
