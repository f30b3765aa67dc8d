/*
 * Checks CanKeepCopyFrom, which accepts a station code only when it can be kept as its own key.
 */
#include "registry/StationEditor.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

struct KeyCase
{
    const char* station;
    bool allowed;
};

class CopyFromKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(CopyFromKeyTest, onlyCodesThatReadBackAsTheirOwnKey)
{
    EXPECT_EQ(CanKeepCopyFrom(s(GetParam().station)), GetParam().allowed) << GetParam().station;
}

// Quotes and inner spaces pass; empty codes, '=', outer spaces, brackets, a leading ';' and
// newlines fail.
INSTANTIATE_TEST_SUITE_P(Codes, CopyFromKeyTest,
                         ::testing::Values(KeyCase{"S001", true}, KeyCase{"O'B", true}, KeyCase{"A B", true},
                                           KeyCase{"", false}, KeyCase{"A=B", false}, KeyCase{" S01", false},
                                           KeyCase{"S01 ", false}, KeyCase{"[S01]", false},
                                           KeyCase{";S01", false}, KeyCase{"S0\n1", false}));
