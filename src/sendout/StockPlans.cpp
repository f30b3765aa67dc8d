// Plans of the stock routines: journals, movements and supplier stock, from the stock database.
#include "sendout/PlanBuilder.h"
#include "sendout/RoutinePlans.h"
#include "sendout/SendOutSql.h"

namespace tarnwick {

namespace {

// Every stock routine below passes this alias as both database arguments of each of its copy
// steps.
constexpr auto Stock = PosDatabase::Stock;

} // namespace

// Two copy steps built on one condition: the journal's documents first, then their lines from
// STK_SLEDGER.
SendOutPlan PlanStkLedger(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::StkLedger);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    const std::optional<QString> where =
        LedgerWhere(context.job.file, LedgerStoreCondition(context.installation, context.station),
                    context.installation.stockPost, plan.inRange(), b.from, b.to1);
    // Without a document kind the journal would be every store's whole ledger.
    if (!where)
        return plan.refused(SendOutSkip::UnknownJournal, plan.description(),
                            QStringLiteral("No journal for job ") + context.job.file);

    CopyStep documents = plan.copy(Stock, Stock, plan.table(), LedgerSql(plan.table(), *where));
    // The documents step reports its own SQL text as its message.
    documents.message = documents.sql;
    plan.add(documents);
    const QString lines = QStringLiteral("STK_SLEDGER");
    // The lines use the same condition as the documents, so they cover the same journal, store and
    // date range.
    plan.add(plan.copy(Stock, Stock, lines, LedgerLinesSql(*where)));
    return plan.plan();
}

SendOutPlan PlanStk12(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::Stk12);
    // The routine runs at a main store or at a store that posts stock; it is skipped only when
    // both flags are false.
    if (!context.installation.mainStore && !context.installation.stockPost)
        return plan.skipped(SendOutSkip::NoStockPosting);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    // The processOutHqMovement switch changes which stores' movements the condition takes in.
    const QString stores =
        MovementStoreCondition(context.installation, context.station, context.switches.processOutHqMovement);
    plan.add(plan.copy(Stock, Stock, plan.table(),
                       MovementSql(plan.table(), stores, plan.inRange(), b.from, b.to1)));
    return plan.plan();
}

SendOutPlan PlanStk13(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::Stk13);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    // The rows are filtered by the station's code, within the same range bounds as the other
    // routines.
    plan.add(plan.copy(Stock, Stock, plan.table(),
                       StationStockSql(plan.table(), context.station.code, plan.inRange(), b.from, b.to1)));
    return plan.plan();
}

SendOutPlan PlanStk14(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::Stk14);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    plan.add(
        plan.copy(Stock, Stock, plan.table(), StoreChangeSql(plan.table(), plan.inRange(), b.from, b.to1)));
    return plan.plan();
}

} // namespace tarnwick
