/*
 * Runs a transfer chain through its dialogs. RunChainSteps drives the steps, and for each one the
 * lambda here builds the dialog of that step's kind, starts its run, reads how it ended and closes
 * it before the next step. A stop reason left by the dialog is thrown as RunCancelled, so the
 * chain ends there.
 */
#include "app/WindowChain.h"

#include "base/CancelToken.h"
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"
#include "sendin/dlgProcessIn.h"
#include "sendout/dlgProcessOut.h"

#include <memory>

namespace tarnwick {

namespace {

std::unique_ptr<TransferDialog> MakeTransferDialog(TransferDialogKind kind, AppContext& context,
                                                   QWidget* parent)
{
    switch (kind) {
    case TransferDialogKind::DataSendOut:
        return std::make_unique<dlgProcessOut>(context, parent);
    case TransferDialogKind::DataSendIn:
        return std::make_unique<dlgProcessIn>(context, parent);
    case TransferDialogKind::Upload:
        return std::make_unique<dlgUpload>(context, parent);
    case TransferDialogKind::Download:
        return std::make_unique<dlgDownload>(context, parent);
    }
    return nullptr;
}

} // namespace

ChainOutcome RunTransferChain(TransferChain chain, AppContext& context, QWidget* parent,
                              const CancelToken* stop)
{
    return RunChainSteps(
        chain, context,
        [parent](TransferDialogKind kind, AppContext& chainContext) {
            const std::unique_ptr<TransferDialog> dialog = MakeTransferDialog(kind, chainContext, parent);
            dialog->show();
            dialog->startRun();
            // Both results are read while the dialog still exists, before it is closed and
            // destroyed at the end of the lambda.
            const bool failed = dialog->runFailed();
            const QString stopReason = dialog->stopReason();
            dialog->closeByUser();
            // A non-empty stop reason wins over the run's result: instead of returning false the
            // step throws, and RunChainSteps records the reason under this step's kind.
            if (!stopReason.isEmpty())
                throw RunCancelled(stopReason);
            return !failed;
        },
        stop);
}

} // namespace tarnwick
