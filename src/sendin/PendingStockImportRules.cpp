#include "sendin/ImportRules.h"

// Stand-ins for the stock ledger and movement rules while they are not part of the build: their
// jobs are dispatched and do nothing.
namespace tarnwick {

void ProcessIn_STK_LEDGER(ImportContext&) {}
void ProcessIn_STK_12(ImportContext&) {}
void ProcessIn_STK_13(ImportContext&) {}
void ProcessIn_STK_14(ImportContext&) {}

} // namespace tarnwick
