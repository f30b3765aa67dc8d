#pragma once

#include "sendout/SendOutContext.h"
#include "sendout/SendOutPlan.h"

// The plan of each routine, for a job row already dispatched to it. PlanSendOutJob is the way in.
namespace tarnwick {

SendOutPlan PlanSys1(const SendOutContext& context);
SendOutPlan PlanSys4(const SendOutContext& context);
SendOutPlan PlanSysTms(const SendOutContext& context);
SendOutPlan PlanApp1(const SendOutContext& context);
SendOutPlan PlanApp2(const SendOutContext& context);
SendOutPlan PlanAppPlu(const SendOutContext& context);
SendOutPlan PlanSalesDisc(const SendOutContext& context);
SendOutPlan PlanAppPromotion(const SendOutContext& context);

SendOutPlan PlanStkLedger(const SendOutContext& context);
SendOutPlan PlanStk12(const SendOutContext& context);
SendOutPlan PlanStk13(const SendOutContext& context);
SendOutPlan PlanStk14(const SendOutContext& context);

SendOutPlan PlanPosSales(const SendOutContext& context);
SendOutPlan PlanHis31(const SendOutContext& context);
SendOutPlan PlanCus41(const SendOutContext& context);
SendOutPlan PlanCopySetupFile(const SendOutContext& context);

} // namespace tarnwick
