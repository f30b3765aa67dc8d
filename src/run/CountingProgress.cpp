/*
 * Wraps another progress and passes every call on to it unchanged, while remembering the last
 * station number started, the ticked count given with it and the done count reported, so
 * stationsDone can answer once the run is over.
 */
#include "run/CountingProgress.h"

#include <algorithm>

namespace tarnwick {

int CountingProgress::stationsDone(bool runFinished) const
{
    if (m_stationsFinished >= 0)
        return m_stationsFinished;
    // With no done reports, a finished run counts every station taken, and otherwise the last one
    // taken was cut short: a last station of 3 gives 3 when finished and 2 when not, and never
    // less than 0.
    return runFinished ? m_lastStation : std::max(0, m_lastStation - 1);
}

void CountingProgress::stationStarted(int number, int count, const QString& station)
{
    m_lastStation = number;
    m_stationCount = count;
    m_inner.stationStarted(number, count, station);
}

void CountingProgress::stationFinished(int done, int count, const QString& station)
{
    m_stationsFinished = done;
    m_stationCount = count;
    m_inner.stationFinished(done, count, station);
}

void CountingProgress::packageStarted(const QString& station, const QString& package, int number, int count)
{
    m_inner.packageStarted(station, package, number, count);
}

void CountingProgress::stepStarted(const QString& text)
{
    m_inner.stepStarted(text);
}

void CountingProgress::bytesMoved(qint64 done, qint64 total)
{
    m_inner.bytesMoved(done, total);
}

void CountingProgress::idle()
{
    m_inner.idle();
}

} // namespace tarnwick
