/*
 * Maps a send-in job row's type and file number to the import rule that handles it, and to the
 * station condition under which that rule may act. The fixed table pairs each (type, number) with
 * a rule, its name and a condition. FindImportDispatch scans the table in order and returns the
 * first match. StationConditionHolds tests a condition against the installation's values.
 * CatalogTableOfJob checks a row's table against the job catalog, so only a table the catalog
 * names can be returned.
 */
#include "sendin/ImportDispatch.h"

#include "base/ProgramValues.h"
#include "registry/DatabaseKind.h"
#include "registry/JobCatalog.h"
#include "registry/StationRows.h"
#include "sendin/SalesImportRules.h"
#include "sendin/StockImportRules.h"
#include "sendin/SystemAppImportRules.h"

namespace tarnwick {

namespace {

using C = StationCondition;

// Each (type, number) pair appears once, so the order of lines does not change which rule is
// found. Types are matched with case, so "sys" finds no line.
constexpr ImportDispatchLine DispatchTable[] = {
    {u"SYS", 1, ProcessIn_SYS_1, "ProcessIn_SYS_1", C::RemoteStore},
    {u"SYS", 4, ProcessIn_SYS_4, "ProcessIn_SYS_4", C::RemoteStore},
    {u"SYS", 33, ProcessIn_SYS_TMS, "ProcessIn_SYS_TMS", C::MainStore},
    {u"APP", 1, ProcessIn_APP_1, "ProcessIn_APP_1", C::RemoteStoreOrInformationCenter},
    {u"APP", 2, ProcessIn_APP_2, "ProcessIn_APP_2", C::RemoteStoreOrInformationCenter},
    {u"APP", 3, ProcessIn_APP_Plu, "ProcessIn_APP_Plu", C::RemoteStoreOrInformationCenter},
    {u"APP", 4, ProcessIn_SALESDISC, "ProcessIn_SALESDISC", C::RemoteStore},
    {u"APP", 5, ProcessIn_PROMOTION, "ProcessIn_PROMOTION", C::RemoteStore},
    {u"STK", 11, ProcessIn_STK_LEDGER, "ProcessIn_STK_LEDGER", C::Always},
    {u"STK", 12, ProcessIn_STK_12, "ProcessIn_STK_12", C::Always},
    {u"STK", 13, ProcessIn_STK_13, "ProcessIn_STK_13", C::Always},
    {u"STK", 14, ProcessIn_STK_14, "ProcessIn_STK_14", C::Always},
    {u"POS", 21, ProcessIn_POS_SALES, "ProcessIn_POS_SALES", C::MainStore},
    {u"HIS", 31, ProcessIn_HIS_31, "ProcessIn_HIS_31", C::MainStore},
    {u"CUS", 41, ProcessIn_CUS_41, "ProcessIn_CUS_41", C::MainStore},
};

} // namespace

bool StationConditionHolds(StationCondition condition, const ProgramValues& values)
{
    // A main store that is also an information center passes RemoteStoreOrInformationCenter but
    // fails RemoteStore.
    switch (condition) {
    case StationCondition::RemoteStore:
        return !values.isMainStore();
    case StationCondition::MainStore:
        return values.isMainStore();
    case StationCondition::RemoteStoreOrInformationCenter:
        return !values.isMainStore() || values.isInformationCenter();
    case StationCondition::Always:
        return true;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; such a
    // condition does not hold.
    return false;
}

std::span<const ImportDispatchLine> ImportDispatchTable()
{
    return DispatchTable;
}

const ImportDispatchLine* FindImportDispatch(const QString& type, int fileNumber)
{
    for (const ImportDispatchLine& line : DispatchTable) {
        // Linear scan of the short table: ("STK", 12) returns the ProcessIn_STK_12 line, while
        // ("STK", 15) or ("STP", 12) returns null.
        if (line.fileNumber == fileNumber && type == QStringView(line.type))
            return &line;
    }
    return nullptr;
}

QString CatalogTableOfJob(const StationJobRow& job)
{
    const CatalogJob* catalog = FindCatalogJob(job.file);
    // All checks must pass. If the catalog entry for the row's file code has kind STK, number 11
    // and table "StkLedger", a row of type STK, number 11 with P_TABLE "stkledger" yields
    // "StkLedger". Another table name, type or number yields empty.
    if (!catalog || DatabaseKindText(catalog->kind) != job.type || catalog->fileNumber != job.fileNumber ||
        catalog->table.isEmpty() || job.table.compare(catalog->table, Qt::CaseInsensitive) != 0)
        return {};
    // The catalog's spelling is returned rather than the row's, so the case used in P_TABLE does
    // not reach the SQL text.
    return catalog->table;
}

} // namespace tarnwick
