#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// The eight folders of station `station` under the polling folder, in the order they are made:
// In/S/{Files, Process, Received, Updated}, Out/S/{Files, Process, Resume, Sent}, joined plainly.
QStringList PollingFolderPaths(const QString& pollingPath, const QString& station);

// A station code names exactly one folder below In and Out: not empty, not "." or "..", no
// separator, no character that a file name cannot hold on any of the stores' systems.
bool IsSafeStationCode(const QString& station);

} // namespace tarnwick
