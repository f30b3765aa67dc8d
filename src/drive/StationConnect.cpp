#include "drive/StationConnect.h"

#include "data/Table.h"
#include "registry/StationRows.h"

namespace tarnwick {

bool SaveLastConnect(Connection& stock, const QString& store, const QDate& day)
{
    Table stations(stock, StationTable);
    stations.open();
    if (!stations.locate(StationColumn::Store, store))
        return false;
    stations.edit();
    stations.field(StationColumn::Connect).setValue(day);
    stations.post();
    return true;
}

} // namespace tarnwick
