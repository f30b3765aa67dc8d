/*
 * Checks the routine table behind send-out jobs. DispatchSendOutJob maps a database kind text and
 * file number to a SendOutRoutine. QueryLabel and TargetLabel give each routine's error prefixes.
 * PlanSendOutJob builds a plan whose copy steps shape the log records. LookupsFor tells which
 * routines consult the databases. JobContext builds a context for a job code and mode letter.
 */
#include "sendout/SendOutRoutine.h"
#include "registry/JobCatalog.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// routine is nullopt when the pair must not dispatch, and name is then unused.
struct DispatchCase
{
    const char* type;
    int fileNumber;
    std::optional<SendOutRoutine> routine;
    const char* name; // of the routine
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase>
{
};

// The name is checked only when a routine was found, since the empty names in the no-match cases
// are never compared.
TEST_P(DispatchTest, picksTheRoutineByKindAndFileNumber)
{
    const DispatchCase& c = GetParam();
    const std::optional<SendOutRoutine> routine = DispatchSendOutJob(s(c.type), c.fileNumber);
    EXPECT_EQ(routine, c.routine);
    if (routine) {
        EXPECT_EQ(SendOutRoutineName(*routine), s(c.name));
    }
}

// Kind text must match exactly: "sys", "SYS " and "" find nothing. STP reaches CopySetupFile
// whatever the number, shown with 0 and 99. Known kinds with an unknown number, such as APP 6 or
// POS 31, find nothing. SYS 33 goes to SysTms, not to a numbered SYS routine.
INSTANTIATE_TEST_SUITE_P(
    Lines, DispatchTest,
    ::testing::Values(DispatchCase{"SYS", 1, SendOutRoutine::Sys1, "ProcessOut_SYS_1"},
                      DispatchCase{"APP", 1, SendOutRoutine::App1, "ProcessOut_APP_1"},
                      DispatchCase{"APP", 2, SendOutRoutine::App2, "ProcessOut_APP_2"},
                      DispatchCase{"APP", 3, SendOutRoutine::AppPlu, "ProcessOut_APP_Plu"},
                      DispatchCase{"APP", 4, SendOutRoutine::SalesDisc, "ProcessOut_SALESDISC"},
                      DispatchCase{"APP", 5, SendOutRoutine::AppPromotion, "ProcessOut_APP_Promotion"},
                      DispatchCase{"SYS", 4, SendOutRoutine::Sys4, "ProcessOut_SYS_4"},
                      DispatchCase{"STK", 11, SendOutRoutine::StkLedger, "ProcessOut_STK_LEDGER"},
                      DispatchCase{"STK", 12, SendOutRoutine::Stk12, "ProcessOut_STK_12"},
                      DispatchCase{"STK", 13, SendOutRoutine::Stk13, "ProcessOut_STK_13"},
                      DispatchCase{"STK", 14, SendOutRoutine::Stk14, "ProcessOut_STK_14"},
                      DispatchCase{"POS", 21, SendOutRoutine::PosSales, "ProcessOut_POS_SALES"},
                      DispatchCase{"HIS", 31, SendOutRoutine::His31, "ProcessOut_HIS_31"},
                      DispatchCase{"SYS", 33, SendOutRoutine::SysTms, "ProcessOut_SYS_TMS"},
                      DispatchCase{"CUS", 41, SendOutRoutine::Cus41, "ProcessOut_CUS_41"},
                      DispatchCase{"STP", 0, SendOutRoutine::CopySetupFile, "CopySetupFile"},
                      DispatchCase{"STP", 99, SendOutRoutine::CopySetupFile, "CopySetupFile"},
                      DispatchCase{"APP", 6, std::nullopt, ""}, DispatchCase{"DAT", 0, std::nullopt, ""},
                      DispatchCase{"SYS", 2, std::nullopt, ""}, DispatchCase{"STK", 1, std::nullopt, ""},
                      DispatchCase{"POS", 31, std::nullopt, ""}, DispatchCase{"sys", 1, std::nullopt, ""},
                      DispatchCase{"SYS ", 1, std::nullopt, ""}, DispatchCase{"", 1, std::nullopt, ""}));

// Walks every job of the catalog. Only the selected-price-level job must fail to dispatch; any
// other job that does not dispatch fails with its code printed.
TEST(DispatchTest, everyCatalogJobButTheSelectedPriceLevelsReachesARoutine)
{
    for (const JobCatalogRow& row : JobCatalog()) {
        for (const CatalogJob& job : row.jobs) {
            const bool dispatched =
                DispatchSendOutJob(DatabaseKindText(job.kind), job.fileNumber).has_value();
            EXPECT_EQ(dispatched, job.code != SelectedPriceLevelJobCode) << job.code.toStdString();
        }
    }
}

struct LabelCase
{
    SendOutRoutine routine;
    const char* query;
    const char* target;
};

class LabelTest : public ::testing::TestWithParam<LabelCase>
{
};

// Both labels are compared verbatim, since the executor prefixes them to error messages.
TEST_P(LabelTest, namesTheRoutineInItsErrorRecords)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(QueryLabel(c.routine), s(c.query));
    EXPECT_EQ(TargetLabel(c.routine), s(c.target));
}

// SYS routines use a bare "name:" target label, while the others repeat the bracketed query label.
// SysTms has its own query label but SYS_1's target label. AppPromotion shares the SALESDISC
// labels. CopySetupFile has empty labels.
INSTANTIATE_TEST_SUITE_P(
    Routines, LabelTest,
    ::testing::Values(
        LabelCase{SendOutRoutine::Sys1, "[ProcessOut_SYS_1]", "ProcessOut_SYS_1:"},
        LabelCase{SendOutRoutine::Sys4, "[ProcessOut_SYS_4]", "ProcessOut_SYS_4:"},
        LabelCase{SendOutRoutine::SysTms, "[ProcessOut_SYS_TMS]", "ProcessOut_SYS_1:"},
        LabelCase{SendOutRoutine::App1, "[ProcessOut_APP_1]", "[ProcessOut_APP_1]"},
        LabelCase{SendOutRoutine::App2, "[ProcessOut_APP_2]", "[ProcessOut_APP_2]"},
        LabelCase{SendOutRoutine::AppPlu, "[ProcessOut_APP_Plu]", "[ProcessOut_APP_Plu]"},
        LabelCase{SendOutRoutine::SalesDisc, "[ProcessOut_SALESDISC]", "[ProcessOut_SALESDISC]"},
        LabelCase{SendOutRoutine::AppPromotion, "[ProcessOut_SALESDISC]", "[ProcessOut_SALESDISC]"},
        LabelCase{SendOutRoutine::StkLedger, "[ProcessOut_STK_LEDGER]", "[ProcessOut_STK_LEDGER]"},
        LabelCase{SendOutRoutine::Stk12, "[ProcessOut_STK_12]", "[ProcessOut_STK_12]"},
        LabelCase{SendOutRoutine::Stk13, "[ProcessOut_STK_13]", "[ProcessOut_STK_13]"},
        LabelCase{SendOutRoutine::Stk14, "[ProcessOut_STK_14]", "[ProcessOut_STK_14]"},
        LabelCase{SendOutRoutine::PosSales, "[ProcessOut_POS_SALES]", "[ProcessOut_POS_SALES]"},
        LabelCase{SendOutRoutine::His31, "[ProcessOut_HIS_31]", "[ProcessOut_HIS_31]"},
        LabelCase{SendOutRoutine::Cus41, "[ProcessOut_CUS_41]", "[ProcessOut_CUS_41]"},
        LabelCase{SendOutRoutine::StationTables, "[SendOutStp9]", "[SendOutStp9]"},
        LabelCase{SendOutRoutine::CopySetupFile, "", ""}));

// The record forms of a copy step, for jobs of different routines.
struct RecordCase
{
    const char* job;
    // Index into copySteps() only, so other step kinds in the plan are not counted.
    int step; // index among the copy steps
    int rows;
    const char* normalDescription;
    // With sqlMessage true, the expected message is the step's own SQL, so this field stays empty.
    const char* normalMessage; // "" with sqlMessage
    bool sqlMessage;
    const char* queryLabel;
    const char* targetLabel;
};

class CopyRecordTest : public ::testing::TestWithParam<RecordCase>
{
};

// A copy writes a non-error record with its description and message. A query failure uses the SQL
// as the description and the query label before the error. A target failure names
// "wwTableTgt.TableName:" plus the table, with the target label. A copy failure with a count keeps
// the normal description; without one the description is empty.
TEST_P(CopyRecordTest, buildsTheRecordsOfEachOutcome)
{
    const RecordCase& c = GetParam();
    const QList<CopyStep> copies = PlanSendOutJob(JobContext(c.job, "C")).copySteps();
    // Guards the index so a shorter plan fails cleanly instead of reading out of range.
    ASSERT_GT(copies.size(), c.step);
    const CopyStep& step = copies.at(c.step);
    const QString message = c.sqlMessage ? step.sql : s(c.normalMessage);
    EXPECT_EQ(step.copied(c.rows), (SendOutRecord{false, s(c.normalDescription), message}));
    EXPECT_EQ(step.queryFailed(s("Table unknown")),
              (SendOutRecord{true, step.sql, s(c.queryLabel) + s("Table unknown")}));
    EXPECT_EQ(step.targetFailed(s("Table unknown")),
              (SendOutRecord{true, s("wwTableTgt.TableName:") + step.table,
                             s(c.targetLabel) + s("Table unknown")}));
    EXPECT_EQ(step.copyFailed(c.rows, s("violation of PRIMARY KEY")),
              (SendOutRecord{true, s(c.normalDescription), s(c.queryLabel) + s("violation of PRIMARY KEY")}));
    EXPECT_EQ(step.copyFailed(std::nullopt, s("lost")),
              (SendOutRecord{true, QString(), s(c.queryLabel) + s("lost")}));
}

// Descriptions differ by routine. EMPLOY with 0 rows still shows "(0)". STOCKX steps 2 and 6
// append the table after the count, as in "Stock Maintenance (120) MAS_STOCK_CS". SALEDC puts the
// table before the count with no space and logs the SQL as the message.
INSTANTIATE_TEST_SUITE_P(
    Forms, CopyRecordTest,
    ::testing::Values(RecordCase{"REGION", 0, 12, "Region Maintenance (12)", "MAS_REGION", false,
                                 "[ProcessOut_SYS_1]", "ProcessOut_SYS_1:"},
                      RecordCase{"EMPLOY", 0, 0, "Employee (0)", "MAS_EMPLOYEE", false, "[ProcessOut_SYS_4]",
                                 "ProcessOut_SYS_4:"},
                      RecordCase{"TMSLOG", 0, 3, "Time Management Log (3)", "TMS_LOG", false,
                                 "[ProcessOut_SYS_TMS]", "ProcessOut_SYS_1:"},
                      RecordCase{"USERXX", 1, 2, "User Maintenance (2)", "MAS_USER_STORE", false,
                                 "[ProcessOut_APP_1]", "[ProcessOut_APP_1]"},
                      RecordCase{"MEASUR", 1, 2, "Measurement Maintenance (2)", "MAS_MEASUREMENT_LINK", false,
                                 "[ProcessOut_APP_2]", "[ProcessOut_APP_2]"},
                      RecordCase{"STOCKX", 0, 40, "Stock Maintenance (40)", "MAS_STOCK", false,
                                 "[ProcessOut_APP_Plu]", "[ProcessOut_APP_Plu]"},
                      RecordCase{"STOCKX", 1, 1, "Stock Maintenance (1)", "MAS_PURCHASE_AMOUNT", false,
                                 "[ProcessOut_APP_Plu]", "[ProcessOut_APP_Plu]"},
                      RecordCase{"STOCKX", 2, 120, "Stock Maintenance (120) MAS_STOCK_CS", "MAS_STOCK_CS",
                                 false, "[ProcessOut_APP_Plu]", "[ProcessOut_APP_Plu]"},
                      RecordCase{"STOCKX", 6, 8, "Stock Maintenance (8) MAS_STOCK_BARCODE",
                                 "MAS_STOCK_BARCODE", false, "[ProcessOut_APP_Plu]", "[ProcessOut_APP_Plu]"},
                      RecordCase{"SALEDC", 0, 5, "Sales DiscountMAS_SALESDISC (5)", "", true,
                                 "[ProcessOut_SALESDISC]", "[ProcessOut_SALESDISC]"},
                      RecordCase{"SALEDC", 4, 6, "Sales DiscountMAS_SALESDISC_STORE (6)", "", true,
                                 "[ProcessOut_SALESDISC]", "[ProcessOut_SALESDISC]"},
                      RecordCase{"PROMOX", 2, 9, "Promotion (9)", "MAS_PROMOTION_ITEM", false,
                                 "[ProcessOut_SALESDISC]", "[ProcessOut_SALESDISC]"},
                      RecordCase{"MYMOVE", 0, 77, "Stock Movement (77)", "STK_MOVEMENT", false,
                                 "[ProcessOut_STK_12]", "[ProcessOut_STK_12]"},
                      RecordCase{"SUPPIF", 0, 1, "Supplier's Stock Information (1)", "STK_STOCK_SUPP", false,
                                 "[ProcessOut_STK_13]", "[ProcessOut_STK_13]"},
                      RecordCase{"ACTLOG", 0, 11, "Pos Activities Log (11)", "POS_ACTIVITIES", false,
                                 "[ProcessOut_HIS_31]", "[ProcessOut_HIS_31]"},
                      RecordCase{"CUSLOG", 0, 2, "Customer Sales Log (2)", "SAL_CUSTOMER_LOG", false,
                                 "[ProcessOut_CUS_41]", "[ProcessOut_CUS_41]"}));

// The plan takes its store from the job, S042 here, whatever the mode letter.
TEST(CopyRecordTest, recordsCarryTheJobsStore)
{
    SendOutContext context = JobContext("REGION", "A");
    context.job.store = s("S042");
    EXPECT_EQ(PlanSendOutJob(context).store, s("S042"));
}

// Over each row of the routine table, only Sys1, Sys4, App1 and App2 need the date-update lookup,
// and only AppPlu needs default prices.
TEST(LookupsTest, onlyTheRoutinesThatConsultTheDatabasesAskForIt)
{
    for (const SendOutRoutineRow& line : SendOutRoutineTable()) {
        const SendOutLookupNeeds needs = LookupsFor(line.routine);
        const bool dateUpdate = line.routine == SendOutRoutine::Sys1 ||
                                line.routine == SendOutRoutine::Sys4 ||
                                line.routine == SendOutRoutine::App1 || line.routine == SendOutRoutine::App2;
        EXPECT_EQ(needs.dateUpdate, dateUpdate) << SendOutRoutineName(line.routine).toStdString();
        EXPECT_EQ(needs.defaultPrices, line.routine == SendOutRoutine::AppPlu)
            << SendOutRoutineName(line.routine).toStdString();
    }
}

} // namespace
