/*
 * Runs one station's send-out. When COPY_FROM names a source, it copies application files, then
 * opens the station's zero databases and reads its jobs and added stores. It plans and executes
 * each job, then the station tables, and finally writes the transfer package. The constructor
 * shares or creates the ZeroDatabases and hands it to the packager and executor, and keeps a
 * filtered station table open for the worker's lifetime. Read errors are logged against the
 * station's code and end only that station, while a cancel request is thrown out of runStation.
 */
#include "sendout/SendOutStationWork.h"

#include "base/CancelToken.h"
#include "base/ProfileFile.h"
#include "data/DatabaseError.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationJobs.h"
#include "registry/StationSql.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "sendout/SendOutPlanner.h"
#include "sendout/SendOutRoutine.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"

#include <iterator>

namespace tarnwick {

namespace {

// Prefix of the message logged when reading station rows fails.
const QString ReadLabel = QStringLiteral("[DataOut]");

// Creates zero databases only when none are given. m_zero then refers to whichever exists, which
// is why m_ownZero is declared before m_zero.
std::unique_ptr<ZeroDatabases> OwnZeroUnless(const ZeroDatabases* given)
{
    return given ? nullptr : std::make_unique<ZeroDatabases>();
}

} // namespace

// Members start in declaration order: m_ownZero, then m_zero, then m_packager and m_executor,
// which both receive m_zero.
SendOutStationWork::SendOutStationWork(const SendOutRunSettings& settings, const RunContext& context,
                                       ZeroDatabases* zero)
    : m_settings(settings), m_context(context), m_ownZero(OwnZeroUnless(zero)),
      m_zero(zero ? *zero : *m_ownZero),
      m_packager(m_zero, context.database, context.log, settings.pollingPath, settings.signer),
      m_executor(context.database, m_zero, context.log, settings.startFolder, &context.cancel),
      m_lookups(context.database), m_stations(context.database.QDBStock(), StationTable)
{
    m_executor.setProgress(&context.progress);
    m_executor.setSourceWriteLock(settings.sourceWrites);
    // Indexed by store code for the locate in runStation; the filter keeps only stations that send
    // out.
    m_stations.setIndexFieldNames(StationColumn::Store);
    m_stations.setFilter(SendOutStationFilter());
    m_stations.setFiltered(true);
    m_stations.open();
}

SendOutStationWork::~SendOutStationWork()
{
    m_stations.close();
    m_lookups.close();
    // Closes the zero databases whether they are owned or given.
    m_zero.close();
}

void SendOutStationWork::runStation(const QString& code)
{
    // The engine's large-disk workaround (GetDiskFreeSpaceA of section MEMORY) answers a Windows
    // free-space query; there is nothing to switch on here.
    const QString copyFrom = m_settings.mainIni->readString(QStringLiteral("COPY_FROM"), code);
    // An empty COPY_FROM means no application copy. A non-empty one also makes SkippedWithCopyFrom
    // routines skip their lookups in runJob.
    if (!copyFrom.isEmpty())
        m_packager.CopyApplicationFrom(code, copyFrom);

    // The databases are opened before the station is looked up. Their count is checked only once
    // the station row has been found.
    const int opened = m_packager.OpenZeroDatabases(code);

    SendOutStation station;
    station.code = code;
    station.copyFrom = copyFrom;
    QList<StationJobRow> jobs;
    try {
        if (!m_stations.locate(StationColumn::Store, code))
            return; // not a station that sends out
        station.status = m_stations.field(StationColumn::Status).asString();
    } catch (const DatabaseError& error) {
        logReadError(code, StationTable, error.message());
        return;
    }
    // If fewer than all ZeroDatabaseMembers opened, the station is left after its status is read,
    // with no jobs and no package.
    if (opened < int(std::size(ZeroDatabaseMembers)))
        return; // logged by OpenZeroDatabases; no job runs and no package is written
    try {
        jobs = readJobs(code);
        station.addedStores = readAddedStores(code);
    } catch (const DatabaseError& error) {
        logReadError(code, StationJobTable, error.message());
        return;
    }
    // Built once from all job rows before any job runs, so every job's context carries the same
    // list.
    station.selectedPriceLevels = PriceLevelListFromJobs(jobs);

    // One process folder serves all the station's jobs, its station tables and its package.
    const QString processFolder = m_packager.processFolder(code);
    for (const StationJobRow& job : jobs) {
        // A stop between two data sets: the station gets no package this time.
        m_context.cancel.throwIfRequested();
        m_context.progress.stepStarted(job.description);
        runJob(station, job, processFolder);
        m_context.progress.idle();
    }
    // The station tables are executed even when there are no jobs; the planner is told whether any
    // exist.
    m_executor.execute(PlanStationTables(code, !jobs.isEmpty()), processFolder);
    // A station without any job row gets no package.
    if (!jobs.isEmpty()) {
        const SendOutInstallation& installation = m_settings.installation;
        const QString name = TransferPackageName(installation.mainStore, m_settings.dateTo, code,
                                                 installation.ownStore, m_settings.outletPreset);
        m_packager.BuildTransferPackage(code, name, m_settings.dateTo);
    }
}

void SendOutStationWork::runJob(const SendOutStation& station, const StationJobRow& job,
                                const QString& processFolder)
{
    // A row with no routine is skipped without a log record.
    const std::optional<SendOutRoutine> routine = DispatchSendOutJob(job.type, job.fileNumber);
    if (!routine)
        return; // such as the SELPRC row, which only carries the price-level list

    SendOutContext context;
    context.installation = m_settings.installation;
    context.station = station;
    context.dateFrom = m_settings.dateFrom;
    context.dateTo = m_settings.dateTo;
    context.switches = m_settings.switches;
    context.job = job;
    // With COPY_FROM set, routines that SkippedWithCopyFrom marks get no lookups read, but they
    // are still planned and executed.
    const bool skipped = SkippedWithCopyFrom(*routine) && !station.copyFrom.isEmpty();
    if (!skipped) {
        try {
            context.lookups = m_lookups.read(LookupsFor(*routine), job.file, m_settings.installation.ownStore,
                                             station.code);
        } catch (const DatabaseError& error) {
            // A lookup read error ends only this job, and the station's other jobs still run.
            m_context.log.AddLogRecord(job.store, LogKindDataOut, LogError,
                                       QueryLabel(*routine) + error.message(), job.description);
            return;
        }
    }
    m_executor.execute(PlanSendOutJob(context), processFolder);
}

QList<StationJobRow> SendOutStationWork::readJobs(const QString& station)
{
    // A DatabaseError here propagates to runStation, which logs it against StationJobTable.
    Table table(m_context.database.QDBStock(), StationJobTable);
    table.setIndexFieldNames(StationJobColumn::Store + QLatin1Char(';') + StationJobColumn::Type);
    table.setFilter(SendOutJobFilter(station, m_settings.installation.mainStore));
    table.setFiltered(true);
    table.open();
    QList<StationJobRow> jobs;
    for (table.first(); !table.eof(); table.next())
        jobs << ReadStationJobRow(table);
    // The table's store and type index only orders the rows as read; SortJobsForRun sets the order
    // in which runStation runs them.
    SortJobsForRun(jobs);
    return jobs;
}

QStringList SendOutStationWork::readAddedStores(const QString& station)
{
    // Shares runStation's try block with readJobs, so a failure here is also logged under
    // StationJobTable.
    Table table(m_context.database.QDBStock(), StationAddTable);
    table.setIndexFieldNames(StationAddColumn::Store + QLatin1Char(';') + StationAddColumn::StoreAdd);
    table.setFilter(StationRowsFilter(station));
    table.setFiltered(true);
    table.open();
    QStringList stores;
    for (table.first(); !table.eof(); table.next())
        stores << table.field(StationAddColumn::StoreAdd).asString();
    return stores;
}

void SendOutStationWork::logReadError(const QString& store, const QString& table, const QString& error)
{
    // The record is filed under the station's code, with the table name as its last field.
    m_context.log.AddLogRecord(store, LogKindDataOut, LogError, ReadLabel + error, table);
}

} // namespace tarnwick
