#pragma once

#include "registry/JobCatalog.h"
#include "registry/TransferMode.h"

#include <QString>

#include <optional>

namespace tarnwick {

// One job handed from a row's "+" button to the Copy To dialog. As text it is six fields joined by
// "|": job code, kind, table, file number, description, mode letter, for example
// "REGION|SYS|MAS_REGION|1|Region Maintenance|N".
struct CopyToRow
{
    QString jobCode;
    QString kind;
    QString table;
    QString fileNumber;
    QString description;
    QString modeLetter; // "A", "C", "I", "-" for SELPRC, "N" for None

    QString text() const;
    // Whether the copy takes the job away from the stores ("N") instead of writing it.
    bool removesJob() const;

    // Reads a row's text. The table is the one field a user types (the selected price-level list),
    // so the fields around it are taken from both ends and a "|" typed into the list stays in the
    // table. No value when the text has fewer than six fields.
    static std::optional<CopyToRow> parse(const QString& text);

    friend bool operator==(const CopyToRow&, const CopyToRow&) = default;
};

inline const QString CopyToNoneLetter = QStringLiteral("N");

// The mode letter of a copy-to row: the job letter, "N" for None.
QString CopyToModeLetter(TransferMode mode);

// The copy-to row of a catalog row with its present choice; no value for a row without "+".
// For the selected price-level row `priceLevelList` is the typed list and `mode` is not used.
std::optional<CopyToRow> CopyToRowFor(const JobCatalogRow& row, TransferMode mode,
                                      const QString& priceLevelList = {});

// "SELPRC|DAT|" + list + "|0|Selected Price Level - Store|-".
CopyToRow SelectedPriceLevelCopyToRow(const QString& priceLevelList);

} // namespace tarnwick
