#include "data/PollingFolders.h"

namespace tarnwick {

QStringList PollingFolderPaths(const QString& pollingPath, const QString& station)
{
    QStringList folders;
    for (const char* in : {"Files", "Process", "Received", "Updated"})
        folders << pollingPath + QStringLiteral("/In/") + station + QLatin1Char('/') + QLatin1String(in);
    for (const char* out : {"Files", "Process", "Resume", "Sent"})
        folders << pollingPath + QStringLiteral("/Out/") + station + QLatin1Char('/') + QLatin1String(out);
    return folders;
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
