/*
 * Gathers an installation's health for a status report. ReadInstallationStatus reads the settings
 * problems, the stale hours and the changed-days setting, then each station of POL_STATION with
 * its last exchange dates, warning and package counts, and last counts the error records of the
 * past 24 hours from the monthly event logs. The report renders as aligned text or indented JSON,
 * and exitCode turns it into a process result. Problems are collected as text rather than ending
 * the read, except that a missing settings file returns before any database or log is opened.
 */
#include "registry/InstallationStatus.h"

#include "base/Clock.h"
#include "base/ExitCodes.h"
#include "base/ProgramValues.h"
#include "data/DatabaseError.h"
#include "data/Field.h"
#include "data/PollingFolders.h"
#include "data/PollingTree.h"
#include "data/Query.h"
#include "data/dmDatabase.h"
#include "log/EventLogTable.h"
#include "log/LogDate.h"
#include "registry/ProcessDirection.h"
#include "registry/StationWarning.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int ErrorWindowHours = 24;
// Ordered by store, so the report's station rows come out sorted.
const QString StationQuery =
    QStringLiteral("SELECT P_STORE, P_ACTIVE, P_CONNECT, P_PROCESS_OUT, P_PROCESS_IN FROM POL_STATION ORDER BY P_STORE");

QString dayText(const QDate& day)
{
    // An invalid date prints as "-"; the JSON form gives null instead.
    return day.isValid() ? day.toString(Qt::ISODate) : QStringLiteral("-");
}

QJsonValue dayValue(const QDate& day)
{
    return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue();
}

QString stateWord(const StationHealth& station)
{
    // A station that does not exchange reads "not exchanging", whether or not it is stale or
    // failing. One that is both reads "stale, failing".
    if (!station.exchanges)
        return QStringLiteral("not exchanging");
    QStringList words;
    if (station.stale)
        words << QStringLiteral("stale");
    if (station.failing())
        words << QStringLiteral("failing");
    return words.isEmpty() ? QStringLiteral("ok") : words.join(QStringLiteral(", "));
}

void readErrorRecords(InstallationReport& report, const QString& startFolder)
{
    // The window starts 24 × 3600 = 86400 seconds before the report's moment.
    const QDateTime since = report.now.addSecs(-ErrorWindowHours * 3600);
    QHash<QString, int> errors;
    // Walks from the first of the window's starting month to the present month. At 1 March 10:00
    // that is February and March.
    for (QDate month(since.date().year(), since.date().month(), 1); month <= report.now.date();
         month = month.addMonths(1)) {
        const QString folder = EventLogTable::MonthFolder(startFolder, month);
        // A month without a log file had no records; opening would make one.
        if (!QFileInfo(QDir(folder).filePath(EventLogTable::FileName)).isFile())
            continue;
        EventLogTable table;
        if (!table.open(folder)) {
            // A log that will not open is recorded as a problem and its month skipped.
            report.problems << table.lastError();
            continue;
        }
        const QHash<QString, int> found = ErrorRecordsSince(table, since, report.now);
        // A failed read makes ErrorRecordsSince return an empty hash, so the error text is read
        // from the table here.
        if (!table.lastError().isEmpty())
            report.problems << table.lastError();
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            errors[it.key()] += it.value();
    }
    for (StationHealth& station : report.stations)
        station.errorRecords = errors.take(station.store);
    for (const int count : std::as_const(errors))
        report.otherErrorRecords += count;
}

} // namespace

QDate StationHealth::lastExchange() const
{
    // An invalid QDate sorts below any valid one, so the result is invalid only when all three
    // dates are.
    return std::max({lastConnect, lastSendOut, lastSendIn});
}

bool IsStale(const QDate& lastExchange, const QDateTime& now, int staleHours)
{
    // A station that never exchanged counts as stale.
    if (!lastExchange.isValid())
        return true;
    const QDateTime endOfDay(lastExchange.addDays(1), QTime(0, 0));
    // Counted from the end of the last exchange day: an exchange on 3 May with 48 hours turns
    // stale only after 6 May 00:00.
    return endOfDay.secsTo(now) > qint64(staleHours) * 3600;
}

int CountWholePackages(const QString& folder)
{
    // QDir leaves out names starting with "." unless asked for hidden files.
    return int(QDir(folder).entryList(QDir::Files).size());
}

QHash<QString, int> ErrorRecordsSince(EventLogTable& table, const QDateTime& since, const QDateTime& now)
{
    QHash<QString, int> errors;
    EventLogFilter filter;
    filter.from = since.date();
    filter.to = now.date();
    filter.errorsOnly = true;
    filter.allKinds = true;
    // The filter works on whole days, so the loop below keeps only records inside the exact time
    // window.
    const auto records = table.records(filter);
    // On failure the result is empty and the caller reads the table's error text.
    if (!records)
        return errors;
    for (const LogRecord& record : *records) {
        const QDateTime written(LogDateFromText(record.pdxDate), record.pdxTime);
        if (written >= since && written <= now)
            ++errors[record.pdxStore.trimmed()];
    }
    return errors;
}

InstallationReport ReadInstallationStatus(dmDatabase& database, const ProgramValues& values, const Clock& clock)
{
    InstallationReport report;
    report.startFolder = values.startFolder;
    report.store = values.defaultStore;
    // One moment is read once, so every check of the report uses the same time.
    report.now = clock.now();
    report.problems = InstallationProblems(values);
    const ProfileFile& ini = *values.mainIni;
    report.staleHours = ini.readInteger(QStringLiteral("STATUS"), QStringLiteral("STALE_HOURS"), DefaultStaleHours);
    int changedDays = 0;
    try {
        // A setting that cannot be read as a number is recorded as a problem, and changedDays
        // stays 0.
        changedDays = ini.readNumber(QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"), QStringLiteral("0"));
    } catch (const std::exception& error) {
        report.problems << QStringLiteral("CHANGED_DAYS in section [GENERAL] of %1: %2")
                               .arg(QDir::toNativeSeparators(ini.path()), QString::fromUtf8(error.what()));
    }
    const QString pollingPath = ReadPollingPath(ini);

    // Without its settings file this is no installation (already a problem): opening its databases
    // would only make the engine's folders there.
    if (!QFileInfo(ini.path()).isFile())
        return report;
    // A database error ends the station loop; the stations read before it stay in the report.
    try {
        Query stations(database.QDBStock(), StationQuery);
        stations.open();
        for (; !stations.eof(); stations.next()) {
            StationHealth station;
            station.store = stations.field(QStringLiteral("P_STORE")).asString();
            const QString active = stations.field(QStringLiteral("P_ACTIVE")).asString();
            station.active = ProcessDirectionWord(active);
            const auto direction = ProcessDirectionFromLetter(active);
            // Only a letter that parses and is not NoProcess makes a station exchange.
            station.exchanges = direction && *direction != ProcessDirection::NoProcess;
            station.lastConnect = DateFromValue(stations.field(QStringLiteral("P_CONNECT")).value());
            station.lastSendOut = DateFromValue(stations.field(QStringLiteral("P_PROCESS_OUT")).value());
            station.lastSendIn = DateFromValue(stations.field(QStringLiteral("P_PROCESS_IN")).value());
            station.warning = StationWarningWord(station.lastSendOut, report.now, changedDays);
            // Only a code that is one folder name has folders; another is reported without counts.
            if (!pollingPath.isEmpty() && IsSafeStationCode(station.store)) {
                const PollingTree tree(pollingPath);
                station.packagesIn = CountWholePackages(tree.folder(PollingTree::In, station.store, PollingTree::Files));
                station.packagesOut =
                    CountWholePackages(tree.folder(PollingTree::Out, station.store, PollingTree::Files));
            }
            // Only exchanging stations can be stale.
            station.stale = station.exchanges && IsStale(station.lastExchange(), report.now, report.staleHours);
            report.stations << station;
        }
    } catch (const DatabaseError& error) {
        report.problems << QStringLiteral("The stations (POL_STATION of POSSTK) cannot be read: ") + error.message();
    }
    // Error records are counted even when the stations could not be read; their counts then all go
    // to otherErrorRecords.
    readErrorRecords(report, values.startFolder);
    return report;
}

int InstallationReport::exitCode() const
{
    // Any problem outweighs alerts and gives ExitRunFailed.
    if (!problems.isEmpty())
        return ExitRunFailed;
    const bool alert = otherErrorRecords > 0 || std::any_of(stations.cbegin(), stations.cend(), [](const auto& s) {
                           // A station that does not exchange never raises an alert, whatever its
                           // dates.
                           return s.exchanges && (s.stale || s.failing());
                       });
    return alert ? ExitErrorRecords : ExitClean;
}

QString InstallationReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Installation %1, store %2, at %3; stale after %4 hours without an exchange")
                 .arg(QDir::toNativeSeparators(startFolder), store.isEmpty() ? QStringLiteral("-") : store,
                      now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::number(staleHours));
    const auto row = [](const QStringList& cells) {
        // Nine widths for ten header cells, so the last cell, the state, is added unpadded.
        static const int widths[] = {10, 7, 12, 12, 12, 4, 4, 7, 8};
        QString line;
        for (int i = 0; i < cells.size(); ++i)
            line += i < int(std::size(widths)) ? cells.at(i).leftJustified(widths[i]) + QLatin1Char(' ') : cells.at(i);
        // Trimming drops the padding left after a short last cell.
        return line.trimmed();
    };
    lines << row({QStringLiteral("Station"), QStringLiteral("Active"), QStringLiteral("Connect"),
                  QStringLiteral("Send-out"), QStringLiteral("Send-in"), QStringLiteral("Out"), QStringLiteral("In"),
                  QStringLiteral("Errors"), QStringLiteral("Warning"), QStringLiteral("State")});
    for (const StationHealth& s : stations)
        lines << row({s.store, s.active, dayText(s.lastConnect), dayText(s.lastSendOut), dayText(s.lastSendIn),
                      QString::number(s.packagesOut), QString::number(s.packagesIn), QString::number(s.errorRecords),
                      s.warning, stateWord(s)});
    if (otherErrorRecords > 0)
        lines << QStringLiteral("%1 error records of the last 24 hours not under a station (see the event log)")
                     .arg(otherErrorRecords);
    for (const QString& problem : problems)
        lines << QStringLiteral("Problem: ") + problem;
    // The text ends with a newline after the last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray InstallationReport::json() const
{
    QJsonArray stationArray;
    for (const StationHealth& s : stations) {
        stationArray.append(QJsonObject{
            {QStringLiteral("station"), s.store},
            {QStringLiteral("active"), s.active},
            {QStringLiteral("exchanges"), s.exchanges},
            {QStringLiteral("lastConnect"), dayValue(s.lastConnect)},
            {QStringLiteral("lastSendOut"), dayValue(s.lastSendOut)},
            {QStringLiteral("lastSendIn"), dayValue(s.lastSendIn)},
            {QStringLiteral("packagesOut"), s.packagesOut},
            {QStringLiteral("packagesIn"), s.packagesIn},
            {QStringLiteral("errorRecords24h"), s.errorRecords},
            {QStringLiteral("warning"), s.warning},
            {QStringLiteral("stale"), s.stale},
            {QStringLiteral("failing"), s.failing()},
        });
    }
    const QJsonObject root{
        {QStringLiteral("installation"), startFolder},
        {QStringLiteral("store"), store},
        {QStringLiteral("now"), now.toString(Qt::ISODate)},
        {QStringLiteral("staleHours"), staleHours},
        {QStringLiteral("stations"), stationArray},
        {QStringLiteral("otherErrorRecords24h"), otherErrorRecords},
        {QStringLiteral("problems"), QJsonArray::fromStringList(problems)},
        {QStringLiteral("exitCode"), exitCode()},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace tarnwick
