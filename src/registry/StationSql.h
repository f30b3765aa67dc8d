#pragma once

#include "registry/CopyToRow.h"

#include <QString>
#include <QStringList>

// SQL texts and filters on the station tables. Every value is quoted (single quotes, inner quotes
// doubled), so a store code or a typed list cannot change what a statement does.
namespace tarnwick {

// "P_STORE='S001'": the filter of one station's rows in any of the three tables.
QString StationRowsFilter(const QString& store);

// The send-out's and send-in's station filter: "P_ACTIVE = 'T' or P_ACTIVE = 'O'".
QString SendOutStationFilter();

// The filter of the job rows a send-out runs for a station; at a remote-store installation it leaves
// out the APP jobs: "P_Type <> 'APP' AND P_STORE='S001'".
QString SendOutJobFilter(const QString& store, bool mainStore);

// "Select P_STORE From POL_STATION Order By P_STORE".
QString StationCodesQuery();

// "DELETE FROM POL_STATION_JOB WHERE P_STORE='S001'".
QString DeleteStationJobsSql(const QString& store);
// "DELETE FROM POL_STATION_ADD WHERE P_STORE='S001'".
QString DeleteStationAddsSql(const QString& store);

// The store query of the Store Properties dialog, run on the system database, as its seven lines.
QStringList StationStoreQueryLines();

// The statement Copy To runs for one ticked store: "UPDATE OR INSERT INTO POL_STATION_JOB (...)
// VALUES (...)" with every value quoted, or, for mode "N", "DELETE FROM POL_STATION_JOB WHERE
// P_STORE='S001' AND P_FILE='REGION'".
QString CopyToStatement(const QString& store, const CopyToRow& row);

// All statements Copy To runs for one store. A catalog row that writes more than one job (the
// Measurement row: MEASUR and MSMLNK) hands on only its first, but the store must get, or lose,
// the others with it, as a save of that station would do; they follow with the catalog's values
// and the same letter.
QStringList CopyToStatements(const QString& store, const CopyToRow& row);

} // namespace tarnwick
