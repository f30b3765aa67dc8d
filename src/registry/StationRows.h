#pragma once

#include <QDate>
#include <QString>

// The three station tables of the stock database, as plain rows, with their table and column names.
namespace tarnwick {

inline const QString StationTable = QStringLiteral("POL_STATION");
inline const QString StationJobTable = QStringLiteral("POL_STATION_JOB");
inline const QString StationAddTable = QStringLiteral("POL_STATION_ADD");

namespace StationColumn {
inline const QString Store = QStringLiteral("P_STORE");
inline const QString Active = QStringLiteral("P_ACTIVE");
inline const QString Status = QStringLiteral("P_STATUS");
inline const QString Connect = QStringLiteral("P_Connect");
inline const QString ProcessOut = QStringLiteral("P_Process_Out");
inline const QString ProcessIn = QStringLiteral("P_Process_In");
} // namespace StationColumn

namespace StationJobColumn {
inline const QString Store = QStringLiteral("P_STORE");
inline const QString File = QStringLiteral("P_FILE");
inline const QString Type = QStringLiteral("P_TYPE");
inline const QString Table = QStringLiteral("P_TABLE");
inline const QString FileNumber = QStringLiteral("P_FILENO");
inline const QString Description = QStringLiteral("P_DESC");
inline const QString Status = QStringLiteral("P_STATUS");
} // namespace StationJobColumn

namespace StationAddColumn {
inline const QString Store = QStringLiteral("P_STORE");
inline const QString StoreAdd = QStringLiteral("P_STORE_ADD");
} // namespace StationAddColumn

// A row of `POL_STATION`: one station, unique on `P_STORE`.
struct StationRow
{
    QString store;    // `P_STORE`
    QString active;   // `P_ACTIVE`, see ProcessDirection
    QString status;   // `P_STATUS`, see StationStatus
    QDate connect;    // `P_Connect`, last upload or download; null when empty
    QDate processOut; // `P_Process_Out`, end of the last send-out range
    QDate processIn;  // `P_Process_In`, last send-in

    friend bool operator==(const StationRow&, const StationRow&) = default;
};

// A row of `POL_STATION_JOB`: one job of a station, keyed by (`P_STORE`, `P_FILE`). A job whose
// mode is None has no row.
struct StationJobRow
{
    QString store;       // `P_STORE`
    QString file;        // `P_FILE`, the job code
    QString type;        // `P_TYPE`, the database kind as stored
    QString table;       // `P_TABLE`
    int fileNumber = 0;  // `P_FILENO`
    QString description; // `P_DESC`
    QString status;      // `P_STATUS`, the mode letter ("-" for SELPRC)

    friend bool operator==(const StationJobRow&, const StationJobRow&) = default;
};

// A row of `POL_STATION_ADD`: a further store whose data travels with the station.
struct StationAddRow
{
    QString store;    // `P_STORE`
    QString storeAdd; // `P_STORE_ADD`

    friend bool operator==(const StationAddRow&, const StationAddRow&) = default;
};

class Dataset;

// The current row of an open dataset over `POL_STATION_JOB` (the station's own database or a
// package's), all seven columns.
StationJobRow ReadStationJobRow(Dataset& jobs);

// The row New appends: direction "T", twenty "0" as settings, no dates.
StationRow NewStationRow(const QString& store);

} // namespace tarnwick
