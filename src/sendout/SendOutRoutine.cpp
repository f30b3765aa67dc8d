#include "sendout/SendOutRoutine.h"

namespace tarnwick {

std::optional<SendOutRoutine> DispatchSendOutJob(const QString& type, int fileNumber)
{
    for (const SendOutDispatchLine& line : SendOutDispatchTable) {
        if (type == QStringView(line.type) && (!line.fileNumber || *line.fileNumber == fileNumber))
            return line.routine;
    }
    return std::nullopt;
}

QString SendOutRoutineName(SendOutRoutine routine)
{
    switch (routine) {
    case SendOutRoutine::Sys1:
        return QStringLiteral("ProcessOut_SYS_1");
    case SendOutRoutine::App1:
        return QStringLiteral("ProcessOut_APP_1");
    case SendOutRoutine::App2:
        return QStringLiteral("ProcessOut_APP_2");
    case SendOutRoutine::AppPlu:
        return QStringLiteral("ProcessOut_APP_Plu");
    case SendOutRoutine::SalesDisc:
        return QStringLiteral("ProcessOut_SALESDISC");
    case SendOutRoutine::AppPromotion:
        return QStringLiteral("ProcessOut_APP_Promotion");
    case SendOutRoutine::Sys4:
        return QStringLiteral("ProcessOut_SYS_4");
    case SendOutRoutine::StkLedger:
        return QStringLiteral("ProcessOut_STK_LEDGER");
    case SendOutRoutine::Stk12:
        return QStringLiteral("ProcessOut_STK_12");
    case SendOutRoutine::Stk13:
        return QStringLiteral("ProcessOut_STK_13");
    case SendOutRoutine::Stk14:
        return QStringLiteral("ProcessOut_STK_14");
    case SendOutRoutine::PosSales:
        return QStringLiteral("ProcessOut_POS_SALES");
    case SendOutRoutine::His31:
        return QStringLiteral("ProcessOut_HIS_31");
    case SendOutRoutine::SysTms:
        return QStringLiteral("ProcessOut_SYS_TMS");
    case SendOutRoutine::Cus41:
        return QStringLiteral("ProcessOut_CUS_41");
    case SendOutRoutine::CopySetupFile:
        return QStringLiteral("CopySetupFile");
    case SendOutRoutine::StationTables:
        return QStringLiteral("SendOutStp9");
    }
    return {};
}

bool SkippedWithCopyFrom(SendOutRoutine routine)
{
    switch (routine) {
    case SendOutRoutine::App1:
    case SendOutRoutine::App2:
    case SendOutRoutine::AppPlu:
    case SendOutRoutine::SalesDisc:
    case SendOutRoutine::AppPromotion:
        return true;
    default:
        return false;
    }
}

QString QueryLabel(SendOutRoutine routine)
{
    switch (routine) {
    case SendOutRoutine::CopySetupFile:
        return {};
    case SendOutRoutine::AppPromotion:
        // The promotion routine reports under the sales-discount label.
        return QStringLiteral("[ProcessOut_SALESDISC]");
    default:
        return QLatin1Char('[') + SendOutRoutineName(routine) + QLatin1Char(']');
    }
}

QString TargetLabel(SendOutRoutine routine)
{
    switch (routine) {
    case SendOutRoutine::Sys1:
    case SendOutRoutine::SysTms: // the time-log routine reports its zero table under SYS_1
        return QStringLiteral("ProcessOut_SYS_1:");
    case SendOutRoutine::Sys4:
        return QStringLiteral("ProcessOut_SYS_4:");
    default:
        return QueryLabel(routine);
    }
}

SendOutLookupNeeds LookupsFor(SendOutRoutine routine)
{
    switch (routine) {
    case SendOutRoutine::Sys1:
    case SendOutRoutine::Sys4:
    case SendOutRoutine::App1:
    case SendOutRoutine::App2:
        return {true, false};
    case SendOutRoutine::AppPlu:
        return {false, true};
    default:
        return {};
    }
}

} // namespace tarnwick
