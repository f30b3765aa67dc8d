#pragma once

#include "app/TransferChain.h"

class QWidget;

namespace tarnwick {

// Runs `chain` with a person at the screen: for each step its dialog is made and shown as the
// view of the run, "Start" is pressed, then "Cancel" whatever the run's end. A run stopped on
// request ends the chain (see RunChainSteps); `stop` is looked at between the steps.
ChainOutcome RunTransferChain(TransferChain chain, AppContext& context, QWidget* parent = nullptr,
                              const CancelToken* stop = nullptr);

} // namespace tarnwick
