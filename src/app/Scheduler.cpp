/*
 * Decides when the daily download and upload jobs run: each tick compares a job's moment with the
 * clock, runs the chain for a due job, then moves that job's date forward until the moment lies
 * after the clock. ParseScheduleTime turns the moment's text into a QTime. A moment whose text or
 * date cannot be read is never due and is never moved. The m_inChain flag keeps ticks that arrive
 * during a chain from touching either moment.
 */
#include "app/Scheduler.h"

#include <QRegularExpression>

namespace tarnwick {

std::optional<QTime> ParseScheduleTime(const QString& text)
{
    // " 7:05:00 " matches, with surrounding spaces allowed; "7:5:00" does not. "25:00:00" matches
    // the form but is rejected by isValid below.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

bool Scheduler::isDue(const Moment& moment, const QDateTime& now)
{
    const std::optional<QTime> time = ParseScheduleTime(moment.timeText);
    if (!time || !moment.date.isValid())
        return false; // a time that cannot be read never runs
    return QDateTime(moment.date, *time) <= now;
}

void Scheduler::moveOn(Moment& moment, const QDateTime& now)
{
    const std::optional<QTime> time = ParseScheduleTime(moment.timeText);
    if (!time || !moment.date.isValid())
        return;
    // Whole days are added until the moment is after now. For example, an 08:00 moment dated three
    // days ago, with now at 09:00 today, steps four times and lands on tomorrow.
    while (QDateTime(moment.date, *time) <= now)
        moment.date = moment.date.addDays(1);
}

void Scheduler::start(const Moment& download, const Moment& upload, const QDateTime& now)
{
    m_download = download;
    m_upload = upload;
    moveOn(m_download, now);
    moveOn(m_upload, now);
    m_running = true;
}

void Scheduler::runIfDue(Job job, const std::function<QDateTime()>& now)
{
    Moment& moment = job == Job::Download ? m_download : m_upload;
    if (!m_running || !isDue(moment, now()))
        return;
    // The flag is set before the chain so that a tick arriving during it returns early. Both the
    // normal path and the catch clear it and move the date on before going further.
    m_inChain = true;
    try {
        m_chain(job);
    } catch (...) {
        m_inChain = false;
        // now() is asked again because the chain took time; the earlier value could leave the
        // moment still due.
        moveOn(moment, now());
        throw;
    }
    m_inChain = false;
    moveOn(moment, now());
}

void Scheduler::tick(const std::function<QDateTime()>& now)
{
    // A tick that comes while a chain runs (the chain lets events through) leaves the moments alone.
    if (m_inChain)
        return;
    runIfDue(Job::Download, now);
    runIfDue(Job::Upload, now);
}

} // namespace tarnwick
