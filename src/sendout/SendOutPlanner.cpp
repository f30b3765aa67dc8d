#include "sendout/SendOutPlanner.h"

#include "sendout/RoutinePlans.h"
#include "sendout/SendOutSql.h"

namespace tarnwick {

SendOutPlan PlanSendOutJob(const SendOutContext& context)
{
    SendOutPlan plan;
    plan.store = context.job.store;
    plan.routine = DispatchSendOutJob(context.job.type, context.job.fileNumber);
    if (!plan.routine) {
        plan.skip = SendOutSkip::NoRoutine;
        return plan;
    }
    if (SkippedWithCopyFrom(*plan.routine) && !context.station.copyFrom.isEmpty()) {
        plan.skip = SendOutSkip::CopyFrom;
        return plan;
    }
    switch (*plan.routine) {
    case SendOutRoutine::Sys1:
        return PlanSys1(context);
    case SendOutRoutine::App1:
        return PlanApp1(context);
    case SendOutRoutine::App2:
        return PlanApp2(context);
    case SendOutRoutine::AppPlu:
        return PlanAppPlu(context);
    case SendOutRoutine::SalesDisc:
        return PlanSalesDisc(context);
    case SendOutRoutine::AppPromotion:
        return PlanAppPromotion(context);
    case SendOutRoutine::Sys4:
        return PlanSys4(context);
    case SendOutRoutine::StkLedger:
        return PlanStkLedger(context);
    case SendOutRoutine::Stk12:
        return PlanStk12(context);
    case SendOutRoutine::Stk13:
        return PlanStk13(context);
    case SendOutRoutine::Stk14:
        return PlanStk14(context);
    case SendOutRoutine::PosSales:
        return PlanPosSales(context);
    case SendOutRoutine::His31:
        return PlanHis31(context);
    case SendOutRoutine::SysTms:
        return PlanSysTms(context);
    case SendOutRoutine::Cus41:
        return PlanCus41(context);
    case SendOutRoutine::CopySetupFile:
        return PlanCopySetupFile(context);
    case SendOutRoutine::StationTables:
        break; // not reached through a job row
    }
    plan.skip = SendOutSkip::NoRoutine;
    return plan;
}

SendOutPlan PlanStationTables(const QString& station, bool hasJobRows)
{
    SendOutPlan plan;
    plan.routine = SendOutRoutine::StationTables;
    plan.store = station;
    if (!hasJobRows) {
        plan.skip = SendOutSkip::NoJobRows;
        return plan;
    }
    const QString label = QueryLabel(SendOutRoutine::StationTables);
    for (const QString& table : StationTablesSent()) {
        CopyStep step;
        step.source = PosDatabase::Stock;
        step.sql = SelectAllSql(table);
        step.target = PosDatabase::Stock;
        step.table = table;
        step.queryLabel = label;
        step.targetLabel = label;
        step.targetFailureDescription = table + QStringLiteral(".Open()");
        step.countedBefore = table;
        plan.steps << step;
    }
    return plan;
}

} // namespace tarnwick
