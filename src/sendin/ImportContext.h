#pragma once

#include "registry/StationRows.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

class CancelToken;
class Clock;
class Connection;
class LogService;
class dmDatabase;
struct ProgramValues;

// What an import rule reads while the send-in applies one package: the current job row of the
// package's station tables, the package's four databases, the installation's own databases, and the
// choices of the Data Send In dialog. A rule writes its records through `log` (kind "DataIn").
struct ImportContext
{
    dmDatabase& local;     // QDBData, QDBStock, QDBStore, QDBCtrLog
    Connection& fromApp;   // dbFromApp
    Connection& fromSys;   // dbFromSys
    Connection& fromStk;   // dbFromStk
    Connection& fromHis;   // dbFromHis
    LogService& log;
    const ProgramValues& values;
    const Clock& clock;
    StationJobRow job;             // the current job row
    QStringList addedStores;       // the added-store list read from the package
    bool excludeStockCost = false; // "Excl Stock's Cost"
    QString excludedFields;        // the quoted excluded-field list
    QString processedStore;        // the store whose package is being applied
    const CancelToken* cancel = nullptr; // the run's; a stop ends a table's copy, its unit rolls back
};

using ImportRule = void (*)(ImportContext&);

} // namespace tarnwick
