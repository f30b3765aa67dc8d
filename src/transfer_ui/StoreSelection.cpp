/*
 * Keeps one dialog kind's store rows in memory and serves them as StoreRows, reading through a
 * StoreListReader it owns. open reads CHANGED_DAYS, fills the rows with their M_DEFAULT ticks and,
 * when the command line names regions, replaces those ticks with ticks by region. Ticks live only
 * in m_rows, so refill discards any set since and starts again from M_DEFAULT.
 */
#include "transfer_ui/StoreSelection.h"

#include "base/ProgramValues.h"
#include "transfer_ui/RegionSelection.h"

#include <algorithm>

namespace tarnwick {

StoreSelection::StoreSelection(dmDatabase& database, const ProgramValues& values, const Clock& clock,
                               TransferDialogKind kind)
    : m_values(values), m_reader(database, values, clock, kind)
{
}

void StoreSelection::open()
{
    m_reader.readChangedDays();
    refill();
    const QStringList wanted = m_values.commandLine.regions;
    // Without regions on the command line the M_DEFAULT ticks stay as read.
    if (wanted.isEmpty())
        return;
    const QStringList codes = m_reader.readRegionCodes();
    // PreselectedRegions returns one flag per region code, index-aligned with codes; only the
    // flagged codes are handed to tickRegions.
    const QList<bool> preselected = PreselectedRegions(codes, wanted);
    QStringList ticked;
    for (int i = 0; i < codes.size(); ++i) {
        if (preselected.at(i))
            ticked << codes.at(i);
    }
    tickRegions(ticked);
}

void StoreSelection::refill()
{
    m_rows.clear();
    m_rows = m_reader.readRows();
}

void StoreSelection::setStationFilter(const QString& filter)
{
    m_reader.setStationFilter(filter);
}

int StoreSelection::tickedCount() const
{
    return int(
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const StoreListRow& row) { return row.ticked; }));
}

void StoreSelection::setTicked(int row, bool ticked)
{
    // An index outside the rows is ignored.
    if (row >= 0 && row < m_rows.size())
        m_rows[row].ticked = ticked;
}

void StoreSelection::tickRegions(const QStringList& regions)
{
    QStringList rowRegions;
    for (const StoreListRow& row : std::as_const(m_rows))
        rowRegions << row.region;
    // One flag per row in row order; every row is overwritten, so rows outside the regions lose
    // any M_DEFAULT tick.
    const QList<bool> ticks = RegionTicks(rowRegions, regions);
    for (int row = 0; row < m_rows.size(); ++row)
        m_rows[row].ticked = ticks.at(row);
}

int StoreSelection::storeCount() const
{
    return int(m_rows.size());
}

QString StoreSelection::storeCode(int row) const
{
    // QList::value gives a default row for an out-of-range index, so the answer is an empty code
    // and an untick rather than a crash.
    return m_rows.value(row).store;
}

bool StoreSelection::isTicked(int row) const
{
    return m_rows.value(row).ticked;
}

} // namespace tarnwick
