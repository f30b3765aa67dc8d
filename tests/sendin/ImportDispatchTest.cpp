/*
 * Tests three pure lookups used while a package is applied. FindImportDispatch maps a job's type
 * and file number to a named rule or to none. StationConditionHolds decides from an installation's
 * main store and information center flags whether a rule acts there. CatalogTableOfJob returns a
 * job row's table name only when it matches that job's catalog entry. Each lookup is driven by a
 * table of cases, where an empty expected string means "no result".
 */
#include "sendin/ImportDispatch.h"
#include "base/ProgramValues.h"
#include "registry/StationRows.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// One dispatch lookup: the job type, the file number and the expected rule name.
struct DispatchCase
{
    const char* type;
    int fileNumber;
    // Compared by its first character only.
    const char* rule; // empty: no rule
};

class ImportDispatchTest : public ::testing::TestWithParam<DispatchCase>
{
};

// A found line is matched by its name field only.
TEST_P(ImportDispatchTest, findsTheRuleOfAJobRow)
{
    const ImportDispatchLine* line =
        FindImportDispatch(QString::fromUtf8(GetParam().type), GetParam().fileNumber);
    if (*GetParam().rule == '\0') {
        EXPECT_EQ(line, nullptr);
    } else {
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->name, GetParam().rule);
    }
}

// Type matching is case-sensitive ("sys" finds nothing), and gaps exist in the numbering (SYS 3,
// APP 6). Some numbers map to specially named rules, such as SYS 33 to ProcessIn_SYS_TMS and APP 5
// to ProcessIn_PROMOTION. STP and DAT with file number 0 have no rule.
INSTANTIATE_TEST_SUITE_P(Cases, ImportDispatchTest,
                         ::testing::Values(DispatchCase{"SYS", 1, "ProcessIn_SYS_1"},
                                           DispatchCase{"SYS", 4, "ProcessIn_SYS_4"},
                                           DispatchCase{"SYS", 33, "ProcessIn_SYS_TMS"},
                                           DispatchCase{"APP", 3, "ProcessIn_APP_Plu"},
                                           DispatchCase{"APP", 5, "ProcessIn_PROMOTION"},
                                           DispatchCase{"STK", 14, "ProcessIn_STK_14"},
                                           DispatchCase{"CUS", 41, "ProcessIn_CUS_41"},
                                           DispatchCase{"APP", 6, ""}, DispatchCase{"STP", 0, ""},
                                           DispatchCase{"DAT", 0, ""}, DispatchCase{"sys", 1, ""},
                                           DispatchCase{"SYS", 3, ""}));

// Builds ProgramValues with only the two flags that StationConditionHolds reads, as texts such as
// "Y" or "N".
ProgramValues installation(const char* mainStore, const char* informationCenter)
{
    ProgramValues values;
    values.mainStore = QString::fromUtf8(mainStore);
    values.informationCenter = QString::fromUtf8(informationCenter);
    return values;
}

TEST(StationConditionTest, decidesWhereARuleActs)
{
    // Remote store: not main, but flagged as information center.
    const ProgramValues remote = installation("N", "Y");
    const ProgramValues main = installation("Y", "N");
    // Both flags set: it counts as main store and as information center, but not as remote.
    const ProgramValues center = installation("Y", "Y");
    // "y" does not equal "Y", so this installation counts as not main, which is why RemoteStore
    // holds for it.
    const ProgramValues lowerCase = installation("y", "Y");

    EXPECT_TRUE(StationConditionHolds(StationCondition::RemoteStore, remote));
    EXPECT_FALSE(StationConditionHolds(StationCondition::RemoteStore, center));
    EXPECT_TRUE(StationConditionHolds(StationCondition::RemoteStore, lowerCase)); // compared exactly
    EXPECT_TRUE(StationConditionHolds(StationCondition::MainStore, main));
    EXPECT_FALSE(StationConditionHolds(StationCondition::MainStore, remote));
    EXPECT_TRUE(StationConditionHolds(StationCondition::RemoteStoreOrInformationCenter, remote));
    EXPECT_FALSE(StationConditionHolds(StationCondition::RemoteStoreOrInformationCenter, main));
    EXPECT_TRUE(StationConditionHolds(StationCondition::RemoteStoreOrInformationCenter, center));
    EXPECT_TRUE(StationConditionHolds(StationCondition::Always, main));
}

// A job row and the table name CatalogTableOfJob should return for it.
struct TableCase
{
    StationJobRow job;
    const char* expected; // empty: refused
};

class CatalogTableTest : public ::testing::TestWithParam<TableCase>
{
};

// The returned name is upper-cased, and anything that does not match the job's catalog entry
// yields an empty string.
TEST_P(CatalogTableTest, letsOnlyTheJobsOwnTableThrough)
{
    EXPECT_EQ(CatalogTableOfJob(GetParam().job), QString::fromUtf8(GetParam().expected));
}

// Builds a job row for store K01 in mode A with the description "Job"; only code, type, table and
// file number vary across cases.
StationJobRow job(const char* code, const char* type, const char* table, int fileNumber)
{
    return {QStringLiteral("K01"),
            QString::fromUtf8(code),
            QString::fromUtf8(type),
            QString::fromUtf8(table),
            fileNumber,
            QStringLiteral("Job"),
            QStringLiteral("A")};
}

// Accepted: the catalog table in any letter case. Refused: appended SQL text, another table, a
// type or file number that differs from REGION's catalog entry, another code with REGION's table,
// and a DAT row whose table field is not a table name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogTableTest,
    ::testing::Values(TableCase{job("REGION", "SYS", "MAS_REGION", 1), "MAS_REGION"},
                      TableCase{job("REGION", "SYS", "mas_region", 1), "MAS_REGION"},
                      TableCase{job("SUPPIF", "STK", "STK_Stock_Supp", 13), "STK_STOCK_SUPP"},
                      TableCase{job("MSMLNK", "APP", "MAS_MEASUREMENT_LINK", 2), "MAS_MEASUREMENT_LINK"},
                      TableCase{job("REGION", "SYS", "MAS_REGION; DELETE FROM MAS_STORE", 1), ""},
                      TableCase{job("REGION", "SYS", "MAS_STORE", 1), ""},
                      TableCase{job("REGION", "APP", "MAS_REGION", 3), ""},
                      TableCase{job("REGION", "SYS", "MAS_REGION", 4), ""},
                      TableCase{job("EVILXX", "SYS", "MAS_REGION", 1), ""},
                      TableCase{job("SELPRC", "DAT", "NORM,EM", 0), ""}));

} // namespace
