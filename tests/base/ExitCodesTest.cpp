/*
 * Checks how UnattendedExitCode folds error boxes and lost event-log records into a chain's exit
 * code. Any of them raises a clean or error-records result to ExitRunFailed, while
 * ExitInstallationBusy and ExitStoppedBySignal pass through unchanged.
 */
#include "base/ExitCodes.h"

#include <gtest/gtest.h>

using namespace tarnwick;

struct ExitCase
{
    int chainCode;
    int errorBoxes;
    int lostRecords;
    int expected;
};

class UnattendedExitCodeTest : public ::testing::TestWithParam<ExitCase>
{};

TEST_P(UnattendedExitCodeTest, noFailureOutsideTheChainPassesForSuccess)
{
    const ExitCase& c = GetParam();
    EXPECT_EQ(UnattendedExitCode(c.chainCode, c.errorBoxes, c.lostRecords), c.expected);
}

// 214 lost records count the same as one: any nonzero count is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnattendedExitCodeTest,
    ::testing::Values(ExitCase{ExitClean, 0, 0, ExitClean}, ExitCase{ExitErrorRecords, 0, 0, ExitErrorRecords},
                      ExitCase{ExitClean, 1, 0, ExitRunFailed},          // an error box at start-up
                      ExitCase{ExitClean, 0, 214, ExitRunFailed},        // records the event log refused
                      ExitCase{ExitErrorRecords, 0, 1, ExitRunFailed},
                      ExitCase{ExitRunFailed, 3, 3, ExitRunFailed},
                      ExitCase{ExitInstallationBusy, 1, 0, ExitInstallationBusy}, // says something else
                      ExitCase{ExitStoppedBySignal, 0, 1, ExitStoppedBySignal}));
