/*
 * Prepares one received package for the import rules. extract unpacks the package into a Process
 * folder. openDatabases points the four package connections at the unpacked database files.
 * readJobs reads, through the stock connection that openDatabases set up, the store type digit,
 * the added stores and the job rows for this installation. MoveTo takes the package file out of
 * the Files folder once it has been handled. The connections and the values that readJobs fills
 * are state of the object, and each call of openDatabases or readJobs replaces what the previous
 * package left. The destructor closes all four connections.
 */
#include "sendin/PackageWorkspace.h"

#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/DatabaseError.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationStatus.h"
#include "sendin/PackageExtractor.h"
#include "sendin/TableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

// Failures other than a non-archive are recorded under this fixed store and kind, with
// ExtractDescription as the description, not under the station's Data In kind.
const QString ExtractLogStore = QStringLiteral("----");
const QString ExtractLogKind = QStringLiteral("ZipForge1");
const QString ExtractDescription = QStringLiteral("ExtractFileTo");

} // namespace

const QStringList& PackageWorkspace::DatabaseNames()
{
    // The order matters: openDatabases takes indexes 0 to 3 as the application, system, stock and
    // history databases.
    static const QStringList names{QStringLiteral("ZeroApp"), QStringLiteral("ZeroSys"),
                                   QStringLiteral("ZeroStk"), QStringLiteral("ZeroHis")};
    return names;
}

ConnectionParams PackageWorkspace::ConnectionParamsFor(const dmDatabase& database, const QString& path)
{
    ConnectionParams params = database.connectionParams(path);
    // This is set after the installation's params are taken, so it overrides whatever they carry
    // for this flag.
    params.noGarbageCollection = true;
    return params;
}

QStringList PackageWorkspace::PackageNames(const QString& filesFolder)
{
    // A hidden file is work in progress (a download not yet whole) or no package of ours.
    QStringList names = QDir(filesFolder).entryList(QDir::Files | QDir::System, QDir::NoSort);
    // Names are ordered case-insensitively first. Names that differ only in case fall back to the
    // case-sensitive compare, so the order is total and the same on every run. For example,
    // "A.zip" comes before "a.zip" because 'A' is less than 'a'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

void PackageWorkspace::ClearFolder(const QString& folder)
{
    const QDir dir(folder);
    // Unlike PackageNames, hidden and system files are included, so leftovers of any kind go. A
    // file that cannot be removed is passed over without a record.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

PackageWorkspace::PackageWorkspace(const ProgramValues& values, const dmDatabase& database)
    : m_values(values), m_database(database)
{
}

PackageWorkspace::~PackageWorkspace()
{
    // Closing here means a workspace destroyed in the middle of a package leaves no connection
    // open on the Process folder's files.
    closeDatabases();
}

bool PackageWorkspace::extract(const QString& store, const QString& packagePath, const QString& processFolder,
                               qint64 sizeLimit, LogService& log)
{
    const ExtractOutcome outcome = ExtractPackage(packagePath, processFolder, sizeLimit);
    if (outcome.status == ExtractOutcome::Status::Extracted)
        return true;
    if (outcome.status == ExtractOutcome::Status::NotAnArchive) {
        // Under the station's Data In kind, so its log viewer shows why nothing was applied; the
        // emptied Process folder then gives the four connection errors of any package without its
        // databases.
        log.AddLogRecord(store, LogKindDataIn, LogError, packagePath + QStringLiteral("\n\r") + outcome.error,
                         QStringLiteral("No archive: ") + QFileInfo(packagePath).fileName());
        return true;
    }
    // For any other status, false tells the caller not to apply the package.
    log.AddLogRecord(ExtractLogStore, ExtractLogKind, LogError,
                     packagePath + QStringLiteral("\n\r") + outcome.error, ExtractDescription);
    return false;
}

int PackageWorkspace::openDatabases(const QString& store, const QString& processFolder, LogService& log)
{
    // Binding each connection by reference lets one loop open all four in DatabaseNames order.
    struct Member
    {
        Connection& connection;
        QString baseName;
        QString openMessage;
    };
    const Member members[] = {
        {m_fromApp, DatabaseNames().at(0), QStringLiteral("Connecting application database")},
        {m_fromSys, DatabaseNames().at(1), QStringLiteral("Connecting system database")},
        {m_fromStk, DatabaseNames().at(2), QStringLiteral("Connecting stock database")},
        {m_fromHis, DatabaseNames().at(3), QStringLiteral("Connecting history database")},
    };
    int opened = 0;
    for (const Member& member : members) {
        // The .FDB file wins when both forms exist. When neither exists, the .GDB path is still
        // tried, so its open fails and is recorded; for example, a missing ZeroStk.FDB gives
        // <processFolder>/ZeroStk.GDB.
        const QString fdb = processFolder + QLatin1Char('/') + member.baseName + QStringLiteral(".FDB");
        const QString path = QFileInfo(fdb).isFile() ? fdb
                                                     : processFolder + QLatin1Char('/') + member.baseName +
                                                           QStringLiteral(".GDB");
        // The connection is closed first, so a connection still open from the previous package is
        // not repointed while open.
        member.connection.close();
        member.connection.setParams(ConnectionParamsFor(m_database, path));
        log.AddLogRecord(store, LogKindDataIn, LogNormal, path, member.openMessage);
        try {
            // A failed open is recorded and the loop goes on, so the result counts only the opened
            // connections, from 0 to 4.
            member.connection.open();
            ++opened;
        } catch (const DatabaseError& error) {
            log.AddLogRecord(store, LogKindDataIn, LogError, error.message(),
                             QStringLiteral("Connecting ") + path);
        }
    }
    return opened;
}

void PackageWorkspace::closeDatabases()
{
    m_fromApp.close();
    m_fromSys.close();
    m_fromStk.close();
    m_fromHis.close();
}

bool PackageWorkspace::readJobs(const QString& store, LogService& log)
{
    // These are reset first, so nothing of the previous package survives a failed read or a
    // package without these rows.
    m_addedStores.clear();
    m_jobs.clear();
    m_storeTypeDigit = QChar();
    const QString own = m_values.defaultStore;
    const QString ownFilter = QStringLiteral("P_STORE=") + QuotedSql(own);

    // Holds the name of the table being opened, so the error record names the one that failed, for
    // example "POL_Station_JOB.Open()".
    QString reading;
    try {
        reading = QStringLiteral("POL_Station");
        Table stations(m_fromStk, reading);
        stations.setIndexFieldNames(QStringLiteral("P_Store"));
        stations.open();
        stations.locate(QStringLiteral("P_Store"), own); // on a miss it stays on the first row
        // The cursor is at eof here only when the station table is empty; the digit then stays a
        // null QChar.
        if (!stations.eof())
            m_storeTypeDigit = StoreTypeDigit(stations.field(StationColumn::Status).asString());

        // Added stores are read only at a main store that is also an information center, and only
        // when the digit is '2'; otherwise the list stays empty.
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
            m_jobs << ReadStationJobRow(jobs);
    } catch (const DatabaseError& error) {
        // Job rows read before the failure are dropped, so the caller gets none. The digit and any
        // added stores keep what was read before the failure.
        m_jobs.clear();
        log.AddLogRecord(store, LogKindDataIn, LogError, DataInLabel + error.message(),
                         reading + QStringLiteral(".Open()"));
        return false;
    }
    return true;
}

void PackageWorkspace::MoveTo(const QString& store, const QString& packageName, const QString& filesFolder,
                              const QString& targetFolder, const QString& leaf, LogService& log)
{
    const QString from = filesFolder + QLatin1Char('/') + packageName;
    const QString to = targetFolder + QLatin1Char('/') + packageName;
    if (!QFileInfo::exists(from))
        return; // an older copy there stays: it is the only one left
    QDir().mkpath(targetFolder);
    // One rename puts the package in the place of an older copy of that name (a link there is
    // replaced, not followed), so there is never a moment without either.
    std::error_code failure;
    // The error_code overload reports a failure instead of throwing, and QFile::encodeName gives
    // the file names in the local 8-bit form that the call takes.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            failure);
    // On a failure only a record is written; the move is not retried.
    if (failure)
        log.AddLogRecord(store, LogKindDataIn, LogError, from,
                         QStringLiteral("Cannot move ") + packageName + QStringLiteral(" to ") + leaf);
}

} // namespace tarnwick
