#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

class Clock;
class EventLogTable;
class dmDatabase;
struct ProgramValues;

// Hours since its last exchange after which a station that exchanges counts as stale:
// STALE_HOURS of section STATUS, 36 when missing or no number.
inline constexpr int DefaultStaleHours = 36;

// How one station stands, as `tarnwick --status` reports it.
struct StationHealth
{
    QString store;
    QString active;    // the "Active" word: "Out In", "Out", "In", "None"
    bool exchanges = false; // active and with a direction that sends or receives
    QDate lastConnect;
    QDate lastSendOut;
    QDate lastSendIn;
    int packagesOut = 0;  // whole files waiting in Out/<store>/Files
    int packagesIn = 0;   // whole files waiting in In/<store>/Files
    int errorRecords = 0; // error records of the last 24 hours under the station's code
    QString warning;      // the store list's "Warning" word ("Warning" or "Done")
    bool stale = false;

    // The latest of the three dates; invalid when the station never exchanged.
    QDate lastExchange() const;
    bool failing() const { return errorRecords > 0; }
};

// The status of one installation at `now`.
struct InstallationReport
{
    QString startFolder;
    QString store;
    QDateTime now;
    int staleHours = DefaultStaleHours;
    QList<StationHealth> stations;
    // Error records of the last 24 hours under codes that are no station (the installation's own).
    int otherErrorRecords = 0;
    // What kept the status from being read whole (a missing Register.ini, a database that does not open).
    QStringList problems;

    // 2 when the status could not be read whole, 1 when a station is stale or failing or the
    // installation wrote error records, 0 otherwise.
    int exitCode() const;
    QString text() const;
    QByteArray json() const;
};

// A station that exchanges is stale when its last exchange is older than `staleHours` at `now`.
// The dates carry no time: a date counts as the end of its day, so a station is never called
// stale for hours of a day on which it did exchange. Never exchanged counts as stale.
bool IsStale(const QDate& lastExchange, const QDateTime& now, int staleHours);

// Files in `folder` that are whole packages: names starting with "." are still being written.
int CountWholePackages(const QString& folder);

// Error records in `table` from `since` up to `now`, per store code.
QHash<QString, int> ErrorRecordsSince(EventLogTable& table, const QDateTime& since, const QDateTime& now);

// Reads the stations (POL_STATION), their polling folders and the event logs of the last 24 hours
// of the installation of `values`. Writes no record and makes no polling or log folder (the engine
// keeps its root in Data/Firebird as for every start).
InstallationReport ReadInstallationStatus(dmDatabase& database, const ProgramValues& values, const Clock& clock);

} // namespace tarnwick
