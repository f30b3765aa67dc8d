#pragma once

#include "registry/StationRows.h"
#include "registry/StoreMaster.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarnwick {

// One row of the Store Options station list.
struct StationListRow
{
    QString store;       // "Store"
    QString description; // "Description": the store's `M_DESC`, "Error#" when the store master lacks it
    QString lastConnect; // "Last connect"
    QString lastDataOut; // "Last data out"
    QString lastDataIn;  // "Last data in"
    QString active;      // "Active": "Out In", "Out", "In", "None"
    QString warning;     // "Warning": "Warning" or "Done"

    friend bool operator==(const StationListRow&, const StationListRow&) = default;
};

// The captions of the list's columns, left to right.
QStringList StationListColumns();

// A station date as the list shows it, "dd/mm/yyyy"; empty for no date.
QString StationListDate(const QDate& date);

// The list rows of `stations` (kept in their order). `now` and `changedDays` decide the warning word.
QList<StationListRow> StationListRows(const QList<StationRow>& stations, const QList<StoreMasterRow>& stores,
                                      const QDateTime& now, int changedDays);

} // namespace tarnwick
