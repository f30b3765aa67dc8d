/*
 * Checks the SQL that the planner builds for the sales, audit roll, activities and customer log
 * routines, and also the setup-file and station-table plans. Each PlanCase runs one job in one
 * mode with an optional setup, then compares the planned tables and SELECT statements in order. In
 * mode C the statements add a close-date range taken from the context dates; in mode A they filter
 * by store only. The remaining tests pin which databases the copies use, what their records
 * report, and when a routine is skipped with no steps.
 */
#include "sendout/SendOutContext.h"
#include "sendout/SendOutPlanner.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Switches on every key that SalesTableKeys returns; the sales routine copies only switched-on
// tables. These helpers change the context passed in and are reused by the plain tests below.
const auto allSalesTablesOn = [](SendOutContext& c) { c.switches.salesTablesOn = SalesTableKeys(); };

// The remote store K01 sends its own sales to HQ.
const auto remoteWithTables = [](SendOutContext& c) {
    AtRemoteStore(c);
    allSalesTablesOn(c);
};

// The main store HQ sends the other stores' sales to its information-center station.
const auto informationCenterWithTables = [](SendOutContext& c) {
    // Unlike remoteWithTables, the sending store stays HQ and only the target station's status
    // changes.
    SetStationStatus(c, "30000000000000000000");
    allSalesTablesOn(c);
};

class SalesPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(SalesPlanTest, copiesTheTablesWithTheirSql)
{
    // The comparison covers both the order of the tables and the exact SQL text.
    const SendOutPlan plan = PlanOf(GetParam());
    EXPECT_TRUE(plan.sends());
    EXPECT_EQ(TablesAndSql(plan), Expected(GetParam().expected));
}

// Mode C bounds each table's own close-date column from the lower date to one day after dateTo;
// mode A keeps only the store filter, and CUSLOG has no store filter at all. At the
// information-center station the filter is on HQ rather than on a sending store. With no
// switched-on table and no job table, the plan still counts as sending but copies nothing. A
// lower-case job table keeps its case in the statement, and without a remote setup the audit roll
// filters on HQ.
INSTANTIATE_TEST_SUITE_P(
    Routines, SalesPlanTest,
    ::testing::Values(
        PlanCase{
            "RemoteSalesDifference",
            "SLSTRN",
            "C",
            remoteWithTables,
            {{"POS_SALES", "SELECT * From POS_SALES WHERE Sales_STORE='K01' And Sales_CloseDate >= "
                           "'03/01/2014' and Sales_CloseDate <= '03/06/2014'"},
             {"POS_SALESDTL", "SELECT * From POS_SALESDTL WHERE Sdtl_STORE='K01' And Sdtl_CloseDate >= "
                              "'03/01/2014' and Sdtl_CloseDate <= '03/06/2014'"},
             {"POS_PAYMENT", "SELECT * From POS_PAYMENT WHERE Pymt_STORE='K01' And Pymt_CloseDate >= "
                             "'03/01/2014' and Pymt_CloseDate <= '03/06/2014'"},
             {"POS_CLOSEINFO", "SELECT * From POS_CLOSEINFO WHERE Ci_STORE='K01' And Ci_CloseDate >= "
                               "'03/01/2014' and Ci_CloseDate <= '03/06/2014'"},
             {"POS_PAYSUMM", "SELECT * From POS_PAYSUMM WHERE Pysumm_STORE='K01' And Pysumm_CloseDate >= "
                             "'03/01/2014' and Pysumm_CloseDate <= '03/06/2014'"},
             {"POS_TRANSVOID", "SELECT * From POS_TRANSVOID WHERE Tv_STORE='K01' And Tv_CloseDate >= "
                               "'03/01/2014' and Tv_CloseDate <= '03/06/2014'"},
             {"POS_SUBDTL", "SELECT * From POS_SUBDTL WHERE SD_STORE='K01' And Sd_CloseDate >= '03/01/2014' "
                            "and Sd_CloseDate <= '03/06/2014'"}}},
        PlanCase{"InformationCenterStationAll",
                 "SLSTRN",
                 "A",
                 informationCenterWithTables,
                 {{"POS_SALES", "SELECT * From POS_SALES WHERE Sales_STORE<>'HQ'"},
                  {"POS_SALESDTL", "SELECT * From POS_SALESDTL WHERE Sdtl_STORE='HQ'"},
                  {"POS_PAYMENT", "SELECT * From POS_PAYMENT WHERE Pymt_STORE<>'HQ'"},
                  {"POS_CLOSEINFO", "SELECT * From POS_CLOSEINFO WHERE Ci_STORE<>'HQ'"},
                  {"POS_PAYSUMM", "SELECT * From POS_PAYSUMM WHERE Pysumm_STORE<>'HQ'"},
                  {"POS_TRANSVOID", "SELECT * From POS_TRANSVOID WHERE Tv_STORE<>'HQ'"},
                  {"POS_SUBDTL", "SELECT * From POS_SUBDTL WHERE SD_STORE<>'HQ'"}}},
        PlanCase{"OnlySwitchedOnTables",
                 "SLSTRN",
                 "A",
                 [](SendOutContext& c) {
                     // Only the two switched-on tables are planned, both filtered on the remote
                     // store K01.
                     AtRemoteStore(c);
                     c.switches.salesTablesOn = {s("POS_PAYMENT"), s("POS_SUBDTL")};
                 },
                 {{"POS_PAYMENT", "SELECT * From POS_PAYMENT WHERE Pymt_STORE='K01'"},
                  {"POS_SUBDTL", "SELECT * From POS_SUBDTL WHERE SD_STORE='K01'"}}},
        PlanCase{"JobTableFirst",
                 "SLSTRN",
                 "A",
                 [](SendOutContext& c) {
                     // A non-empty job table takes the place of the switched-on list: only
                     // POS_SALES_2014 is copied, and it still uses the Sales_ column prefix.
                     AtRemoteStore(c);
                     c.job.table = s("POS_SALES_2014");
                     c.switches.salesTablesOn = {s("POS_SALES")};
                 },
                 {{"POS_SALES_2014", "SELECT * From POS_SALES_2014 WHERE Sales_STORE='K01'"}}},
        PlanCase{"NoSwitchNoTable", "SLSTRN", "C", [](SendOutContext& c) { AtRemoteStore(c); }, {}},
        PlanCase{"SalesPriorMonth",
                 "SLSTRN",
                 "C",
                 [](SendOutContext& c) {
                     // alwaysPriorMonthOut moves only the lower bound, to the first day of the
                     // month before dateFrom and without zero padding, here 2/1/2014; the upper
                     // bound stays 03/06/2014.
                     AtRemoteStore(c);
                     c.switches.salesTablesOn = {s("POS_SALES")};
                     c.switches.alwaysPriorMonthOut = true;
                 },
                 {{"POS_SALES", "SELECT * From POS_SALES WHERE Sales_STORE='K01' And Sales_CloseDate >= "
                                "'2/1/2014' and Sales_CloseDate <= '03/06/2014'"}}},
        PlanCase{"AuditRollDifference",
                 "AUDROL",
                 "C",
                 [](SendOutContext& c) { AtRemoteStore(c); },
                 {{"CTRAUDIT",
                   "SELECT * From CTRAUDIT WHERE AUD_Store='K01' And AUD_CLOSEDATE >= '03/01/2014' and "
                   "AUD_CLOSEDATE <= '03/06/2014'"}}},
        PlanCase{"AuditRollAll",
                 "AUDROL",
                 "A",
                 [](SendOutContext& c) { AtRemoteStore(c); },
                 {{"CTRAUDIT", "SELECT * From CTRAUDIT WHERE AUD_Store='K01'"}}},
        PlanCase{
            "AuditRollPriorMonthFromJanuary",
            "AUDROL",
            "C",
            [](SendOutContext& c) {
                // Across the year: a dateFrom of 10 January 2014 gives a lower bound of 12/1/2013,
                // and a dateTo of 15 January gives an upper bound one day later, 01/16/2014.
                AtRemoteStore(c);
                c.switches.alwaysPriorMonthOut = true;
                c.dateFrom = QDate(2014, 1, 10);
                c.dateTo = QDate(2014, 1, 15);
            },
            {{"CTRAUDIT", "SELECT * From CTRAUDIT WHERE AUD_Store='K01' And AUD_CLOSEDATE >= '12/1/2013' and "
                          "AUD_CLOSEDATE <= '01/16/2014'"}}},
        PlanCase{"AuditRollLowerCaseTable",
                 "AUDROL",
                 "A",
                 [](SendOutContext& c) { c.job.table = s("CtrAudit"); },
                 {{"CtrAudit", "SELECT * From CtrAudit WHERE AUD_Store='HQ'"}}},
        PlanCase{"ActivitiesDifference",
                 "ACTLOG",
                 "C",
                 {},
                 {{"POS_ACTIVITIES", "SELECT * From POS_ACTIVITIES WHERE OR_Store='HQ' And OR_DATE >= "
                                     "'03/01/2014' and OR_DATE <= '03/06/2014'"}}},
        PlanCase{
            "CustomerLogDifference",
            "CUSLOG",
            "C",
            [](SendOutContext& c) { c.switches.alwaysPriorMonthOut = true; }, // not for this routine
            {{"SAL_CUSTOMER_LOG", "SELECT * From SAL_CUSTOMER_LOG Where CB_CLOSEDATE >= '03/01/2014' and "
                                  "CB_CLOSEDATE <= '03/06/2014'"}}},
        PlanCase{"CustomerLogAll",
                 "CUSLOG",
                 "A",
                 [](SendOutContext& c) { AtRemoteStore(c); },
                 {{"SAL_CUSTOMER_LOG", "SELECT * From SAL_CUSTOMER_LOG"}}}),
    PlanCaseName);

TEST(SalesPlanDatabasesTest, salesAndCustomerLogUseTheStockDatabasesAndHistoryTheHistoryOnes)
{
    // Sales and customer log copy from and to Stock; audit roll and activities copy from and to
    // History.
    const std::pair<const char*, PosDatabase> cases[] = {{"SLSTRN", PosDatabase::Stock},
                                                         {"CUSLOG", PosDatabase::Stock},
                                                         {"AUDROL", PosDatabase::History},
                                                         {"ACTLOG", PosDatabase::History}};
    for (const auto& [job, database] : cases) {
        SendOutContext context = JobContext(job, "A");
        // Gives SLSTRN a remote store and switched-on tables, so its copy list is not empty.
        remoteWithTables(context);
        const QList<CopyStep> copies = PlanSendOutJob(context).copySteps();
        // Guards the inner loop, which would pass without checking anything on an empty list.
        EXPECT_FALSE(copies.isEmpty()) << job;
        for (const CopyStep& step : copies) {
            EXPECT_EQ(step.source, database) << job;
            EXPECT_EQ(step.target, database) << job;
        }
    }
}

TEST(SalesRecordTest, firstFiveTablesReportTheirSqlAndTheLastTwoTheirName)
{
    SendOutContext context = JobContext("SLSTRN", "A");
    remoteWithTables(context);
    const QList<CopyStep> copies = PlanSendOutJob(context).copySteps();
    ASSERT_EQ(copies.size(), 7);
    for (int index = 0; index < 7; ++index) {
        // copied(4) puts the row count in the description; tables 0 to 4 report their SQL, while
        // the last two, POS_TRANSVOID and POS_SUBDTL, report their table name.
        const SendOutRecord record = copies.at(index).copied(4);
        EXPECT_EQ(record.description, s("Sales Transaction (4)"));
        EXPECT_EQ(record.message, index < 5 ? copies.at(index).sql : copies.at(index).table);
        // Query and target failures both carry the routine label followed by the error text, for
        // every table.
        EXPECT_EQ(copies.at(index).queryFailed(s("x")).message, s("[ProcessOut_POS_SALES]x"));
        EXPECT_EQ(copies.at(index).targetFailed(s("x")).message, s("[ProcessOut_POS_SALES]x"));
    }
}

TEST(SalesSkipTest, routinesOutsideTheirInstallationSendNothing)
{
    struct Case
    {
        const char* name;
        const char* job;
        std::function<void(SendOutContext&)> setup;
        SendOutSkip reason;
    };
    // The default context is the main store HQ, so allSalesTablesOn alone targets a station that
    // does not receive sales. A remote store is refused too when it is also an information center.
    const Case cases[] = {
        {"main store to a remote station", "SLSTRN", allSalesTablesOn, SendOutSkip::NotSalesStation},
        {"remote store that is an information center", "SLSTRN",
         [](SendOutContext& c) {
             remoteWithTables(c);
             c.installation.informationCenter = true;
         },
         SendOutSkip::NotSalesStation},
        {"audit roll at an information center", "AUDROL",
         [](SendOutContext& c) { c.installation.informationCenter = true; }, SendOutSkip::InformationCenter},
        {"activities at an information center", "ACTLOG",
         [](SendOutContext& c) { c.installation.informationCenter = true; }, SendOutSkip::InformationCenter},
        {"customer log at an information center", "CUSLOG",
         [](SendOutContext& c) { c.installation.informationCenter = true; }, SendOutSkip::InformationCenter},
        {"setup file at a remote store", "SETUPX", [](SendOutContext& c) { AtRemoteStore(c); },
         SendOutSkip::NotMainStore},
    };
    for (const Case& c : cases) {
        SendOutContext context = JobContext(c.job, "A");
        c.setup(context);
        const SendOutPlan plan = PlanSendOutJob(context);
        EXPECT_EQ(plan.skip, c.reason) << c.name;
        // Unlike the unsafe-name refusals, these skips plan no record step at all.
        EXPECT_TRUE(plan.steps.isEmpty()) << c.name;
    }
}

TEST(SalesSkipTest, historyRunsAtARemoteStoreThatIsAnInformationCenter)
{
    // The InformationCenter skip for audit roll happens only at the main store; at a remote store
    // the routine still runs with a K01 filter.
    SendOutContext context = JobContext("AUDROL", "A");
    AtRemoteStore(context);
    context.installation.informationCenter = true;
    EXPECT_EQ(TablesAndSql(PlanSendOutJob(context)),
              Expected({{"CTRAUDIT", "SELECT * From CTRAUDIT WHERE AUD_Store='K01'"}}));
}

TEST(HistoryPlanTest, aTableWithoutHistoryQuerySendsNothingAndIsReported)
{
    SendOutContext context = JobContext("AUDROL", "C");
    context.job.table = s("POS_SALES");
    // POS_SALES has no history query for AUDROL, so the plan holds one error record naming the
    // table, with the routine label, and no copy step.
    const SendOutPlan plan = PlanSendOutJob(context);
    EXPECT_EQ(plan.skip, SendOutSkip::UnknownHistoryTable);
    ASSERT_EQ(plan.steps.size(), 1);
    EXPECT_EQ(std::get<RecordStep>(plan.steps.first()).record,
              (SendOutRecord{true, s("Electronic Audit Roll"),
                             s("[ProcessOut_HIS_31]No history query for table POS_SALES")}));
}

TEST(SetupFilePlanTest, theMainStoreCopiesTheNamedFile)
{
    // For each setup-file job, the main store plans one SetupFileStep that uses the job table as
    // the file name, whatever the mode.
    for (const char* job : {"SETUPX", "BARCOD", "SCALEX"}) {
        for (const char* mode : {"A", "C", "-"}) {
            const SendOutContext context = JobContext(job, mode);
            const SendOutPlan plan = PlanSendOutJob(context);
            ASSERT_EQ(plan.steps.size(), 1);
            const SetupFileStep& step = std::get<SetupFileStep>(plan.steps.first());
            EXPECT_EQ(step.fileName, context.job.table);
            // copied takes the destination path and returns a record that is not flagged as an
            // error, with that path as its message.
            EXPECT_EQ(step.copied(s("/p/Out/S001/Process/") + context.job.table),
                      (SendOutRecord{false, s("Copying file ") + context.job.table,
                                     s("/p/Out/S001/Process/") + context.job.table}));
        }
    }
}

TEST(StationTablesPlanTest, sendsTheThreeTablesWholeWithTheirOwnRecordForms)
{
    // The three station tables are copied whole, without a store or date filter.
    const SendOutPlan plan = PlanStationTables(s("S001"), true);
    EXPECT_EQ(plan.store, s("S001"));
    EXPECT_EQ(TablesAndSql(plan), Expected({{"POL_STATION", "SELECT * From POL_STATION"},
                                            {"POL_STATION_ADD", "SELECT * From POL_STATION_ADD"},
                                            {"POL_STATION_JOB", "SELECT * From POL_STATION_JOB"}}));
    // The third step is POL_STATION_JOB. A copy record names the table with the row count and has
    // an empty message. Query failures show the SQL and target failures show TABLE.Open(). Every
    // error carries the SendOutStp9 label.
    const CopyStep step = plan.copySteps().at(2);
    EXPECT_EQ(step.source, PosDatabase::Stock);
    EXPECT_EQ(step.target, PosDatabase::Stock);
    EXPECT_EQ(step.copied(4), (SendOutRecord{false, s("POL_STATION_JOB (4)"), QString()}));
    EXPECT_EQ(step.queryFailed(s("e")),
              (SendOutRecord{true, s("SELECT * From POL_STATION_JOB"), s("[SendOutStp9]e")}));
    EXPECT_EQ(step.targetFailed(s("e")),
              (SendOutRecord{true, s("POL_STATION_JOB.Open()"), s("[SendOutStp9]e")}));
    EXPECT_EQ(step.copyFailed(4, s("e")),
              (SendOutRecord{true, s("POL_STATION_JOB (4)"), s("[SendOutStp9]e")}));
}

TEST(StationTablesPlanTest, aStationWithoutJobRowsGetsNone)
{
    // With false for the second argument, nothing is planned and the skip is NoJobRows.
    const SendOutPlan plan = PlanStationTables(s("S001"), false);
    EXPECT_EQ(plan.skip, SendOutSkip::NoJobRows);
    EXPECT_TRUE(plan.steps.isEmpty());
}

} // namespace
