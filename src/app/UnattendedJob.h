#pragma once

#include "app/TransferChain.h"

namespace tarnwick {

class CancelToken;

// An unattended job (`-J<job word>`) without any window: start-up as the main window does it (the
// data module, the polling folders), then the job word's chain over the store lists the dialogs
// would show (ticks from M_DEFAULT, or exactly the stations of the `-R` regions). Error boxes go
// to `shown` (standard error for a job). A stop requested on `stop` ends the job at the next safe
// point of whichever step runs (ExitStoppedBySignal). Answers the job's exit code
// (UnattendedExitCode).
int RunUnattendedJob(TransferChain chain, ProgramValues& values, MessageService& messages,
                     const Clock& clock, const CancelToken& stop);

// One step of a chain without a window: what the dialog's creation and its "Start" do; the run
// stops when `stop` asks it to.
bool RunStepUnattended(TransferDialogKind kind, AppContext& context, const CancelToken& stop);

} // namespace tarnwick
