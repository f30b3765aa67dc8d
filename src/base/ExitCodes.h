#pragma once

namespace tarnwick {

// The program's exit codes, as a task planner or a monitor reads them.
inline constexpr int ExitClean = 0;             // no error record
inline constexpr int ExitErrorRecords = 1;      // error records (--status: a station stale or failing)
inline constexpr int ExitRunFailed = 2;         // an error ended a run, or the job could not start
inline constexpr int ExitInstallationBusy = 3;  // another run held the installation
inline constexpr int ExitStoppedBySignal = 4;   // stopped by a signal

// An unattended job's code: the chain's own code, raised to ExitRunFailed when anything outside
// the chain's count failed: an error box (also one shown while the main window started) or a
// record the event log could not take. Codes above ExitRunFailed say something else and stay.
int UnattendedExitCode(int chainCode, int errorBoxes, int lostLogRecords);

} // namespace tarnwick
