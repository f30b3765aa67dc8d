#pragma once

namespace tarnwick {

class MessageService;
class StoreRows;
class TransferRun;
struct RunContext;

// Runs `run` over `stores`; an error that ends it is shown in the standard error box (its text as
// the run words it). True when the run got to its end.
bool RunShowingErrors(TransferRun& run, StoreRows& stores, const RunContext& context,
                      MessageService& messages);

} // namespace tarnwick
