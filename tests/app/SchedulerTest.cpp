/*
 * Tests ParseScheduleTime and Scheduler without any window. A Scheduler is built with a callback
 * that receives each due Job. start takes a download and an upload Moment, each a date plus its
 * time as text, together with the current time, and moves a moment that has already passed to the
 * next day. Each tick asks a clock function for the time, runs each job whose moment has been
 * reached and moves that job's date one day on. The fixture records each run together with the
 * time of the tick, and the tests cover missed ticks, equal moments, a tick during a running
 * chain, a throwing job, stop and unreadable times.
 */
#include "app/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarnwick;
using Job = Scheduler::Job;

namespace {

struct TimeCase
{
    const char* text;
    bool valid;
    // Only checked when valid is true.
    int hour;
};

class ScheduleTimeTest : public ::testing::TestWithParam<TimeCase>
{};

TEST_P(ScheduleTimeTest, readsTheTimeField)
{
    // The result is empty for text that cannot be read as a time.
    const std::optional<QTime> time = ParseScheduleTime(QString::fromLatin1(GetParam().text));
    ASSERT_EQ(time.has_value(), GetParam().valid);
    if (time) {
        EXPECT_EQ(time->hour(), GetParam().hour);
    }
}

// An hour of one digit, with or without a leading space, is accepted; hour 24, a one-digit minute,
// blank fields and empty text are refused.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleTimeTest,
                         ::testing::Values(TimeCase{"09:00:00", true, 9}, TimeCase{"9:00:00", true, 9},
                                           TimeCase{" 9:00:00", true, 9}, TimeCase{"23:59:59", true, 23},
                                           TimeCase{"24:00:00", false, 0}, TimeCase{"9:0:00", false, 0},
                                           TimeCase{"  :  :  ", false, 0}, TimeCase{"", false, 0}));

class SchedulerTest : public ::testing::Test
{
protected:
    QDateTime at(int day, int hour, int minute = 0, int second = 0) const
    {
        return QDateTime(QDate(2014, 3, day), QTime(hour, minute, second));
    }
    // The time stays text, so unreadable values such as "xx:00:00" can be passed to start.
    Scheduler::Moment moment(int day, const char* time) const { return {QDate(2014, 3, day), QString::fromLatin1(time)}; }
    void tickAt(const QDateTime& time)
    {
        m_now = time;
        // The clock lambda reads m_now, so each recorded run carries the time of the tick that
        // caused it.
        m_scheduler.tick([this] { return m_now; });
    }

    QDateTime m_now;
    std::vector<std::pair<Job, QDateTime>> m_runs;
    // The callback appends the job together with the current m_now.
    Scheduler m_scheduler{[this](Job job) { m_runs.emplace_back(job, m_now); }};
};

TEST_F(SchedulerTest, aMomentAlreadyPastAtStartRunsTheNextDay)
{
    // At 10:00 on the 5th the 09:00 download has passed and moves to the 6th, while the 23:00
    // upload is still ahead and stays on the 5th.
    m_scheduler.start(moment(5, "09:00:00"), moment(5, "23:00:00"), at(5, 10));
    EXPECT_EQ(m_scheduler.moment(Job::Download).date, QDate(2014, 3, 6));
    EXPECT_EQ(m_scheduler.moment(Job::Upload).date, QDate(2014, 3, 5));
    tickAt(at(5, 10, 0, 1));
    EXPECT_TRUE(m_runs.empty());
    tickAt(at(6, 9, 0, 0));
    ASSERT_EQ(m_runs.size(), 2u); // the upload of the 5th at 23:00 has been due since
    EXPECT_EQ(m_runs[0].first, Job::Download);
    EXPECT_EQ(m_runs[1].first, Job::Upload);
    // Each job that ran moves one day on: the download to the 7th and the upload to the 6th.
    EXPECT_EQ(m_scheduler.moment(Job::Download).date, QDate(2014, 3, 7));
    EXPECT_EQ(m_scheduler.moment(Job::Upload).date, QDate(2014, 3, 6));
}

TEST_F(SchedulerTest, aSkippedSecondStillRunsTheJobOnce)
{
    m_scheduler.start(moment(5, "09:00:00"), moment(6, "09:00:00"), at(5, 8));
    tickAt(at(5, 8, 59, 59));
    EXPECT_TRUE(m_runs.empty());
    // The tick at 09:00:02 still runs the 09:00:00 download; the tick at 09:00:03 does not run it
    // again because its date is already the 6th.
    tickAt(at(5, 9, 0, 2)); // the tick of 09:00:00 never came
    tickAt(at(5, 9, 0, 3));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].first, Job::Download);
    EXPECT_EQ(m_scheduler.moment(Job::Download).date, QDate(2014, 3, 6));
}

TEST_F(SchedulerTest, equalMomentsRunOneAfterTheOther)
{
    m_scheduler.start(moment(5, "09:00:00"), moment(5, "09:00:00"), at(5, 8));
    tickAt(at(5, 9));
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_EQ(m_runs[0].first, Job::Download);
    EXPECT_EQ(m_runs[1].first, Job::Upload);
}

TEST_F(SchedulerTest, aMomentThatComesDuringTheOtherChainWaitsForIt)
{
    std::vector<Job> order;
    // Set after construction, because the callback needs the scheduler it belongs to.
    Scheduler* scheduler = nullptr;
    Scheduler nested([&](Job job) {
        order.push_back(job);
        if (job == Job::Download) {
            // The chain lets events through: ticks come while it runs, and the clock moves on.
            m_now = at(5, 9, 30);
            // At 09:30 the 09:15 upload is due, but this nested tick does not start it while the
            // download is still running.
            scheduler->tick([this] { return m_now; });
            EXPECT_EQ(order.size(), 1u);
        }
    });
    scheduler = &nested;
    nested.start(moment(5, "09:00:00"), moment(5, "09:15:00"), at(5, 8));
    m_now = at(5, 9);
    nested.tick([this] { return m_now; });
    // The upload runs after the download's callback has returned, within the same outer tick.
    EXPECT_EQ(order, (std::vector<Job>{Job::Download, Job::Upload}));
}

TEST_F(SchedulerTest, anErrorInAChainIsPassedOnAndTheDayMovesOn)
{
    Scheduler failing([](Job) { throw std::runtime_error("server unreachable"); });
    failing.start(moment(5, "09:00:00"), moment(9, "09:00:00"), at(5, 8));
    m_now = at(5, 9);
    EXPECT_THROW(failing.tick([this] { return m_now; }), std::runtime_error);
    // The throwing download still moved to the 6th and the chain is marked finished, so later
    // ticks are not blocked.
    EXPECT_EQ(failing.moment(Job::Download).date, QDate(2014, 3, 6));
    EXPECT_FALSE(failing.chainRunning());
}

TEST_F(SchedulerTest, nothingRunsWhenStoppedOrWhenTheTimeCannotBeRead)
{
    m_scheduler.start(moment(5, "09:00:00"), moment(5, "xx:00:00"), at(5, 8));
    m_scheduler.stop();
    tickAt(at(5, 10));
    EXPECT_TRUE(m_runs.empty());
    // After a restart with an 11:00 download and an unreadable upload time, the tick at 12:00 runs
    // only the download.
    m_scheduler.start(moment(5, "11:00:00"), moment(5, "xx:00:00"), at(5, 10));
    tickAt(at(5, 12));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].first, Job::Download);
}

} // namespace
