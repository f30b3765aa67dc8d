/*
 * Turns the PARALLEL_STATIONS text into a worker count, falling back to the core-based default.
 */
#include "run/ParallelStations.h"

#include "base/SetupKeys.h"

#include <QThread>

#include <algorithm>

namespace tarnwick {

int DefaultParallelStations()
{
    return std::clamp(QThread::idealThreadCount(), 1, DefaultParallelStationsCap);
}

int ParallelStationsFromText(const QString& text)
{
    bool isNumber = false;
    const int count = text.trimmed().toInt(&isNumber);
    // " 8 " gives 8 and "40" gives 16, while "abc", "0" or "-2" give the default.
    if (!isNumber || count < 1)
        return DefaultParallelStations();
    return std::min(count, MaxParallelStations);
}

int ReadParallelStations(const ProfileFile& ini)
{
    return ParallelStationsFromText(ReadSetting(ini, QStringLiteral("PARALLEL_STATIONS")));
}

} // namespace tarnwick
