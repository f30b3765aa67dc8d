#pragma once

#include "sendin/ImportContext.h"

// The import rules of the stock ledgers and movements and of the sales, history and customer data,
// as the send-in's dispatch table names them.
namespace tarnwick {

void ProcessIn_STK_LEDGER(ImportContext& context);
void ProcessIn_STK_12(ImportContext& context);
void ProcessIn_STK_13(ImportContext& context);
void ProcessIn_STK_14(ImportContext& context);
void ProcessIn_POS_SALES(ImportContext& context);
void ProcessIn_HIS_31(ImportContext& context);
void ProcessIn_CUS_41(ImportContext& context);

} // namespace tarnwick
