#pragma once

#include "base/SetupKeys.h"

#include <QString>
#include <QtGlobal>

namespace tarnwick {

class ProfileFile;

// What the Data Send In dialog reads from Tarnwick.ini when it is created.
struct SendInSettings
{
    int changedDays = 0;           // CHANGED_DAYS, for the warning column of the store list
    bool excludeStockCost = false; // EXCLUDE_PLU_COST: "Excl Stock's Cost"
    QString excludedFields;        // EXCLUDE_PLU_FIELD as the quoted list
    // MAX_PACKAGE_SIZE_MB: no more than this is unpacked from one package (received packages are
    // outside input).
    qint64 packageSizeLimit = 0;
    // [SECURITY] REQUIRE_SIGNED_PACKAGES: only packages with a good signature of a trusted key
    // are applied (default 0: unsigned ones too, as before signing).
    bool requireSignedPackages = false;
};

SendInSettings ReadSendInSettings(const ProfileFile& mainIni);

// The quoted excluded-field list of a setting such as "M_UNITCOST, M_SHELF": items split at commas,
// at most 100, up to the first one that is blank; each trimmed and quoted, joined by commas:
// 'M_UNITCOST','M_SHELF'. Empty when the first item is blank.
QString QuotedExcludedFieldList(const QString& setting);

// CLEAR_CHILD, read at every stock job: children of the arriving items are cleared first when it
// is "Y" in any case.
bool ReadClearChild(const ProfileFile& mainIni);

} // namespace tarnwick
