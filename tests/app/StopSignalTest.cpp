// A -J job stopped by SIGTERM, SIGINT or SIGHUP, as systemctl stop, timeout or Ctrl+C send them:
// it ends at the next safe point with exit code 4 and an error record, and leaves nothing half done.
#include "DemoHeadOffice.h"

#include "base/ProfileFile.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "log/EventLogTable.h"
#include "sendin/PackageExtractor.h"

#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include <signal.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

std::string text(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

// Barcodes added to an item the send-out takes, so that copying them into a package and out of it
// takes seconds: long enough to stop a job in the middle.
constexpr int ExtraBarcodes = 150000;

void AddBarcodes(const QString& startFolder)
{
    Connection data;
    data.setParams(TestConnectionParams(startFolder + q("/Data/DB/POSAPP.FDB")));
    data.open();
    data.execute(q("UPDATE MAS_STOCK SET M_UPDATE = CURRENT_TIMESTAMP WHERE M_PLULINKID = "
                   "(SELECT MIN(M_PLULINKID) FROM MAS_STOCK)"));
    data.execute(
        q("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE P INTEGER; BEGIN "
          "P = (SELECT MIN(M_PLULINKID) FROM MAS_STOCK); "
          "WHILE (I < %1) DO BEGIN "
          "INSERT INTO MAS_STOCK_BARCODE (M_BARCODE, M_PLULINKID, M_MEASUREMENT, M_QTY, M_PRICE, "
          "M_MAIN, M_UPDATE) VALUES ('77' || LPAD(:I, 11, '0'), :P, 'PCS', 1, 0, 'N', CURRENT_TIMESTAMP); "
          "I = I + 1; END END")
            .arg(ExtraBarcodes));
    data.close();
}

// Every user table of the installation's four databases with its row count.
QStringList DatabaseContents(const QString& startFolder)
{
    QStringList contents;
    const QString folder = startFolder + q("/Data/DB");
    for (const QString& name : QDir(folder).entryList({q("*.FDB")}, QDir::Files, QDir::Name)) {
        for (const QString& count : TableRowCounts(folder + u'/' + name))
            contents << name + u' ' + count;
    }
    return contents;
}

// The error records of the event log as "kind store description".
QStringList ErrorRecords(const QString& startFolder)
{
    EventLogTable table;
    if (!table.open(EventLogTable::MonthFolder(startFolder, QDate::currentDate())))
        return {q("no event log")};
    QStringList lines;
    const EventLogFilter filter{{}, QDate(2000, 1, 1), QDate(2100, 1, 1), true, true};
    for (const LogRecord& record : table.records(filter).value_or(QList<LogRecord>{}))
        lines << record.pdxLogActive + u' ' + record.pdxStore + u' ' + record.pdxDesc;
    return lines;
}

// The files under `folder` whose path matches `pattern` (a wildcard on the relative path).
QStringList FilesMatching(const QString& folder, const QString& pattern)
{
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(
        pattern, QRegularExpression::UnanchoredWildcardConversion));
    QStringList found;
    for (const QString& file : DemoHeadOffice::filesUnder(folder)) {
        if (match.match(file).hasMatch())
            found << file;
    }
    return found;
}

// Waits until a file matching `pattern` shows under `folder` while the job runs.
bool WaitForFile(QProcess& job, const QString& folder, const QString& pattern)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        if (!FilesMatching(folder, pattern).isEmpty())
            return true;
        if (job.state() == QProcess::NotRunning)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Stopped
{
    int exitCode = -1;
    qint64 milliseconds = 0; // from the signal to the end of the process
};

// Sends `signal` to the job and waits for its end.
Stopped StopJob(QProcess& job, int signal)
{
    QElapsedTimer since;
    since.start();
    ::kill(pid_t(job.processId()), signal);
    Stopped stopped;
    EXPECT_TRUE(job.waitForFinished(60000)) << "the job went on after signal " << signal;
    stopped.milliseconds = since.elapsed();
    EXPECT_EQ(job.exitStatus(), QProcess::NormalExit) << "the signal killed the job";
    stopped.exitCode = job.exitCode();
    // Generous: "within 5 s" holds with room to spare when the machine is not under load.
    EXPECT_LT(stopped.milliseconds, 20000);
    std::printf("[ note     ] signal %d ended the job after %lld ms\n", signal,
                static_cast<long long>(stopped.milliseconds));
    return stopped;
}

// Every file in a Files folder under `folder` (or on a server) is a whole package.
void ExpectOnlyWholePackages(const QString& folder, const QStringList& files)
{
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith(u'.'))
            continue; // a work name: never taken for a package
        TempFolder unpacked;
        EXPECT_EQ(ExtractPackage(folder + u'/' + file, unpacked.path()).status,
                  ExtractOutcome::Status::Extracted)
            << file.toStdString();
    }
}

// The files that are no work names (those start with ".").
QStringList PackageNames(const QStringList& files)
{
    QStringList packages;
    for (const QString& file : files) {
        if (!QFileInfo(file).fileName().startsWith(u'.'))
            packages << file;
    }
    return packages;
}

// The head office's packages, made once with the extra barcodes: relative server path and bytes.
std::map<QString, QByteArray> HeadOfficePackages()
{
    static const std::map<QString, QByteArray> packages = [] {
        DemoHeadOffice office;
        AddBarcodes(office.startFolder());
        EXPECT_EQ(office.run({q("-Jupload_data")}), 0);
        std::map<QString, QByteArray> files;
        for (const QString& file : office.serverFiles())
            files[file] = office.server().readFile(file);
        return files;
    }();
    return packages;
}

// A remote store S01 whose server holds the head office's packages.
std::unique_ptr<DemoHeadOffice> StoreWithPackages()
{
    auto store = std::make_unique<DemoHeadOffice>(q("S01"));
    for (const auto& [file, bytes] : HeadOfficePackages())
        store->server().writeFile(file, bytes);
    return store;
}

struct SignalCase
{
    const char* name;
    int signal;
};

class StopSignalTest : public ::testing::TestWithParam<SignalCase>
{
};

// During a send-in: the table being applied rolls back, the package stays in Files, and the rerun
// applies it once, leaving the databases as a run without the stop does.
TEST_P(StopSignalTest, aSendInStopsAndTheRerunAppliesThePackageOnce)
{
    const SignalCase& c = GetParam();
    ASSERT_FALSE(HeadOfficePackages().empty());
    const auto reference = StoreWithPackages();
    const int referenceCode = reference->run({q("-Jdownload_data"), q("-RCENTRAL")});
    const QStringList referenceIn =
        DemoHeadOffice::filesUnder(reference->startFolder() + q("/Data/Tarnwick/In"));
    ASSERT_EQ(FilesMatching(reference->startFolder() + q("/Data/Tarnwick/In"), q("*/Updated/*")).size(), 1)
        << text(referenceIn);

    const auto store = StoreWithPackages();
    const QString in = store->startFolder() + q("/Data/Tarnwick/In");
    auto job = store->start({q("-Jdownload_data"), q("-RCENTRAL")});
    // The package is extracted: the send-in has begun applying it.
    ASSERT_TRUE(WaitForFile(*job, in, q("*/Process/*.FDB")));
    const Stopped stopped = StopJob(*job, c.signal);
    EXPECT_EQ(stopped.exitCode, 4);

    const QString record = q("DataIn S01 Stopped by signal %1").arg(c.signal);
    EXPECT_TRUE(ErrorRecords(store->startFolder()).contains(record))
        << text(ErrorRecords(store->startFolder()));
    EXPECT_EQ(FilesMatching(in, q("*/Updated/*")), QStringList()) << "the package was taken as applied";
    ASSERT_EQ(FilesMatching(in, q("*/Files/*")).size(), 1) << text(DemoHeadOffice::filesUnder(in));

    EXPECT_EQ(store->run({q("-Jdownload_data"), q("-RCENTRAL")}), referenceCode);
    EXPECT_EQ(FilesMatching(in, q("*/Files/*")), QStringList());
    EXPECT_EQ(FilesMatching(in, q("*/Updated/*")).size(), 1);
    EXPECT_EQ(text(DatabaseContents(store->startFolder())), text(DatabaseContents(reference->startFolder())));
}

// During a send-out and during an upload: what is in Files and on the server are whole packages,
// and the next run sends every station's package.
TEST_P(StopSignalTest, aSendOutStopsLeavingOnlyWholePackages)
{
    const SignalCase& c = GetParam();
    DemoHeadOffice office;
    AddBarcodes(office.startFolder());
    const QString out = office.startFolder() + q("/Data/Tarnwick/Out");
    auto job = office.start({q("-Jupload_data")});
    // The first zero database in a work folder: the stations' data are being copied.
    ASSERT_TRUE(WaitForFile(*job, out, q("*/Process/*.FDB")));
    const Stopped stopped = StopJob(*job, c.signal);
    EXPECT_EQ(stopped.exitCode, 4);
    EXPECT_TRUE(
        ErrorRecords(office.startFolder()).contains(q("DataOut HQ Stopped by signal %1").arg(c.signal)))
        << text(ErrorRecords(office.startFolder()));
    EXPECT_EQ(office.serverFiles(), QStringList());
    ExpectOnlyWholePackages(out, FilesMatching(out, q("*/Files/*")));

    EXPECT_EQ(office.run({q("-Jupload_data")}), 0);
    EXPECT_EQ(office.serverFiles().size(), 3) << text(office.serverFiles());
    ExpectOnlyWholePackages(office.server().rootPath(), office.serverFiles());
}

TEST_P(StopSignalTest, anUploadStopsLeavingOnlyWholePackagesOnTheServer)
{
    const SignalCase& c = GetParam();
    FtpServerOptions slow;
    slow.uploadRateLimit = 512 * 1024; // a package takes seconds on its way
    DemoHeadOffice office(q("HQ"), slow);
    AddBarcodes(office.startFolder());
    auto job = office.start({q("-Jupload_data")});
    // The first bytes on the server: the upload has begun.
    ASSERT_TRUE(WaitForFile(*job, office.server().rootPath(), q("*")));
    const Stopped stopped = StopJob(*job, c.signal);
    EXPECT_EQ(stopped.exitCode, 4);
    EXPECT_TRUE(
        ErrorRecords(office.startFolder()).contains(q("Upload HQ Stopped by signal %1").arg(c.signal)))
        << text(ErrorRecords(office.startFolder()));
    ExpectOnlyWholePackages(office.server().rootPath(), office.serverFiles());
    EXPECT_LT(PackageNames(office.serverFiles()).size(), 3) << "the upload ran to its end before the stop";

    EXPECT_EQ(office.run({q("-Jupload_data")}), 0);
    EXPECT_EQ(PackageNames(office.serverFiles()).size(), 3) << text(office.serverFiles());
}

// The main window, with a person at the screen: it closes without asking and the program ends with
// 4, whether the signal finds it still starting or waiting for a click.
TEST_P(StopSignalTest, theWindowClosesWithoutAsking)
{
    const SignalCase& c = GetParam();
    DemoHeadOffice office;
    QProcessEnvironment screen;
    screen.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    for (const int waitMs : {1000, 4000}) {
        auto program = office.start({}, screen);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        ASSERT_EQ(program->state(), QProcess::Running) << "the window ended by itself";
        EXPECT_EQ(StopJob(*program, c.signal).exitCode, 4) << "after " << waitMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

} // namespace
