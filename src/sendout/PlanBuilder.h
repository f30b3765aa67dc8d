#pragma once

#include "sendout/SendOutContext.h"
#include "sendout/SendOutDates.h"
#include "sendout/SendOutPlan.h"

// What every routine's plan is made of: the job's values, the copy step with the common log
// forms, and the refusals. Used by the routine plans only.
namespace tarnwick {

class PlanBuilder final
{
public:
    PlanBuilder(const SendOutContext& context, SendOutRoutine routine);

    const SendOutContext& context() const { return m_context; }
    const SendOutBounds& bounds() const { return m_bounds; }
    const QString& table() const { return m_context.job.table; }
    const QString& description() const { return m_context.job.description; }
    // Every mode letter but "A" selects a range in the rules that filter by date.
    bool inRange() const { return m_context.modeLetter() != QStringLiteral("A"); }
    bool modeIs(const QString& letter) const { return m_context.modeLetter() == letter; }

    // The job's data set changed on or after Date From, by its MAS_DATE_UPDATE row.
    bool changedSinceFrom() const;

    // A copy step with the common log forms: description `P_DESC` (rows), message the table.
    CopyStep copy(PosDatabase source, PosDatabase target, const QString& table, const QString& sql) const;

    void add(const SendOutStep& step) { m_plan.steps << step; }
    void addError(const QString& description, const QString& error);

    SendOutPlan plan() const { return m_plan; }
    SendOutPlan skipped(SendOutSkip reason) const;
    // A plan that sends nothing and says why in one error record under the routine's label.
    SendOutPlan refused(SendOutSkip reason, const QString& description, const QString& error) const;
    // The refusal of a `P_TABLE` that is no plain identifier; none when it is one.
    std::optional<SendOutPlan> refuseUnsafeTable() const;

private:
    const SendOutContext& m_context;
    SendOutRoutine m_routine;
    SendOutBounds m_bounds;
    SendOutPlan m_plan;
};

} // namespace tarnwick
