#include "run/StationWorkers.h"

#include "base/CancelToken.h"
#include "base/MessageService.h"
#include "data/dmDatabase.h"
#include "run/RelayedLog.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/RunThreadQueue.h"
#include "run/StoreRows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick {

namespace {

// How long the run's thread waits for a worker's report before it lets the window in again.
constexpr std::chrono::milliseconds IdleInterval{10};

const QString OtherStationFailed = QStringLiteral("An error of another station ended the run");

bool IsStop(const std::exception_ptr& ended)
{
    try {
        std::rethrow_exception(ended);
    } catch (const RunCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The run's four databases as its data module reaches them, read on the run's thread.
using DatabaseParams = std::array<ConnectionParams, 4>;

DatabaseParams ParamsOf(dmDatabase& database)
{
    return {database.QDBData().params(), database.QDBStock().params(), database.QDBStore().params(),
            database.QDBCtrLog().params()};
}

// The context of one worker beside others (see StationWorkers::WorkerMaker).
struct WorkerContext
{
    WorkerContext(const RunContext& run, const DatabaseParams& params, RunThreadQueue& queue,
                  const CancelToken& cancel)
        : database(run.values, run.clock, messages),
          log(run.log, queue), context{run.values, database, log, run.clock, nobodyWatching, cancel}
    {
        database.QDBData().setParams(params[0]);
        database.QDBStock().setParams(params[1]);
        database.QDBStore().setParams(params[2]);
        database.QDBCtrLog().setParams(params[3]);
    }

    // Only MakePollingFolders shows a box, and no worker calls it.
    StderrMessageService messages;
    dmDatabase database;
    RelayedLog log;
    RunProgress nobodyWatching;
    RunContext context;
};

// A worker that keeps nothing of its own but its context.
class EachStation final : public StationWorkers::Worker
{
public:
    EachStation(const StationWorkers::StationWork& work, const RunContext& context)
        : m_work(work), m_context(context)
    {
    }
    void runStation(const QString& station) override { m_work(station, m_context); }

private:
    const StationWorkers::StationWork& m_work;
    const RunContext& m_context;
};

} // namespace

// The threads of the workers and the stations handed to them; reports go to the run's thread
// through the queue.
class StationWorkers::Pool final
{
    Q_DISABLE_COPY_MOVE(Pool)

public:
    // `ended` is called on the run's thread for each station handed out: with no exception when it
    // is done, else with what ended it; and with an empty station when a worker could not be made.
    using Ended = std::function<void(const QString& station, const std::exception_ptr& ended)>;

    Pool(const RunContext& context, const WorkerMaker& makeWorker, int threads, Ended ended)
        : m_context(context), m_makeWorker(makeWorker), m_ended(std::move(ended)), m_cancel(&context.cancel)
    {
        const DatabaseParams params = ParamsOf(context.database);
        m_threads.reserve(threads);
        try {
            for (int i = 0; i < threads; ++i)
                m_threads.emplace_back([this, params] { work(params); });
        } catch (...) {
            // No thread to be had: those already started end before the error passes on.
            finish();
            throw;
        }
    }

    ~Pool()
    {
        if (!m_finished) {
            // Left by an exception on the run's thread: the workers stop where they are.
            stop(QStringLiteral("The run ended"));
            finish();
        }
    }

    void handOut(const QString& station)
    {
        {
            const std::lock_guard guard(m_mutex);
            m_waiting.push_back(station);
        }
        m_handed.notify_one();
    }

    // Asks every worker to stop at its next safe point; gives the stations handed out that no
    // worker has begun, which now never will be.
    QStringList stop(const QString& reason)
    {
        m_cancel.request(reason);
        const std::lock_guard guard(m_mutex);
        QStringList dropped(m_waiting.begin(), m_waiting.end());
        m_waiting.clear();
        return dropped;
    }

    // Lets the workers end once the stations handed out are done, and waits for them.
    void finish()
    {
        {
            const std::lock_guard guard(m_mutex);
            m_closing = true;
        }
        m_handed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_finished = true;
    }

    // Whether the workers were asked to stop: by the run's token, or by a worker's error.
    bool stopRequested() const { return m_cancel.requested(); }

    void runPosted() { m_queue.runPosted(); }
    void waitForPost(std::chrono::milliseconds timeout) { m_queue.waitForPost(timeout); }

private:
    // One worker's thread: makes its worker, works on the stations it takes until the pool
    // closes, and lets go of what the worker opened on this same thread.
    void work(const DatabaseParams& params)
    {
        std::unique_ptr<WorkerContext> own;
        std::unique_ptr<Worker> worker;
        std::exception_ptr unusable;
        try {
            own = std::make_unique<WorkerContext>(m_context, params, m_queue, m_cancel);
            worker = m_makeWorker(own->context);
        } catch (...) {
            unusable = std::current_exception();
            m_cancel.request(OtherStationFailed);
            report({}, unusable);
        }
        QString station;
        while (take(station)) {
            std::exception_ptr ended = unusable;
            if (!ended) {
                try {
                    worker->runStation(station);
                } catch (...) {
                    ended = std::current_exception();
                    if (!IsStop(ended))
                        m_cancel.request(OtherStationFailed);
                }
            }
            report(station, ended);
        }
        worker.reset();
        own.reset();
    }

    bool take(QString& station)
    {
        std::unique_lock lock(m_mutex);
        m_handed.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
        if (m_waiting.empty())
            return false;
        station = m_waiting.front();
        m_waiting.pop_front();
        return true;
    }

    void report(const QString& station, const std::exception_ptr& ended)
    {
        m_queue.post([this, station, ended] { m_ended(station, ended); });
    }

    const RunContext& m_context;
    const WorkerMaker& m_makeWorker;
    Ended m_ended;
    RunThreadQueue m_queue;
    CancelToken m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_handed;
    std::deque<QString> m_waiting;
    bool m_closing = false;
    bool m_finished = false;
    // Last: the threads start once everything they use is there.
    std::vector<std::thread> m_threads;
};

StationWorkers::StationWorkers(int count) : m_count(std::max(1, count)) {}

StationWorkers::~StationWorkers() = default;

void StationWorkers::run(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker)
{
    m_sideBySide = m_count > 1 && CountTicked(rows) > 1;
    const struct Done
    {
        bool& sideBySide;
        ~Done() { sideBySide = false; }
    } done{m_sideBySide};
    if (m_sideBySide)
        runSideBySide(rows, context, makeWorker);
    else
        runInTurn(rows, context, makeWorker);
}

void StationWorkers::runEach(StoreRows& rows, const RunContext& context, const StationWork& work)
{
    run(rows, context, [&work](const RunContext& workerContext) {
        return std::make_unique<EachStation>(work, workerContext);
    });
}

void StationWorkers::runInTurn(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker)
{
    const std::unique_ptr<Worker> worker = makeWorker(context);
    const int ticked = CountTicked(rows);
    int number = 0;
    int done = 0;
    for (int row = 0; row < rows.storeCount(); ++row) {
        if (m_rowHook)
            m_rowHook(row);
        context.progress.idle();
        context.cancel.throwIfRequested();
        if (!rows.isTicked(row))
            continue;
        const QString station = rows.storeCode(row);
        if (m_check && !m_check(station))
            continue;
        if (m_selectsRows)
            rows.selectStore(row);
        ++number;
        context.progress.stationStarted(number, std::max(ticked, number), station);
        context.cancel.throwIfRequested();
        worker->runStation(station);
        ++done;
        context.progress.stationFinished(done, std::max(ticked, number), station);
    }
    context.progress.idle();
}

void StationWorkers::runSideBySide(StoreRows& rows, const RunContext& context, const WorkerMaker& makeWorker)
{
    const int ticked = CountTicked(rows);
    // More workers than stations would only hold connections.
    const int threads = std::min(m_count, ticked);

    // What the run's thread keeps: the stations handed out and not yet done, with their links.
    struct Taken
    {
        QString station;
        QStringList links;
    };
    QList<Taken> working;
    int number = 0;
    int done = 0;
    std::exception_ptr failure;
    std::exception_ptr stopped;
    const auto settle = [&working](const QString& station) {
        const auto it = std::find_if(working.begin(), working.end(),
                                     [&station](const Taken& taken) { return taken.station == station; });
        if (it != working.end())
            working.erase(it);
    };
    Pool pool(context, makeWorker, threads, [&](const QString& station, const std::exception_ptr& ended) {
        settle(station);
        if (!ended) {
            ++done;
            context.progress.stationFinished(done, std::max(ticked, number), station);
        } else if (IsStop(ended)) {
            if (!stopped)
                stopped = ended;
        } else if (!failure) {
            failure = ended;
        }
    });

    // A station waits while one it is linked with, either way, is being worked on; and while the
    // same station is (a list that names it twice).
    const auto mustWait = [&working](const QString& station, const QStringList& links) {
        return std::any_of(working.begin(), working.end(), [&](const Taken& taken) {
            return taken.station == station || links.contains(taken.station) || taken.links.contains(station);
        });
    };

    int row = 0;
    int reachedRow = -1;
    QStringList rowLinks;
    bool rowLinksRead = false;
    bool stopping = false;
    for (;;) {
        pool.runPosted();
        // A worker's error asks the others to stop before its report arrives: no station is handed
        // out once any worker may have stopped.
        if (!stopping && (failure || pool.stopRequested())) {
            stopping = true;
            const QString reason = context.cancel.requested() ? context.cancel.reason() : OtherStationFailed;
            for (const QString& station : pool.stop(reason))
                settle(station);
        }
        while (!stopping && int(working.size()) < threads && row < rows.storeCount()) {
            if (reachedRow != row) {
                reachedRow = row;
                rowLinksRead = false;
                if (m_rowHook)
                    m_rowHook(row);
            }
            if (context.cancel.requested())
                break;
            if (!rows.isTicked(row)) {
                ++row;
                continue;
            }
            const QString station = rows.storeCode(row);
            if (m_check && !m_check(station)) {
                ++row;
                continue;
            }
            if (!rowLinksRead) {
                rowLinks = m_links ? m_links(station) : QStringList();
                rowLinksRead = true;
            }
            if (mustWait(station, rowLinks))
                break;
            if (m_selectsRows)
                rows.selectStore(row);
            ++row;
            ++number;
            context.progress.stationStarted(number, std::max(ticked, number), station);
            if (context.cancel.requested())
                break;
            working.append({station, rowLinks});
            pool.handOut(station);
        }
        if (working.isEmpty() && (stopping || row >= rows.storeCount()))
            break;
        context.progress.idle();
        pool.waitForPost(IdleInterval);
    }
    pool.finish();
    pool.runPosted();
    context.progress.idle();

    if (failure)
        std::rethrow_exception(failure);
    if (stopping || stopped) {
        context.cancel.throwIfRequested();
        if (stopped)
            std::rethrow_exception(stopped);
    }
}

} // namespace tarnwick
