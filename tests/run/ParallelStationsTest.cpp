/*
 * Tests how many stations are worked on in parallel. The default is the machine's ideal thread
 * count clamped to 1..4. ReadParallelStations reads PARALLEL_STATIONS from the GENERAL section,
 * trims it and caps it at 16. Missing, empty, zero, negative or non-integer values fall back to
 * the default.
 */
#include "run/ParallelStations.h"

#include "base/ProfileFile.h"

#include "support/TempFolder.h"

#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ParallelStationsTest, theDefaultIsTheMachinesCoresAtMostFour)
{
    EXPECT_EQ(DefaultParallelStations(), std::clamp(QThread::idealThreadCount(), 1, 4));
}

struct CountCase
{
    // A count of 0 means the default is expected; for example, "-2" expects
    // DefaultParallelStations().
    const char* written; // nullptr: the key is missing
    int count;           // 0: the default
};

class ParallelStationsCountTest : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(ParallelStationsCountTest, readsTheKeyOfSectionGeneral)
{
    const CountCase& c = GetParam();
    TempFolder folder;
    ProfileFile ini(folder.filePath(q("Tarnwick.ini")));
    if (c.written)
        ini.writeString(q("GENERAL"), q("PARALLEL_STATIONS"), q(c.written));
    // The same key in another section must be ignored; its 7 would show up as a wrong count if
    // read.
    ini.writeString(q("OTHER"), q("PARALLEL_STATIONS"), q("7")); // not the setting

    // The streamed text labels a failure with the value written, or "missing".
    EXPECT_EQ(ReadParallelStations(ini), c.count == 0 ? DefaultParallelStations() : c.count)
        << (c.written ? c.written : "missing");
}

INSTANTIATE_TEST_SUITE_P(Values, ParallelStationsCountTest,
                         ::testing::Values(CountCase{nullptr, 0}, CountCase{"", 0},    // not set
                                           CountCase{"1", 1},                          // one after the other
                                           CountCase{" 3 ", 3}, CountCase{"16", 16},   // as written
                                           CountCase{"17", 16}, CountCase{"1000", 16}, // at most 16
                                           CountCase{"0", 0}, CountCase{"-2", 0},      // nothing usable
                                           CountCase{"two", 0}, CountCase{"2.5", 0}));

} // namespace
