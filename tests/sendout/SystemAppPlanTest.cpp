/*
 * Checks what the send-out planner builds for system and application jobs: which tables it copies
 * and with what SQL, when it skips a job and for which reason, how stock price rows are filtered
 * by the station's price-level digit, and which database each copy reads and writes. Every case
 * starts from the shared job context for a job code and a mode letter. An optional setup lambda
 * then changes one part of that context before the plan is made. The date bounds follow from that
 * context. Changed rows run from '03/01/2014' up to '03/06/2014', and RegionChangedOnDateTo treats
 * a change at 2014-03-05 23:59 as falling inside that range.
 */
#include "sendout/SendOutPlanner.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The changed-items condition used by the stock child tables in difference mode: only rows whose
// M_PluLinkID belongs to a stock item updated inside the job's date range. CHANGED_ITEMS below
// holds the same text as a macro for compile-time joining.
const char* const Changed =
    "M_PluLinkID In (SELECT M_PluLinkID From Mas_Stock Where M_Update >= '03/01/2014' "
    "and M_Update <= '03/06/2014')";

// Each head ends with a space or "and ", so the result reads as one WHERE clause.
std::string withChanged(const char* head)
{
    return std::string(head) + Changed;
}

// Strings built once for the cases that embed the changed-items condition.
const std::string CsChanged = withChanged("SELECT * From MAS_STOCK_CS Where ");
// These strings live for the whole program, so the c_str() pointers passed into the cases below
// stay valid. Because they are defined above the instantiation, they are built before it within
// this file.
const std::string HmChanged = withChanged("SELECT * From MAS_STOCK_HM Where ");
const std::string WeightChanged = withChanged("SELECT * From MAS_STOCK_WEIGHT Where ");
const std::string BarcodeChanged = withChanged("SELECT * From MAS_STOCK_BARCODE Where ");
// The price head already carries the own-level filter, so difference mode joins it to the
// changed-items condition with "and". OwnDifference in StockPriceFilterTest expects the same text.
const std::string PriceOwnChanged = withChanged("SELECT * From MAS_STOCK_PRICE Where M_LEVEL = 'EM' and ");

// Holds no state of its own. Each PlanCase carries a job code, a mode letter, an optional setup
// and the expected table/SQL pairs.
class SystemAppPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(SystemAppPlanTest, copiesTheTablesWithTheirSql)
{
    const SendOutPlan plan = PlanOf(GetParam());
    // The plan must also report that it sends, so a case that skips unexpectedly fails here and
    // not only as an empty table list.
    EXPECT_TRUE(plan.sends());
    // Compares every planned copy's table and SQL with the case's expected pairs, so an extra or
    // missing companion table fails the case.
    EXPECT_EQ(TablesAndSql(plan), Expected(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, SystemAppPlanTest,
    ::testing::Values(
        PlanCase{"RegionAll", "REGION", "A", {}, {{"MAS_REGION", "SELECT * From MAS_REGION"}}},
        // "I" sends a system table whose last change lies outside Date From..To1.
        PlanCase{"RegionChangedBeforeFrom", "REGION", "I",
                 [](SendOutContext& c) { c.lookups.jobDateUpdate = QDateTime(QDate(2014, 2, 28), QTime(23, 59)); },
                 {{"MAS_REGION", "SELECT * From MAS_REGION"}}},
        PlanCase{"RegionChangeWithoutDate", "REGION", "i",
                 [](SendOutContext& c) { c.lookups.jobDateUpdate = QDateTime(); },
                 {{"MAS_REGION", "SELECT * From MAS_REGION"}}},
        PlanCase{"StoreDifference", "STOREX", "C", {}, {{"MAS_STORE", "SELECT * From MAS_STORE"}}},
        PlanCase{"EmployeeDifference",
                 "EMPLOY",
                 "C",
                 {},
                 {{"MAS_EMPLOYEE", "SELECT * From MAS_EMPLOYEE WHERE M_DATE_UPDATE>='03/01/2014' AND "
                                   "M_DATE_UPDATE<='03/06/2014'"}}},
        PlanCase{"EmployeeLowerCaseDifference",
                 "HOLIDY",
                 "c",
                 {},
                 {{"MAS_HOLIDAY", "SELECT * From MAS_HOLIDAY WHERE M_DATE_UPDATE>='03/01/2014' AND "
                                  "M_DATE_UPDATE<='03/06/2014'"}}},
        PlanCase{
            "EmployeeAll", "EMPCLS", "A", {}, {{"MAS_EMPLOYEE_CLASS", "SELECT * From MAS_EMPLOYEE_CLASS"}}},
        PlanCase{"EmployeeOtherLetter",
                 "LEAVEX",
                 "I",
                 {},
                 {{"MAS_LEAVE_REASON", "SELECT * From MAS_LEAVE_REASON"}}},
        PlanCase{"TimeLogDifference",
                 "TMSLOG",
                 "C",
                 {},
                 {{"TMS_LOG", "SELECT * From TMS_LOG WHERE A_DATE>='03/01/2014' AND A_DATE<='03/06/2014' AND "
                              "A_STORE='HQ'"}}},
        PlanCase{"TimeLogAll", "TMSLOG", "A", {}, {{"TMS_LOG", "SELECT * From TMS_LOG WHERE A_STORE='HQ'"}}},
        PlanCase{"TimeLogRemoteOwnStore",
                 "TMSLOG",
                 "A",
                 [](SendOutContext& c) {
                     // At a remote store the time log is still sent, filtered to the store's own
                     // code K01 instead of HQ. With the same flag at a main store,
                     // TimeLogAtInformationCenter skips instead.
                     AtRemoteStore(c);
                     c.installation.informationCenter = true; // only a main store checks the flag
                 },
                 {{"TMS_LOG", "SELECT * From TMS_LOG WHERE A_STORE='K01'"}}},
        PlanCase{"TimeLogQuotedOwnCode",
                 "TMSLOG",
                 "A",
                 [](SendOutContext& c) { c.installation.ownStore = s("H'Q"); },
                 {{"TMS_LOG", "SELECT * From TMS_LOG WHERE A_STORE='H''Q'"}}},
        PlanCase{
            "UserWithStores",
            "USERXX",
            "A",
            {},
            {{"MAS_USER", "SELECT * From MAS_USER"}, {"MAS_USER_STORE", "SELECT * From MAS_USER_STORE"}}},
        PlanCase{"PaymentWithStores",
                 "PAYMEN",
                 "I",
                 {},
                 {{"MAS_PAYMENT", "SELECT * From MAS_PAYMENT"},
                  {"MAS_PAYMENT_STORE", "SELECT * From MAS_PAYMENT_STORE"}}},
        PlanCase{"DiscountWithStores",
                 "DISCOU",
                 "A",
                 {},
                 {{"MAS_DISCOUNT", "SELECT * From MAS_DISCOUNT"},
                  {"MAS_DISCOUNT_STORE", "SELECT * From MAS_DISCOUNT_STORE"}}},
        PlanCase{"CompanionOnlyForExactName",
                 "USERXX",
                 "A",
                 [](SendOutContext& c) { c.job.table = s("mas_user"); },
                 {{"mas_user", "SELECT * From mas_user"}}},
        PlanCase{"BrandAlone", "BRANDX", "A", {}, {{"MAS_BRAND", "SELECT * From MAS_BRAND"}}},
        PlanCase{
            "BrandAllIgnoresAge",
            "BRANDX",
            "A",
            [](SendOutContext& c) { c.lookups.jobDateUpdate = QDateTime(QDate(2010, 1, 1), QTime(0, 0)); },
            {{"MAS_BRAND", "SELECT * From MAS_BRAND"}}},
        PlanCase{"MeasurementWithLink",
                 "MEASUR",
                 "A",
                 {},
                 {{"MAS_MEASUREMENT", "SELECT * From MAS_MEASUREMENT"},
                  {"MAS_MEASUREMENT_LINK", "SELECT * From MAS_MEASUREMENT_LINK"}}},
        PlanCase{"MeasurementLinkJob",
                 "MSMLNK",
                 "I",
                 {},
                 {{"MAS_MEASUREMENT_LINK", "SELECT * From MAS_MEASUREMENT_LINK"}}},
        PlanCase{"MeasurementAllWithoutJobDate",
                 "MEASUR",
                 "A",
                 [](SendOutContext& c) { c.lookups.jobDateUpdate.reset(); },
                 {{"MAS_MEASUREMENT", "SELECT * From MAS_MEASUREMENT"},
                  {"MAS_MEASUREMENT_LINK", "SELECT * From MAS_MEASUREMENT_LINK"}}},
        PlanCase{"StockDifference",
                 "STOCKX",
                 "C",
                 {},
                 {{"MAS_STOCK",
                   "SELECT * FROM MAS_STOCK Where M_Update >= '03/01/2014' and M_Update <= '03/06/2014'"},
                  {"MAS_PURCHASE_AMOUNT", "SELECT * From MAS_PURCHASE_AMOUNT"},
                  {"MAS_STOCK_CS", CsChanged.c_str()},
                  {"MAS_STOCK_HM", HmChanged.c_str()},
                  {"MAS_STOCK_PURC_AMT", "SELECT * From MAS_STOCK_PURC_AMT"},
                  {"MAS_STOCK_WEIGHT", WeightChanged.c_str()},
                  {"MAS_STOCK_BARCODE", BarcodeChanged.c_str()},
                  {"MAS_STOCK_PRICE", PriceOwnChanged.c_str()}}},
        PlanCase{"StockAllWithSupplierLink",
                 "STOCKX",
                 "A",
                 [](SendOutContext& c) { c.switches.supplierLink = true; },
                 {{"MAS_STOCK", "SELECT * FROM MAS_STOCK"},
                  {"MAS_PURCHASE_AMOUNT", "SELECT * From MAS_PURCHASE_AMOUNT"},
                  {"MAS_STOCK_CS", "SELECT * From MAS_STOCK_CS"},
                  {"MAS_STOCK_HM", "SELECT * From MAS_STOCK_HM"},
                  {"MAS_STOCK_PURC_AMT", "SELECT * From MAS_STOCK_PURC_AMT"},
                  {"MAS_STOCK_WEIGHT", "SELECT * From MAS_STOCK_WEIGHT"},
                  {"MAS_STOCK_BARCODE", "SELECT * From MAS_STOCK_BARCODE"},
                  {"MAS_STOCK_SUPP", "SELECT * From MAS_STOCK_SUPP"},
                  {"MAS_STOCK_PRICE", "SELECT * From MAS_STOCK_PRICE Where M_LEVEL = 'EM'"}}},
        PlanCase{"StockLowerCaseTableHasChildren",
                 "STOCKX",
                 "A",
                 [](SendOutContext& c) {
                     // A differently cased stock table still gets every child table, and the main
                     // table's SQL keeps the job's own spelling. The user job differs: only the
                     // exact name MAS_USER brings MAS_USER_STORE (CompanionOnlyForExactName).
                     c.job.table = s("Mas_Stock");
                     // The second status character is the price-level digit. A value of 3 removes
                     // the level filter, so MAS_STOCK_PRICE is sent whole; see
                     // StockPriceFilterTest.
                     SetStationStatus(c, "03000000000000000000");
                 },
                 {{"Mas_Stock", "SELECT * FROM Mas_Stock"},
                  {"MAS_PURCHASE_AMOUNT", "SELECT * From MAS_PURCHASE_AMOUNT"},
                  {"MAS_STOCK_CS", "SELECT * From MAS_STOCK_CS"},
                  {"MAS_STOCK_HM", "SELECT * From MAS_STOCK_HM"},
                  {"MAS_STOCK_PURC_AMT", "SELECT * From MAS_STOCK_PURC_AMT"},
                  {"MAS_STOCK_WEIGHT", "SELECT * From MAS_STOCK_WEIGHT"},
                  {"MAS_STOCK_BARCODE", "SELECT * From MAS_STOCK_BARCODE"},
                  {"MAS_STOCK_PRICE", "SELECT * From MAS_STOCK_PRICE"}}},
        PlanCase{"ReorderDifference",
                 "ORDERX",
                 "C",
                 {},
                 {{"MAS_STOCK_REORD", "SELECT * FROM MAS_STOCK_REORD Where M_Date_Update >= '03/01/2014' and "
                                      "M_Date_Update <= '03/06/2014'"}}},
        PlanCase{
            "CustomerDifference",
            "CUSTOM",
            "C",
            {},
            {{"MAS_CUSTOMER",
              "SELECT * FROM MAS_CUSTOMER Where M_Update >= '03/01/2014' and M_Update <= '03/06/2014'"}}},
        PlanCase{"SupplierAll", "SUPPLI", "A", {}, {{"MAS_SUPPLIER", "SELECT * FROM MAS_SUPPLIER"}}},
        PlanCase{"SalesDiscountAnyMode",
                 "SALEDC",
                 "C",
                 {},
                 {{"MAS_SALESDISC", "SELECT * FROM Mas_SalesDisc Where M_Date_End>='02/03/2014'"},
                  {"MAS_SALESDISC_GROUP", "Select * From MAS_SALESDISC_GROUP Where M_SalesDisc in (Select "
                                          "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='02/03/2014')"},
                  {"MAS_SALESDISC_ITEM", "Select * From MAS_SALESDISC_ITEM Where M_SalesDisc in (Select "
                                         "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='02/03/2014')"},
                  {"MAS_SALESDISC_PRICELEVEL", "Select * From MAS_SALESDISC_PRICELEVEL Where M_SalesDisc in "
                                               "(Select M_SalesDisc From Mas_SalesDisc Where "
                                               "M_Date_End>='02/03/2014')"},
                  {"MAS_SALESDISC_STORE", "Select * From MAS_SALESDISC_STORE Where M_SalesDisc in (Select "
                                          "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='02/03/2014')"}}},
        PlanCase{"SalesDiscountAcrossYearEnd",
                 "SALEDC",
                 "A",
                 [](SendOutContext& c) {
                     c.dateFrom = QDate(2000, 1, 1); // not used
                     // The cutoff is 30 days before Date To. Here 2014-01-10 gives '12/11/2013',
                     // in the previous year, just as the default context gives '02/03/2014' in
                     // SalesDiscountAnyMode.
                     c.dateTo = QDate(2014, 1, 10);
                 },
                 {{"MAS_SALESDISC", "SELECT * FROM Mas_SalesDisc Where M_Date_End>='12/11/2013'"},
                  {"MAS_SALESDISC_GROUP", "Select * From MAS_SALESDISC_GROUP Where M_SalesDisc in (Select "
                                          "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='12/11/2013')"},
                  {"MAS_SALESDISC_ITEM", "Select * From MAS_SALESDISC_ITEM Where M_SalesDisc in (Select "
                                         "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='12/11/2013')"},
                  {"MAS_SALESDISC_PRICELEVEL", "Select * From MAS_SALESDISC_PRICELEVEL Where M_SalesDisc in "
                                               "(Select M_SalesDisc From Mas_SalesDisc Where "
                                               "M_Date_End>='12/11/2013')"},
                  {"MAS_SALESDISC_STORE", "Select * From MAS_SALESDISC_STORE Where M_SalesDisc in (Select "
                                          "M_SalesDisc From Mas_SalesDisc Where M_Date_End>='12/11/2013')"}}},
        PlanCase{
            "PromotionDifference",
            "PROMOX",
            "C",
            {},
            {{"MAS_PROMOTION",
              "SELECT * From MAS_PROMOTION Where M_UPDATE >= '03/01/2014' and M_UPDATE <= '03/06/2014'"},
             {"MAS_PROMOTION_GROUP", "SELECT * From MAS_PROMOTION_GROUP Where M_UPDATE >= '03/01/2014' and "
                                     "M_UPDATE <= '03/06/2014'"},
             {"MAS_PROMOTION_ITEM",
              "SELECT * From MAS_PROMOTION_ITEM Where M_UPDATE >= '03/01/2014' and M_UPDATE <= '03/06/2014'"},
             {"MAS_PROMOTION_QTY_PRICE", "SELECT * From MAS_PROMOTION_QTY_PRICE Where M_UPDATE >= "
                                         "'03/01/2014' and M_UPDATE <= '03/06/2014'"},
             {"MAS_PROMOTION_STORE", "SELECT * From MAS_PROMOTION_STORE Where M_UPDATE >= '03/01/2014' and "
                                     "M_UPDATE <= '03/06/2014'"}}},
        PlanCase{"PromotionAll",
                 "PROMOX",
                 "a",
                 {},
                 {{"MAS_PROMOTION", "SELECT * From MAS_PROMOTION"},
                  {"MAS_PROMOTION_GROUP", "SELECT * From MAS_PROMOTION_GROUP"},
                  {"MAS_PROMOTION_ITEM", "SELECT * From MAS_PROMOTION_ITEM"},
                  {"MAS_PROMOTION_QTY_PRICE", "SELECT * From MAS_PROMOTION_QTY_PRICE"},
                  {"MAS_PROMOTION_STORE", "SELECT * From MAS_PROMOTION_STORE"}}},
        PlanCase{"CopyFromKeepsSystemJobs",
                 "REGION",
                 "A",
                 [](SendOutContext& c) { c.station.copyFrom = s("S002"); },
                 {{"MAS_REGION", "SELECT * From MAS_REGION"}}}),
    PlanCaseName);

// Jobs whose routine's condition does not hold: no step at all, and the reason.
struct SkipCase
{
    // Becomes the generated test name, so each one must be unique and usable as a gtest name.
    const char* name;
    const char* job;
    const char* mode;
    // Optional: an empty function leaves the context exactly as JobContext built it.
    std::function<void(SendOutContext&)> setup;
    // The one reason the plan must report for this job.
    SendOutSkip reason;
};

class SystemAppSkipTest : public ::testing::TestWithParam<SkipCase>
{
};

TEST_P(SystemAppSkipTest, sendsNothingAndSaysWhy)
{
    const SkipCase& c = GetParam();
    SendOutContext context = JobContext(c.job, c.mode);
    // Setup is optional, so the cases written with {} run on the default context.
    if (c.setup)
        c.setup(context);
    const SendOutPlan plan = PlanSendOutJob(context);
    EXPECT_EQ(plan.skip, c.reason);
    // A skipped job must leave no step behind, not even a record step.
    EXPECT_TRUE(plan.steps.isEmpty());
}

const auto remote = [](SendOutContext& c) { AtRemoteStore(c); };
// Removes both the table's rows and this job's row. The reason reported is DateUpdateEmpty, even
// in mode A.
const auto noDateUpdateRows = [](SendOutContext& c) {
    c.lookups.dateUpdateHasRows = false;
    c.lookups.jobDateUpdate.reset();
};
const auto noJobDate = [](SendOutContext& c) { c.lookups.jobDateUpdate.reset(); };
const auto changedBeforeFrom = [](SendOutContext& c) {
    c.lookups.jobDateUpdate = QDateTime(QDate(2014, 2, 28), QTime(23, 59));
};
// A station copying from S002 skips the application jobs with CopyFrom, yet the region job still
// sends (CopyFromKeepsSystemJobs).
const auto copyFrom = [](SendOutContext& c) { c.station.copyFrom = s("S002"); };

// Remote stores skip most groups with NotMainStore. The time log never skips for being remote; it
// skips only at a main store flagged as information center. A SELPRC job in mode "-" and
// application file number 6 both leave the job with no routine.
INSTANTIATE_TEST_SUITE_P(
    Conditions, SystemAppSkipTest,
    ::testing::Values(
        SkipCase{"RegionAtRemote", "REGION", "A", remote, SendOutSkip::NotMainStore},
        SkipCase{"RegionDateUpdateEmpty", "REGION", "A", noDateUpdateRows, SendOutSkip::DateUpdateEmpty},
        SkipCase{"RegionIfChangeNoRow", "REGION", "I", noJobDate, SendOutSkip::NoDateUpdateRow},
        SkipCase{"RegionChangedInRange", "REGION", "I", {}, SendOutSkip::NotChanged},
        SkipCase{"RegionChangedOnDateTo", "REGION", "i",
                 [](SendOutContext& c) { c.lookups.jobDateUpdate = QDateTime(QDate(2014, 3, 5), QTime(23, 59)); },
                 SendOutSkip::NotChanged},
        SkipCase{"EmployeeAtRemote", "EMPLOY", "C", remote, SendOutSkip::NotMainStore},
        SkipCase{"EmployeeDateUpdateEmpty", "EMPLOY", "A", noDateUpdateRows, SendOutSkip::DateUpdateEmpty},
        SkipCase{"TimeLogAtInformationCenter", "TMSLOG", "C",
                 [](SendOutContext& c) { c.installation.informationCenter = true; },
                 SendOutSkip::InformationCenter},
        SkipCase{"BrandAtRemote", "BRANDX", "A", remote, SendOutSkip::NotMainStore},
        SkipCase{"BrandAllWithoutRow", "BRANDX", "A", noJobDate, SendOutSkip::NoDateUpdateRow},
        SkipCase{"BrandIfChangeOld", "BRANDX", "I", changedBeforeFrom, SendOutSkip::NotChanged},
        SkipCase{"MeasurementDateUpdateEmpty", "MEASUR", "A", noDateUpdateRows, SendOutSkip::DateUpdateEmpty},
        SkipCase{"MeasurementIfChangeNoRow", "MEASUR", "I", noJobDate, SendOutSkip::NoDateUpdateRow},
        SkipCase{"MeasurementIfChangeOld", "MSMLNK", "I", changedBeforeFrom, SendOutSkip::NotChanged},
        SkipCase{"StockAtRemote", "STOCKX", "C", remote, SendOutSkip::NotMainStore},
        SkipCase{"SalesDiscountAtRemote", "SALEDC", "C", remote, SendOutSkip::NotMainStore},
        SkipCase{"PromotionAtRemote", "PROMOX", "A", remote, SendOutSkip::NotMainStore},
        SkipCase{"TerminalClassCopyFrom", "TERMCL", "A", copyFrom, SendOutSkip::CopyFrom},
        SkipCase{"MeasurementCopyFrom", "MEASUR", "A", copyFrom, SendOutSkip::CopyFrom},
        SkipCase{"StockCopyFrom", "STOCKX", "C", copyFrom, SendOutSkip::CopyFrom},
        SkipCase{"SalesDiscountCopyFrom", "SALEDC", "C", copyFrom, SendOutSkip::CopyFrom},
        SkipCase{"PromotionCopyFrom", "PROMOX", "C", copyFrom, SendOutSkip::CopyFrom},
        SkipCase{"SelectedPriceLevelRow", "SELPRC", "-", {}, SendOutSkip::NoRoutine},
        SkipCase{"ApplicationSix", "BRANDX", "A", [](SendOutContext& c) { c.job.fileNumber = 6; },
                 SendOutSkip::NoRoutine}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The stock item's prices follow the station's price level digit.
struct PriceCase
{
    const char* name;
    // The station status string. Its second character picks the price-level filter.
    const char* status;
    const char* mode;
    const char* selected; // SELPRC P_TABLE
    const char* where;    // after "SELECT * From MAS_STOCK_PRICE"
    // The copy step's message. For the selected-list digit it adds a dash and the quoted list.
    const char* message;
};

class StockPriceFilterTest : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(StockPriceFilterTest, filtersByTheStationsDigit)
{
    const PriceCase& c = GetParam();
    SendOutContext context = JobContext("STOCKX", c.mode);
    SetStationStatus(context, c.status);
    context.station.selectedPriceLevels = s(c.selected);
    // Keeps only the copy steps. MAS_STOCK_PRICE is the last of them in every stock plan, which is
    // why copies.last() is taken.
    const QList<CopyStep> copies = PlanSendOutJob(context).copySteps();
    ASSERT_FALSE(copies.isEmpty());
    const CopyStep& price = copies.last();
    EXPECT_EQ(price.table, s("MAS_STOCK_PRICE"));
    EXPECT_EQ(price.sql, s("SELECT * From MAS_STOCK_PRICE") + s(c.where));
    EXPECT_EQ(price.message, s(c.message));
    // The copied() description joins the routine title, the passed number in parentheses and the
    // table name.
    EXPECT_EQ(price.copied(7).description, s("Stock Maintenance (7) MAS_STOCK_PRICE"));
}

// Same text as Changed, but as a macro, so adjacent string literals can absorb it at compile time
// into the const char* fields of PriceCase.
#define CHANGED_ITEMS                                                                                        \
    "M_PluLinkID In (SELECT M_PluLinkID From Mas_Stock Where M_Update >= '03/01/2014' and M_Update <= "      \
    "'03/06/2014')"

// In this context, digit 0 filters to the station's default level EM, 1 to the main store's NORM,
// 2 to both, 3 to every level, and 4 to the station's selected list. Digit 9, a short status and a
// non-digit add no level filter. Mode C adds the changed-items condition, bracketing an OR pair
// first so the "and" covers both. The selected list always starts with 'ERR', splits on commas,
// drops empty items, keeps spaces inside an item and doubles quotes: "NORM, EM,,DEAL" gives
// ('ERR','NORM',' EM','DEAL').
INSTANTIATE_TEST_SUITE_P(
    Digits, StockPriceFilterTest,
    ::testing::Values(
        PriceCase{"OwnDifference", "00", "C", "", " Where M_LEVEL = 'EM' and " CHANGED_ITEMS,
                  "MAS_STOCK_PRICE"},
        PriceCase{"OwnAll", "00", "A", "", " Where M_LEVEL = 'EM'", "MAS_STOCK_PRICE"},
        PriceCase{"MainDifference", "01", "C", "", " Where M_LEVEL = 'NORM' and " CHANGED_ITEMS,
                  "MAS_STOCK_PRICE"},
        PriceCase{"MainAll", "11", "A", "", " Where M_LEVEL = 'NORM'", "MAS_STOCK_PRICE"},
        PriceCase{"BothDifference", "02", "C", "",
                  " Where (M_LEVEL = 'NORM' or M_LEVEL = 'EM') and " CHANGED_ITEMS, "MAS_STOCK_PRICE"},
        PriceCase{"BothAll", "02", "A", "", " Where M_LEVEL = 'NORM' or M_LEVEL = 'EM'", "MAS_STOCK_PRICE"},
        PriceCase{"AllLevelsDifference", "03", "C", "", " Where " CHANGED_ITEMS, "MAS_STOCK_PRICE"},
        PriceCase{"AllLevelsAll", "03", "A", "", "", "MAS_STOCK_PRICE"},
        PriceCase{"SelectedDifference", "04", "C", "NORM, EM,,DEAL",
                  " Where M_LEVEL in ('ERR','NORM',' EM','DEAL') and " CHANGED_ITEMS,
                  "MAS_STOCK_PRICE-'ERR','NORM',' EM','DEAL'"},
        PriceCase{"SelectedAll", "04", "A", "NORM", " Where M_LEVEL in ('ERR','NORM')",
                  "MAS_STOCK_PRICE-'ERR','NORM'"},
        PriceCase{"SelectedQuoted", "04", "A", "O'X", " Where M_LEVEL in ('ERR','O''X')",
                  "MAS_STOCK_PRICE-'ERR','O''X'"},
        PriceCase{"SelectedWithoutList", "04", "A", "", " Where M_LEVEL in ('ERR')", "MAS_STOCK_PRICE-'ERR'"},
        PriceCase{"NotSetDigit", "99", "C", "NORM", " Where " CHANGED_ITEMS, "MAS_STOCK_PRICE"},
        PriceCase{"ShortStatus", "0", "A", "", "", "MAS_STOCK_PRICE"},
        PriceCase{"OtherCharacter", "0x", "A", "", "", "MAS_STOCK_PRICE"}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(StockPriceFilterTest, missingDefaultPriceComparesWithErrorAndIsReported)
{
    SendOutContext context = JobContext("STOCKX", "A");
    SetStationStatus(context, "02");
    // With digit 2 and no main-store default, the main slot compares with 'ERROR' instead of NORM.
    context.lookups.mainDefaultPrice.reset();
    // The station's level takes the EM slot, with its apostrophe doubled in the SQL.
    context.lookups.stationDefaultPrice = s("O'N");
    const SendOutPlan plan = PlanSendOutJob(context);
    ASSERT_GE(plan.steps.size(), 2);
    // The warning sits second to last, directly before the price copy. Its first field is true and
    // its message names the store HQ.
    const auto* warning = std::get_if<RecordStep>(&plan.steps.at(plan.steps.size() - 2));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->record, (SendOutRecord{true, s("Stock Maintenance MAS_STOCK_PRICE"),
                                              s("[ProcessOut_APP_Plu]No default price level for store HQ")}));
    const auto* price = std::get_if<CopyStep>(&plan.steps.last());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->sql, s("SELECT * From MAS_STOCK_PRICE Where M_LEVEL = 'ERROR' or M_LEVEL = 'O''N'"));
}

TEST(StockPriceFilterTest, selectedLevelWithoutListIsReported)
{
    SendOutContext context = JobContext("STOCKX", "C");
    SetStationStatus(context, "04");
    // A list of only spaces and commas counts as no list at all.
    context.station.selectedPriceLevels = s(" , ");
    const SendOutPlan plan = PlanSendOutJob(context);
    int errors = 0;
    // Counts record steps across the whole plan, so the station S001 must be reported exactly once
    // and nothing else may be reported.
    for (const SendOutStep& step : plan.steps) {
        if (const auto* record = std::get_if<RecordStep>(&step)) {
            ++errors;
            EXPECT_EQ(record->record.message,
                      s("[ProcessOut_APP_Plu]No selected price level for station S001"));
        }
    }
    EXPECT_EQ(errors, 1);
}

TEST(StockPriceFilterTest, knownPriceLevelsWriteNoExtraRecord)
{
    // Digits with a fixed filter, and 9, plan no record step anywhere. This also shows that the
    // promotion fix at the head of a stock plan is not a record step.
    for (const char* status : {"00", "01", "02", "03", "99"}) {
        SendOutContext context = JobContext("STOCKX", "C");
        SetStationStatus(context, status);
        const SendOutPlan plan = PlanSendOutJob(context);
        for (const SendOutStep& step : plan.steps)
            EXPECT_FALSE(std::holds_alternative<RecordStep>(step)) << status;
    }
}

TEST(FixPromoIsNullTest, runsUnguardedOnTheApplicationDatabaseBeforeTheItems)
{
    // Each of these jobs in mode C must begin with four updates that turn null promotion type and
    // code into empty strings in MAS_STOCK and MAS_STOCK_PRICE. They run on the application
    // database, and a copy step follows directly.
    for (const char* code : {"STOCKX", "ORDERX", "CUSTOM", "SUPPLI"}) {
        const SendOutPlan plan = PlanSendOutJob(JobContext(code, "C"));
        ASSERT_GE(plan.steps.size(), 2) << code;
        const auto* fix = std::get_if<UnguardedStatementsStep>(&plan.steps.first());
        ASSERT_NE(fix, nullptr) << code;
        EXPECT_EQ(fix->database, PosDatabase::Application);
        EXPECT_EQ(fix->statements,
                  (QStringList{s("UPDATE MAS_STOCK SET M_PROMTYPE='' WHERE M_PROMTYPE is null"),
                               s("UPDATE MAS_STOCK SET M_PROMCODE='' WHERE M_PROMCODE is null"),
                               s("UPDATE MAS_STOCK_PRICE SET M_PROMTYPE='' WHERE M_PROMTYPE is null"),
                               s("UPDATE MAS_STOCK_PRICE SET M_PROMCODE='' WHERE M_PROMCODE is null")}));
        // The done record's first field is false, unlike the true of the price warnings above.
        EXPECT_EQ(fix->done,
                  (SendOutRecord{false, s("*** Fix_PromoIsNull ***"), s("MAS_STOCK AND MAS_STOCK_PRICE")}));
        EXPECT_TRUE(std::holds_alternative<CopyStep>(plan.steps.at(1))) << code;
    }
}

TEST(SystemAppPlanDatabasesTest, systemJobsFillTheZeroSystemDatabaseAndApplicationJobsTheApplicationOne)
{
    // System jobs read and write the System database for every copy they plan.
    for (const char* code : {"REGION", "EMPLOY", "TMSLOG"}) {
        for (const CopyStep& step : PlanSendOutJob(JobContext(code, "A")).copySteps()) {
            EXPECT_EQ(step.source, PosDatabase::System) << code;
            EXPECT_EQ(step.target, PosDatabase::System) << code;
        }
    }
    // Each application job must plan at least one copy, and every copy reads and writes the
    // Application database.
    for (const char* code : {"USERXX", "MEASUR", "STOCKX", "SALEDC", "PROMOX"}) {
        const QList<CopyStep> copies = PlanSendOutJob(JobContext(code, "A")).copySteps();
        EXPECT_FALSE(copies.isEmpty()) << code;
        for (const CopyStep& step : copies) {
            EXPECT_EQ(step.source, PosDatabase::Application) << code;
            EXPECT_EQ(step.target, PosDatabase::Application) << code;
        }
    }
}

} // namespace
