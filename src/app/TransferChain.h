#pragma once

#include "base/AppContext.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

class CancelToken;
class TransferRun;

// The two chains of the main window, also run by the scheduler and by an unattended job.
enum class TransferChain {
    SendOutAndUpload,  // Data Send Out, then Upload
    DownloadAndSendIn, // Download, then Data Send In
};

// The chain a job word of the command line names ("upload_sales", "upload_data", "download_data",
// "download_sales"), if any.
std::optional<TransferChain> ChainOfJobWord(const QString& word);

// The runs of a chain, in order.
const QList<TransferDialogKind>& ChainSteps(TransferChain chain);

// A run of the given kind for this installation.
std::unique_ptr<TransferRun> MakeTransferRun(TransferDialogKind kind, const AppContext& context);

// How one step of a chain ended.
enum class ChainStepEnd {
    Done,         // ran to its end without error records
    ErrorRecords, // ran to its end and wrote error records
    Stopped,      // an error ended it (the chain stopped there)
    NotRun,       // an earlier step stopped the chain, or nothing ran at all
};

struct ChainStepResult
{
    TransferDialogKind kind = TransferDialogKind::DataSendOut;
    ChainStepEnd end = ChainStepEnd::NotRun;
    // Error records written while the step ran (an error box of the step is one too).
    int errorRecords = 0;
};

// What one chain left behind.
struct ChainOutcome
{
    // Every step of the chain, in order, with how it ended.
    QList<ChainStepResult> steps;
    // An error ended a run, or the chain showed an error box (a run that could not prepare itself,
    // a run refused by its checks): someone has to look.
    bool errorEscaped = false;
    // Error records the chain's runs wrote to the event log.
    int errorRecords = 0;
    // Another process held the installation: nothing ran.
    bool installationBusy = false;
    // A stop request (a signal) ended the chain at a safe point; its reason is an error record.
    bool stopped = false;
};

// Runs one step of a chain, with the chain's context; false when an error ended the run (the
// chain stops there). A step that was asked to stop throws RunCancelled.
using ChainStepRunner = std::function<bool(TransferDialogKind kind, AppContext& context)>;

// Runs the steps of `chain` in order while holding the installation's run lock (see RunLock): an
// unattended job waits for it up to [GENERAL] RUN_LOCK_WAIT_SECONDS, the window not at all. A run
// ended by an error stops the chain there. Every error box shown during the chain also goes to the
// event log as an error record of this store, so an unattended run leaves a trace. A stop requested
// on `cancel` (looked at before each step) or thrown by a step ends the chain with an error record
// of its reason, under the kind of the step it ended and without a box.
ChainOutcome RunChainSteps(TransferChain chain, AppContext& context, const ChainStepRunner& runStep,
                           const CancelToken* cancel = nullptr);

// The exit code of an unattended job for a task planner: 0 when the chain wrote no error record,
// 1 when it ran to its end but wrote error records, 2 when an error escaped it, 3 when another run
// held the installation, 4 when a stop signal ended it.
int JobExitCode(const ChainOutcome& outcome);

// What the chain did, step by step, for a person to read: "Data Send Out: done · Upload: 2 error
// records"; a step an error ended is "stopped by an error", the steps after it "not run".
QString ChainOutcomeLine(const ChainOutcome& outcome);
// Whether the line tells of something to look at in the event log.
bool ChainOutcomeHasErrors(const ChainOutcome& outcome);

} // namespace tarnwick
