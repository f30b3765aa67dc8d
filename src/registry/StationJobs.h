#pragma once

#include "registry/JobCatalog.h"
#include "registry/StationRows.h"
#include "registry/StationStatus.h"
#include "registry/TransferMode.h"

#include <QList>
#include <QString>

#include <optional>

// Between a station's job rows and the choices of the Store Properties dialog, and the order in
// which the runs take the rows.
namespace tarnwick {

// The first row of job `code` (exact), or nullptr.
const StationJobRow* FindStationJob(const QList<StationJobRow>& jobs, const QString& code);

// The choice of every catalog row (index as in JobCatalog()) for a station's job rows: the mode of
// the row's first job when the row offers its letter, None otherwise. A row bound to no job and the
// selected price-level row are None.
QList<TransferMode> ChoicesFromJobs(const QList<StationJobRow>& jobs);

// The `P_TABLE` of the station's SELPRC row, empty when there is none.
QString PriceLevelListFromJobs(const QList<StationJobRow>& jobs);

// A job row with the catalog's values and the given `P_STATUS`.
StationJobRow JobRowFor(const QString& store, const CatalogJob& job, const QString& status);

// The SELPRC row: kind "DAT", the typed list as `P_TABLE`, file number 0, status "-".
StationJobRow PriceLevelListJobRow(const QString& store, const QString& priceLevelList);

// The rows a save writes, in order: the SELPRC row when the price level is "Selected Price Level",
// then for every catalog row whose choice is not None its jobs with the choice's letter. `choices`
// is indexed as JobCatalog(); a missing entry counts as None.
QList<StationJobRow> JobsToSave(const QString& store, const QList<TransferMode>& choices,
                                std::optional<PriceLevelChoice> priceLevel, const QString& priceLevelList);

// Orders job rows as the runs visit them: by `P_STORE`, then by `P_TYPE` (APP, CUS, DAT, HIS, POS,
// STK, STP, SYS); rows that compare equal keep their order.
void SortJobsForRun(QList<StationJobRow>& jobs);

} // namespace tarnwick
