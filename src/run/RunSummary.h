#pragma once

#include <QString>
#include <QTime>

namespace tarnwick {

// What one run did, for the line its dialog keeps after it.
struct RunSummary
{
    QTime finished;
    int stationsDone = 0;   // ticked stations the run got through
    int stationsTicked = 0; // ticked stations it was to go through
    int errorRecords = 0;   // error records it wrote to the event log
    bool endedByError = false;
};

// "Finished 14:02:11 — 3 of 3 stations, 2 error records: see Log"; a run ended by an error starts
// with "Ended by an error at". Without error records the line says "no error records".
QString RunSummaryLine(const RunSummary& summary);

// Whether the line tells of something to look at (error records, or an error that ended the run).
bool RunSummaryHasErrors(const RunSummary& summary);

} // namespace tarnwick
