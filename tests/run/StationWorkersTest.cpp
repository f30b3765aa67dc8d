#include "run/StationWorkers.h"

#include "base/CancelToken.h"
#include "data/dmDatabase.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"

#include "support/RecordingLogService.h"
#include "support/TestInstallation.h"
#include "support/TestRunContext.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class Rows final : public StoreRows
{
public:
    explicit Rows(const QStringList& codes, const QStringList& unticked = {})
    {
        for (const QString& code : codes)
            m_rows.append({code, !unticked.contains(code)});
    }
    int storeCount() const override { return int(m_rows.size()); }
    QString storeCode(int row) const override { return m_rows.at(row).first; }
    bool isTicked(int row) const override { return m_rows.at(row).second; }
    void selectStore(int row) override { selected << row; }

    QList<int> selected;

private:
    QList<std::pair<QString, bool>> m_rows;
};

// The run's log, which must only ever be called on the run's thread.
class RunThreadLog final : public LogService
{
public:
    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override
    {
        offThread += std::this_thread::get_id() != m_runThread ? 1 : 0;
        records.AddLogRecord(store, logKind, errorFlag, message, description);
    }
    void ClearLogText() override { offThread += std::this_thread::get_id() != m_runThread ? 1 : 0; }

    // The descriptions of the records of `store`, in the order written.
    QStringList of(const QString& store) const
    {
        QStringList lines;
        for (const auto& entry : records.entries()) {
            if (entry.store == store)
                lines << entry.description;
        }
        return lines;
    }

    RecordingLogService records;
    int offThread = 0;

private:
    std::thread::id m_runThread = std::this_thread::get_id();
};

// Who watches the run: what it was told, on which thread, and a hook on its idle turns.
class Watcher final : public RunProgress
{
public:
    void stationStarted(int number, int count, const QString& station) override
    {
        check();
        started << QStringLiteral("%1/%2 %3").arg(number).arg(count).arg(station);
    }
    void stationFinished(int done, int count, const QString& station) override
    {
        check();
        finished << QStringLiteral("%1/%2 %3").arg(done).arg(count).arg(station);
    }
    void idle() override
    {
        check();
        if (onIdle)
            onIdle();
    }

    QStringList started;
    QStringList finished;
    int offThread = 0;
    std::function<void()> onIdle;

private:
    void check() { offThread += std::this_thread::get_id() != m_runThread ? 1 : 0; }
    std::thread::id m_runThread = std::this_thread::get_id();
};

// What the workers did, gathered from their threads.
struct Seen
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList events; // "begin S1", "end S1", in the order they happened
    std::set<std::thread::id> threads;
    std::set<const dmDatabase*> databases;
    QStringList stockDatabases;
    int running = 0;
    int mostAtOnce = 0;

    void begin(const QString& station, const RunContext& context)
    {
        const std::lock_guard guard(mutex);
        events << q("begin ") + station;
        threads.insert(std::this_thread::get_id());
        databases.insert(&context.database);
        stockDatabases << context.database.QDBStock().params().database;
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
    }
    void end(const QString& station, const QString& how = q("end "))
    {
        const std::lock_guard guard(mutex);
        events << how + station;
        --running;
        changed.notify_all();
    }
    // Waits until `count` stations are being worked on at once; false after 20 s.
    bool waitForRunning(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return running >= count; });
    }
    int indexOf(const char* event)
    {
        const std::lock_guard guard(mutex);
        return int(events.indexOf(q(event)));
    }
};

class StationWorkersTest : public ::testing::Test
{
protected:
    TestInstallation installation;
    RunThreadLog log;
    Watcher watcher;
    TestRunContext context{installation.context(), log, &watcher};
    Seen seen;
};

TEST_F(StationWorkersTest, eachTickedStationIsWorkedOnceBesideOthersAndReportsOnTheRunsThread)
{
    Rows rows({q("S1"), q("X"), q("S2"), q("../S9"), q("S3"), q("S4"), q("S5"), q("S6")}, {q("X")});
    StationWorkers workers(3);
    workers.setSelectsRows(true);
    workers.setStationCheck([](const QString& station) { return !station.contains(u'/'); });
    QList<int> hooked;
    workers.setRowHook([&hooked](int row) { hooked << row; });
    workers.runEach(rows, context, [this](const QString& station, const RunContext& worker) {
        seen.begin(station, worker);
        // The first three meet: they are worked on at once, or this waits in vain.
        if (station == q("S1") || station == q("S2") || station == q("S3")) {
            EXPECT_TRUE(seen.waitForRunning(3)) << station.toStdString();
        }
        for (const char* step : {"first", "second", "third"}) {
            worker.log.AddLogRecord(station, q("Test"), LogNormal, {}, q(step));
            Pause(2);
        }
        seen.end(station);
    });

    EXPECT_EQ(seen.mostAtOnce, 3);
    EXPECT_EQ(seen.threads.size(), 3u);
    EXPECT_EQ(seen.threads.count(std::this_thread::get_id()), 0u);
    // Each worker reaches the run's databases through attachments of its own.
    EXPECT_EQ(seen.databases.size(), 3u);
    EXPECT_EQ(seen.databases.count(&installation.database()), 0u);
    for (const QString& stock : seen.stockDatabases)
        EXPECT_EQ(stock, installation.database().QDBStock().params().database);

    const QStringList stations = {q("S1"), q("S2"), q("S3"), q("S4"), q("S5"), q("S6")};
    for (const QString& station : stations) {
        EXPECT_EQ(seen.events.count(q("begin ") + station), 1) << station.toStdString();
        EXPECT_EQ(log.of(station), QStringList({q("first"), q("second"), q("third")}))
            << station.toStdString();
    }
    EXPECT_EQ(log.records.entries().size(), 18);
    EXPECT_EQ(log.offThread, 0);
    EXPECT_EQ(watcher.offThread, 0);
    // Taken in list order, counted among the ticked rows (the refused one too, as a ticked row).
    EXPECT_EQ(watcher.started,
              QStringList({q("1/7 S1"), q("2/7 S2"), q("3/7 S3"), q("4/7 S4"), q("5/7 S5"), q("6/7 S6")}));
    ASSERT_EQ(watcher.finished.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(watcher.finished.at(i).startsWith(QStringLiteral("%1/7 ").arg(i + 1)));
    EXPECT_EQ(rows.selected, QList<int>({0, 2, 4, 5, 6, 7}));
    EXPECT_EQ(hooked, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

// One worker, or one ticked station: the run's own thread with the run's own context, as a run
// without workers.
TEST_F(StationWorkersTest, oneWorkerOrOneStationWorksOnTheRunsOwnThreadWithTheRunsContext)
{
    struct Case
    {
        int workers;
        Rows rows;
        QStringList finished;
    };
    Case cases[] = {{1, Rows({q("S1"), q("S2")}), {q("1/2 S1"), q("2/2 S2")}},
                    {3, Rows({q("S1"), q("S2")}, {q("S1")}), {q("1/1 S2")}}};
    const RunContext& run = context;
    const std::thread::id runThread = std::this_thread::get_id();
    for (Case& c : cases) {
        watcher.finished.clear();
        StationWorkers workers(c.workers);
        workers.runEach(c.rows, context, [&](const QString& station, const RunContext& worker) {
            EXPECT_EQ(&worker, &run);
            EXPECT_EQ(std::this_thread::get_id(), runThread);
            EXPECT_FALSE(workers.sideBySide());
            // What it logs is written at once.
            const int before = int(log.records.entries().size());
            worker.log.AddLogRecord(station, q("Test"), LogNormal, {}, q("step"));
            EXPECT_EQ(int(log.records.entries().size()), before + 1);
        });
        EXPECT_EQ(watcher.finished, c.finished) << c.workers;
    }
}

// A station linked to another (it copies from it) never overlaps with it: the later of the two in
// the list waits for the earlier, whichever names the other; a station listed twice likewise.
TEST_F(StationWorkersTest, linkedStationsAndATwiceListedOneNeverOverlap)
{
    Rows rows({q("A"), q("B"), q("C"), q("D"), q("E"), q("E")});
    StationWorkers workers(4);
    workers.setLinks([](const QString& station) {
        if (station == q("C"))
            return QStringList{q("A")}; // C copies from A, which comes before it
        if (station == q("B"))
            return QStringList{q("D")}; // B copies from D, which comes after it
        return QStringList();
    });
    workers.runEach(rows, context, [this](const QString& station, const RunContext& worker) {
        seen.begin(station, worker);
        Pause(station == q("A") || station == q("B") || station == q("E") ? 150 : 5);
        seen.end(station);
    });

    EXPECT_GT(seen.indexOf("begin C"), seen.indexOf("end A"));
    EXPECT_GT(seen.indexOf("begin D"), seen.indexOf("end B"));
    ASSERT_EQ(seen.events.count(q("begin E")), 2);
    EXPECT_GT(seen.events.lastIndexOf(q("begin E")), seen.events.indexOf(q("end E")))
        << seen.events.join(u',').toStdString();
    EXPECT_EQ(watcher.finished.size(), 6);
}

// A station's work that throws (an error that ends the run) stops the workers beside it at their
// next safe point and no further station is handed out; the error passes on to the run.
TEST_F(StationWorkersTest, anErrorEndingAStationStopsEveryWorkerAndEndsTheRun)
{
    Rows rows({q("S1"), q("S2"), q("S3"), q("S4"), q("S5"), q("S6")});
    StationWorkers workers(3);
    const auto work = [this](const QString& station, const RunContext& worker) {
        seen.begin(station, worker);
        if (station == q("S2")) {
            EXPECT_TRUE(seen.waitForRunning(3));
            seen.end(station, q("failed "));
            throw std::runtime_error("the disk is gone");
        }
        for (int i = 0; i < 2000; ++i) {
            if (worker.cancel.requested()) {
                seen.end(station, q("stopped "));
                worker.cancel.throwIfRequested();
            }
            Pause(5);
        }
        seen.end(station);
    };
    try {
        workers.runEach(rows, context, work);
        ADD_FAILURE() << "the run went on";
    } catch (const RunCancelled& stop) {
        ADD_FAILURE() << "ended as stopped: " << stop.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk is gone");
    }

    const std::set<QString> events(seen.events.begin(), seen.events.end());
    EXPECT_EQ(events, std::set<QString>({q("begin S1"), q("begin S2"), q("begin S3"), q("failed S2"),
                                         q("stopped S1"), q("stopped S3")}));
    EXPECT_TRUE(watcher.finished.isEmpty());
    EXPECT_FALSE(context.cancel().requested()) << "the error is no stop the owner asked for";
}

// A stop requested on the run's token reaches every worker at once; the run ends as stopped, with
// the reason given, and the stations not yet taken are never begun.
TEST_F(StationWorkersTest, aStopReachesEveryWorkerAndTheRunEndsAsStopped)
{
    Rows rows({q("S1"), q("S2"), q("S3"), q("S4"), q("S5")});
    StationWorkers workers(3);
    watcher.onIdle = [this] {
        if (seen.indexOf("begin S3") >= 0 && !context.cancel().requested()) {
            const std::lock_guard guard(seen.mutex);
            if (seen.running == 3)
                context.cancel().request(q("Stopped by signal 15"));
        }
    };
    const auto work = [this](const QString& station, const RunContext& worker) {
        seen.begin(station, worker);
        for (int i = 0; i < 2000; ++i) {
            if (worker.cancel.requested()) {
                seen.end(station, q("stopped "));
                EXPECT_EQ(worker.cancel.reason(), q("Stopped by signal 15"));
                worker.cancel.throwIfRequested();
            }
            Pause(5);
        }
        seen.end(station);
    };
    try {
        workers.runEach(rows, context, work);
        ADD_FAILURE() << "the run went on";
    } catch (const RunCancelled& stop) {
        EXPECT_STREQ(stop.what(), "Stopped by signal 15");
    }

    const std::set<QString> events(seen.events.begin(), seen.events.end());
    EXPECT_EQ(events, std::set<QString>({q("begin S1"), q("begin S2"), q("begin S3"), q("stopped S1"),
                                         q("stopped S2"), q("stopped S3")}));
    EXPECT_TRUE(watcher.finished.isEmpty());
}

} // namespace
