#pragma once

#include "registry/ProcessDirection.h"
#include "registry/StationStatus.h"
#include "registry/TransferMode.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarnwick {

class ProfileFile;
class StationStore;
struct ProgramValues;

// Everything the Store Properties dialog shows of one station and writes back.
struct StationSettings
{
    std::optional<ProcessDirection> direction; // "Processing Rules", `P_ACTIVE`
    StationStatus status;                      // "Store Status" and "Price Level", `P_STATUS`
    QString copyApp;                           // "Copy App", the station's key of section COPY_FROM
    QString priceLevelList;                    // the SELPRC job's `P_TABLE`
    QList<TransferMode> choices;               // one per catalog row, indexed as JobCatalog()

    friend bool operator==(const StationSettings&, const StationSettings&) = default;
};

// Which General choices an installation offers (before the store type decides on added stores).
struct GeneralAccess
{
    bool storeStatus = false;
    bool priceLevel = false;
    bool processingRules = false;
    bool addedStores = false;

    friend bool operator==(const GeneralAccess&, const GeneralAccess&) = default;
};

// An information center sets only the store status; a remote store only the processing rules; a
// main store everything.
GeneralAccess GeneralAccessOf(const ProgramValues& values);

inline const QString CopyFromSection = QStringLiteral("COPY_FROM");

// Whether the station's code can name a key of section COPY_FROM. A code that the profile file
// would read back as another key or a section (a "=", a line break, a leading "[" or ";", or
// blanks around it) must not be written there, or it would set another station's entry.
bool CanKeepCopyFrom(const QString& station);

// Loads and saves one station for the Store Properties dialog.
class StationEditor final
{
public:
    StationEditor(StationStore& store, const ProgramValues& values);

    // Resets the settings string as the installation requires (an information center keeps only
    // the store type, a remote store keeps nothing; the reset is written at once), then reads the
    // station. A station without a row reads as nothing chosen.
    StationSettings open(const QString& code);

    // Writes the station back: its old jobs are deleted, its row gets the direction (when chosen)
    // and the settings string, the SELPRC row and every chosen job are appended, and last the
    // COPY_FROM entry is written. False, with nothing written, when the station row is gone.
    // Throws DatabaseError or ProfileWriteError; when the job DELETE fails nothing has changed.
    bool save(const QString& code, const StationSettings& settings);

private:
    StationStore& m_store;
    const ProgramValues& m_values;
};

// Which catalog rows the job pages show (indexed as JobCatalog()) once a station is loaded: a
// "Remote Store" hides the POS Sales rows, a "Remote Store - Inventory Posting" the rows of Stock
// AR, Stock AP, Stock Movement and POS Sales. Rows the catalog never shows stay hidden.
QList<bool> JobRowsShownOnLoad(std::optional<StoreType> storeType);

// The change when the user picks a store type: "Remote Store" shows Stock AR, Stock AP and Stock
// Movement and hides POS Sales; "Remote Store - Inventory Posting" hides all four pages' rows; a
// main store shows Stock AR, Stock AP, Stock Movement and POS Sales but its Time Management Log.
void ShowJobRowsForStoreType(QList<bool>& shown, std::optional<StoreType> storeType);

} // namespace tarnwick
