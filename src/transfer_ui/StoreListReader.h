#pragma once

#include "data/Table.h"
#include "transfer_ui/StoreListRow.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

class Clock;
class dmDatabase;
struct ProgramValues;

// What a transfer dialog's store list shows, read without any window: one row per station of
// POL_STATION (QDBStock) in table order, joined with its store in MAS_STORE (QDBStore), and the
// region codes of MAS_REGION for the region selector.
class StoreListReader final
{
    Q_DISABLE_COPY_MOVE(StoreListReader)

public:
    StoreListReader(dmDatabase& database, const ProgramValues& values, const Clock& clock,
                    TransferDialogKind kind);
    ~StoreListReader();

    TransferDialogKind kind() const { return m_kind; }

    // CHANGED_DAYS of section GENERAL, read when the dialog opens and kept for every later read.
    // Throws ConversionError when it is not a whole number; until it has been read it counts as 0.
    void readChangedDays();
    int changedDays() const { return m_changedDays; }

    // Restricts the station rows to those that pass `filter` (the grammar of Filter.h), for this
    // read and every later one: a run's station filter stays on until the dialog closes. Throws
    // DatabaseError for a text that does not follow the grammar.
    void setStationFilter(const QString& filter);
    const QString& stationFilter() const { return m_stations.filter(); }

    // Closes and reopens the station table and reads every row that passes the station filter, in
    // table order. Throws DatabaseError.
    QList<StoreListRow> readRows();

    // The M_CODE of every row of "Select * From Mas_Region Order by M_CODE" on QDBStore, in that
    // order. Throws DatabaseError.
    QStringList readRegionCodes();

private:
    struct StoreEntry
    {
        QString description;
        QString region;
        bool byDefault = false;
    };
    QHash<QString, StoreEntry> readStores();

    dmDatabase& m_database;
    const ProgramValues& m_values;
    const Clock& m_clock;
    TransferDialogKind m_kind;
    int m_changedDays = 0;
    Table m_stations;
};

} // namespace tarnwick
