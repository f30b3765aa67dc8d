#pragma once

namespace tarnwick {

class MessageService;
class StoreRows;
class TransferRun;
struct RunContext;

// Runs `run` over `stores`; an error that ends it is shown in the standard error box (its text as
// the run words it). True when the run got to its end. A stop (RunCancelled) is no error of the
// run: it passes on to whoever asked for it.
bool RunShowingErrors(TransferRun& run, StoreRows& stores, const RunContext& context,
                      MessageService& messages);

} // namespace tarnwick
