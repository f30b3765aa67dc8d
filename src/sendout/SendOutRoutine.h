#pragma once

#include <QString>

#include <optional>
#include <span>

// The extraction routines of the send-out and the table that describes each: how a job row reaches
// it, its name and labels, what it looks up and what plans it.
namespace tarnwick {

enum class SendOutRoutine {
    Sys1,          // ProcessOut_SYS_1: store setup and security masters
    App1,          // ProcessOut_APP_1: application masters
    App2,          // ProcessOut_APP_2: measurements
    AppPlu,        // ProcessOut_APP_Plu: stock items, re-order, customers, suppliers
    SalesDisc,     // ProcessOut_SALESDISC: sales discounts
    AppPromotion,  // ProcessOut_APP_Promotion: promotions
    Sys4,          // ProcessOut_SYS_4: staff management
    StkLedger,     // ProcessOut_STK_LEDGER: stock journals
    Stk12,         // ProcessOut_STK_12: stock movement
    Stk13,         // ProcessOut_STK_13: supplier stock and period close
    Stk14,         // ProcessOut_STK_14: no catalog job
    PosSales,      // ProcessOut_POS_SALES: sales transactions
    His31,         // ProcessOut_HIS_31: audit roll and activity log
    SysTms,        // ProcessOut_SYS_TMS: time-management log
    Cus41,         // ProcessOut_CUS_41: customer sales log
    CopySetupFile, // CopySetupFile: a setup file of the installation folder
    StationTables  // SendOutStp9: the three station tables, once per station after its jobs
};

struct SendOutContext;
struct SendOutPlan;

// What a routine's plan needs to know from the databases before it is built (see SendOutLookups).
struct SendOutLookupNeeds
{
    bool dateUpdate = false;    // MAS_DATE_UPDATE: whether it has rows, the job code's row
    bool defaultPrices = false; // M_DefaultPrice of MAS_STORE for the own store and the station
};

using SendOutRoutinePlanner = SendOutPlan (*)(const SendOutContext&);

// Everything the run knows about one routine. The rows stand in dispatch order: the first row whose
// kind and file number match a job row wins.
struct SendOutRoutineRow
{
    SendOutRoutine routine;
    const char16_t* type;          // `P_TYPE`, compared exactly; nullptr: reached through no job row
    std::optional<int> fileNumber; // `P_FILENO`; none: any number
    const char16_t* name;          // "ProcessOut_SYS_1", ...
    const char16_t* queryLabel;    // nullptr: "[" + name + "]"
    const char16_t* targetLabel;   // nullptr: the query label
    SendOutLookupNeeds lookups;
    bool skippedWithCopyFrom;      // the station takes this data from another station (COPY_FROM)
    SendOutRoutinePlanner plan;    // nullptr: planned apart (the station tables)
};

// The routine table, one row per routine, in dispatch order.
std::span<const SendOutRoutineRow> SendOutRoutineTable();

// The table's row of `routine`.
const SendOutRoutineRow& SendOutRoutineRowOf(SendOutRoutine routine);

// The routine of a job row; none for a row that matches no line (such as the DAT row SELPRC, or
// APP 6), which the run passes over without a record.
std::optional<SendOutRoutine> DispatchSendOutJob(const QString& type, int fileNumber);

// "ProcessOut_SYS_1", ..., "CopySetupFile", "SendOutStp9".
QString SendOutRoutineName(SendOutRoutine routine);

// The APP routines, which do not run while the station takes its application data from another
// station (COPY_FROM).
bool SkippedWithCopyFrom(SendOutRoutine routine);

// The label in front of the error text of a record about the source query or the batch, for
// example "[ProcessOut_SYS_1]" (the promotion routine uses "[ProcessOut_SALESDISC]"); empty for
// CopySetupFile, which has none.
QString QueryLabel(SendOutRoutine routine);

// The label in front of the error text of a record about the zero table, for example
// "ProcessOut_SYS_1:" for the SYS routines, the query label for the others.
QString TargetLabel(SendOutRoutine routine);

SendOutLookupNeeds LookupsFor(SendOutRoutine routine);

} // namespace tarnwick
