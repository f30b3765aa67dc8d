/*
 * Checks the pure text helpers behind the log. Dates are stored month first and shown day first,
 * and the stored form converts back to the same day. CutToWidth shortens text to a width counted
 * in UTF-16 units. ScreenLine builds the line the log window prints for a record. Each group is a
 * parameterised suite, with a PrintTo overload so each case has a readable name in gtest output.
 */
#include "log/EventLogWriter.h"
#include "log/LogDate.h"
#include "log/LogRecord.h"
#include "log/LogService.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// --- Stored and shown dates ---

struct DateCase
{
    QDate day;
    const char* stored; // PdxDate
    const char* shown;  // "Date" column
};

// gtest calls this PrintTo to describe a parameter; printing the stored text keeps case names
// short.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.stored;
}

class LogDates : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(LogDates, storedMonthFirstAndShownDayFirst)
{
    const DateCase& c = GetParam();
    // Round trip: the day becomes stored text, that text becomes the shown form, and the stored
    // text parses back to the same day.
    const QString stored = LogDateText(c.day);
    EXPECT_EQ(stored, QString::fromLatin1(c.stored));
    EXPECT_EQ(CalcDate(stored), QString::fromLatin1(c.shown));
    EXPECT_EQ(LogDateFromText(stored), c.day);
}

INSTANTIATE_TEST_SUITE_P(Days, LogDates,
                         ::testing::Values(DateCase{QDate(2014, 1, 5), "01/05/2014", "05/01/2014"},
                                           DateCase{QDate(2013, 12, 25), "12/25/2013", "25/12/2013"},
                                           DateCase{QDate(2014, 10, 2), "10/02/2014", "02/10/2014"},
                                           DateCase{QDate(2016, 2, 29), "02/29/2016", "29/02/2016"}));

struct CalcCase
{
    const char* stored;
    const char* shown;
};

void PrintTo(const CalcCase& c, std::ostream* os)
{
    *os << '"' << c.stored << '"';
}

class CalcDateOfStoredText : public ::testing::TestWithParam<CalcCase>
{
};

TEST_P(CalcDateOfStoredText, trimsAndSwapsDayAndMonth)
{
    EXPECT_EQ(CalcDate(QString::fromLatin1(GetParam().stored)), QString::fromLatin1(GetParam().shown));
}

// Surrounding spaces are trimmed, and blank or empty text gives an empty result.
INSTANTIATE_TEST_SUITE_P(Texts, CalcDateOfStoredText,
                         ::testing::Values(CalcCase{"01/05/2014", "05/01/2014"},
                                           CalcCase{" 12/25/2013  ", "25/12/2013"}, CalcCase{"", ""},
                                           CalcCase{"     ", ""}));

TEST(LogDateFromText, refusesWhatIsNotAStoredDate)
{
    // Read month first, "25/12/2013" would be month 25, so the date is invalid.
    EXPECT_FALSE(LogDateFromText(QStringLiteral("25/12/2013")).isValid()); // day first
    EXPECT_FALSE(LogDateFromText(QString()).isValid());
}

// --- Field widths ---

struct CutCase
{
    QString text;
    int width;
    QString expected;
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.text.size() << " units to " << c.width;
}

class CutTexts : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutTexts, keepAtMostTheWidth)
{
    EXPECT_EQ(CutToWidth(GetParam().text, GetParam().width), GetParam().expected);
}

// One character held as a surrogate pair.
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

// Cutting "ab" plus the pair to 3 would split the pair, so the whole character goes and only "ab"
// is left. At 4 it fits whole.
INSTANTIATE_TEST_SUITE_P(Widths, CutTexts,
                         ::testing::Values(CutCase{QStringLiteral("abc"), 5, QStringLiteral("abc")},
                                           CutCase{QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
                                           CutCase{QStringLiteral("abcdef"), 5, QStringLiteral("abcde")},
                                           CutCase{QStringLiteral("ab") + Smile, 3, QStringLiteral("ab")},
                                           CutCase{QStringLiteral("ab") + Smile, 4,
                                                   QStringLiteral("ab") + Smile}));

// --- Screen line ---

struct LineCase
{
    QTime time;
    const char* store;
    const char* kind;
    int errorFlag;
    const char* description;
    const char* line;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.line;
}

class ScreenLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ScreenLines, areFormedExactly)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(ScreenLine(c.time, QString::fromUtf8(c.store), QString::fromUtf8(c.kind), c.errorFlag,
                         QString::fromUtf8(c.description)),
              QString::fromUtf8(c.line));
}

// Milliseconds are dropped at 23:59:59.999. Flags 2 and -1 print Normal, like LogNormal. An empty
// store or description leaves two spaces side by side.
INSTANTIATE_TEST_SUITE_P(
    Records, ScreenLines,
    ::testing::Values(
        LineCase{QTime(9, 30, 15), "S01", "DataIn", LogNormal, "Stock Maintenance (125)",
                 "09:30:15  S01 [DataIn] Stock Maintenance (125) Normal"},
        LineCase{QTime(23, 59, 59, 999), "K01", "DataOut", LogError, "SELECT * From MAS_REGION",
                 "23:59:59  K01 [DataOut] SELECT * From MAS_REGION Error"},
        LineCase{QTime(0, 0, 1), "K01", "Upload", 2, "Put", "00:00:01  K01 [Upload] Put Normal"},
        LineCase{QTime(7, 5, 0), "K01", "Download", -1, "Get", "07:05:00  K01 [Download] Get Normal"},
        LineCase{QTime(12, 0, 0), "", "DataOut", LogError, "", "12:00:00   [DataOut]  Error"}));

} // namespace
