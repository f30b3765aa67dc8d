#include "data/PollingFolders.h"

#include "data/PollingTree.h"

namespace tarnwick {

QStringList PollingFolderPaths(const QString& pollingPath, const QString& station)
{
    return PollingTree(pollingPath).stationFolders(station);
}

bool IsSafeStationCode(const QString& station)
{
    if (station.trimmed().isEmpty() || station == QLatin1String(".") || station == QLatin1String("..") ||
        station.endsWith(QLatin1Char('.')) || station.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : station) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\<>:\"|?*").contains(c))
            return false;
    }
    return true;
}

} // namespace tarnwick
