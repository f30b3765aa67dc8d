#pragma once

#include "registry/DatabaseKind.h"
#include "registry/TransferMode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// The job pages of the Store Properties dialog, in catalog order.
enum class JobPage {
    StoreSetup,
    SecuritySetup,
    PosMaintenance,
    DataEntry,
    CustomerProfile,
    StockAr,
    StockAp,
    StockMovement,
    PosSales,
    OtherSetup,
    StaffManagement
};

inline constexpr JobPage AllJobPages[] = {
    JobPage::StoreSetup,      JobPage::SecuritySetup, JobPage::PosMaintenance, JobPage::DataEntry,
    JobPage::CustomerProfile, JobPage::StockAr,       JobPage::StockAp,        JobPage::StockMovement,
    JobPage::PosSales,        JobPage::OtherSetup,    JobPage::StaffManagement};

// The page's name, shown in the page list and as the page's heading.
QString JobPageCaption(JobPage page);
std::optional<JobPage> JobPageFromCaption(const QString& caption);
// The page of the station's own settings, first in every page list.
QString GeneralPageCaption();

// The pages the Store Properties dialog lists at this installation, in list order. `mainStore` and
// `stockPost` are compared upper-cased with "Y", `informationCenter` exactly with "N". Pages not
// listed cannot be reached, but their jobs are still loaded and saved.
QStringList StorePropertiesPageNames(const QString& mainStore, const QString& informationCenter,
                                     const QString& stockPost);

// One job as the Store Properties dialog writes it into `POL_STATION_JOB`.
struct CatalogJob
{
    QString code;                          // `P_FILE`
    DatabaseKind kind = DatabaseKind::Sys; // `P_TYPE`
    QString table;       // `P_TABLE`; the setup file name for STP; empty for SELPRC (the typed list)
    int fileNumber = 0;  // `P_FILENO`
    QString description; // `P_DESC`
    // The tables that travel with `table` in both directions, in the order they are sent and
    // applied: the per-store table, the promotion and sales-discount children, the measurement link.
    QStringList companions;
};

// One row of a job page.
struct JobCatalogRow
{
    JobPage page = JobPage::StoreSetup;
    QString caption;
    // The jobs the row writes, in this order, all with the row's mode. The first is the one read on
    // loading and handed on by "+". Empty for a row that is bound to no job (shown, never stored).
    QList<CatalogJob> jobs;
    ModeSet modes;          // offered besides None
    bool shown = true;      // false for the Other Setup file rows, which only the column headers change
    bool hasCopyTo = false; // the row has a "+" button
    // The values of the row's copy-to row, where they differ from the first job's.
    QString copyToTable;
    QString copyToDescription;

    // The "4. Selected Price Level" row: a text field instead of mode choices.
    bool holdsPriceLevelList() const;
};

// The job catalog: every row of every job page, pages in catalog order, rows in page order.
const QList<JobCatalogRow>& JobCatalog();

// Indexes into JobCatalog() of the page's rows, in row order.
QList<int> JobCatalogRowsOfPage(JobPage page);

// The catalog row that writes the job `code` (exact), or -1.
int FindCatalogRowOfJob(const QString& code);
// The catalog's values of the job `code` (exact), or nullptr.
const CatalogJob* FindCatalogJob(const QString& code);

// The companions of the catalog job with this `P_TABLE` (exact) and `P_FILENO`; empty for none.
const QStringList& CompanionTables(const QString& table, int fileNumber);
// The companions of the catalog job `code` (exact); empty for none.
const QStringList& CompanionTablesOfJob(const QString& code);

// The jobs whose rules send and apply their companions whatever `P_TABLE` the job row holds.
inline const QString SalesDiscountJobCode = QStringLiteral("SALEDC");
inline const QString PromotionJobCode = QStringLiteral("PROMOX");

// The selected price-level job: not chosen by mode but present while the price level is
// "Selected Price Level"; `P_TABLE` holds the typed list and `P_STATUS` "-".
inline const QString SelectedPriceLevelJobCode = QStringLiteral("SELPRC");
inline const QString SelectedPriceLevelJobStatus = QStringLiteral("-");
inline const QString SelectedPriceLevelHint = QStringLiteral("NORM,EM,DEAL,CUSTOMER");
inline constexpr int SelectedPriceLevelMaxLength = 40;

} // namespace tarnwick
