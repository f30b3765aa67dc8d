#include "sendin/SendInRun.h"

#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "base/StringUtils.h"
#include "data/DatabaseError.h"
#include "data/FolderError.h"
#include "data/PollingFolders.h"
#include "data/PollingTree.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationStatus.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"
#include "sendin/ImportDispatch.h"
#include "sendin/PackageTrust.h"
#include "sendin/TableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick {

SendInError::SendInError(const QString& message) : std::runtime_error(message.toStdString()) {}

const QString SendInRun::StationFilter = QStringLiteral("P_ACTIVE = 'T' or P_ACTIVE = 'I'");

SendInRun::SendInRun(const ProgramValues& values, dmDatabase& database, const Clock& clock)
    : m_values(values), m_database(database), m_clock(clock), m_stations(database.QDBStock(), StationTable),
      m_workspace(values, database)
{
}

SendInRun::~SendInRun() = default;

QString SendInRun::sqlLogFolder() const
{
    return m_values.startFolder + QStringLiteral("/Data/Log/DataIn_SQL_") + m_values.defaultStore;
}

void SendInRun::Prepare()
{
    const QString folder = sqlLogFolder();
    if (!IsSafeStationCode(m_values.defaultStore))
        throw FolderError(folder);
    EnsureFolder(folder);
    m_settings = ReadSendInSettings(*m_values.mainIni);
    m_stations.close();
    m_stations.open();
}

QString SendInRun::storeFolder(const QString& store, const QString& part) const
{
    return PollingTree(m_pollingPath).folder(PollingTree::In, store, part);
}

void SendInRun::logRun(const QString& store, int errorFlag, const QString& message,
                       const QString& description)
{
    m_log->AddLogRecord(store, LogKindDataIn, errorFlag, message, description);
}

QString SendInRun::logKind() const
{
    return LogKindDataIn;
}

void SendInRun::prepare()
{
    Prepare();
}

QString SendInRun::stationFilter() const
{
    return StationFilter;
}

RunProgress* SendInRun::progress() const
{
    return m_context ? &m_context->progress : nullptr;
}

void SendInRun::checkStop() const
{
    if (m_context)
        m_context->cancel.throwIfRequested();
}

void SendInRun::RunSendIn(StoreRows& rows, const RunContext& context)
{
    const RunLock lock(m_values.startFolder);
    m_context = &context;
    m_log = &context.log;
    const struct Detach
    {
        SendInRun& run;
        ~Detach() { run.m_context = nullptr; }
    } detach{*this};
    LogService& log = context.log;
    m_pollingPath = ReadPollingPath(*m_values.mainIni);
    if (m_pollingPath.trimmed().isEmpty())
        throw SendInError(QStringLiteral("No polling folder is set (POLLING_PATH)"));

    m_stations.close();
    m_stations.setFilter(StationFilter);
    m_stations.setFiltered(true);

    const int ticked = CountTicked(rows);
    int number = 0;
    for (int row = 0; row < rows.storeCount(); ++row) {
        log.ClearLogText();
        checkStop();
        if (rows.isTicked(row)) {
            const QString store = rows.storeCode(row);
            rows.selectStore(row);
            ++number;
            context.progress.stationStarted(number, std::max(ticked, number), store);
            if (!IsSafeStationCode(store)) {
                logRun(store, LogError, m_pollingPath,
                       QStringLiteral("No polling folder for store ") + store);
            } else {
                const QStringList packages =
                    PackageWorkspace::PackageNames(storeFolder(store, PollingTree::Files));
                for (int i = 0; i < packages.size(); ++i) {
                    checkStop();
                    m_processedStore = store;
                    context.progress.packageStarted(store, packages.at(i), i + 1, int(packages.size()));
                    ApplyPackage(store, packages.at(i));
                }
                writeProcessIn(store);
            }
        }
        context.progress.idle();
    }
}

void SendInRun::ApplyPackage(const QString& store, const QString& packageName)
{
    m_processedStore = store;
    const QString files = storeFolder(store, PollingTree::Files);
    const QString process = storeFolder(store, PollingTree::Process);
    const QString package = files + QLatin1Char('/') + packageName;
    PackageWorkspace::ClearFolder(process);
    logRun(store, LogNormal, {}, QStringLiteral("+ Extract ") + packageName);
    bool refused = false;
    {
        // The package databases are closed however the package's work ends, so their files are
        // never left locked.
        const struct Closer
        {
            PackageWorkspace& workspace;
            ~Closer() { workspace.closeDatabases(); }
        } closer{m_workspace};
        if (m_workspace.extract(store, package, process, m_settings.packageSizeLimit, *m_log)) {
            // Who sent it and whether it is whole is settled before any database file is opened.
            const PackageVerdict verdict =
                PackageTrust(m_values, m_settings.requireSignedPackages).check(store, package, process);
            if (!verdict.description.isEmpty())
                logRun(store, verdict.refused() ? LogError : LogNormal, verdict.message, verdict.description);
            refused = verdict.refused();
            if (refused) {
                PackageWorkspace::ClearFolder(process);
            } else if (m_workspace.openDatabases(store, process, *m_log) ==
                           int(PackageWorkspace::DatabaseNames().size()) &&
                       m_workspace.readJobs(store, *m_log)) {
                for (const StationJobRow& job : m_workspace.jobs()) {
                    // A stop between two tables: what the package applied so far stays, and the
                    // package stays in Files, so the next run applies it whole again.
                    checkStop();
                    dispatchJob(job);
                }
            }
        }
    }
    if (RunProgress* watcher = progress())
        watcher->idle();
    // A refused package is kept for a person to look at, and not tried again.
    const QString leaf = refused ? PollingTree::Rejected : PollingTree::Updated;
    PackageWorkspace::MoveTo(store, packageName, files, storeFolder(store, leaf), leaf, *m_log);
}

void SendInRun::dispatchJob(const StationJobRow& job)
{
    const ImportDispatchLine* line = FindImportDispatch(job.type, job.fileNumber);
    if (!line || !StationConditionHolds(line->condition, m_values))
        return;
    if (RunProgress* watcher = progress())
        watcher->stepStarted(job.file + QStringLiteral(" - ") + job.description);
    ImportContext context{.local = m_database,
                          .fromApp = m_workspace.fromApp(),
                          .fromSys = m_workspace.fromSys(),
                          .fromStk = m_workspace.fromStk(),
                          .fromHis = m_workspace.fromHis(),
                          .log = *m_log,
                          .values = m_values,
                          .clock = m_clock,
                          .job = job,
                          .addedStores = m_workspace.addedStores(),
                          .excludeStockCost = m_settings.excludeStockCost,
                          .excludedFields = m_settings.excludedFields,
                          .processedStore = m_processedStore,
                          .cancel = m_context ? &m_context->cancel : nullptr};
    const QString table = CatalogTableOfJob(job);
    if (table.isEmpty()) {
        LogImportError(context, job.description,
                       DataInLabel + QStringLiteral("Job %1 does not name table \"%2\"; it is not applied")
                                         .arg(job.file, job.table));
    } else {
        context.job.table = table;
        line->rule(context);
    }
    if (RunProgress* watcher = progress())
        watcher->idle();
}

void SendInRun::writeProcessIn(const QString& store)
{
    if (m_stations.isOpen())
        m_stations.refresh();
    else
        m_stations.open();
    if (!m_stations.locate(StationColumn::Store, store))
        return;
    m_stations.edit();
    m_stations.field(StationColumn::ProcessIn).setValue(m_clock.today());
    m_stations.post();
}

} // namespace tarnwick
