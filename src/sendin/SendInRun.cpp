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
#include "sendin/TableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

const QString ExtractLogStore = QStringLiteral("----");
const QString ExtractLogKind = QStringLiteral("ZipForge1");
const QString ExtractDescription = QStringLiteral("ExtractFileTo");

// Closes the package databases however the package's work ends, so their files are never left
// locked.
class PackageDatabasesCloser
{
public:
    explicit PackageDatabasesCloser(SendInRun& run) : m_run(run) {}
    ~PackageDatabasesCloser() { m_run.ClosePackageDatabases(); }
    PackageDatabasesCloser(const PackageDatabasesCloser&) = delete;
    PackageDatabasesCloser& operator=(const PackageDatabasesCloser&) = delete;

private:
    SendInRun& m_run;
};

} // namespace

SendInError::SendInError(const QString& message) : std::runtime_error(message.toStdString()) {}

const QString SendInRun::StationFilter = QStringLiteral("P_ACTIVE = 'T' or P_ACTIVE = 'I'");

const QStringList& SendInRun::PackageDatabaseNames()
{
    static const QStringList names{QStringLiteral("ZeroApp"), QStringLiteral("ZeroSys"),
                                   QStringLiteral("ZeroStk"), QStringLiteral("ZeroHis")};
    return names;
}

ConnectionParams SendInRun::PackageConnectionParams(const dmDatabase& database, const QString& path)
{
    ConnectionParams params = database.connectionParams(path);
    params.noGarbageCollection = true;
    return params;
}

SendInRun::SendInRun(const ProgramValues& values, dmDatabase& database, const Clock& clock)
    : m_values(values), m_database(database), m_clock(clock), m_stations(database.QDBStock(), StationTable)
{
}

SendInRun::~SendInRun()
{
    ClosePackageDatabases();
}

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

void SendInRun::run(StoreRows& rows, const RunContext& context)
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
                const QStringList packages = PackageNames(storeFolder(store, QStringLiteral("Files")));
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

QStringList SendInRun::PackageNames(const QString& filesFolder)
{
    // A hidden file is work in progress (a download not yet whole) or no package of ours.
    QStringList names = QDir(filesFolder).entryList(QDir::Files | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

void SendInRun::ClearProcessFolder(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

void SendInRun::ApplyPackage(const QString& store, const QString& packageName)
{
    m_processedStore = store;
    const QString process = storeFolder(store, QStringLiteral("Process"));
    ClearProcessFolder(process);
    logRun(store, LogNormal, {}, QStringLiteral("+ Extract ") + packageName);
    {
        PackageDatabasesCloser closer(*this);
        if (ExtractPackage(storeFolder(store, QStringLiteral("Files")) + QLatin1Char('/') + packageName,
                           process)) {
            if (OpenPackageDatabases(store) == int(PackageDatabaseNames().size()))
                ReadPackageJobs(store);
        }
    }
    if (RunProgress* watcher = progress())
        watcher->idle();
    movePackageToUpdated(store, packageName);
}

bool SendInRun::ExtractPackage(const QString& packagePath, const QString& processFolder)
{
    const ExtractOutcome outcome =
        tarnwick::ExtractPackage(packagePath, processFolder, m_settings.packageSizeLimit);
    if (outcome.status == ExtractOutcome::Status::Extracted)
        return true;
    if (outcome.status == ExtractOutcome::Status::NotAnArchive) {
        // Under the station's Data In kind, so its log viewer shows why nothing was applied; the
        // emptied Process folder then gives the four connection errors of any package without its
        // databases.
        logRun(m_processedStore, LogError, packagePath + QStringLiteral("\n\r") + outcome.error,
               QStringLiteral("No archive: ") + QFileInfo(packagePath).fileName());
        return true;
    }
    m_log->AddLogRecord(ExtractLogStore, ExtractLogKind, LogError,
                        packagePath + QStringLiteral("\n\r") + outcome.error, ExtractDescription);
    return false;
}

int SendInRun::OpenPackageDatabases(const QString& store)
{
    const QString process = storeFolder(store, QStringLiteral("Process"));
    struct Member
    {
        Connection& connection;
        QString baseName;
        QString openMessage;
    };
    const Member members[] = {
        {m_fromApp, PackageDatabaseNames().at(0), QStringLiteral("Connecting application database")},
        {m_fromSys, PackageDatabaseNames().at(1), QStringLiteral("Connecting system database")},
        {m_fromStk, PackageDatabaseNames().at(2), QStringLiteral("Connecting stock database")},
        {m_fromHis, PackageDatabaseNames().at(3), QStringLiteral("Connecting history database")},
    };
    int opened = 0;
    for (const Member& member : members) {
        const QString fdb = process + QLatin1Char('/') + member.baseName + QStringLiteral(".FDB");
        const QString path = QFileInfo(fdb).isFile()
                                 ? fdb
                                 : process + QLatin1Char('/') + member.baseName + QStringLiteral(".GDB");
        member.connection.close();
        member.connection.setParams(PackageConnectionParams(m_database, path));
        logRun(store, LogNormal, path, member.openMessage);
        try {
            member.connection.open();
            ++opened;
        } catch (const DatabaseError& error) {
            logRun(store, LogError, error.message(), QStringLiteral("Connecting ") + path);
        }
    }
    return opened;
}

void SendInRun::ClosePackageDatabases()
{
    m_fromApp.close();
    m_fromSys.close();
    m_fromStk.close();
    m_fromHis.close();
}

void SendInRun::ReadPackageJobs(const QString& store)
{
    m_addedStores.clear();
    m_packageJobs.clear();
    m_storeTypeDigit = QChar();
    const QString own = m_values.defaultStore;
    const QString ownFilter = QStringLiteral("P_STORE=") + QuotedSql(own);

    // The package's station tables are outside input: a package whose tables cannot be read is
    // recorded and not applied, and the run goes on.
    QString reading;
    try {
        reading = QStringLiteral("POL_Station");
        Table stations(m_fromStk, reading);
        stations.setIndexFieldNames(QStringLiteral("P_Store"));
        stations.open();
        stations.locate(QStringLiteral("P_Store"), own); // on a miss it stays on the first row
        if (!stations.eof())
            m_storeTypeDigit = StoreTypeDigit(stations.field(StationColumn::Status).asString());

        if (m_values.isMainStore() && m_values.isInformationCenter() &&
            m_storeTypeDigit == QLatin1Char('2')) {
            reading = StationAddTable;
            Table added(m_fromStk, reading);
            added.setIndexFieldNames(StationAddColumn::Store);
            added.setFilter(ownFilter);
            added.setFiltered(true);
            added.open();
            for (added.first(); !added.eof(); added.next())
                m_addedStores << added.field(StationAddColumn::StoreAdd).asString();
        }

        reading = QStringLiteral("POL_Station_JOB");
        Table jobs(m_fromStk, reading);
        jobs.setIndexFieldNames(QStringLiteral("P_Store;P_TYPE"));
        jobs.setFilter(ownFilter);
        jobs.setFiltered(true);
        jobs.open();
        for (jobs.first(); !jobs.eof(); jobs.next())
            m_packageJobs << ReadStationJobRow(jobs);
    } catch (const DatabaseError& error) {
        m_packageJobs.clear();
        logRun(store, LogError, DataInLabel + error.message(), reading + QStringLiteral(".Open()"));
        return;
    }

    for (const StationJobRow& job : std::as_const(m_packageJobs)) {
        // A stop between two tables: what the package applied so far stays, and the package stays
        // in Files, so the next run applies it whole again.
        checkStop();
        dispatchJob(job);
    }
}

void SendInRun::dispatchJob(const StationJobRow& job)
{
    const ImportDispatchLine* line = FindImportDispatch(job.type, job.fileNumber);
    if (!line || !StationConditionHolds(line->condition, m_values))
        return;
    if (RunProgress* watcher = progress())
        watcher->stepStarted(job.file + QStringLiteral(" - ") + job.description);
    ImportContext context{.local = m_database,
                          .fromApp = m_fromApp,
                          .fromSys = m_fromSys,
                          .fromStk = m_fromStk,
                          .fromHis = m_fromHis,
                          .log = *m_log,
                          .values = m_values,
                          .clock = m_clock,
                          .job = job,
                          .addedStores = m_addedStores,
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

void SendInRun::movePackageToUpdated(const QString& store, const QString& packageName)
{
    const QString from = storeFolder(store, QStringLiteral("Files")) + QLatin1Char('/') + packageName;
    const QString updatedFolder = storeFolder(store, QStringLiteral("Updated"));
    const QString to = updatedFolder + QLatin1Char('/') + packageName;
    if (!QFileInfo::exists(from))
        return; // an older copy in Updated stays: it is the only one left
    QDir().mkpath(updatedFolder);
    // One rename puts the package in the place of an older copy of that name (a link there is
    // replaced, not followed), so there is never a moment without either.
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            failure);
    if (failure)
        logRun(store, LogError, from,
               QStringLiteral("Cannot move ") + packageName + QStringLiteral(" to Updated"));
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
