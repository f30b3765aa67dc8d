#pragma once

#include <QList>
#include <QStringList>

namespace tarnwick {

// The row ticks that "Region" leaves: a row is ticked when its region text equals one of the ticked
// region codes exactly. A row without a region is never ticked, whatever region is ticked.
QList<bool> RegionTicks(const QStringList& rowRegions, const QStringList& tickedRegions);

// The region ticks of the command-line preselection: a region is ticked when its code equals one of
// the command line's region entries exactly.
QList<bool> PreselectedRegions(const QStringList& regionCodes, const QStringList& commandLineRegions);

} // namespace tarnwick
