#pragma once

#include <QString>

#include <optional>

// The extraction routines of the send-out and the dispatch table that picks one for a job row.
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

// The dispatch table, in order; the first line whose kind and file number match a job row wins.
struct SendOutDispatchLine
{
    const char16_t* type;          // `P_TYPE`, compared exactly
    std::optional<int> fileNumber; // `P_FILENO`; none: any number
    SendOutRoutine routine;
};

inline constexpr SendOutDispatchLine SendOutDispatchTable[] = {
    {u"SYS", 1, SendOutRoutine::Sys1},      {u"APP", 1, SendOutRoutine::App1},
    {u"APP", 2, SendOutRoutine::App2},      {u"APP", 3, SendOutRoutine::AppPlu},
    {u"APP", 4, SendOutRoutine::SalesDisc}, {u"APP", 5, SendOutRoutine::AppPromotion},
    {u"SYS", 4, SendOutRoutine::Sys4},      {u"STK", 11, SendOutRoutine::StkLedger},
    {u"STK", 12, SendOutRoutine::Stk12},    {u"STK", 13, SendOutRoutine::Stk13},
    {u"STK", 14, SendOutRoutine::Stk14},    {u"POS", 21, SendOutRoutine::PosSales},
    {u"HIS", 31, SendOutRoutine::His31},    {u"SYS", 33, SendOutRoutine::SysTms},
    {u"CUS", 41, SendOutRoutine::Cus41},    {u"STP", std::nullopt, SendOutRoutine::CopySetupFile},
};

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

// What a routine's plan needs to know from the databases before it is built (see SendOutLookups).
struct SendOutLookupNeeds
{
    bool dateUpdate = false;    // MAS_DATE_UPDATE: whether it has rows, the job code's row
    bool defaultPrices = false; // M_DefaultPrice of MAS_STORE for the own store and the station
};

SendOutLookupNeeds LookupsFor(SendOutRoutine routine);

} // namespace tarnwick
