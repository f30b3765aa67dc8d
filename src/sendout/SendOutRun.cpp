#include "sendout/SendOutRun.h"

#include "base/AppContext.h"
#include "data/DatabaseError.h"
#include "data/PollingFolders.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationJobs.h"
#include "registry/StationSql.h"
#include "sendout/SendOutExecutor.h"
#include "sendout/SendOutLookupReader.h"
#include "sendout/SendOutPackager.h"
#include "sendout/SendOutPlanner.h"
#include "sendout/SendOutRoutine.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"
#include "transfer_ui/StoreRows.h"

#include <QCoreApplication>

#include <exception>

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

SendOutRun::SendOutRun(AppContext& context, ZeroDatabases& zero, StoreRows& stores)
    : m_context(context), m_database(*context.database), m_zero(zero), m_stores(stores),
      m_installation(SendOutInstallation::from(context.values)),
      m_switches(ReadSendOutSwitches(*context.values.mainIni)),
      m_outletPreset(context.values.mainIni->readString(QStringLiteral("GENERAL"),
                                                        QStringLiteral("OUTLET_FILE_PRESET"))),
      m_pollingPath(
          context.values.mainIni->readString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"))),
      m_dateFrom(context.clock.today()), m_dateTo(context.clock.today())
{
}

SendOutRun::~SendOutRun() = default;

void SendOutRun::setDateRange(const QDate& dateFrom, const QDate& dateTo)
{
    m_dateFrom = dateFrom;
    m_dateTo = dateTo;
}

void SendOutRun::setProgressHandler(std::function<void(const SendOutProgress&)> handler)
{
    m_progress = std::move(handler);
}

SendOutStart SendOutRun::check()
{
    if (m_dateTo < m_dateFrom) {
        m_context.messages.error(DateRangeErrorText);
        return SendOutStart::DateRangeError;
    }
    for (int row = 0; row < m_stores.storeCount(); ++row) {
        if (m_stores.isTicked(row))
            return SendOutStart::Ready;
    }
    return SendOutStart::NothingTicked;
}

bool SendOutRun::run(LogService& log)
{
    m_log = &log;
    m_packager = std::make_unique<SendOutPackager>(m_zero, m_database, log, m_pollingPath);
    m_executor = std::make_unique<SendOutExecutor>(m_database, m_zero, log, m_context.values.startFolder);
    m_lookups = std::make_unique<SendOutLookupReader>(m_database);
    const RunScope scope{[this] {
        // The zero databases are left closed, so their files can be copied, packed or deleted.
        m_lookups->close();
        m_zero.close();
        m_lookups.reset();
        m_executor.reset();
        m_packager.reset();
        m_log = nullptr;
    }};

    try {
        // The run sees only the stations that send out ("T" or "O").
        Table stations(m_database.QDBStock(), StationTable);
        stations.setIndexFieldNames(StationColumn::Store);
        stations.setFilter(SendOutStationFilter());
        stations.setFiltered(true);
        stations.open();
        if (!preparationPass(stations))
            return false;
        runPass(stations);
        return true;
    } catch (const DatabaseError& error) {
        m_context.messages.error(error.message());
    } catch (const std::exception& error) {
        m_context.messages.error(QString::fromUtf8(error.what()));
    }
    return false;
}

bool SendOutRun::preparationPass(Table& stations)
{
    // The data module has shown why when it cannot list the stations; the run cannot go on.
    if (!m_database.MakePollingFolders(StationCodesQuery()))
        return false;
    for (int row = 0; row < m_stores.storeCount(); ++row) {
        if (m_stores.isTicked(row)) {
            const QString station = m_stores.storeCode(row);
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
        QCoreApplication::processEvents();
    }
    return true;
}

void SendOutRun::runPass(Table& stations)
{
    for (int row = 0; row < m_stores.storeCount(); ++row) {
        m_log->ClearLogText();
        if (!m_stores.isTicked(row))
            continue;
        const QString station = m_stores.storeCode(row);
        if (!IsSafeStationCode(station))
            continue; // refused with a record by the preparation pass
        m_stores.selectStore(row);
        report(row, station, QString());
        runStation(stations, row, station);
        QCoreApplication::processEvents();
    }
}

void SendOutRun::runStation(Table& stations, int row, const QString& code)
{
    // The engine's large-disk workaround (GetDiskFreeSpaceA of section MEMORY) answers a Windows
    // free-space query; there is nothing to switch on here.
    const ProfileFile& ini = *m_context.values.mainIni;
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
        report(row, code, job.description);
        runJob(station, job, processFolder);
        QCoreApplication::processEvents();
    }
    m_executor->execute(PlanStationTables(code, !jobs.isEmpty()), processFolder);
    // A station without any job row gets no package.
    if (!jobs.isEmpty()) {
        const QString name = TransferPackageName(m_installation.mainStore, m_dateTo, code,
                                                 m_installation.ownStore, m_outletPreset);
        m_packager->BuildTransferPackage(code, name);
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
    for (table.first(); !table.eof(); table.next()) {
        StationJobRow job;
        job.store = table.field(StationJobColumn::Store).asString();
        job.file = table.field(StationJobColumn::File).asString();
        job.type = table.field(StationJobColumn::Type).asString();
        job.table = table.field(StationJobColumn::Table).asString();
        job.fileNumber = table.field(StationJobColumn::FileNumber).asInteger();
        job.description = table.field(StationJobColumn::Description).asString();
        job.status = table.field(StationJobColumn::Status).asString();
        jobs << job;
    }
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

void SendOutRun::report(int row, const QString& station, const QString& job)
{
    if (m_progress)
        m_progress({row, m_stores.storeCount(), station, job});
}

} // namespace tarnwick
