#include "sendin/ImportRules.h"

// Stand-ins for the sales, history and customer rules while they are not part of the build: their
// jobs are dispatched and do nothing.
namespace tarnwick {

void ProcessIn_POS_SALES(ImportContext&) {}
void ProcessIn_HIS_31(ImportContext&) {}
void ProcessIn_CUS_41(ImportContext&) {}

} // namespace tarnwick
