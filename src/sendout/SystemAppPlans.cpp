// Plans of the system and application routines: master data the main store sends to its stores.
#include "base/StringUtils.h"
#include "registry/JobCatalog.h"
#include "sendout/PlanBuilder.h"
#include "sendout/RoutinePlans.h"
#include "sendout/SendOutSql.h"

namespace tarnwick {

namespace {

// Aliases for the two databases these routines read and write.
constexpr auto System = PosDatabase::System;
constexpr auto Application = PosDatabase::Application;

// Mode "I": the routines below skip the job when its table has not changed.
const QString AllIfChange = QStringLiteral("I");
const QString MeasurementTable = QStringLiteral("MAS_MEASUREMENT");

} // namespace

SendOutPlan PlanSys1(const SendOutContext& context)
{
    // Skip checks come before refuseUnsafeTable, so a job that does not apply at this store is
    // skipped, not refused.
    PlanBuilder plan(context, SendOutRoutine::Sys1);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (!context.lookups.dateUpdateHasRows)
        return plan.skipped(SendOutSkip::DateUpdateEmpty);
    if (plan.modeIs(AllIfChange)) {
        if (!context.lookups.jobDateUpdate)
            return plan.skipped(SendOutSkip::NoDateUpdateRow);
        // The system tables in "I" are sent unless their last change falls inside From..To1 (those
        // changes travel with the stations' own "C" jobs); a row without a date counts as outside.
        const std::optional<QDateTime>& update = context.lookups.jobDateUpdate;
        // The window is From at midnight to the midnight after To, both ends included. With From
        // on day 1 and To on day 5, a change on day 5 at 23:59, or exactly at midnight starting
        // day 6, counts as inside and skips the job.
        const bool changedInRange = !update->isNull() && *update >= QDateTime(context.dateFrom, QTime(0, 0)) &&
                                    *update <= QDateTime(context.dateTo.addDays(1), QTime(0, 0));
        if (changedInRange)
            return plan.skipped(SendOutSkip::NotChanged);
    }
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    // The whole table is sent, with no date filter.
    plan.add(plan.copy(System, System, plan.table(), SelectAllSql(plan.table())));
    return plan.plan();
}

SendOutPlan PlanSys4(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::Sys4);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (!context.lookups.dateUpdateHasRows)
        return plan.skipped(SendOutSkip::DateUpdateEmpty);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    // In mode "C" only the staff changes between From and To1 go; any other mode sends the whole
    // table.
    const QString sql = plan.modeIs(QStringLiteral("C")) ? StaffChangesSql(plan.table(), b.from, b.to1)
                                                         : SelectAllSql(plan.table());
    plan.add(plan.copy(System, System, plan.table(), sql));
    return plan.plan();
}

SendOutPlan PlanSysTms(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::SysTms);
    // The routine is skipped only at a main store that is also an information center; any other
    // store runs it.
    if (context.installation.mainStore && context.installation.informationCenter)
        return plan.skipped(SendOutSkip::InformationCenter);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    // TimeLogSql is told whether the mode is "C" and is given the own store's code.
    const QString sql = TimeLogSql(plan.table(), plan.modeIs(QStringLiteral("C")), b.from, b.to1,
                                   context.installation.ownStore);
    plan.add(plan.copy(System, System, plan.table(), sql));
    return plan.plan();
}

SendOutPlan PlanApp1(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::App1);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    // Unlike Sys1 and App2, this routine needs the job's date-update row in every mode, and it
    // does not check dateUpdateHasRows.
    if (!context.lookups.jobDateUpdate)
        return plan.skipped(SendOutSkip::NoDateUpdateRow);
    // In mode "I" the job goes only when changedSinceFrom reports a change.
    if (plan.modeIs(AllIfChange) && !plan.changedSinceFrom())
        return plan.skipped(SendOutSkip::NotChanged);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    plan.add(plan.copy(Application, Application, plan.table(), SelectAllSql(plan.table())));
    // The per-store companion goes whole with its table.
    for (const QString& companion : CompanionTables(plan.table(), context.job.fileNumber))
        plan.add(plan.copy(Application, Application, companion, SelectAllSql(companion)));
    return plan.plan();
}

SendOutPlan PlanApp2(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::App2);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (!context.lookups.dateUpdateHasRows)
        return plan.skipped(SendOutSkip::DateUpdateEmpty);
    if (plan.modeIs(AllIfChange)) {
        if (!context.lookups.jobDateUpdate)
            return plan.skipped(SendOutSkip::NoDateUpdateRow);
        if (!plan.changedSinceFrom())
            return plan.skipped(SendOutSkip::NotChanged);
    }
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    // The measurement job sends the link table too, and the link job (always saved beside it) sends it
    // again: the second copy finds the same rows and must not be reported as a failure.
    const QStringList& links = CompanionTables(MeasurementTable, context.job.fileNumber);
    CopyStep main = plan.copy(Application, Application, plan.table(), SelectAllSql(plan.table()));
    // The main copy replaces held keys only when this job's table is itself one of the measurement
    // links.
    main.replaceHeldKeys = links.contains(plan.table());
    plan.add(main);
    // Only the measurement job adds the link copies, each one marked to replace held keys.
    if (plan.table() == MeasurementTable) {
        for (const QString& link : links) {
            CopyStep companion = plan.copy(Application, Application, link, SelectAllSql(link));
            companion.replaceHeldKeys = true;
            plan.add(companion);
        }
    }
    return plan.plan();
}

SendOutPlan PlanAppPlu(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::AppPlu);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    const bool inRange = plan.inRange();

    // The statement step is added before the item copy, so the plan runs it first.
    plan.add(UnguardedStatementsStep{
        Application,
        FixPromoIsNullStatements(),
        {false, QStringLiteral("*** Fix_PromoIsNull ***"), QStringLiteral("MAS_STOCK AND MAS_STOCK_PRICE")}});
    plan.add(plan.copy(Application, Application, plan.table(),
                       StockItemSql(plan.table(), inRange, b.from, b.to1)));
    // The upper-case comparison makes this work for any spelling. Purchase amounts, child tables
    // and prices go only with MAS_STOCK; any other table ends the plan after its item copy.
    if (plan.table().toUpper() != QStringLiteral("MAS_STOCK"))
        return plan.plan();

    const QString purchaseAmount = QStringLiteral("MAS_PURCHASE_AMOUNT");
    plan.add(plan.copy(Application, Application, purchaseAmount, SelectAllSql(purchaseAmount)));

    // The supplierLink switch decides which child tables go. Each child step's countedAfter is a
    // space followed by the child's name.
    for (const QString& child : StockChildTables(context.switches.supplierLink)) {
        CopyStep step =
            plan.copy(Application, Application, child, StockChildSql(child, inRange, b.from, b.to1));
        step.countedAfter = QLatin1Char(' ') + child;
        plan.add(step);
    }

    // A price level that cannot be known filters every price out; say so instead of sending the
    // items without prices in silence.
    const QChar digit = context.station.priceLevelDigit();
    const QString priceTable = QStringLiteral("MAS_STOCK_PRICE");
    const QString priceRecord = plan.description() + QLatin1Char(' ') + priceTable;
    // Digit '0' needs the station's default price, '1' needs the main store's, '2' needs both, and
    // '4' needs the selected list; any other digit needs none of them.
    const bool needsOwn = digit == QLatin1Char('0') || digit == QLatin1Char('2');
    const bool needsMain = digit == QLatin1Char('1') || digit == QLatin1Char('2');
    // Each missing value is recorded as an error, but the plan goes on and the price copy is still
    // added.
    if (needsMain && !context.lookups.mainDefaultPrice)
        plan.addError(priceRecord,
                      QStringLiteral("No default price level for store ") + context.installation.ownStore);
    if (needsOwn && !context.lookups.stationDefaultPrice)
        plan.addError(priceRecord,
                      QStringLiteral("No default price level for store ") + context.station.code);
    const QString selected = context.station.selectedPriceLevelList();
    // The quoted ERR list is treated as an error only for digit 4.
    if (digit == QLatin1Char('4') && selected == QuotedSql(QStringLiteral("ERR")))
        plan.addError(priceRecord,
                      QStringLiteral("No selected price level for station ") + context.station.code);

    // A missing default becomes the text ERROR, so the price SQL can still be built; the errors
    // above already report the gap.
    const QString missing = QStringLiteral("ERROR");
    CopyStep price = plan.copy(
        Application, Application, priceTable,
        StockPriceSql(digit, inRange, b.from, b.to1, context.lookups.mainDefaultPrice.value_or(missing),
                      context.lookups.stationDefaultPrice.value_or(missing), selected));
    price.countedAfter = QLatin1Char(' ') + priceTable;
    price.message = StockPriceMessage(digit, selected);
    plan.add(price);
    return plan.plan();
}

SendOutPlan PlanSalesDisc(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::SalesDisc);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    // The mode does not matter: the discounts still running 30 days before Date To go every time.
    for (const QString& table : SalesDiscountTables()) {
        // Each table of SalesDiscountTables is copied with the to30 bound, whatever the mode.
        CopyStep step =
            plan.copy(Application, Application, table, SalesDiscountSql(table, plan.bounds().to30));
        step.countedBefore = plan.description() + table;
        // As for the ledger documents, the step's message is its SQL text.
        step.message = step.sql;
        plan.add(step);
    }
    return plan.plan();
}

SendOutPlan PlanAppPromotion(const SendOutContext& context)
{
    PlanBuilder plan(context, SendOutRoutine::AppPromotion);
    if (!context.installation.mainStore)
        return plan.skipped(SendOutSkip::NotMainStore);
    if (auto refused = plan.refuseUnsafeTable())
        return *refused;
    const SendOutBounds& b = plan.bounds();
    // The job's own table goes first, then each companion of the promotion job, all filtered by
    // PromotionSql with the same bounds.
    for (const QString& table : QStringList{plan.table()} + CompanionTablesOfJob(PromotionJobCode))
        plan.add(
            plan.copy(Application, Application, table, PromotionSql(table, plan.inRange(), b.from, b.to1)));
    return plan.plan();
}

} // namespace tarnwick
