#include "registry/StationRows.h"

#include "registry/ProcessDirection.h"
#include "registry/StationStatus.h"

namespace tarnwick {

StationRow NewStationRow(const QString& store)
{
    StationRow row;
    row.store = store;
    row.active = ProcessDirectionLetter(ProcessDirection::OutAndIn);
    row.status = NewStationStatus();
    return row;
}

} // namespace tarnwick
