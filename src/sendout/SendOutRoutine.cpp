/*
 * Holds the routine table and the lookups over it. Each row ties a routine to the job-row type and
 * file number that reach it, its name, its label overrides, the lookups its plan needs, whether
 * COPY_FROM skips it and its planner function. Every accessor finds its row by a linear scan of
 * the same constexpr array. Dispatch takes the first matching row, so the order of the rows
 * decides which routine a job row reaches.
 */
#include "sendout/SendOutRoutine.h"

#include "sendout/RoutinePlans.h"

#include <QStringView>

namespace tarnwick {

namespace {

using R = SendOutRoutine;

// These named values keep each row readable as one line. In this table a routine needs at most one
// of the two lookups.
constexpr SendOutLookupNeeds NoLookups{false, false};
constexpr SendOutLookupNeeds DateUpdate{true, false};
constexpr SendOutLookupNeeds DefaultPrices{false, true};
// CopyFromSkips is set only on the five APP rows; every other row uses AlwaysRuns.
constexpr bool CopyFromSkips = true;
constexpr bool AlwaysRuns = false;

// clang-format off
constexpr SendOutRoutineRow Rows[] = {
    // routine          type     file          name                           query label                  target label              lookups        COPY_FROM      plan
    {R::Sys1,          u"SYS", 1,            u"ProcessOut_SYS_1",          nullptr,                     u"ProcessOut_SYS_1:",     DateUpdate,    AlwaysRuns,    PlanSys1},
    {R::App1,          u"APP", 1,            u"ProcessOut_APP_1",          nullptr,                     nullptr,                  DateUpdate,    CopyFromSkips, PlanApp1},
    {R::App2,          u"APP", 2,            u"ProcessOut_APP_2",          nullptr,                     nullptr,                  DateUpdate,    CopyFromSkips, PlanApp2},
    {R::AppPlu,        u"APP", 3,            u"ProcessOut_APP_Plu",        nullptr,                     nullptr,                  DefaultPrices, CopyFromSkips, PlanAppPlu},
    {R::SalesDisc,     u"APP", 4,            u"ProcessOut_SALESDISC",      nullptr,                     nullptr,                  NoLookups,     CopyFromSkips, PlanSalesDisc},
    // The promotion routine reports under the sales-discount label.
    {R::AppPromotion,  u"APP", 5,            u"ProcessOut_APP_Promotion",  u"[ProcessOut_SALESDISC]",   nullptr,                  NoLookups,     CopyFromSkips, PlanAppPromotion},
    {R::Sys4,          u"SYS", 4,            u"ProcessOut_SYS_4",          nullptr,                     u"ProcessOut_SYS_4:",     DateUpdate,    AlwaysRuns,    PlanSys4},
    {R::StkLedger,     u"STK", 11,           u"ProcessOut_STK_LEDGER",     nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanStkLedger},
    {R::Stk12,         u"STK", 12,           u"ProcessOut_STK_12",         nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanStk12},
    {R::Stk13,         u"STK", 13,           u"ProcessOut_STK_13",         nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanStk13},
    {R::Stk14,         u"STK", 14,           u"ProcessOut_STK_14",         nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanStk14},
    {R::PosSales,      u"POS", 21,           u"ProcessOut_POS_SALES",      nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanPosSales},
    {R::His31,         u"HIS", 31,           u"ProcessOut_HIS_31",         nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanHis31},
    // The time-log routine reports its zero table under SYS_1.
    {R::SysTms,        u"SYS", 33,           u"ProcessOut_SYS_TMS",        nullptr,                     u"ProcessOut_SYS_1:",     NoLookups,     AlwaysRuns,    PlanSysTms},
    {R::Cus41,         u"CUS", 41,           u"ProcessOut_CUS_41",         nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    PlanCus41},
    {R::CopySetupFile, u"STP", std::nullopt, u"CopySetupFile",             u"",                         nullptr,                  NoLookups,     AlwaysRuns,    PlanCopySetupFile},
    // Planned once per station after its jobs (PlanStationTables), never through a job row.
    {R::StationTables, nullptr, std::nullopt, u"SendOutStp9",              nullptr,                     nullptr,                  NoLookups,     AlwaysRuns,    nullptr},
};
// clang-format on

QString text(const char16_t* value)
{
    // Wraps a null-terminated UTF-16 literal of the table in a QString. Callers pass only non-null
    // pointers: every row has a name, and the label pointers are tested before use.
    return QStringView(value).toString();
}

} // namespace

std::span<const SendOutRoutineRow> SendOutRoutineTable()
{
    // The array converts to a span over all 17 rows, one for each enum value.
    return Rows;
}

const SendOutRoutineRow& SendOutRoutineRowOf(SendOutRoutine routine)
{
    // Each enum value has exactly one row, so the loop always returns and the end is marked as
    // unreachable.
    for (const SendOutRoutineRow& row : Rows) {
        if (row.routine == routine)
            return row;
    }
    Q_UNREACHABLE();
}

std::optional<SendOutRoutine> DispatchSendOutJob(const QString& type, int fileNumber)
{
    for (const SendOutRoutineRow& row : Rows) {
        // A row with a null type (StationTables) is never dispatched. A row without a file number
        // accepts any number, so "STP" with any file number reaches CopySetupFile. The type
        // comparison is exact, so "app" matches no row, and "APP" 6 finds no row and gives none.
        if (row.type && type == QStringView(row.type) && (!row.fileNumber || *row.fileNumber == fileNumber))
            return row.routine;
    }
    return std::nullopt;
}

QString SendOutRoutineName(SendOutRoutine routine)
{
    return text(SendOutRoutineRowOf(routine).name);
}

bool SkippedWithCopyFrom(SendOutRoutine routine)
{
    return SendOutRoutineRowOf(routine).skippedWithCopyFrom;
}

QString QueryLabel(SendOutRoutine routine)
{
    const SendOutRoutineRow& row = SendOutRoutineRowOf(routine);
    // A non-null override wins even when it is empty. CopySetupFile's empty literal gives an empty
    // label, not "[CopySetupFile]", and AppPromotion gives "[ProcessOut_SALESDISC]".
    if (row.queryLabel)
        return text(row.queryLabel);
    // App1 has no override, so its label is "[ProcessOut_APP_1]".
    return QLatin1Char('[') + text(row.name) + QLatin1Char(']');
}

QString TargetLabel(SendOutRoutine routine)
{
    const SendOutRoutineRow& row = SendOutRoutineRowOf(routine);
    // Falls back through QueryLabel, so AppPromotion's target label is its query override
    // "[ProcessOut_SALESDISC]". SysTms, in contrast, has its own target label,
    // "ProcessOut_SYS_1:".
    return row.targetLabel ? text(row.targetLabel) : QueryLabel(routine);
}

SendOutLookupNeeds LookupsFor(SendOutRoutine routine)
{
    // Only Sys1, App1, App2 and Sys4 need the date-update lookup, and only AppPlu needs the
    // default prices.
    return SendOutRoutineRowOf(routine).lookups;
}

} // namespace tarnwick
