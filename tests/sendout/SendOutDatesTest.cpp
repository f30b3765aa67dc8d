/*
 * Table-driven check of SendOutBounds::of. It turns a from/to date pair into quoted SQL date
 * literals written month/day/year. Each case gives the from literal, the day after "to", the date
 * 30 days before "to", and the first of the month before "from".
 */
#include "sendout/SendOutDates.h"

#include "SendOutTestContext.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// sqlFrom, to1 and to30 are zero-padded. priorMonth is not padded: '2/1/2014', not '02/01/2014'.
struct BoundsCase
{
    QDate from;
    QDate to;
    const char* sqlFrom;
    const char* to1;
    const char* to30;
    const char* priorMonth;
};

class SendOutBoundsTest : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(SendOutBoundsTest, writesTheBoundsAsQuotedMonthDayYear)
{
    const BoundsCase& c = GetParam();
    const SendOutBounds bounds = SendOutBounds::of(c.from, c.to);
    EXPECT_EQ(bounds.from, s(c.sqlFrom));
    EXPECT_EQ(bounds.to1, s(c.to1));
    EXPECT_EQ(bounds.to30, s(c.to30));
    EXPECT_EQ(bounds.priorMonthStart, s(c.priorMonth));
}

// Worked example: from 2014-03-01 to 2014-03-05 gives to1 = 03/06 and to30 = 03/05 minus 30 days =
// 02/03. The prior month start is 2/1. The 2016 cases check leap days: 2016-02-28 plus one day is
// 02/29, and 2016-03-30 minus 30 days is 02/29.
INSTANTIATE_TEST_SUITE_P(Dates, SendOutBoundsTest,
                         ::testing::Values(BoundsCase{QDate(2014, 3, 1), QDate(2014, 3, 5), "'03/01/2014'",
                                                      "'03/06/2014'", "'02/03/2014'", "'2/1/2014'"},
                                           BoundsCase{QDate(2014, 1, 10), QDate(2014, 1, 15), "'01/10/2014'",
                                                      "'01/16/2014'", "'12/16/2013'", "'12/1/2013'"},
                                           BoundsCase{QDate(2014, 12, 1), QDate(2014, 12, 31), "'12/01/2014'",
                                                      "'01/01/2015'", "'12/01/2014'", "'11/1/2014'"},
                                           BoundsCase{QDate(2014, 1, 31), QDate(2014, 1, 31), "'01/31/2014'",
                                                      "'02/01/2014'", "'01/01/2014'", "'12/1/2013'"},
                                           BoundsCase{QDate(2015, 2, 1), QDate(2015, 2, 28), "'02/01/2015'",
                                                      "'03/01/2015'", "'01/29/2015'", "'1/1/2015'"},
                                           BoundsCase{QDate(2016, 2, 1), QDate(2016, 2, 28), "'02/01/2016'",
                                                      "'02/29/2016'", "'01/29/2016'", "'1/1/2016'"},
                                           BoundsCase{QDate(2016, 3, 1), QDate(2016, 3, 30), "'03/01/2016'",
                                                      "'03/31/2016'", "'02/29/2016'", "'2/1/2016'"},
                                           BoundsCase{QDate(2014, 11, 30), QDate(2014, 11, 30),
                                                      "'11/30/2014'", "'12/01/2014'", "'10/31/2014'",
                                                      "'10/1/2014'"}));

} // namespace
