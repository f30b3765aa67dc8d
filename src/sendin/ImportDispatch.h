#pragma once

#include "sendin/ImportContext.h"

#include <QString>

#include <span>

namespace tarnwick {

struct ProgramValues;
struct StationJobRow;

// Where an import rule acts.
enum class StationCondition {
    RemoteStore,                    // MAIN_STORE is not "Y"
    MainStore,                      // MAIN_STORE is "Y"
    RemoteStoreOrInformationCenter, // not a main store, or an information center
    Always,
};

bool StationConditionHolds(StationCondition condition, const ProgramValues& values);

// One line of the send-in's dispatch table: the job rows of kind `type` and file number
// `fileNumber` go to `rule`, where `condition` holds.
struct ImportDispatchLine
{
    const char16_t* type; // `P_TYPE`, compared exactly
    int fileNumber;       // `P_FILENO`
    ImportRule rule;
    const char* name;
    StationCondition condition;
};

std::span<const ImportDispatchLine> ImportDispatchTable();

// The line of a job row; null for a pair the table does not hold (STP, DAT, unknown numbers).
const ImportDispatchLine* FindImportDispatch(const QString& type, int fileNumber);

// The table a job row may touch: the job catalog's table of its job code, in the catalog's
// spelling, when the row's `P_TABLE` names it (without regard to case) and its kind and file number
// are the catalog's. Empty for any other row: a package cannot make the send-in write to a table
// its job does not name.
QString CatalogTableOfJob(const StationJobRow& job);

} // namespace tarnwick
