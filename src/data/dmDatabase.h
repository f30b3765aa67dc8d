#pragma once

#include "data/Connection.h"
#include "data/Table.h"
#include "log/EventLogTable.h"

#include <QString>

#include <memory>

namespace tarnwick {

class Clock;
class MessageService;
struct ProgramValues;

// The data module: the four named databases of the installation, the store master table, the
// program's own folders (custom fields, the event log of the month) and the polling folder tree
// of every station. Created once at start-up; lives until the program ends.
class dmDatabase final
{
    Q_DISABLE_COPY_MOVE(dmDatabase)

public:
    // Points the four connections at their aliases (section DATABASE of Tarnwick.ini) with the
    // login of the settings; nothing is opened yet.
    dmDatabase(const ProgramValues& values, const Clock& clock, MessageService& messages);
    ~dmDatabase();

    // The preparation at creation: the custom-field folder, the log folder of the month, the event
    // log and the store master table. A folder that cannot be made throws FolderError
    // ("Cannot create ..."); the steps after a failure are not done.
    void DataModuleCreate();

    // The named databases; each opens when a table or query on it is first opened.
    Connection& QDBData() { return m_data; }     // POSAPP, application data
    Connection& QDBStock() { return m_stock; }   // POSSTK, stock data and the station tables
    Connection& QDBStore() { return m_store; }   // POSSYS, system data
    Connection& QDBCtrLog() { return m_ctrLog; } // POSHIS, history data
    // One of the four by name, without regard to case; DatabaseError for any other name.
    Connection& connection(const QString& name);

    // Parameters for another database file (a zero or package database) with the same login.
    ConnectionParams connectionParams(const QString& database) const;

    // MAS_STORE through QDBStore, opened by DataModuleCreate.
    Table& storeMaster() { return *m_storeMaster; }

    // The event log of the month; closed when its folder could not be made.
    EventLogTable& logTable() { return m_logTable; }

    const QString& customFieldFolder() const { return m_customFieldFolder; }
    // The log folder of the month the program started in; empty until it has been made.
    const QString& logFolder() const { return m_logFolder; }

    // Makes the eight polling folders of every station that `stationQuery` (run on QDBStock,
    // returning P_STORE) lists, each only when missing. When the query fails, its message is shown
    // in an error box, nothing is made and the answer is false. A folder that cannot be made (also
    // for a station code that would lead outside the polling folder, and for an empty POLLING_PATH)
    // throws FolderError with its path; the folders and stations after it are not made.
    bool MakePollingFolders(const QString& stationQuery);
    // The same for a run, which says why itself: a query that fails throws DatabaseError.
    void makePollingFolders(const QString& stationQuery);

private:
    void openEventLog();

    const ProgramValues& m_values;
    const Clock& m_clock;
    MessageService& m_messages;
    Connection m_data{QStringLiteral("QDBData")};
    Connection m_stock{QStringLiteral("QDBStock")};
    Connection m_store{QStringLiteral("QDBStore")};
    Connection m_ctrLog{QStringLiteral("QDBCtrLog")};
    std::unique_ptr<Table> m_storeMaster;
    EventLogTable m_logTable;
    QString m_customFieldFolder;
    QString m_logFolder;
};

} // namespace tarnwick
