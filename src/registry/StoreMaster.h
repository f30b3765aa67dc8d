#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

class Connection;

// A store of the store master `MAS_STORE` (system database) as the station dialogs list it.
struct StoreMasterRow
{
    QString code;             // `M_CODE`
    QString description;      // `M_DESC`
    QString otherDescription; // `M_ODESC`

    friend bool operator==(const StoreMasterRow&, const StoreMasterRow&) = default;
};

// Every store of `MAS_STORE`, in `M_CODE` order.
QList<StoreMasterRow> ReadStoreMaster(Connection& system);

// The stores that are not stations yet (no `P_STORE` equal to their code), in `M_CODE` order.
QList<StoreMasterRow> StoresWithoutStation(const QList<StoreMasterRow>& stores,
                                           const QStringList& stationCodes);

// A station's store row as the Store Properties dialog shows it, from the store query.
struct StationStoreInfo
{
    QString code;
    QString description;       // `M_DESC`
    QString regionDescription; // `M_REGIONDESC`
    QString typeDescription;   // `M_TYPEDESC`
};

// Runs the store query on the system database and takes the row of `code`; none when the store
// master has no such store.
std::optional<StationStoreInfo> ReadStationStoreInfo(Connection& system, const QString& code);

} // namespace tarnwick
