// Data Send Out on several stations at once, on copies of the small demo head office: the same
// packages and the same records per station as one station after the other.

#include "DemoSendOut.h"

#include "base/CancelToken.h"
#include "log/LogService.h"

#include "support/PackageContents.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Every station of the demo head office, in the order of its store list.
const QStringList Stations = {s("S01"), s("S02"), s("S03"), s("RC1"), s("S05")};

// A demo head office whose send-out works on `workers` stations at once. With `linked`, S03 takes
// the application data of S01, which comes before it in the list (so S01's databases are filled
// when S03 copies them), and S02 those of S05, which comes after it (S02 copies S05's fresh
// templates); and RC1's work folder has a folder where its stock database would go, so it cannot
// be opened.
class Office
{
public:
    explicit Office(int workers, bool linked = true)
    {
        m_demo.ini().writeString(s("GENERAL"), s("PARALLEL_STATIONS"), QString::number(workers));
        if (!linked)
            return;
        m_demo.ini().writeString(s("COPY_FROM"), s("S03"), s("S01"));
        m_demo.ini().writeString(s("COPY_FROM"), s("S02"), s("S05"));
        QDir().mkpath(m_demo.processFolder(s("RC1")) + s("/ZeroStk.FDB"));
    }

    DemoSendOut& demo() { return m_demo; }

    // The package names in each station's Files folder, and every other file there (hidden ones
    // too), by station.
    std::map<QString, QStringList> filesPerStation() const
    {
        std::map<QString, QStringList> files;
        for (const QString& station : Stations)
            files[station] =
                QDir(m_demo.filesFolder(station)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return files;
    }
    // What each package holds: per database every table with its row count.
    std::map<QString, QStringList> packageContents() const
    {
        std::map<QString, QStringList> contents;
        for (const auto& [station, files] : filesPerStation()) {
            for (const QString& file : files)
                contents[station + u'/' + file] = PackageContents(m_demo.filesFolder(station) + u'/' + file);
        }
        return contents;
    }
    // Each station's records, "description | message" with " !" for an error and the installation's
    // folder left out, in the order written.
    std::map<QString, QStringList> recordsPerStation(const RecordingLogService& log) const
    {
        std::map<QString, QStringList> records;
        for (const auto& entry : log.entries())
            records[entry.store] << QString(entry.description + s(" | ") + entry.message +
                                            (entry.isError() ? s(" !") : QString()))
                                        .replace(m_demo.startFolder(), s("<installation>"));
        return records;
    }

private:
    DemoSendOut m_demo{s("HQ")};
};

// Lines by station (or package), as readable text for comparing.
std::string Listed(const std::map<QString, QStringList>& lines)
{
    QStringList text;
    for (const auto& [key, values] : lines) {
        for (const QString& value : values)
            text << key + s(": ") + value;
    }
    return text.join(u'\n').toStdString();
}

TEST(SendOutSideBySideTest, threeWorkersMakeThePackagesAndRecordsOfOne)
{
    Office inTurn(1);
    Office sideBySide(3);
    ASSERT_TRUE(inTurn.demo().sendOut(Stations));
    ASSERT_TRUE(sideBySide.demo().sendOut(Stations));

    EXPECT_EQ(Listed(sideBySide.filesPerStation()), Listed(inTurn.filesPerStation()));
    EXPECT_EQ(Listed(sideBySide.packageContents()), Listed(inTurn.packageContents()));
    EXPECT_EQ(Listed(sideBySide.recordsPerStation(sideBySide.demo().log())),
              Listed(inTurn.recordsPerStation(inTurn.demo().log())));

    // What the comparison stands on: packages for S01 to S03, RC1's failure its own, and both
    // copies made.
    const auto files = sideBySide.filesPerStation();
    for (const QString& station : {s("S01"), s("S02"), s("S03")})
        EXPECT_EQ(files.at(station).size(), 1) << station.toStdString();
    EXPECT_TRUE(files.at(s("RC1")).isEmpty());
    const auto records = sideBySide.recordsPerStation(sideBySide.demo().log());
    EXPECT_TRUE(
        std::any_of(records.at(s("RC1")).begin(), records.at(s("RC1")).end(), [](const QString& record) {
            return record.startsWith(s("Connecting stock database | ")) && record.endsWith(s(" !"));
        }));
    const auto copied = [&records](const char* station, const char* from) {
        return records.at(s(station))
            .contains(s("Copy <installation>/Data/Tarnwick/Out/%1/Process/ZeroApp.FDB | ").arg(s(from)));
    };
    EXPECT_TRUE(copied("S03", "S01"));
    EXPECT_TRUE(copied("S02", "S05"));
    // S03 got S01's filled application database, S02 the fresh one of S05.
    const auto contents = sideBySide.packageContents();
    const auto appTables = [&contents](const QString& station) {
        QStringList tables;
        for (const auto& [package, lines] : contents) {
            if (package.startsWith(station + u'/')) {
                for (const QString& line : lines) {
                    if (line.startsWith(s("ZeroApp.FDB ")))
                        tables << line;
                }
            }
        }
        return tables;
    };
    EXPECT_EQ(appTables(s("S03")).join(u'\n').toStdString(), appTables(s("S01")).join(u'\n').toStdString());
    EXPECT_NE(appTables(s("S02")), appTables(s("S01")));
}

// The log of a run that requests a stop once three stations have opened their zero databases.
class StopAtThirdStation final : public LogService
{
public:
    StopAtThirdStation(LogService& inner, CancelToken& token) : m_inner(inner), m_token(token) {}
    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override
    {
        m_inner.AddLogRecord(store, logKind, errorFlag, message, description);
        if (description == s("Connecting history database") && ++m_opened == 3)
            m_token.request(s("Stopped by signal 15"));
    }
    void ClearLogText() override { m_inner.ClearLogText(); }

private:
    LogService& m_inner;
    CancelToken& m_token;
    int m_opened = 0;
};

// A stop while three stations are extracted at once ends the run as stopped; each station's Files
// folder holds whole packages only, and no package is left half-written anywhere.
TEST(SendOutSideBySideTest, aStopEndsEveryWorkerAndLeavesOnlyWholePackages)
{
    Office office(3, false);
    DemoSendOut& demo = office.demo();
    ListStoreRows rows;
    for (const QString& station : Stations)
        rows.add(station);
    SendOutRun run(demo.context().values, demo.database(), demo.context().clock);
    run.setDateRange(demo.defaultFrom(), demo.day());
    // The stop comes through the run's own token, as a signal's does.
    CancelToken cancel;
    RunProgress nobody;
    RecordingLogService records;
    StopAtThirdStation log(records, cancel);
    const RunContext context{demo.context().values, demo.database(), log,
                             demo.context().clock,  nobody,          cancel};
    EXPECT_THROW(run.run(rows, context), RunCancelled);

    const auto files = office.filesPerStation();
    int packages = 0;
    for (const auto& [station, names] : files) {
        for (const QString& name : names) {
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
            EXPECT_FALSE(PackageContents(demo.filesFolder(station) + u'/' + name)
                             .value(0)
                             .startsWith(s("not a whole")))
                << name.toStdString();
            ++packages;
        }
        const QString resume = demo.polling() + s("/Out/") + station + s("/Resume");
        EXPECT_TRUE(QDir(resume).entryList(QDir::Files | QDir::Hidden).isEmpty()) << station.toStdString();
    }
    EXPECT_LT(packages, 3) << "the stations taken went to their end before the stop";
    // The stations after the three taken were never begun.
    std::map<QString, int> perStation;
    for (const auto& entry : records.entries())
        ++perStation[entry.store];
    EXPECT_EQ(perStation.count(s("RC1")), 0u);
    EXPECT_EQ(perStation.count(s("S05")), 0u);
    EXPECT_EQ(perStation.count(s("S03")), 1u);
    EXPECT_FALSE(run.zero().dbToApp().isOpen());
}

} // namespace
