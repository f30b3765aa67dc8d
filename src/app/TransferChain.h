#pragma once

#include "base/AppContext.h"

class QWidget;

namespace tarnwick {

// The two chains of the main window, also run by the scheduler and by an unattended job.
enum class TransferChain {
    SendOutAndUpload,  // Data Send Out, then Upload
    DownloadAndSendIn, // Download, then Data Send In
};

// What one chain left behind.
struct ChainOutcome
{
    // An error ended a run, or the chain showed an error box (a dialog that could not prepare
    // itself, a run refused by its checks): someone has to look.
    bool errorEscaped = false;
    // Error records the chain's runs wrote to the event log.
    int errorRecords = 0;
};

// Runs `chain`: each dialog is made and shown, "Start" is pressed, then "Cancel" whatever the
// run's end. A run ended by an error stops the chain there. Every error box shown during the chain
// also goes to the event log as an error record of this store, so an unattended run leaves a trace.
ChainOutcome RunTransferChain(TransferChain chain, AppContext& context, QWidget* parent = nullptr);

// The exit code of an unattended job for a task planner: 0 when the chain wrote no error record,
// 1 when it ran to its end but wrote error records, 2 when an error escaped it.
int JobExitCode(const ChainOutcome& outcome);

} // namespace tarnwick
