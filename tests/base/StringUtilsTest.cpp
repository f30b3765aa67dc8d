/*
 * Table-driven checks for the string helpers. SplitField picks one field by zero-based index,
 * PadRight and PadLeft fit text to a width, and QuotedSql makes an SQL string literal.
 */
#include "base/StringUtils.h"

#include <gtest/gtest.h>

using namespace tarnwick;

struct SplitCase
{
    const char* text;
    const char* delimiter;
    int index;
    const char* expected;
};

class SplitFieldTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(SplitFieldTest, returnsTheField)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitField(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), c.index),
              QString::fromUtf8(c.expected));
}

// An index past the last field or below zero gives empty text. Two delimiters in a row make an
// empty field that still takes an index, so in a||b the b is at index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldTest,
    ::testing::Values(SplitCase{"REGION|SYS|MAS_REGION|1", "|", 0, "REGION"},
                      SplitCase{"REGION|SYS|MAS_REGION|1", "|", 3, "1"},
                      SplitCase{"REGION|SYS|MAS_REGION|1", "|", 4, ""},
                      SplitCase{"a||b", "|", 1, ""}, SplitCase{"a||b", "|", 2, "b"},
                      SplitCase{"a::b::c", "::", 2, "c"},         // a delimiter longer than one character
                      SplitCase{"a,b\nc", ",", 2, "c"},           // a line break separates fields too
                      SplitCase{"a,b,", ",", 2, ""},              // an empty last field does not count
                      SplitCase{"", ",", 0, ""}, SplitCase{"x", ",", -1, ""}));

struct PadCase
{
    const char* text;
    int width;
    char fill;
    const char* right;
    const char* left;
};

class PadTest : public ::testing::TestWithParam<PadCase>
{};

TEST_P(PadTest, fillsOrCuts)
{
    const PadCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(PadRight(text, c.width, QLatin1Char(c.fill)), QString::fromUtf8(c.right));
    EXPECT_EQ(PadLeft(text, c.width, QLatin1Char(c.fill)), QString::fromUtf8(c.left));
}

// Both pads keep the leading characters when cutting, so 123456 at width 4 is 1234 either way; a
// width of 0 gives empty text.
INSTANTIATE_TEST_SUITE_P(Cases, PadTest,
                         ::testing::Values(PadCase{"12", 4, '0', "1200", "0012"},
                                           PadCase{"  12 ", 4, '0', "1200", "0012"}, // trimmed first
                                           PadCase{"123456", 4, '0', "1234", "1234"}, // cut to the width
                                           PadCase{"", 3, 'x', "xxx", "xxx"}, PadCase{"ab", 0, ' ', "", ""}));

TEST(QuotedSqlTest, doublesInnerQuotes)
{
    // The text is wrapped in single quotes with inner quotes doubled; a null string gives an empty
    // literal.
    EXPECT_EQ(QuotedSql(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(QuotedSql(QString()), QStringLiteral("''"));
}
