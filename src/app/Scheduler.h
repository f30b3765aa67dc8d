#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace tarnwick {

// A time field's text as a time of day: "hh:mm:ss", the first hour digit may be left out.
std::optional<QTime> ParseScheduleTime(const QString& text);

// The daily download and upload moments of the time scheduler. A job runs at the first tick at or
// after its moment (a tick delayed by a busy window still runs it), then its date moves on to the next
// day whose moment is still to come. Only one chain runs at a time: a moment that comes while the
// other chain runs is taken at the first tick after that chain has ended.
class Scheduler
{
public:
    enum class Job { Download, Upload };

    struct Moment
    {
        QDate date;
        QString timeText;
    };

    // Runs a chain; returns normally or throws what escaped it.
    using Chain = std::function<void(Job)>;

    explicit Scheduler(Chain chain) : m_chain(std::move(chain)) {}

    // Starts with the moments shown in the panel; a moment already past moves on to the next day.
    void start(const Moment& download, const Moment& upload, const QDateTime& now);
    void stop() { m_running = false; }
    bool running() const { return m_running; }
    bool chainRunning() const { return m_inChain; }

    // Called every second. Runs the jobs that are due, download first. An error that escapes a chain
    // is passed on after the job's date has moved on (else it would run again at the next tick).
    // `now` is asked again after a chain, since the clock moves on while it runs.
    void tick(const std::function<QDateTime()>& now);

    const Moment& moment(Job job) const { return job == Job::Download ? m_download : m_upload; }

private:
    static bool isDue(const Moment& moment, const QDateTime& now);
    static void moveOn(Moment& moment, const QDateTime& now);
    void runIfDue(Job job, const std::function<QDateTime()>& now);

    Chain m_chain;
    Moment m_download;
    Moment m_upload;
    bool m_running = false;
    bool m_inChain = false;
};

} // namespace tarnwick
