/*
 * Stamps a station's row with the day of its last connection attempt. RecordLastConnect wraps
 * SaveLastConnect so that a database failure is logged against the station instead of ending the
 * run.
 */
#include "drive/StationConnect.h"

#include "base/Clock.h"
#include "data/DatabaseError.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "registry/StationRows.h"
#include "run/RunContext.h"

namespace tarnwick {

bool SaveLastConnect(Connection& stock, const QString& store, const QDate& day)
{
    Table stations(stock, StationTable);
    stations.open();
    // An unknown store leaves the table untouched and returns false, which RecordLastConnect
    // passes over.
    if (!stations.locate(StationColumn::Store, store))
        return false;
    stations.edit();
    stations.field(StationColumn::Connect).setValue(day);
    stations.post();
    return true;
}

void RecordLastConnect(const RunContext& context, const QString& store, const QString& logKind,
                       const QString& runName)
{
    try {
        SaveLastConnect(context.database.QDBStock(), store, context.clock.today());
    } catch (const DatabaseError& error) {
        context.log.AddLogRecord(store, logKind, LogError, error.message(),
                                 QLatin1Char('[') + runName + QStringLiteral("] P_Connect"));
    }
}

} // namespace tarnwick
