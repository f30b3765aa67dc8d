#include "sendin/SendInRun.h"

#include "base/Clock.h"
#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/DatabaseError.h"
#include "data/FolderError.h"
#include "data/PollingFolders.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationStatus.h"
#include "sendin/ImportDispatch.h"
#include "sendin/TableImport.h"
#include "transfer_ui/StoreRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
    return m_pollingPath + QStringLiteral("/In/") + store + QLatin1Char('/') + part;
}

void SendInRun::logRun(const QString& store, int errorFlag, const QString& message,
                       const QString& description)
{
    m_log->AddLogRecord(store, LogKindDataIn, errorFlag, message, description);
}

void SendInRun::RunSendIn(StoreRows& rows, LogService& log)
{
    m_log = &log;
    m_pollingPath = ReadPollingPath(*m_values.mainIni);
    if (m_pollingPath.trimmed().isEmpty())
        throw SendInError(QStringLiteral("No polling folder is set (POLLING_PATH)"));

    m_stations.close();
    m_stations.setFilter(StationFilter);
    m_stations.setFiltered(true);

    int ticked = 0;
    for (int row = 0; row < rows.storeCount(); ++row)
        ticked += rows.isTicked(row) ? 1 : 0;

    int number = 0;
    for (int row = 0; row < rows.storeCount(); ++row) {
        log.ClearLogText();
        if (rows.isTicked(row)) {
            const QString store = rows.storeCode(row);
            rows.selectStore(row);
            ++number;
            if (m_progress)
                m_progress->storeStarted(number, std::max(ticked, number), store);
            if (!IsSafeStationCode(store)) {
                logRun(store, LogError, m_pollingPath,
                       QStringLiteral("No polling folder for store ") + store);
            } else {
                const QStringList packages = PackageNames(storeFolder(store, QStringLiteral("Files")));
                for (int i = 0; i < packages.size(); ++i) {
                    m_processedStore = store;
                    if (m_progress)
                        m_progress->packageStarted(store, packages.at(i), i + 1, int(packages.size()));
                    ApplyPackage(store, packages.at(i));
                }
                writeProcessIn(store);
            }
        }
        if (m_progress)
            m_progress->processEvents();
    }
}

QStringList SendInRun::PackageNames(const QString& filesFolder)
{
    QStringList names = QDir(filesFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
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
    if (m_progress)
        m_progress->processEvents();
    movePackageToUpdated(store, packageName);
}

bool SendInRun::ExtractPackage(const QString& packagePath, const QString& processFolder)
{
    const ExtractOutcome outcome =
        tarnwick::ExtractPackage(packagePath, processFolder, m_settings.packageSizeLimit);
    if (outcome.status == ExtractOutcome::Status::Extracted)
        return true;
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
        for (jobs.first(); !jobs.eof(); jobs.next()) {
            StationJobRow job;
            job.store = jobs.field(StationJobColumn::Store).asString();
            job.file = jobs.field(StationJobColumn::File).asString();
            job.type = jobs.field(StationJobColumn::Type).asString();
            job.table = jobs.field(StationJobColumn::Table).asString();
            job.fileNumber = jobs.field(StationJobColumn::FileNumber).asInteger();
            job.description = jobs.field(StationJobColumn::Description).asString();
            job.status = jobs.field(StationJobColumn::Status).asString();
            m_packageJobs << job;
        }
    } catch (const DatabaseError& error) {
        m_packageJobs.clear();
        logRun(store, LogError, DataInLabel + error.message(), reading + QStringLiteral(".Open()"));
        return;
    }

    for (const StationJobRow& job : std::as_const(m_packageJobs))
        dispatchJob(job);
}

void SendInRun::dispatchJob(const StationJobRow& job)
{
    const ImportDispatchLine* line = FindImportDispatch(job.type, job.fileNumber);
    if (!line || !StationConditionHolds(line->condition, m_values))
        return;
    if (m_progress)
        m_progress->jobStarted(job);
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
                          .processedStore = m_processedStore};
    const QString table = CatalogTableOfJob(job);
    if (table.isEmpty()) {
        LogImportError(context, job.description,
                       DataInLabel + QStringLiteral("Job %1 does not name table \"%2\"; it is not applied")
                                         .arg(job.file, job.table));
    } else {
        context.job.table = table;
        line->rule(context);
    }
    if (m_progress)
        m_progress->processEvents();
}

void SendInRun::movePackageToUpdated(const QString& store, const QString& packageName)
{
    const QString from = storeFolder(store, QStringLiteral("Files")) + QLatin1Char('/') + packageName;
    const QString updatedFolder = storeFolder(store, QStringLiteral("Updated"));
    const QString to = updatedFolder + QLatin1Char('/') + packageName;
    const QFileInfo existing(to);
    if (existing.exists() || existing.isSymLink())
        QFile::remove(to);
    if (!QFileInfo::exists(from))
        return;
    QDir().mkpath(updatedFolder);
    if (!QFile::rename(from, to))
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
