/*
 * Turns one job row, or a station's tables, into a SendOutPlan. A job row is dispatched to a
 * routine, the COPY_FROM rule is applied, and then the routine's planner from the routine table
 * builds the steps. The station tables are planned here directly, as whole-table copies from the
 * stock database into the zero stock database.
 */
#include "sendout/SendOutPlanner.h"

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
    // The routine is checked first, so only the APP rows are skipped for a station with a
    // COPY_FROM value; its other jobs still run.
    if (SkippedWithCopyFrom(*plan.routine) && !context.station.copyFrom.isEmpty()) {
        plan.skip = SendOutSkip::CopyFrom;
        return plan;
    }
    // StationTables has no planner in the table, and its null type keeps dispatch from ever
    // yielding it. A routine without a planner therefore falls through to NoRoutine.
    if (const SendOutRoutinePlanner planner = SendOutRoutineRowOf(*plan.routine).plan)
        return planner(context);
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
    // Both the query and target labels come from QueryLabel; StationTables has no overrides, so
    // both read "[SendOutStp9]".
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
        // countedAfter and message stay empty, so a table T with 5 rows gives the description "T
        // (5)" and no message.
        step.countedBefore = table;
        plan.steps << step;
    }
    return plan;
}

} // namespace tarnwick
