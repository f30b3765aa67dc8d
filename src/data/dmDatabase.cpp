/*
 * Sets up the program's data module. The constructor points the four connections at the paths
 * their aliases resolve to and creates the store master table without opening anything.
 * DataModuleCreate makes the custom-field folder and the month's log folder, opens the event log
 * and the store master, and reports the first failure only after both have been tried. The
 * polling-folder pair runs a station query on the stock connection and makes each listed station's
 * folders under the configured polling path. The public form turns a query failure into an error
 * box and a false answer.
 */
#include "data/dmDatabase.h"

#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "data/DatabaseError.h"
#include "data/DatabaseSettings.h"
#include "data/EmbeddedEngine.h"
#include "data/FolderError.h"
#include "data/PollingFolders.h"
#include "data/PollingTree.h"
#include "data/Query.h"
#include "log/EventLogTable.h"

#include <QDir>

#include <exception>

namespace tarnwick {

namespace {

QString NoPollingPathText(const ProfileFile& mainIni)
{
    return QStringLiteral("No polling folder is set: key POLLING_PATH in section [GENERAL] of %1 is empty or "
                          "missing. Set it to the folder that holds the stations' In and Out folders (Setup Tools, "
                          "\"Local Data Path\"); a relative path is taken from the installation folder.")
        .arg(QDir::toNativeSeparators(mainIni.path()));
}

QString BadStationCodeText(const QString& station, const QString& folder)
{
    return QStringLiteral("Cannot create %1: the station code \"%2\" (P_STORE of POL_STATION) cannot be a folder "
                          "name. Give the station a code without separators, \"..\" or characters a file name "
                          "cannot hold (Store Options).")
        .arg(QDir::toNativeSeparators(folder), station);
}

} // namespace

dmDatabase::dmDatabase(const ProgramValues& values, const Clock& clock, MessageService& messages)
    : m_values(values), m_clock(clock), m_messages(messages)
{
    // The engine keeps its root beside the program, shared with the program's unattended jobs.
    if (!values.startFolder.isEmpty())
        ChooseEmbeddedEngineFolder(values.startFolder + QStringLiteral("/Data/Firebird"));
    // mainIni must be set before construction; it is dereferenced here and in connectionParams
    // without a check.
    const ProfileFile& ini = *values.mainIni;
    const std::pair<Connection*, QString> aliases[] = {{&m_data, AliasApplication},
                                                       {&m_stock, AliasStock},
                                                       {&m_store, AliasSystem},
                                                       {&m_ctrLog, AliasHistory}};
    // Each connection gets parameters built from the path its alias resolves to, with the start
    // folder as the base.
    for (const auto& [connection, alias] : aliases)
        connection->setParams(connectionParams(ResolveDatabaseAlias(ini, values.startFolder, alias)));
    m_storeMaster = std::make_unique<Table>(m_store, QStringLiteral("MAS_STORE"));
}

dmDatabase::~dmDatabase()
{
    // Releasing the table in the body destroys it before any member, the event log and the
    // connections included.
    m_storeMaster.reset();
}

Connection& dmDatabase::connection(const QString& name)
{
    // Names are tried in this order and the first connection whose hasName accepts the name is
    // returned.
    for (Connection* connection : {&m_data, &m_stock, &m_store, &m_ctrLog}) {
        if (connection->hasName(name))
            return *connection;
    }
    throw DatabaseError(QStringLiteral("Unknown database: ") + name);
}

ConnectionParams dmDatabase::connectionParams(const QString& database) const
{
    return DatabaseConnectionParams(*m_values.mainIni, database);
}

void dmDatabase::DataModuleCreate()
{
    // The date is read once, so the month folder comes from a single day.
    const QDate today = m_clock.today();
    const QString start = m_values.startFolder;

    m_customFieldFolder = start + QStringLiteral("/Data/Tarnwick/CustomField");
    EnsureFolder(m_customFieldFolder);

    const QString logParent = start + QStringLiteral("/Data/Log/Tarnwick");
    const QString logFolder = EventLogTable::MonthFolder(start, today);
    // m_logFolder is set only after EnsureFolder succeeds, so when it throws, logFolder() stays
    // empty and neither the event log nor the store master is opened.
    EnsureFolder(logFolder, logParent);
    m_logFolder = logFolder;

    // The store master opens even when the event log fails; that failure is raised afterwards.
    std::exception_ptr failure;
    // When both opens fail, the event log's exception is the one rethrown and the store master's
    // is dropped.
    try {
        openEventLog();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        m_storeMaster->open();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void dmDatabase::openEventLog()
{
    // A table that cannot be opened stays closed: every record then reports why, after its line.
    m_logTable.open(m_logFolder);
}

bool dmDatabase::MakePollingFolders(const QString& stationQuery)
{
    try {
        makePollingFolders(stationQuery);
    } catch (const DatabaseError& error) {
        m_messages.error(error.message());
        return false;
    }
    return true;
}

void dmDatabase::makePollingFolders(const QString& stationQuery)
{
    Query stations(m_stock, stationQuery);
    stations.open();
    // The station query is opened before the polling path is read, so a failing query throws
    // DatabaseError first and no folder is touched.
    const QString pollingPath = ReadPollingPath(*m_values.mainIni);
    const PollingTree tree(pollingPath);
    for (; !stations.eof(); stations.next()) {
        const QString station = stations.field(QStringLiteral("P_STORE")).asString();
        // Nothing is made outside the polling folder, and never at the root of the file system; the
        // message says which setting or station is at fault.
        const QString first = tree.stationFolders(station).first();
        // Both checks sit inside the loop: with no stations listed, nothing is checked and nothing
        // is made.
        if (pollingPath.trimmed().isEmpty())
            throw FolderError(first, NoPollingPathText(*m_values.mainIni));
        if (!IsSafeStationCode(station))
            throw FolderError(first, BadStationCodeText(station, first));
        tree.ensureStation(station);
    }
}

} // namespace tarnwick
