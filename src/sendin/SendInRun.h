#pragma once

#include "data/Connection.h"
#include "data/Table.h"
#include "registry/StationRows.h"
#include "run/TransferRun.h"
#include "sendin/PackageExtractor.h"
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
    // The package member files, in the order their connections open.
    static const QStringList& PackageDatabaseNames();
    // How a package connection opens the database file `path` of a Process folder: with the
    // installation's login, and without cleaning up the record versions that the rules' deletes
    // leave in it (the Process folder's files are work copies that the next package replaces).
    static ConnectionParams PackageConnectionParams(const dmDatabase& database, const QString& path);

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
    void run(StoreRows& rows, const RunContext& context) override;

    // The steps of one store and one package, also for tests; they report to the log of the
    // running run, or to the one given here.
    void setLog(LogService* log) { m_log = log; }
    // Package names of a Files folder in the order they are applied; hidden files (a download
    // still under way or cut off) are left alone.
    static QStringList PackageNames(const QString& filesFolder);
    // Deletes every file of the folder; what is no file, or cannot be deleted, stays.
    static void ClearProcessFolder(const QString& folder);
    // Unpacks the package into the Process folder. False (after the "ZipForge1" error record) when
    // it cannot be unpacked whole, in which case it is not applied. A file that is no archive at
    // all gets an error record under the station's Data In kind instead, and true: its package
    // databases are then looked for and found missing, as for any package without them.
    bool ExtractPackage(const QString& packagePath, const QString& processFolder);
    // Points dbFromApp, dbFromSys, dbFromStk and dbFromHis at the store's Process folder and opens
    // them; gives how many opened.
    int OpenPackageDatabases(const QString& store);
    void ClosePackageDatabases();
    // The store type digit, the added stores and the job rows for this installation from the
    // package's station tables; each job row goes to its import rule.
    void ReadPackageJobs(const QString& store);
    // Applies one package of the store: extraction, databases, jobs, move to Updated.
    void ApplyPackage(const QString& store, const QString& packageName);

    // What the last package read, for the rules and for tests.
    QChar storeTypeDigit() const { return m_storeTypeDigit; }
    const QStringList& addedStores() const { return m_addedStores; }
    const QList<StationJobRow>& packageJobs() const { return m_packageJobs; }
    // lblStation: the store whose package is being applied.
    const QString& processedStore() const { return m_processedStore; }

    Connection& fromApp() { return m_fromApp; }
    Connection& fromSys() { return m_fromSys; }
    Connection& fromStk() { return m_fromStk; }
    Connection& fromHis() { return m_fromHis; }

private:
    QString storeFolder(const QString& store, const QString& part) const;
    void dispatchJob(const StationJobRow& job);
    // Moves the package from Files to `leaf` (Updated, or Rejected for a refused one).
    void movePackageTo(const QString& store, const QString& packageName, const QString& leaf);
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
    Connection m_fromApp{QStringLiteral("dbFromApp")};
    Connection m_fromSys{QStringLiteral("dbFromSys")};
    Connection m_fromStk{QStringLiteral("dbFromStk")};
    Connection m_fromHis{QStringLiteral("dbFromHis")};
    QChar m_storeTypeDigit;
    QStringList m_addedStores;
    QList<StationJobRow> m_packageJobs;
    QString m_processedStore;
};

} // namespace tarnwick
