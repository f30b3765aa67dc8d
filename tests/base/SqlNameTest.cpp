/*
 * Table-driven checks for two name filters. IsPlainIdentifier decides whether text may stand as a
 * bare table name, and IsBareFileName decides whether text is a file name with no folder part.
 * Each case pairs a name with whether it must be accepted.
 */
#include "base/SqlName.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

struct NameCase
{
    const char* name;
    bool accepted;
};

class PlainIdentifierTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PlainIdentifierTest, acceptsOnlyPlainTableNames)
{
    EXPECT_EQ(IsPlainIdentifier(s(GetParam().name)), GetParam().accepted);
}

// Accepted names start with an ASCII letter and continue with letters, digits, underscores or $,
// in either case. Anything else is refused: leading or trailing spaces, quotes, SQL punctuation or
// comments, a dot, a newline, bytes above ASCII, or an empty string. The last two cases set the
// length limit, where 63 characters pass and 64 fail.
INSTANTIATE_TEST_SUITE_P(
    Names, PlainIdentifierTest,
    ::testing::Values(NameCase{"MAS_REGION", true}, NameCase{"mas_region", true},
                      NameCase{"STK_Stock_Supp", true}, NameCase{"A", true}, NameCase{"RDB$X", true},
                      NameCase{"T1", true}, NameCase{"MAS REGION", false}, NameCase{"MAS_REGION ", false},
                      NameCase{" MAS_REGION", false}, NameCase{"MAS_REGION'", false},
                      NameCase{"\"MAS_REGION\"", false}, NameCase{"MAS_REGION;", false},
                      NameCase{"MAS_REGION; DROP TABLE MAS_STORE", false}, NameCase{"MAS_REGION--", false},
                      NameCase{"MAS_REGION/*x*/", false}, NameCase{"MAS.REGION", false},
                      NameCase{"MAS_REGION\n", false}, NameCase{"", false}, NameCase{"1MAS", false},
                      NameCase{"_MAS", false}, NameCase{"$MAS", false}, NameCase{"M\xc3\x84S", false},
                      NameCase{"MAS(1)", false}, NameCase{"MAS,X", false},
                      NameCase{"MAS_REGION WHERE 1=1", false},
                      NameCase{"A23456789012345678901234567890123456789012345678901234567890123", true},
                      NameCase{"A234567890123456789012345678901234567890123456789012345678901234", false}));

class BareFileNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(BareFileNameTest, acceptsOnlyNamesWithoutAFolder)
{
    EXPECT_EQ(IsBareFileName(s(GetParam().name)), GetParam().accepted);
}

// Spaces and a leading dot are allowed. Empty text, . and .., either kind of slash, a drive colon,
// wildcards, a double quote, a newline and a pipe are all refused.
INSTANTIATE_TEST_SUITE_P(Names, BareFileNameTest,
                         ::testing::Values(NameCase{"Setup.ini", true}, NameCase{"Barcode.ini", true},
                                           NameCase{"my setup.ini", true}, NameCase{".ini", true},
                                           NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
                                           NameCase{"../Setup.ini", false}, NameCase{"..\\Setup.ini", false},
                                           NameCase{"/etc/passwd", false}, NameCase{"sub/Setup.ini", false},
                                           NameCase{"C:Setup.ini", false}, NameCase{"C:\\Setup.ini", false},
                                           NameCase{"Setup*.ini", false}, NameCase{"Setup?.ini", false},
                                           NameCase{"Set\"up.ini", false}, NameCase{"Setup.ini\n", false},
                                           NameCase{"a|b", false}));

} // namespace
