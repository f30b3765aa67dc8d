#pragma once

#include <QString>
#include <QtGlobal>

namespace tarnwick {

// What a run tells whoever watches it: a window's progress lines, or nobody. Every call is made on
// the run's thread; the defaults do nothing. With stations side by side (see StationWorkers) the
// watcher hears of stations taken and done; the steps and bytes of each are not passed on, since
// several go on at once.
class RunProgress
{
public:
    virtual ~RunProgress() = default;
    // A ticked station is taken: the `number`-th of `count` ticked stations.
    virtual void stationStarted(int number, int count, const QString& station)
    {
        (void)number, (void)count, (void)station;
    }
    // A station taken is done (whatever its records say): `done` of the `count` ticked stations.
    // With stations side by side several are taken before the first is done.
    virtual void stationFinished(int done, int count, const QString& station)
    {
        (void)done, (void)count, (void)station;
    }
    // A package of the station (Data Send In): `number` of `count`.
    virtual void packageStarted(const QString& station, const QString& package, int number, int count)
    {
        (void)station, (void)package, (void)number, (void)count;
    }
    // A job, table or file of the current station is taken.
    virtual void stepStarted(const QString& text) { (void)text; }
    // Bytes of the current transfer moved so far, and the bytes expected (0 when not known).
    virtual void bytesMoved(qint64 done, qint64 total) { (void)done, (void)total; }
    // Between steps and while a transfer waits: a window lets its events through here.
    virtual void idle() {}
};

} // namespace tarnwick
