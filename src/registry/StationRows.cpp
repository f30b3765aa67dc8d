/*
 * Builds station table rows: the default `POL_STATION` row that New appends, and a
 * `POL_STATION_JOB` row read from a dataset's current record.
 */
#include "registry/StationRows.h"

#include "data/Dataset.h"
#include "registry/ProcessDirection.h"
#include "registry/StationStatus.h"

namespace tarnwick {

StationRow NewStationRow(const QString& store)
{
    StationRow row;
    row.store = store;
    row.active = ProcessDirectionLetter(ProcessDirection::OutAndIn);
    // NewStationStatus supplies the settings text; the three dates are left null.
    row.status = NewStationStatus();
    return row;
}

StationJobRow ReadStationJobRow(Dataset& jobs)
{
    StationJobRow job;
    // Reads the dataset's current record only and does not advance it, so the caller steps through
    // the rows.
    job.store = jobs.field(StationJobColumn::Store).asString();
    job.file = jobs.field(StationJobColumn::File).asString();
    job.type = jobs.field(StationJobColumn::Type).asString();
    job.table = jobs.field(StationJobColumn::Table).asString();
    // The only column read as a number; the other six are read as text.
    job.fileNumber = jobs.field(StationJobColumn::FileNumber).asInteger();
    job.description = jobs.field(StationJobColumn::Description).asString();
    job.status = jobs.field(StationJobColumn::Status).asString();
    return job;
}

} // namespace tarnwick
