/*
 * Checks ReadSendOutDialogDates. It takes the GENERAL section of a profile and a given day and
 * returns the dialog's from and to dates, plus whether the from date may be edited. The to date is
 * the given day in each case.
 */
#include "sendout/SendOutDialogDates.h"
#include "base/ProfileFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// name titles the generated test. ini is the raw profile text written before reading.
struct DatesCase
{
    const char* name;
    const char* ini;
    QDate dateFrom;
    bool editable;
};

// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const DatesCase& c)
{
    return out << c.name;
}

class SendOutDialogDatesTest : public ::testing::TestWithParam<DatesCase>
{
};

TEST_P(SendOutDialogDatesTest, startsFromTheSettings)
{
    TempFolder folder;
    const ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), GetParam().ini));
    const SendOutDialogDates dates = ReadSendOutDialogDates(ini, QDate(2014, 3, 5));
    EXPECT_EQ(dates.dateTo, QDate(2014, 3, 5));
    EXPECT_EQ(dates.dateFrom, GetParam().dateFrom);
    EXPECT_EQ(dates.dateFromEditable, GetParam().editable);
}

// CHANGED_DAYS moves dateFrom back that many days, and surrounding spaces are trimmed: " 3 " from
// 3/5 gives 3/2. Five days crosses into February, giving 2/28. CHANGED_DAYS_TF set to "0" or to
// "Y" locks the from date. With the key missing it stays editable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendOutDialogDatesTest,
    ::testing::Values(DatesCase{"missingKeys", "", QDate(2014, 3, 5), true},
                      DatesCase{"threeDaysTrimmed", "[GENERAL]\nCHANGED_DAYS= 3 \n", QDate(2014, 3, 2), true},
                      DatesCase{"acrossAMonth", "[GENERAL]\nCHANGED_DAYS=5\n", QDate(2014, 2, 28), true},
                      DatesCase{"lockedByZero", "[GENERAL]\nCHANGED_DAYS_TF=0\n", QDate(2014, 3, 5), false},
                      DatesCase{"lockedByAnyOtherText", "[GENERAL]\nCHANGED_DAYS_TF=Y\n", QDate(2014, 3, 5),
                                false}),
    [](const ::testing::TestParamInfo<DatesCase>& info) { return std::string(info.param.name); });

// A CHANGED_DAYS value that does not parse as a whole number throws ConversionError instead of
// falling back to a default.
TEST(SendOutDialogDatesErrorTest, aChangedDaysValueThatIsNoWholeNumberIsAConversionError)
{
    TempFolder folder;
    const ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), "[GENERAL]\nCHANGED_DAYS=two\n"));
    EXPECT_THROW(ReadSendOutDialogDates(ini, QDate(2014, 3, 5)), ConversionError);
}

} // namespace
