/*
 * Tests UploadRun end to end against a local FTP test server and a test installation whose
 * QDBStock lists stations 0001 and 0002 as active. Packages wait in Polling/Out/<store>/Files. A
 * run logs in once per ticked station and walks to the matching server path. It sends each package
 * under a hidden work name and renames it, then moves it locally to Sent and sets P_CONNECT. Cases
 * cover refused logins, dead or hanging-up servers, cut transfers, bad station codes and repeat
 * uploads.
 */
#include "drive/UploadRun.h"

#include "data/FolderError.h"
#include "drive/FtpError.h"

#include "DriveTestSupport.h"
#include "ScriptedPeer.h"

#include "support/TestInstallation.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class UploadRunTest : public ::testing::Test
{
protected:
    // Delegates so the server is built with the options of the mode; UploadAgainTest calls the
    // second constructor with its own options.
    explicit UploadRunTest(DriveMode mode = DriveMode::Passive) : UploadRunTest(mode, ServerOptionsFor(mode))
    {
    }
    UploadRunTest(DriveMode mode, const FtpServerOptions& options) : server(options)
    {
        // Both stations are inserted with P_ACTIVE 'T' and no P_CONNECT, so lastConnect gives an
        // invalid date until a run sets it.
        UseServer(installation.ini(), server, mode);
        for (const QString& code : {QStringLiteral("0001"), QStringLiteral("0002")})
            installation.execute(
                QStringLiteral("QDBStock"),
                QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('%1', 'T')").arg(code));
    }

    // The local layout is <polling>/Out/<store>/Files/ and .../Sent/, each with a trailing slash
    // so a file name can be appended directly.
    QString files(const QString& store) const
    {
        return installation.pollingFolder() + QStringLiteral("/Out/") + store + QStringLiteral("/Files/");
    }
    QString sent(const QString& store) const
    {
        return installation.pollingFolder() + QStringLiteral("/Out/") + store + QStringLiteral("/Sent/");
    }
    void putPackage(const QString& store, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(files(store));
        QFile file(files(store) + name);
        // ASSERT_TRUE here returns only from this helper, so the calling test carries on after a
        // failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing or unreadable file reads as empty bytes.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QDate lastConnect(const QString& store)
    {
        // Reads P_CONNECT for the store; a NULL value gives an invalid QDate.
        return installation
            .scalar(QStringLiteral("QDBStock"),
                    QStringLiteral("SELECT P_CONNECT FROM POL_STATION WHERE P_STORE = '%1'").arg(store))
            .toDate();
    }
    void run(ListStoreRows rows)
    {
        UploadRun upload(installation.values());
        // The context records into log and reports progress to watcher. watcher.token gets the
        // context's cancel token so an onBytes callback can request a stop mid-transfer.
        TestRunContext context(installation.context(), log, &watcher);
        watcher.token = &context.cancel();
        upload.run(rows, context);
    }
    QString serverName() const { return server.serverName(); }
    // Every file in the server folder of `store`, hidden ones too.
    QStringList onServer(const QString& store) const
    {
        // System files are listed too, so no leftover work file can slip past the comparisons.
        return QDir(server.serverPath(QStringLiteral("Polling/Out/") + store + QStringLiteral("/Files")))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    TestInstallation installation;
    FtpServerFixture server;
    RecordingLogService log;
    BytesWatcher watcher;
};

class UploadRunModeTest : public UploadRunTest, public ::testing::WithParamInterface<DriveMode>
{
protected:
    UploadRunModeTest() : UploadRunTest(GetParam()) {}
};

} // namespace

TEST_P(UploadRunModeTest, twoStationsGiveTwoLoginsWithTheirOwnRecords)
{
    // The payload sizes differ (200 KiB, 1000 and 5000 bytes), so each server file can be matched
    // to its source.
    const QByteArray first = Payload(200 * 1024, 1);
    const QByteArray second = Payload(1000, 2);
    const QByteArray third = Payload(5000, 3);
    putPackage(QStringLiteral("0001"), QStringLiteral("b-140305-0001.#CG"), second);
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), first);
    putPackage(QStringLiteral("0002"), QStringLiteral("M-140305-0002.#CG"), third);

    run({{QStringLiteral("0001")}, {QStringLiteral("0002")}});

    // The count in brackets is the number of packages found in Files, and each package logs
    // Uploading followed by File move.
    const QStringList expected = {
        QStringLiteral("Start upload 0001(2)"),
        serverName() + QStringLiteral(" connected."),
        QStringLiteral("Drive ChangeDir"),
        QStringLiteral("Uploading b-140305-0001.#CG"), // by name, letter case ignored
        QStringLiteral("File move to ") + sent(QStringLiteral("0001")),
        QStringLiteral("Uploading M-140305-0001.#CG"),
        QStringLiteral("File move to ") + sent(QStringLiteral("0001")),
        serverName() + QStringLiteral(" disconnected."),
        QStringLiteral("Start upload 0002(1)"),
        serverName() + QStringLiteral(" connected."),
        QStringLiteral("Drive ChangeDir"),
        QStringLiteral("Uploading M-140305-0002.#CG"),
        QStringLiteral("File move to ") + sent(QStringLiteral("0002")),
        serverName() + QStringLiteral(" disconnected."),
    };
    EXPECT_EQ(Descriptions(log), expected);
    const auto entries = log.entries();
    for (const auto& entry : entries)
        EXPECT_EQ(entry.logKind, LogKindUpload);
    ASSERT_EQ(entries.size(), expected.size());
    EXPECT_EQ(entries.at(0).store, QStringLiteral("0001"));
    // Messages differ from descriptions: the first record holds the local Files folder, ChangeDir
    // holds the server path, Uploading holds the full local path and File move holds none.
    EXPECT_EQ(entries.at(0).message, files(QStringLiteral("0001")));
    EXPECT_EQ(entries.at(2).message, QStringLiteral("/Polling/Out/0001/Files"));
    EXPECT_EQ(entries.at(3).message, files(QStringLiteral("0001")) + QStringLiteral("b-140305-0001.#CG"));
    EXPECT_TRUE(entries.at(4).message.isEmpty());
    EXPECT_EQ(entries.at(8).store, QStringLiteral("0002"));
    // Neither descriptions nor messages may contain the FTP password.
    EXPECT_TRUE(NoRecordHolds(log, server.password()));

    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_TRUE(server.readFile(QStringLiteral("Polling/Out/0001/Files/M-140305-0001.#CG")) == first);
    EXPECT_TRUE(server.readFile(QStringLiteral("Polling/Out/0001/Files/b-140305-0001.#CG")) == second);
    EXPECT_TRUE(server.readFile(QStringLiteral("Polling/Out/0002/Files/M-140305-0002.#CG")) == third);
    // Each package went under a work name first and took its own only when whole.
    EXPECT_EQ(onServer(QStringLiteral("0001")),
              QStringList({QStringLiteral("M-140305-0001.#CG"), QStringLiteral("b-140305-0001.#CG")}));
    EXPECT_EQ(onServer(QStringLiteral("0002")), QStringList{QStringLiteral("M-140305-0002.#CG")});
    // The work name is the package name with a leading dot and a .up suffix, and RNTO then gives
    // it its own name.
    EXPECT_EQ(server.countInLog(QStringLiteral("<- STOR .M-140305-0001.#CG.up")), 1);
    EXPECT_EQ(server.countInLog(QStringLiteral("<- RNTO M-140305-0001.#CG")), 1);
    EXPECT_TRUE(QDir(files(QStringLiteral("0001"))).isEmpty());
    EXPECT_TRUE(read(sent(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")) == first);
    // Both ticked stations have P_CONNECT set after the run.
    EXPECT_EQ(lastConnect(QStringLiteral("0001")), QDate(2014, 3, 5));
    EXPECT_EQ(lastConnect(QStringLiteral("0002")), QDate(2014, 3, 5));

    // Passive and TLS runs open data connections with EPSV or PASV, while active runs use neither;
    // TLS shows one AUTH TLS per login, two in all.
    const int passive =
        server.countInLog(QStringLiteral("<- EPSV")) + server.countInLog(QStringLiteral("<- PASV"));
    EXPECT_EQ(passive > 0, GetParam() != DriveMode::Active);
    EXPECT_EQ(server.countInLog(QStringLiteral("<- AUTH TLS")), GetParam() == DriveMode::Tls ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, UploadRunModeTest,
                         ::testing::Values(DriveMode::Passive, DriveMode::Active, DriveMode::Tls),
                         [](const ::testing::TestParamInfo<DriveMode>& info) {
                             return DriveModeName(info.param);
                         });

// An empty Files folder still gives a full session: the server folder and the local Sent folder
// are created and P_CONNECT is set.
TEST_F(UploadRunTest, anEmptyFilesFolderStillConnectsWalksAndSetsTheLastConnect)
{
    run({{QStringLiteral("0001")}, {QStringLiteral("0002"), false}});

    EXPECT_EQ(
        Descriptions(log),
        QStringList({QStringLiteral("Start upload 0001(0)"), serverName() + QStringLiteral(" connected."),
                     QStringLiteral("Drive ChangeDir"), serverName() + QStringLiteral(" disconnected.")}));
    EXPECT_TRUE(QFileInfo(server.serverPath(QStringLiteral("Polling/Out/0001/Files"))).isDir());
    EXPECT_TRUE(QFileInfo(sent(QStringLiteral("0001"))).isDir());
    EXPECT_EQ(lastConnect(QStringLiteral("0001")), QDate(2014, 3, 5));
    EXPECT_FALSE(lastConnect(QStringLiteral("0002")).isValid()); // not ticked, not touched
}

TEST_F(UploadRunTest, aRefusedLoginIsRecordedKeepsThePackagesAndSetsTheLastConnect)
{
    const QString wrong = QStringLiteral("not-the-Password-42");
    // A wrong password in the ini makes the login fail, yet the package stays in Files and
    // P_CONNECT is still set.
    installation.ini().writeString(QStringLiteral("FTP"), QStringLiteral("PASSWORD"), wrong);
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "package");

    run({{QStringLiteral("0001")}});

    EXPECT_EQ(Descriptions(log), QStringList({QStringLiteral("Start upload 0001(1)"),
                                              serverName() + QStringLiteral(" connection error !"),
                                              serverName() + QStringLiteral(" disconnected.")}));
    // The record's message carries the server reply 530, while the wrong password itself appears
    // in no record.
    EXPECT_TRUE(log.entries().at(1).message.contains(QStringLiteral("530")))
        << log.entries().at(1).message.toStdString();
    EXPECT_TRUE(NoRecordHolds(log, wrong));
    EXPECT_TRUE(QFileInfo::exists(files(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")));
    EXPECT_EQ(lastConnect(QStringLiteral("0001")), QDate(2014, 3, 5));
}

TEST_F(UploadRunTest, anUnreachableServerIsASocketErrorAndKeepsThePackages)
{
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "package");
    // Stopping the server before the run makes the connect fail; the station still logs
    // disconnected and gets P_CONNECT set.
    server.stop();

    run({{QStringLiteral("0001")}});

    EXPECT_EQ(Descriptions(log), QStringList({QStringLiteral("Start upload 0001(1)"),
                                              serverName() + QStringLiteral(" Socket Error # 10053 !"),
                                              serverName() + QStringLiteral(" disconnected.")}));
    EXPECT_TRUE(QFileInfo::exists(files(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")));
    EXPECT_EQ(lastConnect(QStringLiteral("0001")), QDate(2014, 3, 5));
}

TEST_F(UploadRunTest, aServerThatHangsUpAtOnceIsAConnectionClosedGracefully)
{
    // The scripted peer sends one reply line and hangs up. The ini host gets the peer's port after
    // a colon, and that whole text is the name in the records.
    ScriptedPeer peer({QStringLiteral("421 Too many connections")});
    const QString name = QStringLiteral("127.0.0.1:") + QString::number(peer.port());
    installation.ini().writeString(QStringLiteral("FTP"), QStringLiteral("SERVER_HOSTNAME"), name);

    run({{QStringLiteral("0001")}});

    EXPECT_EQ(Descriptions(log), QStringList({QStringLiteral("Start upload 0001(0)"),
                                              name + QStringLiteral(" Connection Closed Gracefully !"),
                                              name + QStringLiteral(" disconnected.")}));
}

TEST_F(UploadRunTest, aPackageTheServerRefusesStaysInFilesAndTheNextOneGoesOn)
{
    putPackage(QStringLiteral("0001"), QStringLiteral("A-140305-0001.#CG"), "refused");
    putPackage(QStringLiteral("0001"), QStringLiteral("B-140305-0001.#CG"), "accepted");
    // A folder of that name on the server: the store is refused.
    QDir(server.rootPath()).mkpath(QStringLiteral("Polling/Out/0001/Files/A-140305-0001.#CG"));

    run({{QStringLiteral("0001")}});

    // mid(3) skips the start, connected and ChangeDir records. A failed package repeats its
    // Uploading description with " !" and the run goes on with the next package.
    EXPECT_EQ(Descriptions(log).mid(3),
              QStringList({QStringLiteral("Uploading A-140305-0001.#CG"),
                           QStringLiteral("Uploading A-140305-0001.#CG !"),
                           QStringLiteral("Uploading B-140305-0001.#CG"),
                           QStringLiteral("File move to ") + sent(QStringLiteral("0001")),
                           serverName() + QStringLiteral(" disconnected.")}));
    EXPECT_EQ(read(files(QStringLiteral("0001")) + QStringLiteral("A-140305-0001.#CG")),
              QByteArray("refused"));
    EXPECT_FALSE(QFileInfo::exists(sent(QStringLiteral("0001")) + QStringLiteral("A-140305-0001.#CG")));
    EXPECT_EQ(read(sent(QStringLiteral("0001")) + QStringLiteral("B-140305-0001.#CG")),
              QByteArray("accepted"));
    // The folder in the way stays, and no work file is left beside it.
    EXPECT_TRUE(
        QFileInfo(server.serverPath(QStringLiteral("Polling/Out/0001/Files/A-140305-0001.#CG"))).isDir());
    EXPECT_EQ(onServer(QStringLiteral("0001")), QStringList{QStringLiteral("B-140305-0001.#CG")});
}

TEST_F(UploadRunTest, aSentPackageReplacesTheOneOfThatNameInSent)
{
    // An older package of the same name already sits in Sent, and moving the new one must
    // overwrite it rather than fail.
    QDir().mkpath(sent(QStringLiteral("0001")));
    QFile old(sent(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's");
    old.close();
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "today's");

    run({{QStringLiteral("0001")}});

    EXPECT_EQ(read(sent(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")),
              QByteArray("today's"));
    EXPECT_TRUE(QDir(files(QStringLiteral("0001"))).isEmpty());
}

TEST_F(UploadRunTest, onlyOrdinaryFilesAreSent)
{
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "package");
    putPackage(QStringLiteral("0001"), QStringLiteral(".hidden"), "hidden");
    QDir().mkpath(files(QStringLiteral("0001")) + QStringLiteral("folder"));
    // A hidden file, a folder and a symbolic link sit beside the package, and UploadList returns
    // the package alone.
    ASSERT_TRUE(QFile::link(files(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG"),
                            files(QStringLiteral("0001")) + QStringLiteral("link.#CG")));

    EXPECT_EQ(UploadRun::UploadList(files(QStringLiteral("0001"))),
              QStringList{QStringLiteral("M-140305-0001.#CG")});
}

TEST_F(UploadRunTest, theWalkStartsInTheRootFolderOrFromTheLoginFolderWhenThatFails)
{
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "one");
    putPackage(QStringLiteral("0002"), QStringLiteral("M-140305-0002.#CG"), "two");
    // With ROOT /drive the walk starts there, so the package lands under drive/ on the server with
    // no ChangeDir error.
    QDir(server.rootPath()).mkpath(QStringLiteral("drive"));
    installation.ini().writeString(QStringLiteral("FTP"), QStringLiteral("ROOT"), QStringLiteral("/drive"));
    run({{QStringLiteral("0001")}});
    EXPECT_EQ(server.readFile(QStringLiteral("drive/Polling/Out/0001/Files/M-140305-0001.#CG")),
              QByteArray("one"));
    EXPECT_FALSE(Descriptions(log).contains(QStringLiteral("Drive ChangeDir error !")));

    // A ROOT that does not exist logs a ChangeDir error right after Drive ChangeDir, with the ROOT
    // text in its message, and the upload goes on from the login folder.
    installation.ini().writeString(QStringLiteral("FTP"), QStringLiteral("ROOT"), QStringLiteral("missing"));
    run({{QStringLiteral("0002")}});
    EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/0002/Files/M-140305-0002.#CG")), QByteArray("two"));
    const QStringList descriptions = Descriptions(log);
    const qsizetype changeDir = descriptions.lastIndexOf(QStringLiteral("Drive ChangeDir"));
    ASSERT_GE(changeDir, 0);
    EXPECT_EQ(descriptions.value(changeDir + 1), QStringLiteral("Drive ChangeDir error !"));
    EXPECT_TRUE(log.entries().at(changeDir + 1).message.contains(QStringLiteral("missing")));
}

TEST_F(UploadRunTest, aServerFolderThatCannotBeEnteredEndsTheRunAfterClosingTheConnection)
{
    // A plain file named Polling at the server root blocks the walk. FtpError is thrown after
    // disconnected is logged, so 0002 never starts and neither station gets P_CONNECT.
    server.writeFile(QStringLiteral("Polling"), "a file where the folder should be");
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "package");

    EXPECT_THROW(run({{QStringLiteral("0001")}, {QStringLiteral("0002")}}), FtpError);

    EXPECT_EQ(
        Descriptions(log),
        QStringList({QStringLiteral("Start upload 0001(1)"), serverName() + QStringLiteral(" connected."),
                     QStringLiteral("Drive ChangeDir"), serverName() + QStringLiteral(" disconnected.")}));
    EXPECT_TRUE(QFileInfo::exists(files(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")));
    EXPECT_FALSE(lastConnect(QStringLiteral("0001")).isValid());
    EXPECT_FALSE(lastConnect(QStringLiteral("0002")).isValid());
}

TEST_F(UploadRunTest, aStationCodeThatWouldLeadOutsideThePollingFolderEndsTheRun)
{
    // With .. the Files folder would resolve to <polling>/Files, and with a/b to Out/a/b; each
    // must throw FolderError and neither folder may be created.
    for (const QString& code : {QStringLiteral(".."), QStringLiteral("a/b")}) {
        try {
            run({{code}});
            ADD_FAILURE() << "no FolderError for " << code.toStdString();
        } catch (const FolderError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Cannot create ")))
                << error.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(installation.pollingFolder() + QStringLiteral("/Files")));
    EXPECT_FALSE(QFileInfo::exists(installation.pollingFolder() + QStringLiteral("/Out/a")));
    // The code check comes before any record or login, so there are no log entries and no server
    // session.
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_EQ(server.sessionCount(), 0);
}

TEST_F(UploadRunTest, aFilesFolderThatCannotBeMadeEndsTheRun)
{
    // A plain file named Files blocks the folder; FolderError names the full Files path and no
    // session is opened.
    QDir().mkpath(installation.pollingFolder() + QStringLiteral("/Out/0001"));
    QFile blocker(installation.pollingFolder() + QStringLiteral("/Out/0001/Files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        run({{QStringLiteral("0001")}});
        ADD_FAILURE() << "no FolderError";
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot create ") + files(QStringLiteral("0001")));
    }
    EXPECT_EQ(server.sessionCount(), 0);
}

// How an upload can end half-way: the server dies, or the head office stops (its program ends,
// its line drops) and the server sees the data connection close.
struct CutCase
{
    // name labels the test instance, and serverDies picks between stopping the server and
    // requesting a cancel.
    const char* name;
    bool serverDies;
};

// Lets gtest print a CutCase by its name in failure output.
void PrintTo(const CutCase& cut, std::ostream* stream)
{
    *stream << cut.name;
}

class UploadCutTest : public UploadRunTest, public ::testing::WithParamInterface<CutCase>
{
};

TEST_P(UploadCutTest, leavesThePackageInFilesAndNothingUnderItsNameOnTheServer)
{
    // 24 MiB keeps the transfer running long enough for onBytes to fire while bytes are still
    // flowing.
    const QByteArray big = Payload(24 * 1024 * 1024);
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), big);
    putPackage(QStringLiteral("0001"), QStringLiteral("N-140305-0001.#CG"), "next");
    // The first report with bytes done either requests a stop through the cancel token or stops
    // the server. The isRunning check stops the server only once, though onBytes keeps firing.
    watcher.onBytes = [&](qint64 done) {
        if (done == 0)
            return;
        if (!GetParam().serverDies)
            watcher.token->request(QStringLiteral("Stopped by signal 15")); // the transfer is abandoned at once
        else if (server.isRunning())
            server.stop();
    };

    putPackage(QStringLiteral("0002"), QStringLiteral("M-140305-0002.#CG"), "next station");

    // A stop request ends the run there; a dead server only fails the packages of the station.
    if (GetParam().serverDies)
        run({{QStringLiteral("0001")}, {QStringLiteral("0002")}});
    else
        EXPECT_THROW(run({{QStringLiteral("0001")}, {QStringLiteral("0002")}}), RunCancelled);

    // The first package fails in both cases. The second is tried and fails only when the server
    // died, and 0002 starts only then, since a stop request ends the whole run.
    const QStringList descriptions = Descriptions(log);
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Uploading M-140305-0001.#CG !")))
        << descriptions.join(u'\n').toStdString();
    EXPECT_EQ(descriptions.contains(QStringLiteral("Uploading N-140305-0001.#CG !")), GetParam().serverDies);
    EXPECT_EQ(descriptions.contains(QStringLiteral("Start upload 0002(1)")), GetParam().serverDies);
    EXPECT_FALSE(descriptions.contains(QStringLiteral("File move to ") + sent(QStringLiteral("0001"))));
    EXPECT_TRUE(descriptions.contains(serverName() + QStringLiteral(" disconnected.")));
    // The cut package stays whole in Files and nothing moves to Sent; P_CONNECT is set only when
    // the server died.
    EXPECT_TRUE(read(files(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")) == big);
    EXPECT_TRUE(QFileInfo::exists(files(QStringLiteral("0001")) + QStringLiteral("N-140305-0001.#CG")));
    EXPECT_TRUE(QDir(sent(QStringLiteral("0001"))).isEmpty());
    EXPECT_EQ(lastConnect(QStringLiteral("0001")).isValid(), GetParam().serverDies);
    // What arrived of the package is under its work name at most, where no receiver takes it.
    for (const QString& name : onServer(QStringLiteral("0001")))
        EXPECT_EQ(name, QStringLiteral(".M-140305-0001.#CG.up"));
}

INSTANTIATE_TEST_SUITE_P(Cuts, UploadCutTest,
                         ::testing::Values(CutCase{"serverKilled", true}, CutCase{"clientStops", false}),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.name);
                         });

// The same package sent again the same day replaces the one on the server, whether the server
// renames onto an existing name or refuses to.
class UploadAgainTest : public UploadRunTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The bool parameter chooses whether the test server's rename replaces an existing target.
    UploadAgainTest() : UploadRunTest(DriveMode::Passive, RenameOptions(GetParam())) {}
    static FtpServerOptions RenameOptions(bool replaces)
    {
        FtpServerOptions options;
        options.renameReplaces = replaces;
        return options;
    }
};

TEST_P(UploadAgainTest, replacesTheEarlierPackageOfTheDay)
{
    // This morning's package is already on the server under its final name.
    server.writeFile(QStringLiteral("Polling/Out/0001/Files/M-140305-0001.#CG"), "this morning's");
    // A work file an earlier, cut upload left.
    server.writeFile(QStringLiteral("Polling/Out/0001/Files/.M-140305-0001.#CG.up"), "half of");
    const QByteArray evening = Payload(100 * 1024, 5);
    putPackage(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), evening);

    run({{QStringLiteral("0001")}});

    // No record may end in " !", so neither the leftover work file nor the existing package may
    // make the send fail.
    EXPECT_FALSE(Descriptions(log).join(u'\n').contains(QStringLiteral(" !")))
        << Descriptions(log).join(u'\n').toStdString();
    // Afterwards only the package is left on the server, holding the evening bytes, and the work
    // file is gone.
    EXPECT_EQ(onServer(QStringLiteral("0001")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_TRUE(server.readFile(QStringLiteral("Polling/Out/0001/Files/M-140305-0001.#CG")) == evening);
    EXPECT_TRUE(read(sent(QStringLiteral("0001")) + QStringLiteral("M-140305-0001.#CG")) == evening);
    EXPECT_TRUE(QDir(files(QStringLiteral("0001"))).isEmpty());
    // Only the refusing server needs the old package deleted first.
    EXPECT_EQ(server.countInLog(QStringLiteral("<- DELE M-140305-0001.#CG")), GetParam() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadAgainTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Instances are named after whether the server's rename replaces.
                             return std::string(info.param ? "renameReplaces" : "renameRefused");
                         });
