/*
 * Builds the one-line summary a run's dialog shows, and decides whether that line points to
 * errors.
 */
#include "run/RunSummary.h"

namespace tarnwick {

namespace {

// Gives the number, a space, then the singular or plural word: 1 gives "1 error record" and 2
// gives "2 error records".
QString Counted(int count, const QString& one, const QString& many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

QString RunSummaryLine(const RunSummary& summary)
{
    const QString time = summary.finished.toString(QStringLiteral("HH:mm:ss"));
    QString line = summary.endedByError ? QStringLiteral("Ended by an error at ") + time
                                        : QStringLiteral("Finished ") + time;
    line += QStringLiteral(" — %1 of %2").arg(summary.stationsDone).arg(summary.stationsTicked);
    // Singular only when exactly one station was ticked, so "0 of 1 station" but "1 of 2
    // stations".
    line += summary.stationsTicked == 1 ? QStringLiteral(" station, ") : QStringLiteral(" stations, ");
    if (summary.errorRecords == 0)
        return line + QStringLiteral("no error records");
    return line +
           Counted(summary.errorRecords, QStringLiteral("error record"), QStringLiteral("error records")) +
           QStringLiteral(": see Log");
}

bool RunSummaryHasErrors(const RunSummary& summary)
{
    return summary.endedByError || summary.errorRecords > 0;
}

} // namespace tarnwick
