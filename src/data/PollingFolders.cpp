/*
 * Rejects blank codes, "." and "..", and codes ending in a dot or space, then any control
 * character or any of the separator and wildcard characters listed.
 */
#include "data/PollingFolders.h"

namespace tarnwick {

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
