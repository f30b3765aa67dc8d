/*
 * Tests the translation between per-row TransferMode choices and the station's job rows.
 * ChoicesFromJobs turns stored letters back into choices, and JobsToSave builds rows from the
 * choices and the price level. PriceLevelListFromJobs reads the list from the SELPRC row, and
 * SortJobsForRun orders jobs for a run. Helpers find catalog rows by job code and build stored
 * rows for station S001 as JobRowFor makes them.
 */
#include "registry/StationJobs.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Records a failure, tagged with the code, when no catalog row holds the job.
int rowIndexOf(const char* code)
{
    const int index = FindCatalogRowOfJob(s(code));
    EXPECT_GE(index, 0) << code;
    return index;
}

// Dereferences the catalog lookup, so `code` must be a catalog job.
StationJobRow storedJob(const char* code, const char* status)
{
    return JobRowFor(s("S001"), *FindCatalogJob(s(code)), s(status));
}

// One None per catalog row, the state of a station with no jobs.
QList<TransferMode> noChoices()
{
    return QList<TransferMode>(JobCatalog().size(), TransferMode::None);
}

} // namespace

TEST(StationJobsTest, aStationWithoutJobsShowsEveryRowAtNone)
{
    EXPECT_EQ(ChoicesFromJobs({}), noChoices());
    // With every choice None and a price level other than Selected, nothing is saved, so not even
    // a SELPRC row is written.
    EXPECT_TRUE(JobsToSave(s("S001"), noChoices(), PriceLevelChoice::AllPriceLevel, s("NORM")).isEmpty());
}

struct LoadCase
{
    const char* storedCode;
    const char* letter;
    const char* rowOfCode;
    TransferMode expected;
};

class StationJobsLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(StationJobsLoadTest, rowShowsTheStoredMode)
{
    const LoadCase& c = GetParam();
    const QList<TransferMode> choices = ChoicesFromJobs({storedJob(c.storedCode, c.letter)});
    const int index = rowIndexOf(c.rowOfCode);
    EXPECT_EQ(choices.at(index), c.expected);
    for (int other = 0; other < choices.size(); ++other) {
        if (other != index) {
            EXPECT_EQ(choices.at(other), TransferMode::None) << other;
        }
    }
}

// 'I' loads as AllIfChange, 'C' as Difference and 'A' as All, but only where the row offers that
// mode. Letters are compared exactly, so 'a' is not 'A'. An MSMLNK row alone does not set the
// MEASUR row.
INSTANTIATE_TEST_SUITE_P(
    Letters, StationJobsLoadTest,
    ::testing::Values(LoadCase{"REGION", "I", "REGION", TransferMode::AllIfChange},
                      LoadCase{"REGION", "C", "REGION", TransferMode::None}, // not a letter of the row
                      LoadCase{"STOCKX", "C", "STOCKX", TransferMode::Difference},
                      LoadCase{"STOCKX", "a", "STOCKX", TransferMode::None}, // compared exactly
                      LoadCase{"PERIOD", "A", "PERIOD", TransferMode::All},
                      LoadCase{"PERIOD", "C", "PERIOD", TransferMode::None},
                      LoadCase{"SCALEX", "A", "SCALEX", TransferMode::All}, // hidden rows load too
                      LoadCase{"MEASUR", "I", "MEASUR", TransferMode::AllIfChange},
                      LoadCase{"MSMLNK", "A", "MEASUR", TransferMode::None}, // only MEASUR is read
                      LoadCase{"RETURN", "A", "RETURN", TransferMode::All},
                      LoadCase{"ADJUST", "C", "ADJUST", TransferMode::Difference},
                      LoadCase{"SELPRC", "-", "SELPRC", TransferMode::None}));

// BRANDX is stored twice, first with 'A' and then with 'I', and it loads as All, so the first row
// decides.
TEST(StationJobsTest, theFirstRowOfAJobCounts)
{
    const QList<TransferMode> choices = ChoicesFromJobs({storedJob("BRANDX", "A"), storedJob("BRANDX", "I")});
    EXPECT_EQ(choices.at(rowIndexOf("BRANDX")), TransferMode::All);
}

TEST(StationJobsTest, priceLevelListComesFromTheSelprcRow)
{
    // Without a SELPRC row the list is a null QString.
    EXPECT_EQ(PriceLevelListFromJobs({storedJob("REGION", "A")}), QString());
    EXPECT_EQ(
        PriceLevelListFromJobs({storedJob("REGION", "A"), PriceLevelListJobRow(s("S001"), s("NORM,EM"))}),
        s("NORM,EM"));
}

TEST(StationJobsTest, measurementSavesTwoJobsWithOneLetter)
{
    QList<TransferMode> choices = noChoices();
    choices[rowIndexOf("MEASUR")] = TransferMode::AllIfChange;
    // A null price level writes no SELPRC row, so only the two measurement jobs come back, both
    // with the letter 'I'.
    const QList<StationJobRow> rows = JobsToSave(s("S001"), choices, std::nullopt, QString());
    EXPECT_EQ(rows, (QList<StationJobRow>{{s("S001"), s("MEASUR"), s("APP"), s("MAS_MEASUREMENT"), 2,
                                           s("Measurement Maintenance"), s("I")},
                                          {s("S001"), s("MSMLNK"), s("APP"), s("MAS_MEASUREMENT_LINK"), 2,
                                           s("Measurement Link Maintenance"), s("I")}}));
}

TEST(StationJobsTest, supplierStockReturnSavesReturn)
{
    QList<TransferMode> choices = noChoices();
    choices[rowIndexOf("RETURN")] = TransferMode::All;
    // Each saved row carries the catalog's type, table, file number and description along with the
    // mode's letter, here 'A'.
    EXPECT_EQ(JobsToSave(s("S001"), choices, std::nullopt, QString()),
              (QList<StationJobRow>{{s("S001"), s("RETURN"), s("STK"), s("STK_MLEDGER"), 11,
                                     s("Return Outwards Journal"), s("A")}}));
}

TEST(StationJobsTest, selectedPriceLevelSavesTheListFirstEvenWhenEmpty)
{
    QList<TransferMode> choices = noChoices();
    choices[rowIndexOf("REGION")] = TransferMode::All;
    // With SelectedPriceLevel, SELPRC is written first even though the list is empty: type DAT, no
    // table, file number 0, letter "-".
    const QList<StationJobRow> rows =
        JobsToSave(s("S001"), choices, PriceLevelChoice::SelectedPriceLevel, QString());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (StationJobRow{s("S001"), s("SELPRC"), s("DAT"), QString(), 0,
                                         s("Selected Price Level - Store"), s("-")}));
    EXPECT_EQ(rows.at(1).file, s("REGION"));
    // Any other price level writes no SELPRC row, whatever the field holds.
    for (std::optional<PriceLevelChoice> other :
         {std::optional<PriceLevelChoice>(), std::optional(PriceLevelChoice::AllPriceLevel)}) {
        EXPECT_EQ(JobsToSave(s("S001"), choices, other, s("NORM")).size(), 1);
    }
}

// Neither entry yields a row: REGION does not take Difference (its 'C' load case gives None), and
// the list is cut short to end at REGION.
TEST(StationJobsTest, choicesARowCannotShowAreNotSaved)
{
    QList<TransferMode> choices = noChoices();
    choices[rowIndexOf("REGION")] = TransferMode::Difference;
    choices[JobCatalogRowsOfPage(JobPage::PosMaintenance).at(7)] = TransferMode::All; // "8. Sales Type"
    choices.resize(rowIndexOf("REGION") + 1);                                         // short list
    EXPECT_TRUE(JobsToSave(s("S001"), choices, std::nullopt, QString()).isEmpty());
}

TEST(StationJobsTest, savedChoicesLoadBack)
{
    // Give every row each of its offered modes in turn and check that loading shows them again.
    for (int shift = 0; shift < 4; ++shift) {
        QList<TransferMode> choices;
        QList<TransferMode> expected;
        for (int index = 0; index < JobCatalog().size(); ++index) {
            const JobCatalogRow& row = JobCatalog().at(index);
            QList<TransferMode> offered;
            for (TransferMode mode : AllTransferModes) {
                if (row.modes.offers(mode))
                    offered << mode;
            }
            // The pick cycles through the row's offered modes. A row with two modes at index 5
            // gets offered[1] for shift 0 and offered[0] for shift 1, so four shifts cover rows
            // with up to four modes.
            const TransferMode mode = offered.at((index + shift) % offered.size());
            choices << mode;
            // Rows with no jobs save nothing, so they can only load back as None.
            expected << (row.jobs.isEmpty() ? TransferMode::None : mode);
        }
        const QList<StationJobRow> saved =
            JobsToSave(s("S001"), choices, PriceLevelChoice::SelectedPriceLevel, s("EM"));
        EXPECT_EQ(ChoicesFromJobs(saved), expected) << "shift " << shift;
        // The "EM" table must survive the round trip through the SELPRC row.
        EXPECT_EQ(PriceLevelListFromJobs(saved), s("EM"));
    }
}

// The expected order groups types alphabetically: APP, CUS, DAT, HIS, POS, STK, STP, SYS. The S1
// jobs of one type keep their input order, and the S0 job USERXX goes ahead of the S1 APP jobs
// listed before it.
TEST(StationJobsTest, runsTakeJobsByTypeKeepingTheOrderWithinAType)
{
    auto job = [](const char* store, const char* code, const char* type) {
        StationJobRow row;
        row.store = s(store);
        row.file = s(code);
        row.type = s(type);
        return row;
    };
    QList<StationJobRow> jobs{
        job("S1", "REGION", "SYS"), job("S1", "TERMCL", "APP"), job("S1", "QUOTAT", "STK"),
        job("S1", "BRANDX", "APP"), job("S1", "SELPRC", "DAT"), job("S1", "CUSLOG", "CUS"),
        job("S1", "AUDROL", "HIS"), job("S1", "SLSTRN", "POS"), job("S1", "SETUPX", "STP"),
        job("S0", "USERXX", "APP"), job("S1", "STOREX", "SYS"), job("S1", "ADJUST", "STK")};
    SortJobsForRun(jobs);
    QStringList order;
    for (const StationJobRow& row : jobs)
        order << row.file;
    EXPECT_EQ(order.join(QLatin1Char(',')),
              s("USERXX,TERMCL,BRANDX,CUSLOG,SELPRC,AUDROL,SLSTRN,QUOTAT,ADJUST,SETUPX,REGION,STOREX"));
}
