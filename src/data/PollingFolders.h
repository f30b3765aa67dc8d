#pragma once

#include <QString>

namespace tarnwick {

// The folders of a station are named by PollingTree.
// A station code names exactly one folder below In and Out: not empty, not "." or "..", no
// separator, no character that a file name cannot hold on any of the stores' systems.
bool IsSafeStationCode(const QString& station);

} // namespace tarnwick
