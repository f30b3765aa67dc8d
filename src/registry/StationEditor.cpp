/*
 * Loads and saves one station for the Store Properties dialog and decides which general choices
 * and job rows are shown. open reads the station row, rewriting its status first when the
 * installation demands it, then the COPY_FROM entry and the job rows; save runs the other way:
 * delete jobs, update the row, append the jobs, then write the profile. The shown-row helpers work
 * on a list indexed like JobCatalog(): JobRowsShownOnLoad builds it and ShowJobRowsForStoreType
 * changes it in place when the user picks a store type.
 */
#include "registry/StationEditor.h"

#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"
#include "registry/StationStore.h"

namespace tarnwick {

namespace {

bool onStockPages(JobPage page)
{
    return page == JobPage::StockAr || page == JobPage::StockAp || page == JobPage::StockMovement;
}

const QString TimeManagementLogJob = QStringLiteral("TMSLOG");

bool isTimeManagementLog(const JobCatalogRow& row)
{
    // Only the row's first job code is checked; the emptiness test keeps first() off an empty
    // list.
    return !row.jobs.isEmpty() && row.jobs.first().code == TimeManagementLogJob;
}

} // namespace

GeneralAccess GeneralAccessOf(const ProgramValues& values)
{
    // An information center is tested before a main store, so it gets only the store status
    // whatever isMainStore() reports.
    if (values.isInformationCenter())
        return {true, false, false, false};
    if (!values.isMainStore())
        return {false, false, true, false};
    return {true, true, true, true};
}

bool CanKeepCopyFrom(const QString& station)
{
    // Rejects, for example, "", " S01", "S=1", "[S01" and ";S01".
    if (station.isEmpty() || station != station.trimmed())
        return false;
    if (station.startsWith(QLatin1Char('[')) || station.startsWith(QLatin1Char(';')))
        return false;
    for (QChar c : station) {
        if (c == QLatin1Char('=') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

StationEditor::StationEditor(StationStore& store, const ProgramValues& values)
    : m_store(store), m_values(values)
{
}

StationSettings StationEditor::open(const QString& code)
{
    StationSettings settings;
    // Without a station row, status and direction keep their defaults, but the COPY_FROM entry and
    // the job rows are still read below.
    if (std::optional<StationRow> row = m_store.station(code)) {
        const QString status =
            StationStatusOnOpening(row->status, m_values.isInformationCenter(), m_values.isMainStore());
        // Written only when the reset changes the text, so opening a station that needs no reset
        // writes nothing.
        if (status != row->status)
            m_store.updateStation(code, std::nullopt, status);
        settings.status = StationStatus::read(status);
        settings.direction = ProcessDirectionFromLetter(row->active);
    }
    // A code that fails the check leaves copyApp empty; save skips the entry for it as well.
    if (CanKeepCopyFrom(code))
        settings.copyApp = m_values.mainIni->readString(CopyFromSection, code);
    const QList<StationJobRow> jobs = m_store.jobs(code);
    // The list is read only when the status chooses Selected Price Level, so an SELPRC row under
    // any other choice is not shown.
    if (settings.status.priceLevel == PriceLevelChoice::SelectedPriceLevel)
        settings.priceLevelList = PriceLevelListFromJobs(jobs);
    settings.choices = ChoicesFromJobs(jobs);
    return settings;
}

bool StationEditor::save(const QString& code, const StationSettings& settings)
{
    // Checked before anything is deleted, so a missing station returns false with its tables
    // untouched.
    if (!m_store.hasStation(code))
        return false;
    m_store.deleteJobs(code);
    std::optional<QString> active;
    // With no direction chosen, std::nullopt is passed, the same form open uses when it changes
    // only the status.
    if (settings.direction)
        active = ProcessDirectionLetter(*settings.direction);
    m_store.updateStation(code, active, settings.status.text());
    for (const StationJobRow& job :
         JobsToSave(code, settings.choices, settings.status.priceLevel, settings.priceLevelList))
        m_store.appendJob(job);
    // Last, so that a configuration file that cannot be written does not cost the station its jobs.
    if (CanKeepCopyFrom(code))
        m_values.mainIni->writeString(CopyFromSection, code, settings.copyApp);
    return true;
}

QList<bool> JobRowsShownOnLoad(std::optional<StoreType> storeType)
{
    QList<bool> shown;
    for (const JobCatalogRow& row : JobCatalog()) {
        // Starts from the catalog's own flag, so the store type here only ever hides rows.
        bool visible = row.shown;
        if (storeType == StoreType::RemoteStore && row.page == JobPage::PosSales)
            visible = false;
        if (storeType == StoreType::RemoteStoreInventoryPosting &&
            (onStockPages(row.page) || row.page == JobPage::PosSales))
            visible = false;
        shown << visible;
    }
    return shown;
}

void ShowJobRowsForStoreType(QList<bool>& shown, std::optional<StoreType> storeType)
{
    if (!storeType)
        return;
    const QList<JobCatalogRow>& catalog = JobCatalog();
    // Bounded by both sizes, so rows past the end of a shorter `shown` list are left out.
    for (int index = 0; index < catalog.size() && index < shown.size(); ++index) {
        const JobCatalogRow& row = catalog.at(index);
        // Rows of the other pages keep whatever they show now.
        if (!onStockPages(row.page) && row.page != JobPage::PosSales)
            continue;
        switch (*storeType) {
        case StoreType::RemoteStore:
            // True for the three stock pages, false for POS Sales.
            shown[index] = onStockPages(row.page);
            break;
        case StoreType::RemoteStoreInventoryPosting:
            shown[index] = false;
            break;
        case StoreType::MainStore:
        case StoreType::MainStoreInformationCenter:
            // Sets the flag regardless of the catalog's own shown value for these pages.
            shown[index] = !isTimeManagementLog(row);
            break;
        }
    }
}

} // namespace tarnwick
