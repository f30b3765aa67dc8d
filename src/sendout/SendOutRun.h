#pragma once

#include "sendout/SendOutContext.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The Data Send Out run: the checks of Start, the preparation pass and the run pass over the
// store list, and per ticked station its zero databases, its jobs, its station tables and its
// transfer package. The dialog, the send-out-and-upload chain and the tests drive this same class.
namespace tarnwick {

class Connection;
class LogService;
class SendOutExecutor;
class SendOutLookupReader;
class SendOutPackager;
class StoreRows;
class Table;
class ZeroDatabases;
class dmDatabase;
struct AppContext;

inline const QString DateRangeErrorText =
    QStringLiteral("Date Range Defined Error !\nPlease re-define the date range again.");

// What Start's checks found.
enum class SendOutStart {
    Ready,          // a run may begin
    DateRangeError, // Date To is before Date From; the error box has been shown
    NothingTicked,  // no row is ticked; nothing is said
};

// Where a run stands, for the dialog to show.
struct SendOutProgress
{
    int row = 0;      // index of the store-list row being worked on
    int rowCount = 0; // rows of the store list
    QString station;
    QString job; // `P_DESC` of the job being run; empty before the first job of the station
};

class SendOutRun final
{
    Q_DISABLE_COPY_MOVE(SendOutRun)

public:
    // Reads the settings that the dialog reads when it opens. `database` must be set in `context`.
    SendOutRun(AppContext& context, ZeroDatabases& zero, StoreRows& stores);
    ~SendOutRun();

    void setDateRange(const QDate& dateFrom, const QDate& dateTo);
    const QDate& dateFrom() const { return m_dateFrom; }
    const QDate& dateTo() const { return m_dateTo; }

    void setProgressHandler(std::function<void(const SendOutProgress&)> handler);

    // Start's first checks: the date-range error box when Date To is earlier than Date From (equal
    // dates are accepted), then whether any row is ticked.
    SendOutStart check();

    // The preparation pass, then the run pass, reporting through `log`. A database error of a copy
    // step or of reading a station's rows is an error record, and the run goes on. An error that
    // ends the run (a folder that cannot be made, a failed unguarded statement, a failure that is
    // no database error) is shown in the standard error box and the answer is false.
    bool run(LogService& log);

private:
    bool preparationPass(Table& stations);
    void runPass(Table& stations);
    void runStation(Table& stations, int row, const QString& station);
    void runJob(const SendOutStation& station, const StationJobRow& job, const QString& processFolder);
    QList<StationJobRow> readJobs(const QString& station);
    QStringList readAddedStores(const QString& station);
    void logReadError(const QString& store, const QString& table, const QString& error);
    void report(int row, const QString& station, const QString& job);

    AppContext& m_context;
    dmDatabase& m_database;
    ZeroDatabases& m_zero;
    StoreRows& m_stores;
    SendOutInstallation m_installation;
    SendOutSwitches m_switches;
    QString m_outletPreset;
    QString m_pollingPath;
    QDate m_dateFrom;
    QDate m_dateTo;
    std::function<void(const SendOutProgress&)> m_progress;

    // Set while run() goes on.
    LogService* m_log = nullptr;
    std::unique_ptr<SendOutPackager> m_packager;
    std::unique_ptr<SendOutExecutor> m_executor;
    std::unique_ptr<SendOutLookupReader> m_lookups;
};

} // namespace tarnwick
