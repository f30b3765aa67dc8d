#pragma once

#include <QString>
#include <QStringList>

// The per-station value lists the send-out puts into its SQL texts. Every code is quoted (single
// quotes, inner quotes doubled), so a code read from the tables cannot change the statement.
namespace tarnwick {

// The added-store list: empty unless the station's store type digit (first character of its
// `P_STATUS`) is "3"; then "(" + the station's code and its `P_STORE_ADD` codes, in the order
// given, each quoted, joined by "," + ")", for example ('S001','S007','S009').
QString AddedStoreList(const QString& station, const QString& stationStatus, const QStringList& addedStores);

// The selected price-level list: 'ERR' followed by the items of the SELPRC `P_TABLE` (empty when
// the station has no such row). The text is split at ","; only its first ten items are looked at;
// an item that is blank after trimming is skipped, the others are quoted as written. For
// "NORM, EM,,DEAL" it is 'ERR','NORM',' EM','DEAL'.
QString SelectedPriceLevelList(const QString& priceLevelTable);

} // namespace tarnwick
