/*
 * Translates between a station's `POL_STATION_JOB` rows and the dialog's per-catalog-row choices.
 * ChoicesFromJobs and PriceLevelListFromJobs read stored rows into dialog state; JobsToSave, built
 * on JobRowFor and PriceLevelListJobRow, turns that state back into rows for StationEditor::save.
 * SortJobsForRun orders rows for the runs.
 */
#include "registry/StationJobs.h"

#include <algorithm>

namespace tarnwick {

const StationJobRow* FindStationJob(const QList<StationJobRow>& jobs, const QString& code)
{
    for (const StationJobRow& job : jobs) {
        // Case-sensitive match; with duplicate codes the first wins. The pointer points into
        // `jobs` and lives only as long as that list is unchanged.
        if (job.file == code)
            return &job;
    }
    return nullptr;
}

QList<TransferMode> ChoicesFromJobs(const QList<StationJobRow>& jobs)
{
    QList<TransferMode> choices;
    for (const JobCatalogRow& row : JobCatalog()) {
        std::optional<QString> letter;
        if (!row.jobs.isEmpty()) {
            // Only the row's first job decides the choice; the stored letters of its other jobs
            // are ignored.
            if (const StationJobRow* job = FindStationJob(jobs, row.jobs.first().code))
                letter = job->status;
        }
        // `letter` stays empty when the row has no job or the station has no row for it;
        // ModeForStoredLetter maps that to a mode.
        choices << ModeForStoredLetter(row.modes, letter);
    }
    return choices;
}

QString PriceLevelListFromJobs(const QList<StationJobRow>& jobs)
{
    const StationJobRow* job = FindStationJob(jobs, SelectedPriceLevelJobCode);
    return job ? job->table : QString();
}

StationJobRow JobRowFor(const QString& store, const CatalogJob& job, const QString& status)
{
    // Field order follows StationJobRow: store, file, type, table, file number, description,
    // status.
    return {store, job.code, DatabaseKindText(job.kind), job.table, job.fileNumber, job.description, status};
}

StationJobRow PriceLevelListJobRow(const QString& store, const QString& priceLevelList)
{
    const CatalogJob* job = FindCatalogJob(SelectedPriceLevelJobCode);
    // The catalog is expected to hold the SELPRC job; the assert checks this in debug builds.
    Q_ASSERT(job);
    StationJobRow row = JobRowFor(store, *job, SelectedPriceLevelJobStatus);
    // The typed list replaces the catalog's own table value.
    row.table = priceLevelList;
    return row;
}

QList<StationJobRow> JobsToSave(const QString& store, const QList<TransferMode>& choices,
                                std::optional<PriceLevelChoice> priceLevel, const QString& priceLevelList)
{
    QList<StationJobRow> rows;
    // The SELPRC row goes first and does not depend on any choice in `choices`.
    if (priceLevel == PriceLevelChoice::SelectedPriceLevel)
        rows << PriceLevelListJobRow(store, priceLevelList);
    const QList<JobCatalogRow>& catalog = JobCatalog();
    for (int index = 0; index < catalog.size() && index < choices.size(); ++index) {
        const TransferMode mode = choices.at(index);
        const JobCatalogRow& row = catalog.at(index);
        // A choice the row does not offer cannot be shown, so it is not stored either.
        if (mode == TransferMode::None || !row.modes.offers(mode))
            continue;
        // Every job of the row gets the same letter, so a row with two jobs and a chosen mode
        // yields two rows.
        for (const CatalogJob& job : row.jobs)
            rows << JobRowFor(store, job, TransferModeLetter(mode));
    }
    return rows;
}

void SortJobsForRun(QList<StationJobRow>& jobs)
{
    // QString::compare is case-sensitive by default and compares UTF-16 code units, so "STK" sorts
    // before "app"; stable_sort keeps rows that tie on both keys in their given order.
    std::stable_sort(jobs.begin(), jobs.end(), [](const StationJobRow& a, const StationJobRow& b) {
        const int byStore = a.store.compare(b.store);
        return byStore != 0 ? byStore < 0 : a.type.compare(b.type) < 0;
    });
}

} // namespace tarnwick
