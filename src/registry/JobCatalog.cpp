/*
 * Builds the fixed job catalog of the Store Properties pages once, from a flat table of lines, and
 * answers lookups into it. Each line names a page, a row caption and usually one job. buildCatalog
 * folds adjacent lines that share page and caption into one JobCatalogRow holding several jobs,
 * and a line with no code yields a row with no job. JobCatalog() keeps the result in a
 * function-local static, so the references and pointers the lookups return stay valid for the rest
 * of the program. Lookups scan the catalog linearly with exact comparisons, and
 * StorePropertiesPageNames picks which pages an installation lists.
 */
#include "registry/JobCatalog.h"

#include <QStringView>

namespace tarnwick {

namespace {

// How a row appears on its page.
enum class Look {
    Plus,   // shown, with a "+" button that hands its copy-to row on
    NoPlus, // shown, no copy-to row
    Hidden  // not shown; only the page's column headers change it
};

// One entry of the table below, read only by buildCatalog. Page, caption, modes and look shape the
// row, while code, kind, table, fileNumber, description and companions become one CatalogJob. Only
// a row's first line decides its modes, look and copy-to values; a later line with the same
// caption contributes just its job.
struct Line
{
    JobPage page;
    const char16_t* caption;
    const char16_t* code; // nullptr: a row bound to no job
    DatabaseKind kind;
    const char16_t* table;
    // Copied unchanged into CatalogJob::fileNumber; it is 0 on the setup-file rows, the selected
    // price level and the rows bound to no job.
    int fileNumber;
    const char16_t* description;
    ModeSet modes;
    Look look;
    // Read only when look is Plus. The two copy-to fields fall back to table and description
    // independently, so the Money Note line overrides only the description and keeps MAS_MONEYNOTE
    // as its copy-to table.
    const char16_t* copyToTable = nullptr;       // nullptr: as `table`
    const char16_t* copyToDescription = nullptr; // nullptr: as `description`
    // Split at commas with empty parts skipped, so nullptr adds nothing; the order written here is
    // the order CatalogJob::companions keeps.
    const char16_t* companions = nullptr;        // comma-separated; nullptr: none
};

constexpr auto SYS = DatabaseKind::Sys;
constexpr auto APP = DatabaseKind::App;
constexpr auto STK = DatabaseKind::Stk;
constexpr auto POS = DatabaseKind::Pos;
constexpr auto HIS = DatabaseKind::His;
constexpr auto CUS = DatabaseKind::Cus;
constexpr auto STP = DatabaseKind::Stp;
constexpr auto DAT = DatabaseKind::Dat;

// Copied into JobCatalogRow::modes; JobPageView draws a radio button only for the modes a set
// offers.
constexpr ModeSet AI = ModeSet::allAndAllIfChange();
constexpr ModeSet CA = ModeSet::differenceAndAll();
constexpr ModeSet A = ModeSet::allOnly();
constexpr ModeSet NONE = ModeSet::noneOnly();

constexpr auto Plus = Look::Plus;
constexpr auto NoPlus = Look::NoPlus;
constexpr auto Hidden = Look::Hidden;

using P = JobPage;

// A line with the caption of the line before it adds a second job to that row.
// clang-format off
constexpr Line Lines[] = {
    {P::StoreSetup, u"1. Region", u"REGION", SYS, u"MAS_REGION", 1, u"Region Maintenance", AI, Plus},
    {P::StoreSetup, u"2. Store Type", u"STORET", SYS, u"MAS_STORETYPE", 1, u"Store Type Maintenance", AI, Plus},
    {P::StoreSetup, u"3. Store", u"STOREX", SYS, u"MAS_STORE", 1, u"Store Maintenance", AI, Plus},
    {P::StoreSetup, u"4. Terminal Class", u"TERMCL", APP, u"MAS_WSCLASS", 1, u"Terminal Class Maintenance", AI, Plus},

    {P::SecuritySetup, u"1. User Group", u"USERGR", SYS, u"MAS_USERGROUP", 1, u"User Group Maintenance", AI, Plus},
    {P::SecuritySetup, u"2. Access Level", u"GROUPA", SYS, u"MAS_USERGROUPACCESS", 1, u"User Group Access Maintenance", AI, Plus},
    {P::SecuritySetup, u"3. User", u"USERXX", APP, u"MAS_USER", 1, u"User Maintenance", AI, Plus, nullptr, nullptr, u"MAS_USER_STORE"},

    {P::PosMaintenance, u"1. Shift work", u"SHIFTX", APP, u"MAS_SHIFT", 1, u"Shift Maintenance", AI, Plus},
    {P::PosMaintenance, u"2. Payment", u"PAYMEN", APP, u"MAS_PAYMENT", 1, u"Payment Maintenance", AI, Plus, nullptr, nullptr, u"MAS_PAYMENT_STORE"},
    {P::PosMaintenance, u"3. Discount", u"DISCOU", APP, u"MAS_DISCOUNT", 1, u"Discount Maintenance", AI, Plus, nullptr, nullptr, u"MAS_DISCOUNT_STORE"},
    {P::PosMaintenance, u"4. Premium", u"PREMIU", APP, u"MAS_PREMIUM", 1, u"Premium Maintenance", AI, Plus},
    {P::PosMaintenance, u"5. Money Note", u"MONEYN", APP, u"MAS_MONEYNOTE", 1, u"Money Note Maintenance", AI, Plus, nullptr, u"Money Note"},
    {P::PosMaintenance, u"6. Currency Rate", u"FOREIGN", APP, u"MAS_EXCHANGE", 1, u"Currency Maintenance", AI, Plus, nullptr, u"Foreign Rate"},
    {P::PosMaintenance, u"7. Sales Discount", u"SALEDC", APP, u"MAS_SALESDISC", 4, u"Sales Discount", CA, NoPlus, nullptr, nullptr, u"MAS_SALESDISC_GROUP,MAS_SALESDISC_ITEM,MAS_SALESDISC_PRICELEVEL,MAS_SALESDISC_STORE"},
    {P::PosMaintenance, u"8. Sales Type", nullptr, SYS, nullptr, 0, nullptr, A, NoPlus},
    {P::PosMaintenance, u"9. POS Reason", nullptr, SYS, nullptr, 0, nullptr, A, NoPlus},
    {P::PosMaintenance, u"10. Payment Voucher", u"PAYVCH", APP, u"MAS_PAYMENT_VOUCHER", 1, u"Payment Voucher", AI, Plus},

    {P::DataEntry, u"1. Price Level", u"PRICEL", APP, u"MAS_PRICELEVEL", 1, u"Price Level Maintenance", AI, Plus, nullptr, u"Price Level"},
    {P::DataEntry, u"2. Brand", u"BRANDX", APP, u"MAS_BRAND", 1, u"Brand Maintenance", AI, Plus},
    {P::DataEntry, u"3. Category", u"CATEGO", APP, u"MAS_CATEGORY", 1, u"Category Maintenance", AI, Plus},
    {P::DataEntry, u"4. Department", u"DEPART", APP, u"MAS_DEPARTMENT", 1, u"Department Maintenance", AI, Plus},
    {P::DataEntry, u"5. Group", u"GROUPX", APP, u"MAS_GROUP", 1, u"Group Maintenance", AI, Plus},
    {P::DataEntry, u"6. Attribute & Size", u"SIZEXX", APP, u"MAS_COLORSIZE", 1, u"Attribute & Size Maintenance", AI, Plus},
    {P::DataEntry, u"7. Measurement", u"MEASUR", APP, u"MAS_MEASUREMENT", 2, u"Measurement Maintenance", AI, Plus, nullptr, nullptr, u"MAS_MEASUREMENT_LINK"},
    {P::DataEntry, u"7. Measurement", u"MSMLNK", APP, u"MAS_MEASUREMENT_LINK", 2, u"Measurement Link Maintenance", AI, Plus},
    {P::DataEntry, u"8. Product Master", u"STOCKX", APP, u"MAS_STOCK", 3, u"Stock Maintenance", CA, Plus},
    {P::DataEntry, u"9. Promotion", u"PROMOX", APP, u"MAS_PROMOTION", 5, u"Promotion", CA, NoPlus, nullptr, nullptr, u"MAS_PROMOTION_GROUP,MAS_PROMOTION_ITEM,MAS_PROMOTION_QTY_PRICE,MAS_PROMOTION_STORE"},
    {P::DataEntry, u"10. Product RE-ORDER", u"ORDERX", APP, u"MAS_STOCK_REORD", 3, u"Stock RE-ORDER", CA, Plus},

    {P::CustomerProfile, u"1. Customer Class", u"CLASSX", APP, u"MAS_CLASS", 1, u"Class Maintenance", AI, Plus},
    {P::CustomerProfile, u"2. Customer Group", u"TYPEXX", APP, u"MAS_TYPE", 1, u"Type Maintenance", AI, Plus},
    {P::CustomerProfile, u"3. Customer", u"CUSTOM", APP, u"MAS_CUSTOMER", 3, u"Customer Maintenance", CA, Plus},

    {P::StockAr, u"1. Customer Quotation", u"QUOTAT", STK, u"STK_MLEDGER", 11, u"Quotation Journal", CA, Plus},
    {P::StockAr, u"2. Customer Sales Order", u"SALESO", STK, u"STK_MLEDGER", 11, u"Sales Order Journal", CA, Plus},
    {P::StockAr, u"3. Customer Delivery Order", u"DELIVE", STK, u"STK_MLEDGER", 11, u"Delivery Order Journal", CA, Plus},

    {P::StockAp, u"1. Supplier", u"SUPPLI", APP, u"MAS_SUPPLIER", 3, u"Supplier Maintenance", CA, Plus},
    {P::StockAp, u"2. Supplier Purchase Order", u"PURCHA", STK, u"STK_MLEDGER", 11, u"Purchase Order Journal", CA, Plus},
    {P::StockAp, u"3. Supplier Stock Receive", u"RECEIV", STK, u"STK_MLEDGER", 11, u"Stock Receiving Journal", CA, Plus},
    {P::StockAp, u"4. Supplier Stock Return", u"RETURN", STK, u"STK_MLEDGER", 11, u"Return Outwards Journal", CA, Plus},
    {P::StockAp, u"5. Stock Change", u"ADJUST", STK, u"STK_MLEDGER", 11, u"Stock Adjustment Journal", CA, Plus},
    {P::StockAp, u"6. Internal Transfer", u"TRFOUT", STK, u"STK_MLEDGER", 11, u"Transfer/BILLING Journal", CA, Plus},
    {P::StockAp, u"7. Production", u"PRODUC", STK, u"STK_MLEDGER", 11, u"Stock Production Journal", CA, Plus},
    {P::StockAp, u"8. Stock Take Entry", u"STOCKT", STK, u"STK_MLEDGER", 11, u"Stock Take Journal", CA, Plus, nullptr, u"Stock tAKE Journal"},

    {P::StockMovement, u"1. Month to Date Movement", u"MYMOVE", STK, u"STK_MOVEMENT", 12, u"Stock Movement", CA, Plus, nullptr, u"MTD/YTD Stock Movement"},
    {P::StockMovement, u"2. Last Month Movement", u"LMMOVE", STK, u"STK_MOVEMENT_LMTH", 12, u"Last Month Stock Movement", CA, Plus, nullptr, u"Last Month Movement"},
    {P::StockMovement, u"3. Last Year Movement", u"LYMOVE", STK, u"STK_MOVEMENT_LYR", 12, u"Last Year Stock Movement", CA, Plus, nullptr, u"Last Year Movement"},
    {P::StockMovement, u"4. Supplier's Stock Information", u"SUPPIF", STK, u"STK_STOCK_SUPP", 13, u"Supplier's Stock Information", CA, Plus, u"STK_Stock_Supp", u"Supplier Stock Information"},
    {P::StockMovement, u"5. Period Close Information", u"PERIOD", STK, u"STK_PERIOD_CLOSE", 13, u"PERIOD Close Information", A, NoPlus},

    {P::PosSales, u"1. Sales Transaction", u"SLSTRN", POS, u"POS_SALES", 21, u"Sales Transaction", CA, NoPlus},
    {P::PosSales, u"2. Sales Audit Roll", u"AUDROL", HIS, u"CTRAUDIT", 31, u"Electronic Audit Roll", CA, NoPlus},
    {P::PosSales, u"3. Customer Sales Log", u"CUSLOG", CUS, u"SAL_CUSTOMER_LOG", 41, u"Customer Sales Log", CA, NoPlus},
    {P::PosSales, u"4. Sales Activities Log", u"ACTLOG", HIS, u"POS_ACTIVITIES", 31, u"Pos Activities Log", CA, NoPlus},
    {P::PosSales, u"5. Time Management Log", u"TMSLOG", SYS, u"TMS_LOG", 33, u"Time Management Log", CA, NoPlus},

    {P::OtherSetup, u"1. Setup.ini", u"SETUPX", STP, u"Setup.ini", 0, u"General Setup", A, Hidden},
    {P::OtherSetup, u"2. Barcode.ini", u"BARCOD", STP, u"Barcode.ini", 0, u"Barcode Setup", A, Hidden},
    {P::OtherSetup, u"3. Scale.ini", u"SCALEX", STP, u"Scale.ini", 0, u"Scale Setup", A, Hidden},
    {P::OtherSetup, u"4. Selected Price Level", u"SELPRC", DAT, u"", 0, u"Selected Price Level - Store", NONE, Plus},

    {P::StaffManagement, u"1. Employee Class", u"EMPCLS", SYS, u"MAS_EMPLOYEE_CLASS", 4, u"Employee Class", CA, NoPlus},
    {P::StaffManagement, u"2. Employee Group", u"EMPGRP", SYS, u"MAS_EMPLOYEE_GROUP", 4, u"Employee Group", CA, NoPlus},
    {P::StaffManagement, u"3. Employee", u"EMPLOY", SYS, u"MAS_EMPLOYEE", 4, u"Employee", CA, NoPlus},
    {P::StaffManagement, u"4. Holiday Setup", u"HOLIDY", SYS, u"MAS_HOLIDAY", 4, u"Holiday Setup", CA, NoPlus},
    {P::StaffManagement, u"5. Leave Reason", u"LEAVEX", SYS, u"MAS_LEAVE_REASON", 4, u"Leave Reason", CA, NoPlus},
};
// clang-format on

QString text(const char16_t* value)
{
    // A null pointer gives a null QString, so the optional columns of the table read as empty
    // text.
    return value ? QStringView(value).toString() : QString();
}

// Walks Lines in order and opens a new row unless the line repeats the page and caption of the row
// just appended. For example, the two "7. Measurement" lines give one Data Entry row whose jobs
// are MEASUR then MSMLNK, with modes, look and copy-to values from the MEASUR line. Only the last
// row is compared, so equal captions that are not adjacent would make two rows.
QList<JobCatalogRow> buildCatalog()
{
    QList<JobCatalogRow> rows;
    for (const Line& line : Lines) {
        const QString caption = text(line.caption);
        const bool secondJob =
            !rows.isEmpty() && rows.last().page == line.page && rows.last().caption == caption;
        if (!secondJob) {
            JobCatalogRow row;
            row.page = line.page;
            row.caption = caption;
            row.modes = line.modes;
            // Hidden rows are built like any other and keep their jobs; only their visibility
            // differs.
            row.shown = line.look != Look::Hidden;
            // NoPlus and Hidden both leave hasCopyTo false and the copy-to fields empty.
            row.hasCopyTo = line.look == Look::Plus;
            if (row.hasCopyTo) {
                // For example, Supplier's Stock Information takes STK_Stock_Supp from its own
                // column, while Region has no override and copies MAS_REGION.
                row.copyToTable = text(line.copyToTable ? line.copyToTable : line.table);
                row.copyToDescription =
                    text(line.copyToDescription ? line.copyToDescription : line.description);
            }
            rows.append(row);
        }
        // A line without a code still opens its row above but adds no job, so Sales Type and POS
        // Reason end with empty jobs. The Promotion line's companion string splits into four table
        // names here.
        if (line.code)
            rows.last().jobs.append({text(line.code), line.kind, text(line.table), line.fileNumber,
                                     text(line.description),
                                     text(line.companions).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return rows;
}

} // namespace

// JobPageFromCaption and StorePropertiesPageNames both build on these names, so changing one also
// changes lookup by name.
QString JobPageCaption(JobPage page)
{
    switch (page) {
    case JobPage::StoreSetup:
        return QStringLiteral("Store Setup");
    case JobPage::SecuritySetup:
        return QStringLiteral("Security Setup");
    case JobPage::PosMaintenance:
        return QStringLiteral("POS Maintenance");
    case JobPage::DataEntry:
        return QStringLiteral("Data Entry");
    case JobPage::CustomerProfile:
        return QStringLiteral("Customer Profile");
    case JobPage::StockAr:
        return QStringLiteral("Stock AR");
    case JobPage::StockAp:
        return QStringLiteral("Stock AP");
    case JobPage::StockMovement:
        return QStringLiteral("Stock Movement");
    case JobPage::PosSales:
        return QStringLiteral("POS Sales");
    case JobPage::OtherSetup:
        return QStringLiteral("Other Setup");
    case JobPage::StaffManagement:
        return QStringLiteral("Staff Management");
    }
    // Reached only for a value outside the enum, which yields an empty caption.
    return {};
}

// Inverse of JobPageCaption by exact, case-sensitive comparison over AllJobPages; "stock ar" or
// "General" give nullopt.
std::optional<JobPage> JobPageFromCaption(const QString& caption)
{
    for (JobPage page : AllJobPages) {
        if (caption == JobPageCaption(page))
            return page;
    }
    return std::nullopt;
}

QString GeneralPageCaption()
{
    return QStringLiteral("General");
}

// For example, mainStore "n" with stockPost "Y" lists General, Stock AR, Stock AP, Stock Movement
// and POS Sales. mainStore "Y" with informationCenter "N" lists General and all eleven pages.
// mainStore "Y" with any other informationCenter, "n" included, lists General alone because pages
// stays empty.
QStringList StorePropertiesPageNames(const QString& mainStore, const QString& informationCenter,
                                     const QString& stockPost)
{
    const QString yes = QStringLiteral("Y");
    QList<JobPage> pages;
    if (mainStore.toUpper() != yes) {
        pages = {JobPage::StockAr, JobPage::StockAp};
        if (stockPost.toUpper() == yes)
            pages << JobPage::StockMovement;
        pages << JobPage::PosSales;
    } else if (informationCenter == QStringLiteral("N")) {
        // Staff Management comes before Other Setup here, unlike in the catalog.
        pages = {JobPage::StoreSetup,      JobPage::SecuritySetup,   JobPage::PosMaintenance,
                 JobPage::DataEntry,       JobPage::CustomerProfile, JobPage::StockAr,
                 JobPage::StockAp,         JobPage::StockMovement,   JobPage::PosSales,
                 JobPage::StaffManagement, JobPage::OtherSetup};
    }
    // General always comes first, even when no job page follows.
    QStringList names{GeneralPageCaption()};
    for (JobPage page : pages)
        names << JobPageCaption(page);
    return names;
}

// Decided by the first job's code alone, whatever the row's caption or page.
bool JobCatalogRow::holdsPriceLevelList() const
{
    return !jobs.isEmpty() && jobs.first().code == SelectedPriceLevelJobCode;
}

const QList<JobCatalogRow>& JobCatalog()
{
    // Built on the first call; C++ runs this initialisation once even when first calls are
    // concurrent, and the const list never changes afterwards.
    static const QList<JobCatalogRow> catalog = buildCatalog();
    return catalog;
}

QList<int> JobCatalogRowsOfPage(JobPage page)
{
    QList<int> indexes;
    const QList<JobCatalogRow>& catalog = JobCatalog();
    // Lines groups each page together, so the indexes come back consecutive; Customer Profile
    // gives 27, 28 and 29.
    for (int index = 0; index < catalog.size(); ++index) {
        if (catalog.at(index).page == page)
            indexes << index;
    }
    return indexes;
}

// Searches every job of every row, not only first jobs, so MSMLNK finds the Measurement row at
// index 23.
int FindCatalogRowOfJob(const QString& code)
{
    const QList<JobCatalogRow>& catalog = JobCatalog();
    for (int index = 0; index < catalog.size(); ++index) {
        for (const CatalogJob& job : catalog.at(index).jobs) {
            if (job.code == code)
                return index;
        }
    }
    return -1;
}

// Table and file number must both match, and the first such job wins. STK_MLEDGER with 11 is
// shared by many journal jobs, none with companions, so it gives the empty list; MAS_SALESDISC
// with 4 gives its four child tables. The result refers into the static catalog or the static
// empty list and stays valid for the program's lifetime.
const QStringList& CompanionTables(const QString& table, int fileNumber)
{
    for (const JobCatalogRow& row : JobCatalog()) {
        for (const CatalogJob& job : row.jobs) {
            if (job.table == table && job.fileNumber == fileNumber)
                return job.companions;
        }
    }
    static const QStringList none;
    return none;
}

// Same as CompanionTables but keyed by job code through FindCatalogJob; an unknown code gives the
// shared empty list.
const QStringList& CompanionTablesOfJob(const QString& code)
{
    static const QStringList none;
    const CatalogJob* job = FindCatalogJob(code);
    return job ? job->companions : none;
}

// Finds the row first and then the job within it. The pointer refers into the static catalog and
// stays valid for the rest of the program.
const CatalogJob* FindCatalogJob(const QString& code)
{
    const int index = FindCatalogRowOfJob(code);
    if (index < 0)
        return nullptr;
    for (const CatalogJob& job : JobCatalog().at(index).jobs) {
        if (job.code == code)
            return &job;
    }
    return nullptr;
}

} // namespace tarnwick
