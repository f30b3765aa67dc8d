/*
 * Checks the stock part of the send-out planner by building plans with PlanSendOutJob and
 * comparing them with expected SQL. Each PlanCase starts from JobContext, which is BaseContext (HQ
 * sending to S001 for 1 to 5 March 2014) plus the catalog job in the given mode. Its setup lambda
 * then adjusts that context before planning. The copy steps' table and SQL pairs are compared in
 * order, so a step moved, added or dropped fails the case. Further tests cover each journal's
 * document filter, the records a copy step produces, and the reasons a job is skipped.
 */
#include "sendout/SendOutPlanner.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Makes the sender the remote store K01, sending to HQ, with stock posting switched on. In the
// expected SQL this turns journal filters into K01 as sender or receiver with status 'P' instead
// of S001 as sender with status 'L'.
const auto remotePosting = [](SendOutContext& c) {
    AtRemoteStore(c);
    c.installation.stockPost = true;
};

// Station S001 as an information center with the added stores S007 and S009.
const auto informationCenterStation = [](SendOutContext& c) {
    // A status starting with "3" combined with added stores gives an In list of the station
    // followed by its added stores, as InformationCenterAddedStores expects.
    SetStationStatus(c, "30000000000000000000");
    c.station.addedStores = {s("S007"), s("S009")};
};

// Station S001 as a remote store with the same added stores.
const auto remoteStationWithAdds = [](SendOutContext& c) { c.station.addedStores = {s("S007"), s("S009")}; };

// Has no state of its own; every case comes from the PlanCase parameter.
class StockPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

// Every case must produce a plan that sends. Its copy steps must match the expected list exactly,
// and every step must read from and write to the stock database.
TEST_P(StockPlanTest, copiesTheTablesWithTheirSql)
{
    // PlanOf runs the setup after JobContext, so setup values override the base context and the
    // catalog job row.
    const SendOutPlan plan = PlanOf(GetParam());
    EXPECT_TRUE(plan.sends());
    EXPECT_EQ(TablesAndSql(plan), Expected(GetParam().expected));
    for (const CopyStep& step : plan.copySteps()) {
        EXPECT_EQ(step.source, PosDatabase::Stock);
        EXPECT_EQ(step.target, PosDatabase::Stock);
    }
}

// Each journal case expects two steps: the STK_MLEDGER header rows, then the STK_SLEDGER lines.
// The lines are joined to the S_ID values of a subselect that carries the same filter. Mode "C"
// adds a date range, whose upper bound in the SQL is '03/06/2014', the day after dateTo of 5 March
// in month/day/year form. Mode "A" has no date test. QuotedStationCode shows the station code S'1
// written as 'S''1' inside the literal.
INSTANTIATE_TEST_SUITE_P(
    Journals, StockPlanTest,
    ::testing::Values(
        PlanCase{
            "QuotationDifference",
            "QUOTAT",
            "C",
            {},
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where S_Store_From = 'S001' and S_Status = 'L' and "
                             "S_Document = 'Q' and S_date >= '03/01/2014' and S_date <= '03/06/2014'"},
             {"STK_SLEDGER",
              "SELECT L.* From (SELECT S_ID From STK_MLedger where "
              "S_Store_From = 'S001' and S_Status = 'L' and S_Document = 'Q' and S_date >= "
              "'03/01/2014' and S_date <= '03/06/2014') H Join STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "PostedTransferAll",
            "TRFOUT",
            "A",
            [](SendOutContext& c) { c.installation.stockPost = true; },
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where (S_Store_From = 'S001' or S_Store_To = 'S001') "
                             "and S_Status = 'P' and (S_Document = 'O' or S_Document = 'B')"},
             {"STK_SLEDGER",
              "SELECT L.* From (SELECT S_ID From STK_MLedger where "
              "(S_Store_From = 'S001' or S_Store_To = 'S001') and S_Status = 'P' and "
              "(S_Document = 'O' or S_Document = 'B')) H Join STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "UnpostedTransferDifference",
            "TRFOUT",
            "C",
            {},
            {{"STK_MLEDGER",
              "SELECT * From STK_MLEDGER where S_Store_From = 'S001' and S_Status = 'L' and "
              "(S_Document = 'O' or S_Document = 'B') and S_date >= '03/01/2014' and S_date <= "
              "'03/06/2014'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "S_Store_From = 'S001' and S_Status = 'L' and (S_Document = 'O' or S_Document = "
                             "'B') and S_date >= '03/01/2014' and S_date <= '03/06/2014') H Join STK_SLEDGER "
                             "L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "RemotePostedTransferDifference",
            "TRFOUT",
            "C",
            remotePosting,
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where (S_Store_From = 'K01' or S_Store_To = 'K01') "
                             "and S_Status = 'P' and (S_Document = 'O' or S_Document = 'B') and S_date >= "
                             "'03/01/2014' and S_date <= '03/06/2014'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "(S_Store_From = 'K01' or S_Store_To = 'K01') and S_Status = 'P' and "
                             "(S_Document = 'O' or S_Document = 'B') and S_date >= '03/01/2014' and S_date "
                             "<= '03/06/2014') H Join STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "RemoteUnpostedReceiving",
            "RECEIV",
            "A",
            [](SendOutContext& c) { AtRemoteStore(c); },
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where S_Store_From = 'K01' and S_Status = 'L' and "
                             "S_Document = 'R'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "S_Store_From = 'K01' and S_Status = 'L' and S_Document = 'R') H Join "
                             "STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "InformationCenterAddedStores",
            "RECEIV",
            "A",
            informationCenterStation,
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where S_Store_From In ('S001','S007','S009') and "
                             "S_Status = 'L' and S_Document = 'R'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "S_Store_From In ('S001','S007','S009') and S_Status = 'L' and S_Document = "
                             "'R') H Join STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "RemoteStationIgnoresAddedStores",
            "ADJUST",
            "A",
            remoteStationWithAdds,
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where S_Store_From = 'S001' and S_Status = 'L' and "
                             "S_Document = 'A'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "S_Store_From = 'S001' and S_Status = 'L' and S_Document = 'A') H Join "
                             "STK_SLEDGER L On L.S_ID = H.S_ID"}}},
        PlanCase{
            "QuotedStationCode",
            "STOCKT",
            "A",
            [](SendOutContext& c) { c.station.code = s("S'1"); },
            {{"STK_MLEDGER", "SELECT * From STK_MLEDGER where S_Store_From = 'S''1' and S_Status = 'L' and "
                             "S_Document = 'T'"},
             {"STK_SLEDGER", "SELECT L.* From (SELECT S_ID From STK_MLedger where "
                             "S_Store_From = 'S''1' and S_Status = 'L' and S_Document = 'T') H Join "
                             "STK_SLEDGER L On L.S_ID = H.S_ID"}}}),
    PlanCaseName);

// Movement jobs each map to their own table: MYMOVE to STK_MOVEMENT, LMMOVE to STK_MOVEMENT_LMTH
// and LYMOVE to STK_MOVEMENT_LYR. Mode "C" filters on S_Update. A single store is compared with =,
// and several stores use an In list.
INSTANTIATE_TEST_SUITE_P(
    Movements, StockPlanTest,
    ::testing::Values(
        PlanCase{
            "RemotePostingDifference",
            "MYMOVE",
            "C",
            remotePosting,
            {{"STK_MOVEMENT", "SELECT * From STK_MOVEMENT where S_Store = 'K01' and S_Update >= '03/01/2014' "
                              "and S_Update <= '03/06/2014'"}}},
        PlanCase{"HqMovementForPostingStation",
                 "MYMOVE",
                 "A",
                 [](SendOutContext& c) {
                     // A status starting with "1" plus processOutHqMovement adds HQ to the list,
                     // giving In ('S001','HQ').
                     SetStationStatus(c, "10000000000000000000");
                     c.switches.processOutHqMovement = true;
                 },
                 {{"STK_MOVEMENT", "SELECT * From STK_MOVEMENT where S_Store In ('S001','HQ')"}}},
        PlanCase{"RemoteStationAddedStores",
                 "MYMOVE",
                 "A",
                 remoteStationWithAdds,
                 {{"STK_MOVEMENT", "SELECT * From STK_MOVEMENT where S_Store In ('S001','S007','S009')"}}},
        PlanCase{"RemoteStationAddedStoresWithHq",
                 "LMMOVE",
                 "A",
                 [](SendOutContext& c) {
                     // With a status starting with "0", both the added stores and HQ are included,
                     // and HQ comes last in the In list.
                     remoteStationWithAdds(c);
                     c.switches.processOutHqMovement = true;
                 },
                 {{"STK_MOVEMENT_LMTH", "SELECT * From STK_MOVEMENT_LMTH where S_Store In "
                                        "('S001','S007','S009','HQ')"}}},
        PlanCase{
            "PlainStation",
            "LYMOVE",
            "C",
            {},
            {{"STK_MOVEMENT_LYR", "SELECT * From STK_MOVEMENT_LYR where S_Store = 'S001' and S_Update >= "
                                  "'03/01/2014' and S_Update <= '03/06/2014'"}}},
        PlanCase{"PostingStationIgnoresAddedStores",
                 "MYMOVE",
                 "A",
                 [](SendOutContext& c) {
                     // The status set after the added stores makes the planner ignore them,
                     // leaving the single test S_Store = 'S001'.
                     remoteStationWithAdds(c);
                     SetStationStatus(c, "10000000000000000000");
                 },
                 {{"STK_MOVEMENT", "SELECT * From STK_MOVEMENT where S_Store = 'S001'"}}},
        PlanCase{"InformationCenterStationIgnoresHq",
                 "MYMOVE",
                 "A",
                 [](SendOutContext& c) {
                     // With an information-center status, processOutHqMovement has no effect: HQ
                     // is not appended to the In list.
                     informationCenterStation(c);
                     c.switches.processOutHqMovement = true;
                 },
                 {{"STK_MOVEMENT", "SELECT * From STK_MOVEMENT where S_Store In ('S001','S007','S009')"}}},
        PlanCase{"SupplierStockDifference",
                 "SUPPIF",
                 "C",
                 {},
                 {{"STK_STOCK_SUPP", "SELECT * From STK_STOCK_SUPP Where S_Store= 'S001' and S_Update >= "
                                     "'03/01/2014' and S_Update <= '03/06/2014'"}}},
        PlanCase{"PeriodCloseAll",
                 "PERIOD",
                 "A",
                 {},
                 {{"STK_PERIOD_CLOSE", "SELECT * From STK_PERIOD_CLOSE Where S_Store= 'S001'"}}},
        PlanCase{
            "StoreChangesDifference",
            "PERIOD",
            "C",
            [](SendOutContext& c) {
                // Under the PERIOD job, file number 14 with table MAS_STORE_CHANGE yields a
                // store-change query rather than STK_PERIOD_CLOSE. That query filters on M_Store
                // <> '0' and, in mode "C", on M_Date_Change.
                c.job.fileNumber = 14;
                c.job.table = s("MAS_STORE_CHANGE");
            },
            {{"MAS_STORE_CHANGE", "SELECT * From MAS_STORE_CHANGE Where M_Store <> '0' and M_Date_Change >= "
                                  "'03/01/2014' and M_Date_Change <= '03/06/2014'"}}},
        PlanCase{"StoreChangesAll",
                 "PERIOD",
                 "A",
                 [](SendOutContext& c) {
                     // The same override in mode "A" has no date test. The expected SQL keeps a
                     // trailing space after the store clause, and the comparison is exact.
                     c.job.fileNumber = 14;
                     c.job.table = s("MAS_STORE_CHANGE");
                 },
                 {{"MAS_STORE_CHANGE", "SELECT * From MAS_STORE_CHANGE Where M_Store <> '0' "}}}),
    PlanCaseName);

// Each journal job selects its own document kind.
struct JournalCase
{
    // The job code, which also serves as the test name.
    const char* job;
    // The document clause expected to end the header query in mode "A", which has no date test
    // after it.
    const char* documentTest;
};

class JournalDocumentTest : public ::testing::TestWithParam<JournalCase>
{
};

// Only the first step is compared; the second step's subselect repeats the same filter.
TEST_P(JournalDocumentTest, selectsItsDocuments)
{
    const JournalCase& c = GetParam();
    const QList<CopyStep> copies = PlanSendOutJob(JobContext(c.job, "A")).copySteps();
    // Exactly two steps, header then lines, are required before indexing at(0).
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.at(0).sql,
              s("SELECT * From STK_MLEDGER where S_Store_From = 'S001' and S_Status = 'L' and ") +
                  s(c.documentTest));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, JournalDocumentTest,
    ::testing::Values(JournalCase{"QUOTAT", "S_Document = 'Q'"}, JournalCase{"SALESO", "S_Document = 'S'"},
                      JournalCase{"DELIVE", "S_Document = 'D'"}, JournalCase{"PURCHA", "S_Document = 'P'"},
                      JournalCase{"RECEIV", "S_Document = 'R'"}, JournalCase{"ADJUST", "S_Document = 'A'"},
                      JournalCase{"RETURN", "S_Document = 'E'"},
                      JournalCase{"TRFOUT", "(S_Document = 'O' or S_Document = 'B')"},
                      JournalCase{"PRODUC", "S_Document = 'C'"}, JournalCase{"STOCKT", "S_Document = 'T'"}),
    [](const ::testing::TestParamInfo<JournalCase>& info) { return std::string(info.param.job); });

// copied(n) gives a non-error record described as "Quotation Journal (n)". Its message is the
// header step's SQL, or the lines step's table name. Failures carry the message prefixed with
// "[ProcessOut_STK_LEDGER]", and a target failure is an error record whose description names the
// target table.
TEST(JournalRecordTest, documentsCarryTheSqlAsMessageAndLinesTheTableName)
{
    const QList<CopyStep> copies = PlanSendOutJob(JobContext("QUOTAT", "C")).copySteps();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.at(0).copied(3), (SendOutRecord{false, s("Quotation Journal (3)"), copies.at(0).sql}));
    EXPECT_EQ(copies.at(1).copied(9), (SendOutRecord{false, s("Quotation Journal (9)"), s("STK_SLEDGER")}));
    EXPECT_EQ(copies.at(1).queryFailed(s("boom")).message, s("[ProcessOut_STK_LEDGER]boom"));
    EXPECT_EQ(copies.at(1).targetFailed(s("boom")),
              (SendOutRecord{true, s("wwTableTgt.TableName:STK_SLEDGER"), s("[ProcessOut_STK_LEDGER]boom")}));
}

// A job file that is not a journal code plans no copies. It marks the plan UnknownJournal and
// holds exactly one RecordStep with an error record.
TEST(JournalRecordTest, aCodeThatIsNoJournalSendsNothingAndIsReported)
{
    SendOutContext context = JobContext("QUOTAT", "A");
    // Only job.file is changed after JobContext; the expected record still carries the description
    // "Quotation Journal".
    context.job.file = s("QUOTAX");
    const SendOutPlan plan = PlanSendOutJob(context);
    EXPECT_EQ(plan.skip, SendOutSkip::UnknownJournal);
    ASSERT_EQ(plan.steps.size(), 1);
    EXPECT_EQ(
        std::get<RecordStep>(plan.steps.first()).record,
        (SendOutRecord{true, s("Quotation Journal"), s("[ProcessOut_STK_LEDGER]No journal for job QUOTAX")}));
}

// Each case must leave the plan with no steps at all and the given skip reason. A movement job at
// a remote store without posting is skipped for NoStockPosting. Supplier stock and period jobs at
// a remote store are skipped for NotMainStore even with posting, and so is the store-change
// variant.
TEST(StockSkipTest, routinesOutsideTheirInstallationSendNothing)
{
    struct Case
    {
        const char* job;
        std::function<void(SendOutContext&)> setup;
        SendOutSkip reason;
    };
    const Case cases[] = {
        {"MYMOVE", [](SendOutContext& c) { AtRemoteStore(c); }, SendOutSkip::NoStockPosting},
        {"SUPPIF", remotePosting, SendOutSkip::NotMainStore},
        {"PERIOD", [](SendOutContext& c) { AtRemoteStore(c); }, SendOutSkip::NotMainStore},
        {"PERIOD",
         [](SendOutContext& c) {
             remotePosting(c);
             // Shows that file number 14 does not avoid the main-store requirement of the PERIOD
             // job.
             c.job.fileNumber = 14;
         },
         SendOutSkip::NotMainStore},
    };
    // Streaming c.job into each expectation names the failing case, since all cases share one
    // test.
    for (const Case& c : cases) {
        SendOutContext context = JobContext(c.job, "A");
        c.setup(context);
        const SendOutPlan plan = PlanSendOutJob(context);
        EXPECT_EQ(plan.skip, c.reason) << c.job;
        EXPECT_TRUE(plan.steps.isEmpty()) << c.job;
    }
}

// Unlike MYMOVE in the skip cases, a journal still sends at a remote store that does not post
// stock.
TEST(StockSkipTest, journalsRunAtARemoteStoreWithoutPosting)
{
    SendOutContext context = JobContext("PURCHA", "C");
    AtRemoteStore(context);
    EXPECT_TRUE(PlanSendOutJob(context).sends());
}

} // namespace
