/*
 * Checks the letters that set a station's process direction, the words and captions shown for
 * them, the defaults of a new station row, and when a station's last send-out draws a warning.
 */
#include "registry/ProcessDirection.h"
#include "registry/StationRows.h"
#include "registry/StationStatus.h"
#include "registry/StationWarning.h"

#include <gtest/gtest.h>

using namespace tarnwick;

struct DirectionCase
{
    const char* active;
    const char* word;
    bool sendsOut;
};

class ProcessDirectionWordTest : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(ProcessDirectionWordTest, showsTheWordAndDecidesTheSendOut)
{
    const DirectionCase& c = GetParam();
    const QString active = QString::fromUtf8(c.active);
    EXPECT_EQ(ProcessDirectionWord(active), QString::fromUtf8(c.word));
    EXPECT_EQ(SendsOut(active), c.sendsOut);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, ProcessDirectionWordTest,
    ::testing::Values(DirectionCase{"T", "Out In", true}, DirectionCase{"O", "Out", true},
                      DirectionCase{"I", "In", false}, DirectionCase{"F", "None", false},
                      DirectionCase{"", "None", false}, DirectionCase{"t", "None", false},
                      DirectionCase{"TO", "None", false}, DirectionCase{"X", "None", false}));

TEST(ProcessDirectionTest, lettersAndCaptionsFollowTheChoiceOrder)
{
    QStringList letters;
    for (ProcessDirection direction : AllProcessDirections) {
        letters << ProcessDirectionLetter(direction);
        EXPECT_EQ(ProcessDirectionFromLetter(ProcessDirectionLetter(direction)), direction);
    }
    // The four letters come in the order of AllProcessDirections, which matches the caption order
    // below.
    EXPECT_EQ(letters.join(QString()), QStringLiteral("TOIF"));
    EXPECT_EQ(ProcessDirectionCaptions(),
              (QStringList{QStringLiteral("Process Out & Process In"), QStringLiteral("Process Out Only"),
                           QStringLiteral("Process In Only"), QStringLiteral("No Process")}));
    // Letter lookup is case-sensitive.
    EXPECT_EQ(ProcessDirectionFromLetter(QStringLiteral("f")), std::nullopt);
}

TEST(StationRowsTest, aNewStationProcessesBothWaysWithNoDates)
{
    // A new row starts with direction T, the new-station status and null connect and process
    // dates.
    const StationRow row = NewStationRow(QStringLiteral("S001"));
    EXPECT_EQ(row.store, QStringLiteral("S001"));
    EXPECT_EQ(ProcessDirectionFromLetter(row.active), ProcessDirection::OutAndIn);
    EXPECT_EQ(row.status, NewStationStatus());
    EXPECT_TRUE(row.connect.isNull());
    EXPECT_TRUE(row.processOut.isNull());
    EXPECT_TRUE(row.processIn.isNull());
}

struct WarningCase
{
    // Date of the last send-out; a null date warns in both cases.
    QDate processOut;
    // Days allowed since the last send-out.
    int changedDays;
    const char* word;
};

class StationWarningTest : public ::testing::TestWithParam<WarningCase>
{
};

TEST_P(StationWarningTest, warnsWhenTheLastSendOutIsTooOld)
{
    const WarningCase& c = GetParam();
    // A fixed moment keeps the date checks independent of the clock.
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 30));
    EXPECT_EQ(StationWarningWord(c.processOut, now, c.changedDays), QString::fromUtf8(c.word));
}

// The cases give Done exactly when midnight of processOut plus changedDays days lies after now: 13
// March plus 3 is 16 March 00:00, after 15 March 10:30, while 12 March plus 3 is 15 March 00:00,
// before it.
INSTANTIATE_TEST_SUITE_P(
    Dates, StationWarningTest,
    ::testing::Values(WarningCase{QDate(), 0, "Warning"}, // never sent out
                      WarningCase{QDate(), 30, "Warning"},
                      WarningCase{QDate(2024, 3, 15), 0, "Warning"}, // today's start lies before the moment
                      WarningCase{QDate(2024, 3, 16), 0, "Done"},
                      WarningCase{QDate(2024, 3, 13), 3, "Done"}, // two days ago with 3 days allowed
                      WarningCase{QDate(2024, 3, 12), 3,
                                  "Warning"}, // midnight three days ago is before 10:30
                      WarningCase{QDate(2024, 3, 12), 4, "Done"}));
