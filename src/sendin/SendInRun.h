#pragma once

#include "data/Connection.h"
#include "data/Table.h"
#include "registry/StationRows.h"
#include "run/TransferRun.h"
#include "sendin/PackageWorkspace.h"
#include "sendin/SendInSettings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace tarnwick {

class Clock;
class LogService;
class RunProgress;
class StoreRows;
class dmDatabase;
struct ProgramValues;
struct RunContext;

// An error that ends a send-in run (shown in the standard error box), such as a missing polling
// folder. Database errors of the local station table end it too.
class SendInError : public std::runtime_error
{
public:
    explicit SendInError(const QString& message);
};

// The send-in run, without widgets: for every ticked store of the list, each package waiting in
// P/In/S/Files (in name order, without regard to case) is unpacked into P/In/S/Process, its four
// zero databases are opened (once PackageTrust has let the package through; a refused one moves to
// P/In/S/Rejected unopened), the jobs that its station tables list for this installation go to the
// import rules, and the package moves to P/In/S/Updated; then the store's P_Process_In is set.
class SendInRun final : public TransferRun
{
    Q_DISABLE_COPY_MOVE(SendInRun)

public:
    // The local stations the run dates: those that take data in.
    static const QString StationFilter;
    SendInRun(const ProgramValues& values, dmDatabase& database, const Clock& clock);
    ~SendInRun() override;

    QString logKind() const override;
    // Prepare.
    void prepare() override;
    // StationFilter.
    QString stationFilter() const override;

    // The preparation when the dialog is created: the folder Data/Log/DataIn_SQL_<own code> (a
    // failure throws FolderError and the steps after it are not done), the settings, and the local
    // station table.
    void Prepare();
    QString sqlLogFolder() const;
    const SendInSettings& settings() const { return m_settings; }
    // The local station table, filtered by StationFilter from the first run on.
    Table& stations() { return m_stations; }

    // Start: applies the packages of every ticked row, reading each row's tick when it is reached.
    // The log text is cleared before every row. A stop request is taken between packages and
    // between the jobs of a package (the package then stays in Files for the next run). Errors
    // that end the run (SendInError, the local station table's DatabaseError, anything that is not
    // a database error) leave the run at once: the current package stays in Files and the store
    // gets no P_Process_In.
    void RunSendIn(StoreRows& rows, const RunContext& context);
    void run(StoreRows& rows, const RunContext& context) override { RunSendIn(rows, context); }

    // The steps of one package, also for tests; they report to the log of the running run, or to
    // the one given here.
    void setLog(LogService* log) { m_log = log; }
    // Applies one package of the store: extraction, databases, jobs (each to its import rule),
    // move to Updated.
    void ApplyPackage(const QString& store, const QString& packageName);
    // The package being applied: its databases and what its station tables say.
    PackageWorkspace& workspace() { return m_workspace; }
    // lblStation: the store whose package is being applied.
    const QString& processedStore() const { return m_processedStore; }

private:
    QString storeFolder(const QString& store, const QString& part) const;
    void dispatchJob(const StationJobRow& job);
    void writeProcessIn(const QString& store);
    void logRun(const QString& store, int errorFlag, const QString& message, const QString& description);
    void checkStop() const;
    RunProgress* progress() const;

    const ProgramValues& m_values;
    dmDatabase& m_database;
    const Clock& m_clock;
    SendInSettings m_settings;
    LogService* m_log = nullptr;
    const RunContext* m_context = nullptr;
    QString m_pollingPath;
    Table m_stations;
    PackageWorkspace m_workspace;
    QString m_processedStore;
};

} // namespace tarnwick
