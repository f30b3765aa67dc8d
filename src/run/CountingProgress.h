#pragma once

#include "run/RunProgress.h"

namespace tarnwick {

// Passes every call on to the progress it watches for, and keeps the number of the last ticked
// station the run took and of those it reported done: a dialog tells from them how far a run got
// without each view counting.
class CountingProgress final : public RunProgress
{
public:
    explicit CountingProgress(RunProgress& inner) : m_inner(inner) {}

    // The number of the last station taken (0 when none), and the count of ticked stations the
    // run gave with it (0 when none was taken).
    int lastStation() const { return m_lastStation; }
    int stationCount() const { return m_stationCount; }
    // Stations gone through: those reported done when the run reports them (stations side by
    // side: an error may end several at once); else all taken when the run got to its end, all but
    // the last otherwise.
    int stationsDone(bool runFinished) const;

    void stationStarted(int number, int count, const QString& station) override;
    void stationFinished(int done, int count, const QString& station) override;
    void packageStarted(const QString& station, const QString& package, int number, int count) override;
    void stepStarted(const QString& text) override;
    void bytesMoved(qint64 done, qint64 total) override;
    void idle() override;

private:
    RunProgress& m_inner;
    int m_lastStation = 0;
    int m_stationCount = 0;
    int m_stationsFinished = -1; // -1: the run does not report stations done
};

} // namespace tarnwick
