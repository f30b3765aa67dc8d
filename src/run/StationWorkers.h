#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarnwick {

class StoreRows;
struct RunContext;

// Works on the ticked stations of a store list with a number of workers side by side, for the runs
// whose stations do not meet (Data Send Out, Upload, Download). The run's own thread hands the
// stations out in list order (reading each row's tick when the row's turn comes), writes what the
// workers report, tells the progress of every station taken and done, and lets the window in.
//
// With one worker (or one ticked row) the stations are worked on the run's own thread, one after
// the other, with the run's own context: the order of everything is that of a run without workers.
//
// With several, each worker runs on a thread of its own with a context of its own (see
// WorkerMaker). A stop requested on the run's token reaches every worker at once; a worker whose
// station throws (an error that ends the run) makes the others stop at their next safe point, and
// no further station is handed out. What a station reports as records of its own (a station-level
// failure) stops nobody. Once every worker has stopped, the first error that ended a station is
// thrown on the run's thread, or RunCancelled when the run was asked to stop.
class StationWorkers final
{
    Q_DISABLE_COPY_MOVE(StationWorkers)

public:
    // What a worker does with each station handed to it. It is made, used and destroyed on the
    // worker's thread, so whatever it opens (database attachments, an FTP session) is that
    // thread's alone.
    class Worker
    {
    public:
        virtual ~Worker() = default;
        virtual void runStation(const QString& station) = 0;
    };

    // Makes a worker that works with `context`: with one worker the run's own; with several one of
    // the worker's own, holding a data module of its own (the run's four databases through
    // attachments of its own), a log whose records go to the run's log on the run's thread, a
    // progress that passes nothing on, and a token requested when the run's is or when another
    // worker's error ends the run.
    using WorkerMaker = std::function<std::unique_ptr<Worker>(const RunContext& context)>;

    // `count` below 1 counts as 1.
    explicit StationWorkers(int count);
    ~StationWorkers();

    int count() const { return m_count; }
    // While run() goes on: whether the stations go side by side, which they do with more than one
    // worker when more than one row is ticked as the run begins (one station alone is worked on
    // the run's own thread, as with one worker).
    bool sideBySide() const { return m_sideBySide; }

    // Called on the run's thread for every row as the run reaches it, before its tick is read.
    void setRowHook(std::function<void(int row)> hook) { m_rowHook = std::move(hook); }
    // Whether a row is made the selected one of the list (StoreRows::selectStore) when its station
    // is taken, so the list's file panels show its folders.
    void setSelectsRows(bool selects) { m_selectsRows = selects; }
    // A ticked row whose station this refuses is passed over (not counted, not handed out).
    void setStationCheck(std::function<bool(const QString& station)> check) { m_check = std::move(check); }
    // Stations whose work must not overlap with that of `station` (such as the one it takes its
    // data from). Of two stations linked either way, the one later in the list is handed out only
    // once the earlier one is done; the stations after it wait with it, so the list order holds.
    void setLinks(std::function<QStringList(const QString& station)> links) { m_links = std::move(links); }

    // Works through `rows` as described above; throws what ended the run.
    void run(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker);

    // A station's work that keeps nothing from one station to the next but its context.
    using StationWork = std::function<void(const QString& station, const RunContext& context)>;
    // The same with a worker that calls `work` for each station with the worker's context.
    void runEach(StoreRows& rows, const RunContext& context, const StationWork& work);

private:
    class Pool;

    void runInTurn(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker);
    void runSideBySide(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker);

    int m_count;
    bool m_sideBySide = false;
    bool m_selectsRows = false;
    std::function<void(int)> m_rowHook;
    std::function<bool(const QString&)> m_check;
    std::function<QStringList(const QString&)> m_links;
};

} // namespace tarnwick
