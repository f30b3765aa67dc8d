/*
 * Drives the send-out-and-upload transfer chain against a local FTP server fixture and a test
 * installation. It runs the chain in process through RunTransferChain and the main menu window,
 * and as the built program started with QProcess. SetUp fills the store and stock databases with
 * three regions, three stations and one region job per station, then writes FTP settings that
 * useServer can later point at a closed loopback port instead. Each test checks the chain outcome
 * and its exit code, which stations' packages reached the server or stayed in the local polling
 * folder, and what the event log holds. The process tests close the installation's database
 * connections before the program starts, and read the program's own event log afterwards.
 */
#include "app/WindowChain.h"
#include "app/frmMainMenu.h"
#include "base/StringUtils.h"
#include "data/Connection.h"
#include "log/EventLogTable.h"
#include "log/LogService.h"
#include "registry/JobCatalog.h"
#include "registry/StationJobs.h"

#include "support/DrawnColours.h"
#include "support/FtpServerFixture.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Every SQL text, setting name and expected string below goes through this helper, so all literals
// are read as UTF-8.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so sin_port is 0 and the bind below asks the kernel for any free port,
    // which getsockname then reads back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe); // bound but never listening, and closed again
    // ntohs turns the port from network to host byte order before it goes into a host:port text.
    return ntohs(address.sin_port);
}

// A head office with stations N1 (region NORTH), E1 (EAST) and W1 (WEST), all ticked by default,
// each sending its regions, and an FTP server.
class TransferChainTest : public ::testing::Test
{
protected:
    // Each station gets a MAS_STORE row in its own region with M_DEFAULT 'T', an active
    // POL_STATION row, and a POL_STATION_JOB row built from the catalog's REGION job, so a chain
    // over one region finds exactly one station with one job.
    void SetUp() override
    {
        // Regions are inserted before the stores that name them in M_REGION.
        for (const char* region : {"NORTH", "EAST", "WEST"})
            execute("QDBStore",
                    q("INSERT INTO MAS_REGION (M_CODE, M_DESC) VALUES ('%1', 'Region %1')").arg(q(region)));
        for (const auto& [station, region] : {std::pair{"N1", "NORTH"}, {"E1", "EAST"}, {"W1", "WEST"}}) {
            execute("QDBStore",
                    q("INSERT INTO MAS_STORE (M_CODE, M_DESC, M_REGION, M_DEFAULT, M_DEFAULTPRICE) "
                      "VALUES ('%1', 'Store %1', '%2', 'T', 'NORM')")
                        .arg(q(station), q(region)));
            execute("QDBStock", q("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) VALUES ('%1', 'T', "
                                  "'00000000000000000000')")
                                    .arg(q(station)));
            // The catalog must hold a REGION job, since the result of FindCatalogJob is
            // dereferenced here.
            const StationJobRow job = JobRowFor(q(station), *FindCatalogJob(q("REGION")), q("A"));
            // Text columns go through QuotedSql; only the file number is written bare, as a
            // number.
            execute("QDBStock", q("INSERT INTO POL_STATION_JOB (P_STORE, P_FILE, P_TYPE, P_TABLE, P_FILENO, "
                                  "P_DESC, P_STATUS) VALUES (") +
                                    QuotedSql(job.store) + q(", ") + QuotedSql(job.file) + q(", ") +
                                    QuotedSql(job.type) + q(", ") + QuotedSql(job.table) + q(", ") +
                                    QString::number(job.fileNumber) + q(", ") + QuotedSql(job.description) +
                                    q(", ") + QuotedSql(job.status) + q(")"));
        }
        // Points the FTP settings at the fixture's server; a test that wants a failing upload
        // calls useServer again with unreachableServer().
        useServer(m_server.serverName());
    }

    void execute(const char* connection, const QString& sql) { m_installation.execute(q(connection), sql); }

    // Writes only the FTP section of the installation's ini: host name, the fixture server's user
    // name and password, passive mode on and TLS off.
    void useServer(const QString& serverName)
    {
        ProfileFile& ini = m_installation.ini();
        const QString ftp = q("FTP");
        ini.writeString(ftp, q("SERVER_HOSTNAME"), serverName);
        ini.writeString(ftp, q("USER_NAME"), m_server.userName());
        ini.writeString(ftp, q("PASSWORD"), m_server.password());
        ini.writeString(ftp, q("USED_PASSIVE"), q("1"));
        ini.writeString(ftp, q("USE_TLS"), q("0"));
    }

    QString unreachableServer() const { return q("127.0.0.1:") + QString::number(ClosedPort()); }

    // Stations whose package the server holds.
    QStringList stationsOnServer() const
    {
        QStringList stations;
        // The loop order fixes the result's order as E1, N1, W1, so tests can compare it with a
        // literal list.
        for (const char* station : {"E1", "N1", "W1"}) {
            // A station counts as sent when its Files folder on the server holds at least one .#CG
            // file; a folder that does not exist gives an empty entry list and so does not count.
            const QDir files(m_server.serverPath(q("Polling/Out/") + q(station) + q("/Files")));
            if (!files.entryList({q("*.#CG")}, QDir::Files).isEmpty())
                stations << q(station);
        }
        return stations;
    }

    QStringList packagesLeftIn(const char* station) const
    {
        // The local counterpart of stationsOnServer: the .#CG files still in this station's Out
        // folder under the installation's polling folder.
        return QDir(m_installation.pollingFolder() + q("/Out/") + q(station) + q("/Files"))
            .entryList({q("*.#CG")}, QDir::Files);
    }

    // Records of `kind` in `table` as "store description message" lines, " !" after an error record.
    static QStringList records(EventLogTable& table, const QString& kind)
    {
        QStringList lines;
        // The range from 2000 to 2100 takes in every record of the kind; a failed lookup leaves
        // the list empty instead of failing the test.
        const auto found = table.records({kind, QDate(2000, 1, 1), QDate(2100, 1, 1), false});
        if (found) {
            for (const LogRecord& record : *found)
                lines << record.pdxStore + q(" ") + record.pdxDesc + q(" ") + record.pdxMessage +
                             (record.isError() ? q(" !") : QString());
        }
        return lines;
    }
    // What the runs of this process wrote.
    QStringList records(const QString& kind) { return records(m_installation.database().logTable(), kind); }

    // Declared before m_installation, so the server is built first and destroyed last.
    FtpServerFixture m_server;
    TestInstallation m_installation;
};

TEST_F(TransferChainTest, CommandLineRegionsTickExactlyTheirStationsInBothDialogs)
{
    // Only NORTH and EAST are given, so W1 must stay unticked even though every store is ticked by
    // default.
    m_installation.values().commandLine.regions = {q("NORTH"), q("EAST")};

    const ChainOutcome outcome = RunTransferChain(TransferChain::SendOutAndUpload, m_installation.context());

    EXPECT_EQ(stationsOnServer(), (QStringList{q("E1"), q("N1")}));
    // On failure, every message the installation collected during the run is printed.
    EXPECT_FALSE(outcome.errorEscaped) << m_installation.messages().texts().join(q("\n")).toStdString();
    EXPECT_EQ(outcome.errorRecords, 0);
    // A clean chain maps to exit code 0.
    EXPECT_EQ(JobExitCode(outcome), 0);
    // W1 was not ticked in the send-out either: it has no package waiting.
    EXPECT_TRUE(packagesLeftIn("W1").isEmpty());
}

TEST_F(TransferChainTest, UnreachableServerEndsTheChainWithErrorRecords)
{
    // Overrides the server SetUp chose, so the upload cannot log in.
    useServer(unreachableServer());

    const ChainOutcome outcome = RunTransferChain(TransferChain::SendOutAndUpload, m_installation.context());

    EXPECT_FALSE(outcome.errorEscaped);
    EXPECT_GT(outcome.errorRecords, 0);
    // Error records without an escaped error give exit code 1.
    EXPECT_EQ(JobExitCode(outcome), 1);
    // The packages stay for the next run.
    EXPECT_EQ(packagesLeftIn("N1").size(), 1);
    // The outcome's count must equal what the log table reports writing, so no error record goes
    // uncounted.
    EXPECT_EQ(m_installation.database().logTable().errorRecordsWritten(), outcome.errorRecords);
}

TEST_F(TransferChainTest, RunEndedByAnErrorStopsTheChainAndIsLogged)
{
    // The send-out cannot make the stations' folders under a polling path that is a file.
    const QString blocked = m_installation.filePath(q("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With POLLING_PATH naming a plain file, the send-out cannot create folders below it.
    m_installation.ini().writeString(q("GENERAL"), q("POLLING_PATH"), blocked);

    const ChainOutcome outcome = RunTransferChain(TransferChain::SendOutAndUpload, m_installation.context());

    // The error ends the send-out run, escapes the step and gives exit code 2, and it still counts
    // as an error record.
    EXPECT_TRUE(outcome.errorEscaped);
    EXPECT_EQ(JobExitCode(outcome), 2);
    EXPECT_GT(outcome.errorRecords, 0);
    // The error box also went to the event log under the send-out's kind.
    const QStringList dataOut = records(LogKindDataOut);
    EXPECT_TRUE(std::any_of(dataOut.cbegin(), dataOut.cend(), [](const QString& line) {
        return line.endsWith(q(" !")) && line.contains(q("Cannot create"));
    })) << dataOut.join(q("\n")).toStdString();
    // Upload did not run.
    EXPECT_EQ(records(LogKindUpload), QStringList());
    // No login reached the server, which shows the upload step never started.
    EXPECT_EQ(m_server.loginCount(), 0);
}

TEST_F(TransferChainTest, TheMainWindowRunsOneChainAtATime)
{
    m_installation.values().commandLine.regions = {q("NORTH")};
    frmMainMenu window(m_installation.context());
    window.show();
    bool checked = false;
    // Fires while the send-out lets the window handle events.
    QTimer::singleShot(0, &window, [&] {
        checked = true;
        EXPECT_TRUE(window.chainRunning());
        window.ImageBtn1x3Click(Caller::User);
        window.Panel0x2Click(MenuRow::SetupTools);
        window.ImageButtonCloseClick(Caller::User);
    });

    // Starts the chain and returns only when it has ended, so checked being true shows the timer
    // fired inside the chain.
    window.ImageBtn1x2Click(Caller::User);

    EXPECT_TRUE(checked);
    // Each refused action left nothing behind: the window stays open, only N1 was sent and no
    // download record was written.
    EXPECT_FALSE(window.chainRunning());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(stationsOnServer(), QStringList{q("N1")});
    EXPECT_EQ(JobExitCode(window.lastChain()), 0);
    EXPECT_EQ(records(m_installation.context().database->logTable(), LogKindDownload), QStringList());
    // Neither the close question nor Setup Tools came up.
    EXPECT_EQ(m_installation.messages().texts(), QStringList());
}

// What the status bar says once a chain started with the mouse has ended: each step done, with
// error records, stopped, or not run; in a red that reads on the bar when there was anything wrong.
enum class ChainFault { None, UnreachableServer, PollingPathIsAFile };

struct StatusLineCase
{
    const char* name;
    ChainFault fault;
    // The exact text the lblChainOutcome label must show after the chain.
    const char* line;
    // Error records of each step, as the event log holds them.
    int sendOutErrors;
    int uploadErrors;
    // Whether the label's strongest drawn colour must read as red.
    bool red;
};

// Takes the whole station and server setup from TransferChainTest and one StatusLineCase as its
// parameter.
class ChainStatusLineTest : public TransferChainTest, public ::testing::WithParamInterface<StatusLineCase>
{
};

TEST_P(ChainStatusLineTest, saysWhatEachStepDid)
{
    const StatusLineCase& c = GetParam();
    m_installation.values().commandLine.regions = {q("NORTH")};
    if (c.fault == ChainFault::UnreachableServer)
        useServer(unreachableServer());
    if (c.fault == ChainFault::PollingPathIsAFile) {
        const QString blocked = m_installation.filePath(q("blocked"));
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        m_installation.ini().writeString(q("GENERAL"), q("POLLING_PATH"), blocked);
    }
    frmMainMenu window(m_installation.context());
    window.show();
    // The label is found by object name and must be empty before any chain has run.
    auto* line = window.findChild<QLabel*>(q("lblChainOutcome"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString());

    // A real mouse click on the button runs the whole chain before the call returns.
    QTest::mouseClick(window.findChild<QPushButton*>(q("ImageBtn1x2")), Qt::LeftButton);

    // Counts the records of a kind that end with " !", i.e. the error records, in the
    // installation's open log table.
    const auto errorsOf = [&](const QString& kind) {
        const QStringList lines = records(kind);
        return int(std::count_if(lines.cbegin(), lines.cend(),
                                 [](const QString& l) { return l.endsWith(q(" !")); }));
    };
    EXPECT_EQ(line->text().toStdString(), std::string(c.line));
    EXPECT_EQ(window.chainOutcomeText(), line->text());
    EXPECT_EQ(errorsOf(LogKindDataOut), c.sendOutErrors);
    EXPECT_EQ(errorsOf(LogKindUpload), c.uploadErrors);
    // Exactly two steps, send-out first and upload second, each with its own error count that must
    // match the log.
    ASSERT_EQ(window.lastChain().steps.size(), 2);
    EXPECT_EQ(window.lastChain().steps.at(0).errorRecords, c.sendOutErrors);
    EXPECT_EQ(window.lastChain().steps.at(1).errorRecords, c.uploadErrors);
    // The strongest drawn colour stands for the text. hslHue is -1 for a grey, so hue >= 0 rules
    // greys out, and red means a hue within 15 degrees of 0 with saturation over 0.5; e.g. hue 350
    // at saturation 0.8 counts as red, hue 30 does not.
    const DrawnColours colours = MeasureColours(DrawnImage(line));
    const QColor text = colours.strongest;
    const int hue = text.hslHue();
    EXPECT_EQ(hue >= 0 && (hue <= 15 || hue >= 345) && text.hslSaturationF() > 0.5, c.red)
        << text.name().toStdString();
    // The text must reach a contrast of at least 4.5 to 1 against the background, red or not.
    EXPECT_GE(colours.contrast(), 4.5)
        << text.name().toStdString() << " on " << colours.background.name().toStdString();
}

// Each case's name becomes its test name, so names may hold only letters, digits and underscores;
// when the send-out stops, the upload has no error records because it never ran.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainStatusLineTest,
    ::testing::Values(
        StatusLineCase{"clean", ChainFault::None, "Data Send Out: done · Upload: done", 0, 0, false},
        StatusLineCase{"unreachable_server", ChainFault::UnreachableServer,
                       "Data Send Out: done · Upload: 1 error record: see Log", 0, 1, true},
        StatusLineCase{"send_out_stopped", ChainFault::PollingPathIsAFile,
                       "Data Send Out: stopped by an error, 1 error record · Upload: not run: see Log", 1, 0,
                       true}),
    [](const ::testing::TestParamInfo<StatusLineCase>& info) { return std::string(info.param.name); });

// The built program run as a task planner runs it: no display, its installation in TARNWICK_HOME.
struct ProgramJobCase
{
    const char* name;
    QStringList arguments;
    bool serverReachable;
    int exitCode;
    QStringList stationsSent;
};

class ProgramJobTest : public TransferChainTest, public ::testing::WithParamInterface<ProgramJobCase>
{
protected:
    // Runs the built program to its end with the installation's folder in TARNWICK_HOME and
    // returns its exit code.
    int runProgram(const QStringList& arguments)
    {
        // The program opens the databases with an engine of its own: let go of them first.
        dmDatabase& database = m_installation.database();
        for (Connection* connection :
             {&database.QDBData(), &database.QDBStock(), &database.QDBStore(), &database.QDBCtrLog()})
            connection->close();

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(q("TARNWICK_HOME"), m_installation.startFolder());
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the program has no window
        // system to use.
        environment.remove(q("DISPLAY"));
        environment.remove(q("WAYLAND_DISPLAY"));
        environment.remove(q("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        // The program's standard error passes straight to the test's own, so its messages appear
        // in the test output.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(q(TARNWICK_PROGRAM), arguments);
        // Waits at most 120000 ms, two minutes, so a program that hangs fails this check instead
        // of blocking the suite.
        EXPECT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return program.exitCode();
    }
};

TEST_P(ProgramJobTest, EndsByItselfWithTheJobsExitCode)
{
    const ProgramJobCase& c = GetParam();
    if (!c.serverReachable)
        useServer(unreachableServer());

    EXPECT_EQ(runProgram(c.arguments), c.exitCode);
    EXPECT_EQ(stationsOnServer(), c.stationsSent);
    if (!c.serverReachable) {
        // The program logs in the month it runs in.
        EventLogTable table;
        ASSERT_TRUE(
            table.open(EventLogTable::MonthFolder(m_installation.startFolder(), QDate::currentDate())));
        const QStringList upload = records(table, LogKindUpload);
        EXPECT_TRUE(std::any_of(upload.cbegin(), upload.cend(), [](const QString& line) {
            return line.endsWith(q(" !"));
        })) << upload.join(q("\n")).toStdString();
    }
}

// -RNORTH,EAST names two regions in one argument; an unknown job word gives exit code 2 and sends
// nothing; an unreachable server gives exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Jobs, ProgramJobTest,
    ::testing::Values(
        ProgramJobCase{"upload_data_for_two_regions", {q("-Jupload_data"), q("-RNORTH,EAST")}, true, 0,
                       {q("E1"), q("N1")}},
        ProgramJobCase{"unknown_job_word", {q("-Jsomething_else")}, true, 2, {}},
        ProgramJobCase{"unreachable_server", {q("-Jupload_data")}, false, 1, {}}),
    [](const ::testing::TestParamInfo<ProgramJobCase>& info) { return std::string(info.param.name); });

// What goes wrong before or beside the chain, as a task planner would meet it.
enum class Fault {
    None,
    NoRegisterIni,        // Register.ini missing
    NoDefaultStore,       // Register.ini without DEFAULT_STORE
    UnfitStationCode,     // a station code that cannot be a folder: an error box at start-up
    EventLogNotWritable,  // the month's event log cannot be opened: every record is lost
    AllStationsFresh,     // every station exchanged today
};

struct ProgramStartCase
{
    const char* name;
    QStringList arguments;
    Fault fault;
    // QT_QPA_PLATFORM for the program; "none" leaves it unset (no display at all). A platform that
    // does not exist makes any QApplication with widgets fail, so it shows that none was made.
    const char* platform;
    int exitCode;
    QStringList standardOutput; // texts the output holds
    QStringList standardError;  // texts standard error holds
    bool logsIn = true;         // whether the FTP server may have seen a login
};

class ProgramStartTest : public TransferChainTest, public ::testing::WithParamInterface<ProgramStartCase>
{
protected:
    // Breaks the installation in the one way the case names, before the program starts.
    void prepare(Fault fault)
    {
        switch (fault) {
        case Fault::None:
            break;
        case Fault::NoRegisterIni:
            ASSERT_TRUE(QFile::remove(m_installation.filePath(q("Register.ini"))));
            break;
        case Fault::NoDefaultStore: {
            QFile file(m_installation.filePath(q("Register.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Leaves a [STORE] section with MAIN_STORE but no DEFAULT_STORE key.
            file.write("[STORE]\nMAIN_STORE=Y\n");
            break;
        }
        case Fault::UnfitStationCode:
            // Even with P_ACTIVE 'F', the station code is checked at start-up, as the expected
            // message about /In/A/B/Files shows.
            execute("QDBStock", q("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) VALUES ('A/B', 'F', '0')"));
            break;
        case Fault::EventLogNotWritable: {
            // The program logs in the month it runs in; a folder where its file belongs.
            const QString folder = EventLogTable::MonthFolder(m_installation.startFolder(), QDate::currentDate());
            QDir(folder).removeRecursively();
            // A folder made at the log file's own path means that file cannot be opened.
            ASSERT_TRUE(QDir().mkpath(folder + q("/") + EventLogTable::FileName));
            break;
        }
        case Fault::AllStationsFresh:
            // Every station's P_CONNECT becomes today, so --status finds none stale.
            execute("QDBStock", q("UPDATE POL_STATION SET P_CONNECT = CURRENT_DATE"));
            break;
        }
    }

    struct Result
    {
        int exitCode = -1;
        QString standardOutput;
        QString standardError;
    };

    // Like runProgram, but can set a platform and keeps both output channels so the test can look
    // for texts in them.
    Result run(const QStringList& arguments, const char* platform)
    {
        dmDatabase& database = m_installation.database();
        for (Connection* connection : {&database.QDBData(), &database.QDBStock(), &database.QDBStore(),
                                       &database.QDBCtrLog()})
            connection->close();
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(q("TARNWICK_HOME"), m_installation.startFolder());
        environment.remove(q("DISPLAY"));
        environment.remove(q("WAYLAND_DISPLAY"));
        environment.remove(q("QT_QPA_PLATFORM"));
        if (std::string(platform) != "none")
            environment.insert(q("QT_QPA_PLATFORM"), q(platform));
        program.setProcessEnvironment(environment);
        // Standard error is not forwarded here, so it can be read back after the program ends.
        program.start(q(TARNWICK_PROGRAM), arguments);
        Result result;
        EXPECT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
        result.exitCode = program.exitCode();
        result.standardOutput = QString::fromLocal8Bit(program.readAllStandardOutput());
        result.standardError = QString::fromLocal8Bit(program.readAllStandardError());
        return result;
    }
};

TEST_P(ProgramStartTest, EndsWithACodeThatNeverCallsAFailureSuccess)
{
    const ProgramStartCase& c = GetParam();
    prepare(c.fault);

    const Result result = run(c.arguments, c.platform);

    // On failure, prints what the program wrote to standard error.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
    for (const QString& text : c.standardOutput)
        EXPECT_TRUE(result.standardOutput.contains(text)) << "no \"" << text.toStdString() << "\" in\n"
                                                          << result.standardOutput.toStdString();
    for (const QString& text : c.standardError)
        EXPECT_TRUE(result.standardError.contains(text)) << "no \"" << text.toStdString() << "\" in\n"
                                                         << result.standardError.toStdString();
    // Only cases with logsIn false check the login count; the others may have reached the server.
    if (!c.logsIn) {
        EXPECT_EQ(m_server.loginCount(), 0);
    }
}

// Answers such as --help, --version and --status run under a platform that does not exist and must
// still exit normally, so they must answer without a widget application; --status exits 1 while
// stations are stale and 0 once all are fresh, and 2 without Register.ini.
INSTANTIATE_TEST_SUITE_P(
    Starts, ProgramStartTest,
    ::testing::Values(
        ProgramStartCase{"no_register_ini", {q("-Jupload_data")}, Fault::NoRegisterIni, "none", 2, {},
                         {q("Register.ini is missing"), q("DEFAULT_STORE"), q("No job was run.")}, false},
        ProgramStartCase{"no_default_store", {q("-Jupload_data")}, Fault::NoDefaultStore, "none", 2, {},
                         {q("Register.ini gives no DEFAULT_STORE in section [STORE]")}, false},
        ProgramStartCase{"error_box_at_start_up", {q("-Jupload_data"), q("-RNORTH")}, Fault::UnfitStationCode,
                         "none", 2, {}, {q("/In/A/B/Files: the station code \"A/B\"")}},
        ProgramStartCase{"event_log_not_writable", {q("-Jupload_data"), q("-RNORTH")}, Fault::EventLogNotWritable,
                         "none", 2, {}, {q("Cannot open the event log")}},
        ProgramStartCase{"unknown_word_without_display", {q("-Jupload_dta")}, Fault::None, "none", 2, {},
                         {q("unknown job word \"upload_dta\""),
                          q("upload_data, upload_sales, download_data, download_sales")}, false},
        ProgramStartCase{"unknown_word_with_a_platform", {q("-Jdownload")}, Fault::None, "offscreen", 2, {},
                         {q("unknown job word \"download\"")}, false},
        ProgramStartCase{"help", {q("--help")}, Fault::None, "no_such_platform", 0,
                         {q("upload_sales"), q("download_sales"), q("-R<region"), q("TARNWICK_HOME"),
                          q("4  stopped by a signal")}, {}, false},
        ProgramStartCase{"short_help", {q("-h")}, Fault::None, "no_such_platform", 0, {q("Exit codes:")}, {}, false},
        ProgramStartCase{"version", {q("--version")}, Fault::None, "no_such_platform", 0, {q("tarnwick v10.1.40.0")},
                         {}, false},
        ProgramStartCase{"status_of_silent_stations", {q("--status")}, Fault::None, "no_such_platform", 1,
                         {q("E1"), q("N1"), q("W1"), q("stale")}, {}, false},
        ProgramStartCase{"status_all_fresh", {q("--status"), q("--json")}, Fault::AllStationsFresh,
                         "no_such_platform", 0, {q("\"station\": \"N1\""), q("\"exitCode\": 0")}, {}, false},
        ProgramStartCase{"status_without_register_ini", {q("--status")}, Fault::NoRegisterIni, "no_such_platform",
                         2, {q("Register.ini is missing")}, {}, false}),
    [](const ::testing::TestParamInfo<ProgramStartCase>& info) { return std::string(info.param.name); });

} // namespace
