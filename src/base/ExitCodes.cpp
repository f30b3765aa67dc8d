/*
 * Lets error boxes or lost log records outside the chain raise its code to ExitRunFailed.
 */
#include "base/ExitCodes.h"

namespace tarnwick {

int UnattendedExitCode(int chainCode, int errorBoxes, int lostLogRecords)
{
    if (chainCode >= ExitRunFailed)
        return chainCode;
    if (errorBoxes > 0 || lostLogRecords > 0)
        return ExitRunFailed;
    return chainCode;
}

} // namespace tarnwick
