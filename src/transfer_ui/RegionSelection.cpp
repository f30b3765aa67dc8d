/*
 * Builds tick lists in input order, with one bool per entry, by exact case-sensitive matching.
 */
#include "transfer_ui/RegionSelection.h"

namespace tarnwick {

QList<bool> RegionTicks(const QStringList& rowRegions, const QStringList& tickedRegions)
{
    QList<bool> ticks;
    ticks.reserve(rowRegions.size());
    for (const QString& region : rowRegions)
        ticks << (!region.isEmpty() && tickedRegions.contains(region, Qt::CaseSensitive));
    return ticks;
}

QList<bool> PreselectedRegions(const QStringList& regionCodes, const QStringList& commandLineRegions)
{
    QList<bool> ticks;
    ticks.reserve(regionCodes.size());
    for (const QString& code : regionCodes)
        ticks << commandLineRegions.contains(code, Qt::CaseSensitive);
    return ticks;
}

} // namespace tarnwick
