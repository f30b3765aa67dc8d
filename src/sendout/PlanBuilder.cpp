/*
 * Collects the steps of one routine's send-out plan. The constructor fixes the routine, the store
 * and the quoted date bounds. copy builds copy steps that carry the routine's log labels. skipped
 * and refused turn what was gathered into a plan that sends nothing. The builder keeps a reference
 * to the context, so the context must outlive it.
 */
#include "sendout/PlanBuilder.h"

#include "base/SqlName.h"

namespace tarnwick {

PlanBuilder::PlanBuilder(const SendOutContext& context, SendOutRoutine routine)
    : m_context(context), m_routine(routine), m_bounds(SendOutBounds::of(context.dateFrom, context.dateTo))
{
    m_plan.routine = routine;
    m_plan.store = context.job.store;
}

bool PlanBuilder::changedSinceFrom() const
{
    // When there is no MAS_DATE_UPDATE row for the job code, the optional is empty and the answer
    // is false, the same as for no change.
    const std::optional<QDateTime>& update = m_context.lookups.jobDateUpdate;
    // A row whose date is null tells of no change.
    return update && !update->isNull() && update->date() >= m_context.dateFrom;
}

CopyStep PlanBuilder::copy(PosDatabase source, PosDatabase target, const QString& table,
                           const QString& sql) const
{
    CopyStep step;
    step.source = source;
    step.sql = sql;
    step.target = target;
    step.table = table;
    step.queryLabel = QueryLabel(m_routine);
    step.targetLabel = TargetLabel(m_routine);
    step.targetFailureDescription = QStringLiteral("wwTableTgt.TableName:") + table;
    step.countedBefore = description();
    step.message = table;
    return step;
}

void PlanBuilder::addError(const QString& description, const QString& error)
{
    add(RecordStep{{true, description, QueryLabel(m_routine) + error}});
}

SendOutPlan PlanBuilder::skipped(SendOutSkip reason) const
{
    SendOutPlan plan = m_plan;
    plan.skip = reason;
    // Steps already added are dropped, so a skipped plan sends nothing whatever was gathered
    // before.
    plan.steps.clear();
    return plan;
}

SendOutPlan PlanBuilder::refused(SendOutSkip reason, const QString& description, const QString& error) const
{
    SendOutPlan plan = skipped(reason);
    plan.steps << RecordStep{{true, description, QueryLabel(m_routine) + error}};
    return plan;
}

std::optional<SendOutPlan> PlanBuilder::refuseUnsafeTable() const
{
    if (IsPlainIdentifier(table()))
        return std::nullopt;
    return refused(SendOutSkip::UnsafeName, description(),
                   QStringLiteral("Not a plain table name: ") + table());
}

} // namespace tarnwick
