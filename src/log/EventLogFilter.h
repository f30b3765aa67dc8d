#pragma once

#include <QDate>
#include <QString>

namespace tarnwick {

// What the viewer lists: one log kind, the days from `from` to `to` (both included, compared as
// days, so a range may cross a month or a year), and on request only the error records.
struct EventLogFilter
{
    QString logKind;
    QDate from;
    QDate to;
    bool errorsOnly = false;
    // Every kind instead of `logKind` (the status of an installation counts all its error records).
    bool allKinds = false;
};

} // namespace tarnwick
