/*
 * Tests for the health report of an installation. The report reads the station rows from
 * POL_STATION, package files under the polling folder, and error records from the monthly event
 * logs. IsStale decides, from a last exchange date, the current time and an hour limit, whether a
 * station is overdue. ReadInstallationStatus uses the installation's database, values and clock to
 * build a report with one entry per station, a count of error records not tied to a station, and
 * any setup problems. The report can be read as an exit code, as JSON or as text. The fixture
 * writes stations, files and log records straight into a TestInstallation before each read.
 */
#include "registry/InstallationStatus.h"

#include "data/PollingTree.h"
#include "log/EventLogTable.h"
#include "log/LogDate.h"

#include "support/TestInstallation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QDateTime at(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

struct StaleCase
{
    const char* name;
    QDate lastExchange;
    QDateTime now;
    int staleHours;
    bool stale;
};

class StaleTest : public ::testing::TestWithParam<StaleCase>
{};

// A date counts as ending at midnight after it. For example, 2014-03-04 ends at 03-05 00:00, so
// 03-06 12:00 is exactly 36 hours later and still fresh, while 13:00 is 37 hours and stale.
TEST_P(StaleTest, aDateStandsForTheEndOfItsDay)
{
    const StaleCase& c = GetParam();
    EXPECT_EQ(IsStale(c.lastExchange, c.now, c.staleHours), c.stale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleTest,
    ::testing::Values(
        // A nightly exchange checked the next day before its next run is not stale.
        StaleCase{"nextEvening", QDate(2014, 3, 4), at(2014, 3, 5, 21), 36, false},
        StaleCase{"exactlyAtTheLimit", QDate(2014, 3, 4), at(2014, 3, 6, 12), 36, false},
        StaleCase{"oneHourPast", QDate(2014, 3, 4), at(2014, 3, 6, 13), 36, true},
        StaleCase{"sameDay", QDate(2014, 3, 5), at(2014, 3, 5, 23), 0, false},
        StaleCase{"ownLimit", QDate(2014, 3, 4), at(2014, 3, 5, 3), 2, true},
        StaleCase{"never", QDate(), at(2014, 3, 5, 10), 36, true}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

// A head office (HQ) at 2014-03-05 10:00 with stations of every kind.
class InstallationStatusTest : public ::testing::Test
{
protected:
    // A null day pointer becomes SQL NULL, and a given day is quoted. The station's polling
    // folders are created too, so addFile has somewhere to write.
    void addStation(const char* store, const char* active, const char* connect, const char* out, const char* in)
    {
        const auto date = [](const char* day) {
            return day ? QStringLiteral("'%1'").arg(QString::fromUtf8(day)) : QStringLiteral("NULL");
        };
        m_installation.execute(QStringLiteral("QDBStock"),
                               QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS, P_CONNECT, "
                                              "P_PROCESS_OUT, P_PROCESS_IN) VALUES ('%1', '%2', '0', %3, %4, %5)")
                                   .arg(QString::fromUtf8(store), QString::fromUtf8(active), date(connect), date(out),
                                        date(in)));
        PollingTree(m_installation.pollingFolder()).ensureStation(QString::fromUtf8(store));
    }

    void addFile(const char* store, const char* tree, const char* name)
    {
        // Package files live at tree/store/Files/name under the polling folder. The tree is "Out"
        // or "In".
        QFile file(m_installation.pollingFolder() + QStringLiteral("/%1/%2/Files/%3").arg(
                                                        QString::fromUtf8(tree), QString::fromUtf8(store),
                                                        QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("package");
    }

    // A record in the log of the month of `moment`, as the runs write it.
    void addRecord(const char* store, const QDateTime& moment, bool error, const QString& kind = QStringLiteral("DataIn"))
    {
        // The record goes into the log folder of its own month. That lets a test place records in
        // the month before the clock's.
        const QString folder = EventLogTable::MonthFolder(m_installation.startFolder(), moment.date());
        QDir().mkpath(folder);
        EventLogTable table;
        ASSERT_TRUE(table.open(folder));
        LogRecord record;
        record.pdxDate = LogDateText(moment.date());
        record.pdxTime = moment.time();
        record.pdxStore = QString::fromUtf8(store);
        record.pdxLogActive = kind;
        record.pdxDesc = QStringLiteral("step");
        // The error flag is written as "T" or "F".
        record.pdxError = error ? QStringLiteral("T") : QStringLiteral("F");
        ASSERT_TRUE(table.append(record));
    }

    InstallationReport read()
    {
        // The report is read with the installation's clock, so the time is fixed at 2014-03-05
        // 10:00 unless a test sets it.
        return ReadInstallationStatus(m_installation.database(), m_installation.values(), m_installation.clock());
    }

    static const StationHealth& station(const InstallationReport& report, const char* store)
    {
        for (const StationHealth& s : report.stations) {
            if (s.store == QString::fromUtf8(store))
                return s;
        }
        // Throwing makes a missing station fail the test with its code, instead of returning an
        // invalid reference.
        throw std::runtime_error(std::string("no station ") + store);
    }

    TestInstallation m_installation;
};

TEST_F(InstallationStatusTest, reportsEveryStationAndAlertsOnStaleOrFailingOnes)
{
    addStation("S01", "T", "2014-03-04", "2014-03-04", "2014-03-03"); // exchanged last night
    addStation("S02", "O", "2014-03-01", "2014-03-02", nullptr);       // silent since the 2nd
    addStation("S03", "F", nullptr, nullptr, nullptr);                 // takes no part
    addStation("S04", "X", nullptr, nullptr, nullptr);                 // a direction that exchanges nothing
    addStation("S05", "I", nullptr, nullptr, "2014-03-05");
    addFile("S01", "Out", "R-140305-S01.#CG");
    addFile("S01", "Out", ".R-140305-S01.#CG.part"); // still being written
    addFile("S01", "In", "R-140304-S01.#CG");
    addFile("S01", "In", "R-140305-S01.#CG");
    addRecord("S05", at(2014, 3, 5, 9), true);
    addRecord("S05", at(2014, 3, 4, 9), true, QStringLiteral("Upload")); // 25 hours ago
    addRecord("S05", at(2014, 3, 5, 9), false);
    addRecord("S01", at(2014, 3, 4, 11), true, QStringLiteral("Download"));
    addRecord("HQ", at(2014, 3, 5, 8), true, QStringLiteral("DataOut"));

    const InstallationReport report = read();

    ASSERT_EQ(report.stations.size(), 5) << report.text().toStdString();
    const StationHealth& s01 = station(report, "S01");
    EXPECT_TRUE(s01.exchanges);
    EXPECT_FALSE(s01.stale);
    EXPECT_EQ(s01.lastConnect, QDate(2014, 3, 4));
    EXPECT_EQ(s01.lastSendIn, QDate(2014, 3, 3));
    // The ".part" file is not counted, so S01 has one outgoing package.
    EXPECT_EQ(s01.packagesOut, 1);
    EXPECT_EQ(s01.packagesIn, 2);
    // S01's error at 03-04 11:00 is 23 hours old and counts. S05's Upload error, 25 hours old,
    // does not count, and neither does its record without an error flag.
    EXPECT_EQ(s01.errorRecords, 1);
    EXPECT_EQ(s01.warning, QStringLiteral("Warning")); // CHANGED_DAYS 0: a send-out of yesterday is late
    EXPECT_EQ(s01.active, QStringLiteral("Out In"));
    EXPECT_TRUE(station(report, "S02").stale);
    EXPECT_EQ(station(report, "S02").errorRecords, 0);
    for (const char* idle : {"S03", "S04"}) {
        EXPECT_FALSE(station(report, idle).exchanges) << idle;
        EXPECT_FALSE(station(report, idle).stale) << idle;
    }
    // S05 has no connect date but a send-in date of today, and it is not stale.
    EXPECT_FALSE(station(report, "S05").stale);
    EXPECT_EQ(station(report, "S05").errorRecords, 1);
    // The HQ error has no station entry, so it is counted separately.
    EXPECT_EQ(report.otherErrorRecords, 1);
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(QStringLiteral("\n")).toStdString();
    // Exit code 1 comes with stale stations or error records when there are no setup problems.
    EXPECT_EQ(report.exitCode(), 1);

    const QJsonObject json = QJsonDocument::fromJson(report.json()).object();
    EXPECT_EQ(json.value(QStringLiteral("exitCode")).toInt(), 1);
    EXPECT_EQ(json.value(QStringLiteral("staleHours")).toInt(), 36);
    const QJsonObject first = json.value(QStringLiteral("stations")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("station")).toString(), QStringLiteral("S01"));
    EXPECT_EQ(first.value(QStringLiteral("lastSendOut")).toString(), QStringLiteral("2014-03-04"));
    EXPECT_EQ(first.value(QStringLiteral("packagesIn")).toInt(), 2);
    // Index 2 is S03, whose null connect date appears as JSON null.
    EXPECT_TRUE(json.value(QStringLiteral("stations")).toArray().at(2).toObject().value(QStringLiteral("lastConnect")).isNull());
    const QStringList lines = report.text().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("S01"))) << report.text().toStdString();
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("stale"))) << report.text().toStdString();
}

TEST_F(InstallationStatusTest, freshStationsWithoutErrorsPassAndTheirOwnLimitCounts)
{
    addStation("S01", "T", "2014-03-04", nullptr, nullptr);
    addStation("S02", "F", nullptr, nullptr, nullptr);
    addRecord("S01", at(2014, 3, 5, 9), false);
    // A connect date from yesterday and no errors give exit code 0.
    EXPECT_EQ(read().exitCode(), 0) << read().text().toStdString();

    // Setting STALE_HOURS to 6 puts S01 ten hours past the end of 03-04, so it becomes stale.
    m_installation.ini().writeString(QStringLiteral("STATUS"), QStringLiteral("STALE_HOURS"), QStringLiteral("6"));
    const InstallationReport report = read();
    EXPECT_EQ(report.staleHours, 6);
    EXPECT_TRUE(station(report, "S01").stale);
    EXPECT_EQ(report.exitCode(), 1);
}

TEST_F(InstallationStatusTest, errorRecordsOfTheLastDayAreFoundInTheMonthBefore)
{
    // At 03-01 05:00, the 20:00 error of 02-28 is nine hours old and sits in February's log
    // folder, so the previous month must be read. The 04:00 error is 25 hours old and is left out.
    m_installation.clock().set(at(2014, 3, 1, 5));
    addStation("S01", "T", "2014-02-28", nullptr, nullptr);
    addRecord("S01", at(2014, 2, 28, 20), true);
    addRecord("S01", at(2014, 2, 28, 4), true); // 25 hours before
    const InstallationReport report = read();
    EXPECT_EQ(station(report, "S01").errorRecords, 1);
    EXPECT_FALSE(station(report, "S01").stale);
    EXPECT_EQ(report.exitCode(), 1);
}

TEST_F(InstallationStatusTest, anInstallationThatCannotSayWhoItIsGivesTwo)
{
    addStation("S01", "T", "2014-03-04", nullptr, nullptr);
    // Without Register.ini the report carries one problem, gives exit code 2, and prints a
    // "Problem: " line.
    QFile::remove(m_installation.filePath(QStringLiteral("Register.ini")));
    const InstallationReport report = read();
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems.first().contains(QStringLiteral("Register.ini is missing")));
    EXPECT_EQ(report.exitCode(), 2);
    EXPECT_TRUE(report.text().contains(QStringLiteral("Problem: ")));
}

} // namespace
