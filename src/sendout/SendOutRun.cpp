#include "sendout/SendOutRun.h"

#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "data/DatabaseError.h"
#include "data/PollingFolders.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationJobs.h"
#include "registry/StationSql.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"
#include "sendout/SendOutExecutor.h"
#include "sendout/SendOutLookupReader.h"
#include "sendout/PackageSigner.h"
#include "sendout/SendOutPackager.h"
#include "sendout/SendOutPlanner.h"
#include "sendout/SendOutRoutine.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace tarnwick {

namespace {

const QString ReadLabel = QStringLiteral("[DataOut]");

// Clears what one run set up, however the run ends.
struct RunScope
{
    std::function<void()> end;
    ~RunScope() { end(); }
};

} // namespace

SendOutRun::SendOutRun(const ProgramValues& values, dmDatabase& database, const Clock& clock)
    : m_values(values), m_database(database), m_zero(std::make_unique<ZeroDatabases>()),
      m_installation(SendOutInstallation::from(values)), m_switches(ReadSendOutSwitches(*values.mainIni)),
      m_outletPreset(
          values.mainIni->readString(QStringLiteral("GENERAL"), QStringLiteral("OUTLET_FILE_PRESET"))),
      m_pollingPath(ReadPollingPath(*values.mainIni)), m_dateFrom(clock.today()), m_dateTo(clock.today())
{
    m_openingDates.dateFrom = m_dateFrom;
    m_openingDates.dateTo = m_dateTo;
}

SendOutRun::~SendOutRun()
{
    m_zero->close();
}

QString SendOutRun::logKind() const
{
    return LogKindDataOut;
}

void SendOutRun::prepare()
{
    m_openingDates = ReadSendOutDialogDates(*m_values.mainIni, m_dateTo);
    setDateRange(m_openingDates.dateFrom, m_openingDates.dateTo);
}

void SendOutRun::setDateRange(const QDate& dateFrom, const QDate& dateTo)
{
    m_dateFrom = dateFrom;
    m_dateTo = dateTo;
}

SendOutStart SendOutRun::check(const StoreRows& stores, MessageService& messages) const
{
    if (m_dateTo < m_dateFrom) {
        messages.error(DateRangeErrorText);
        return SendOutStart::DateRangeError;
    }
    return CountTicked(stores) > 0 ? SendOutStart::Ready : SendOutStart::NothingTicked;
}

QString SendOutRun::stationFilter() const
{
    return SendOutStationFilter();
}

void SendOutRun::run(StoreRows& stores, const RunContext& context)
{
    if (m_dateTo < m_dateFrom)
        throw std::runtime_error(DateRangeErrorText.toStdString());
    const RunLock lock(m_values.startFolder);
    m_stores = &stores;
    m_context = &context;
    m_log = &context.log;
    m_signer = std::make_unique<PackageSigner>(InstallationKeys(m_values.startFolder), m_installation.ownStore);
    m_packager = std::make_unique<SendOutPackager>(*m_zero, m_database, context.log, m_pollingPath, m_signer.get());
    m_executor = std::make_unique<SendOutExecutor>(m_database, *m_zero, context.log, m_values.startFolder,
                                                   &context.cancel);
    m_executor->setProgress(&context.progress);
    m_lookups = std::make_unique<SendOutLookupReader>(m_database);
    const RunScope scope{[this] {
        // The zero databases are left closed, so their files can be copied, packed or deleted.
        m_lookups->close();
        m_zero->close();
        m_lookups.reset();
        m_executor.reset();
        m_packager.reset();
        m_signer.reset();
        m_log = nullptr;
        m_context = nullptr;
        m_stores = nullptr;
    }};

    Table stations(m_database.QDBStock(), StationTable);
    stations.setIndexFieldNames(StationColumn::Store);
    stations.setFilter(SendOutStationFilter());
    stations.setFiltered(true);
    stations.open();
    preparationPass(stations);
    runPass(stations);
}

void SendOutRun::preparationPass(Table& stations)
{
    m_database.makePollingFolders(StationCodesQuery());
    StoreRows& stores = *m_stores;
    for (int row = 0; row < stores.storeCount(); ++row) {
        m_context->cancel.throwIfRequested();
        if (stores.isTicked(row)) {
            const QString station = stores.storeCode(row);
            if (!IsSafeStationCode(station)) {
                // A list row that names no folder under the polling folder: nothing is written for it.
                m_log->AddLogRecord(station, LogKindDataOut, LogError,
                                    QStringLiteral("Not a store code: ") + station,
                                    QStringLiteral("Station refused"));
                continue;
            }
            m_packager->PrepareSendOut(station);
            // The last data out is written now, before any data is extracted, whatever follows.
            try {
                if (stations.locate(StationColumn::Store, station)) {
                    stations.edit();
                    stations.field(StationColumn::ProcessOut).setValue(m_dateTo);
                    stations.post();
                }
            } catch (const DatabaseError& error) {
                stations.cancel();
                logReadError(station, StationTable, error.message());
            }
        }
        m_context->progress.idle();
    }
}

void SendOutRun::runPass(Table& stations)
{
    StoreRows& stores = *m_stores;
    const int ticked = CountTicked(stores);
    int number = 0;
    for (int row = 0; row < stores.storeCount(); ++row) {
        m_log->ClearLogText();
        m_context->cancel.throwIfRequested();
        if (!stores.isTicked(row))
            continue;
        const QString station = stores.storeCode(row);
        if (!IsSafeStationCode(station))
            continue; // refused with a record by the preparation pass
        stores.selectStore(row);
        ++number;
        m_context->progress.stationStarted(number, std::max(ticked, number), station);
        m_context->cancel.throwIfRequested();
        runStation(stations, station);
        m_context->progress.idle();
    }
}

void SendOutRun::runStation(Table& stations, const QString& code)
{
    // The engine's large-disk workaround (GetDiskFreeSpaceA of section MEMORY) answers a Windows
    // free-space query; there is nothing to switch on here.
    const ProfileFile& ini = *m_values.mainIni;
    const QString copyFrom = ini.readString(QStringLiteral("COPY_FROM"), code);
    if (!copyFrom.isEmpty())
        m_packager->CopyApplicationFrom(code, copyFrom);

    const int opened = m_packager->OpenZeroDatabases(code);

    SendOutStation station;
    station.code = code;
    station.copyFrom = copyFrom;
    QList<StationJobRow> jobs;
    try {
        if (!stations.locate(StationColumn::Store, code))
            return; // not a station that sends out
        station.status = stations.field(StationColumn::Status).asString();
    } catch (const DatabaseError& error) {
        logReadError(code, StationTable, error.message());
        return;
    }
    if (opened < int(std::size(ZeroDatabaseMembers)))
        return; // logged by OpenZeroDatabases; no job runs and no package is written
    try {
        jobs = readJobs(code);
        station.addedStores = readAddedStores(code);
    } catch (const DatabaseError& error) {
        logReadError(code, StationJobTable, error.message());
        return;
    }
    station.selectedPriceLevels = PriceLevelListFromJobs(jobs);

    const QString processFolder = m_packager->processFolder(code);
    for (const StationJobRow& job : jobs) {
        // A stop between two data sets: the station gets no package this time.
        m_context->cancel.throwIfRequested();
        m_context->progress.stepStarted(job.description);
        runJob(station, job, processFolder);
        m_context->progress.idle();
    }
    m_executor->execute(PlanStationTables(code, !jobs.isEmpty()), processFolder);
    // A station without any job row gets no package.
    if (!jobs.isEmpty()) {
        const QString name = TransferPackageName(m_installation.mainStore, m_dateTo, code,
                                                 m_installation.ownStore, m_outletPreset);
        m_packager->BuildTransferPackage(code, name, m_dateTo);
    }
}

void SendOutRun::runJob(const SendOutStation& station, const StationJobRow& job, const QString& processFolder)
{
    const std::optional<SendOutRoutine> routine = DispatchSendOutJob(job.type, job.fileNumber);
    if (!routine)
        return; // such as the SELPRC row, which only carries the price-level list

    SendOutContext context;
    context.installation = m_installation;
    context.station = station;
    context.dateFrom = m_dateFrom;
    context.dateTo = m_dateTo;
    context.switches = m_switches;
    context.job = job;
    const bool skipped = SkippedWithCopyFrom(*routine) && !station.copyFrom.isEmpty();
    if (!skipped) {
        try {
            context.lookups =
                m_lookups->read(LookupsFor(*routine), job.file, m_installation.ownStore, station.code);
        } catch (const DatabaseError& error) {
            m_log->AddLogRecord(job.store, LogKindDataOut, LogError, QueryLabel(*routine) + error.message(),
                                job.description);
            return;
        }
    }
    m_executor->execute(PlanSendOutJob(context), processFolder);
}

QList<StationJobRow> SendOutRun::readJobs(const QString& station)
{
    Table table(m_database.QDBStock(), StationJobTable);
    table.setIndexFieldNames(StationJobColumn::Store + QLatin1Char(';') + StationJobColumn::Type);
    table.setFilter(SendOutJobFilter(station, m_installation.mainStore));
    table.setFiltered(true);
    table.open();
    QList<StationJobRow> jobs;
    for (table.first(); !table.eof(); table.next())
        jobs << ReadStationJobRow(table);
    SortJobsForRun(jobs);
    return jobs;
}

QStringList SendOutRun::readAddedStores(const QString& station)
{
    Table table(m_database.QDBStock(), StationAddTable);
    table.setIndexFieldNames(StationAddColumn::Store + QLatin1Char(';') + StationAddColumn::StoreAdd);
    table.setFilter(StationRowsFilter(station));
    table.setFiltered(true);
    table.open();
    QStringList stores;
    for (table.first(); !table.eof(); table.next())
        stores << table.field(StationAddColumn::StoreAdd).asString();
    return stores;
}

void SendOutRun::logReadError(const QString& store, const QString& table, const QString& error)
{
    m_log->AddLogRecord(store, LogKindDataOut, LogError, ReadLabel + error, table);
}

} // namespace tarnwick
