/*
 * Checks that the send-out planner refuses a job table name that is not a plain identifier in
 * every routine that puts the table into its SQL, and refuses a setup file name that has a folder
 * part. Each parameterised case first plans the job with its own table to show that the routine
 * runs in that context. It then swaps in each unsafe name and expects the UnsafeName skip with a
 * single record step. Two further tests pin the order of checks: a routine that would not run
 * reports its own skip first, and a routine that ignores the job table accepts any name.
 */
#include "sendout/SendOutPlanner.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A job of every routine that puts `P_TABLE` into its SQL, in a context where it runs.
struct TableJob
{
    // Catalog job code passed to JobContext, and also used as the generated test name.
    const char* job;
    // Bracketed prefix expected at the start of the refusal record's message.
    const char* label;
    // Optional adjustment that moves the context to where the routine runs; when it is empty, the
    // default context is used as is.
    std::function<void(SendOutContext&)> setup;
};

// PERIOD gets file number 14, and SLSTRN gets a remote store with POS_SALES switched on; with
// these setups the unchanged plan sends, which the test asserts before it tries the unsafe names.
const TableJob TableJobs[] = {
    {"REGION", "[ProcessOut_SYS_1]", {}},
    {"EMPLOY", "[ProcessOut_SYS_4]", {}},
    {"TMSLOG", "[ProcessOut_SYS_TMS]", {}},
    {"BRANDX", "[ProcessOut_APP_1]", {}},
    {"MEASUR", "[ProcessOut_APP_2]", {}},
    {"STOCKX", "[ProcessOut_APP_Plu]", {}},
    {"PROMOX", "[ProcessOut_SALESDISC]", {}},
    {"QUOTAT", "[ProcessOut_STK_LEDGER]", {}},
    {"MYMOVE", "[ProcessOut_STK_12]", {}},
    {"SUPPIF", "[ProcessOut_STK_13]", {}},
    {"PERIOD", "[ProcessOut_STK_14]", [](SendOutContext& c) { c.job.fileNumber = 14; }},
    {"SLSTRN", "[ProcessOut_POS_SALES]",
     [](SendOutContext& c) {
         AtRemoteStore(c);
         c.switches.salesTablesOn = {s("POS_SALES")};
     }},
    {"AUDROL", "[ProcessOut_HIS_31]", {}},
    {"CUSLOG", "[ProcessOut_CUS_41]", {}},
};

// Each entry differs from a plain identifier by a statement separator, an added clause, a comment
// marker, a space, a quote, emptiness or trailing line-break characters.
const char* const UnsafeTables[] = {"MAS_REGION; DELETE FROM MAS_STORE",
                                    "MAS_REGION WHERE 1=0 UNION SELECT * FROM MAS_USER",
                                    "MAS_REGION--",
                                    "MAS_REGION/**/",
                                    "MAS REGION",
                                    "MAS_REGION'",
                                    "\"MAS_REGION\"",
                                    "",
                                    "MAS_REGION\r\n"};

class UnsafeTableTest : public ::testing::TestWithParam<TableJob>
{
};

TEST_P(UnsafeTableTest, refusesATableNameThatIsNoPlainIdentifier)
{
    const TableJob& c = GetParam();
    for (const char* unsafe : UnsafeTables) {
        SendOutContext context = JobContext(c.job, "C");
        if (c.setup)
            c.setup(context);
        // If the routine were skipped for some other reason, the UnsafeName check below would
        // prove nothing, so this stops the case early.
        ASSERT_TRUE(PlanSendOutJob(context).sends()) << c.job;
        context.job.table = s(unsafe);
        const SendOutPlan plan = PlanSendOutJob(context);
        EXPECT_EQ(plan.skip, SendOutSkip::UnsafeName) << c.job << " " << unsafe;
        // The refusal is a single record step, so no copy step is planned for the unsafe name.
        ASSERT_EQ(plan.steps.size(), 1) << c.job << " " << unsafe;
        const auto* record = std::get_if<RecordStep>(&plan.steps.first());
        ASSERT_NE(record, nullptr);
        // The record is flagged true, keeps the job description, and joins the routine label, the
        // refusal text and the raw name, e.g. [ProcessOut_SYS_1]Not a plain table name:
        // MAS_REGION--.
        EXPECT_EQ(record->record, (SendOutRecord{true, context.job.description,
                                                 s(c.label) + s("Not a plain table name: ") + s(unsafe)}));
    }
}

// Names each instance after its job code, e.g.
// Routines/UnsafeTableTest.refusesATableNameThatIsNoPlainIdentifier/REGION.
INSTANTIATE_TEST_SUITE_P(Routines, UnsafeTableTest, ::testing::ValuesIn(TableJobs),
                         [](const ::testing::TestParamInfo<TableJob>& info) {
                             return std::string(info.param.job);
                         });

TEST(UnsafeTableTest, aRoutineThatDoesNotRunSaysNothingAboutTheName)
{
    SendOutContext context = JobContext("REGION", "A");
    AtRemoteStore(context);
    context.job.table = s("MAS_REGION;");
    const SendOutPlan plan = PlanSendOutJob(context);
    // REGION at a remote store is skipped as NotMainStore with no steps, so the run-context check
    // comes before the name check and the bad name is never reported.
    EXPECT_EQ(plan.skip, SendOutSkip::NotMainStore);
    EXPECT_TRUE(plan.steps.isEmpty());
}

TEST(UnsafeTableTest, theSalesDiscountRoutineDoesNotUseTheJobsTable)
{
    SendOutContext context = JobContext("SALEDC", "A");
    context.job.table = s("anything at all;");
    const SendOutPlan plan = PlanSendOutJob(context);
    EXPECT_TRUE(plan.sends());
    // SALEDC builds its copies without the job table, so even a name with a semicolon still plans
    // five copy steps.
    EXPECT_EQ(plan.copySteps().size(), 5);
}

TEST(UnsafeSetupFileTest, refusesANameWithAFolderPart)
{
    // Covers parent paths with either separator, an absolute path, a drive path, a bare parent
    // reference and the empty name.
    for (const char* name :
         {"../Register.ini", "..\\Register.ini", "/etc/passwd", "C:\\Setup.ini", "..", ""}) {
        SendOutContext context = JobContext("SETUPX", "A");
        context.job.table = s(name);
        const SendOutPlan plan = PlanSendOutJob(context);
        EXPECT_EQ(plan.skip, SendOutSkip::UnsafeName) << name;
        ASSERT_EQ(plan.steps.size(), 1) << name;
        // Unlike table refusals, the description is built from the file name, and the message
        // carries no routine label.
        EXPECT_EQ(std::get<RecordStep>(plan.steps.first()).record,
                  (SendOutRecord{true, s("Copying file ") + s(name), s("Not a bare file name: ") + s(name)}));
    }
}

} // namespace
