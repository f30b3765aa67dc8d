// Plans of the routines for the data the stores produce (sales, history, customer log) and the
// setup files.
#include "sendout/PlanBuilder.h"
#include "sendout/RoutinePlans.h"
#include "sendout/SendOutSql.h"
#include "base/SqlName.h"

namespace tarnwick {

namespace {

constexpr auto Stock = PosDatabase::Stock;
constexpr auto History = PosDatabase::History;

// True only when the installation is both the main store and the information center; the history
// and customer-log routines are skipped there.
bool informationCenterMainStore(const SendOutContext& context)
{
    return context.installation.mainStore && context.installation.informationCenter;
}

// The lower date bound of the sales and history rules.
QString salesLowerBound(const PlanBuilder& plan)
{
    // With ALWAYS_PRIOR_MONTH_OUT set, the lower bound is the first day of the month before Date
    // To, otherwise Date From; for a Date To in January that is December 1 of the year before.
    return plan.context().switches.alwaysPriorMonthOut ? plan.bounds().priorMonthStart : plan.bounds().from;
}

} // namespace

SendOutPlan PlanPosSales(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::PosSales);
    // The plan goes on only for a station of store type "3", or when this installation is neither
    // main store nor information center; any other case is skipped.
    const bool informationCenterStation = context.station.storeTypeDigit() == QLatin1Char('3');
    const bool remoteStore = !context.installation.mainStore && !context.installation.informationCenter;
    if (!informationCenterStation && !remoteStore)
        return plan.skipped(SendOutSkip::NotSalesStation);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const QString lower = salesLowerBound(plan);
    for (const SalesTable& salesTable : SalesTables) {
        // A table that is switched off is not touched at all.
        if (!context.switches.salesTableOn(QString::fromUtf16(salesTable.switchKey)))
            continue;
        // A sales-table entry with no table of its own uses the job's P_TABLE.
        const QString table = salesTable.table ? QString::fromUtf16(salesTable.table) : plan.table();
        // Rows of other stores are selected only for a type-"3" station, and only for tables
        // marked for it.
        const bool otherStores = informationCenterStation && salesTable.otherStoresForType3;
        CopyStep step = plan.copy(Stock, Stock, table,
                                  SalesTableSql(table, salesTable, otherStores, context.installation.ownStore,
                                                plan.inRange(), lower, plan.bounds().to1));
        // For tables marked this way, the log message is the SQL text itself rather than the table
        // name.
        if (salesTable.sqlAsMessage)
            step.message = step.sql;
        plan.add(step);
    }
    return plan.plan();
}

SendOutPlan PlanHis31(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::His31);
    if (informationCenterMainStore(context))
        return plan.skipped(SendOutSkip::InformationCenter);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const std::optional<QString> sql = HistorySql(plan.table(), context.installation.ownStore, plan.inRange(),
                                                  salesLowerBound(plan), plan.bounds().to1);
    // HistorySql gives no text for a table it does not know; that becomes one error record in a
    // plan that sends nothing.
    if (!sql)
        return plan.refused(SendOutSkip::UnknownHistoryTable, plan.description(),
                            QStringLiteral("No history query for table ") + plan.table());
    plan.add(plan.copy(History, History, plan.table(), *sql));
    return plan.plan();
}

SendOutPlan PlanCus41(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::Cus41);
    if (informationCenterMainStore(context))
        return plan.skipped(SendOutSkip::InformationCenter);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    plan.add(
        plan.copy(Stock, Stock, plan.table(), CustomerLogSql(plan.table(), plan.inRange(), b.from, b.to1)));
    return plan.plan();
}

SendOutPlan PlanCopySetupFile(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::CopySetupFile);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    // The step is built before the name check, so the refusal carries the same description its
    // copy record would have had.
    const SetupFileStep step{plan.table()};
    // The name comes from the job table: it must not lead out of the two folders.
    if (!IsBareFileName(plan.table()))
        return plan.refused(SendOutSkip::UnsafeName, step.copied({}).description,
                            QStringLiteral("Not a bare file name: ") + plan.table());
    plan.add(step);
    return plan.plan();
}

} // namespace tarnwick
