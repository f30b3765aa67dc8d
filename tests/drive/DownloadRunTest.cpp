/*
 * Runs DownloadRun against a local FTP server fixture and checks what lands in
 * Polling/In/<store>/Files, what stays on the server and what is logged. The fixture creates a
 * test installation that points at the server in the chosen drive mode and registers HQ, 0001 and
 * 0002 as active stations. Its helpers put packages under Polling/Out/<folder>/Files on the
 * server. run() builds a DownloadRun from the installation's values and gives it a context that
 * records log entries and reports transferred bytes to a watcher; tests use the watcher to stop
 * the server mid-transfer. The cases cover which names a station takes, the replace and delete ini
 * options, unsafe, damaged and hidden names, cut connections, and a download that overlaps an
 * upload.
 */
#include "drive/DownloadRun.h"

#include "drive/FtpClient.h"
#include "drive/FtpError.h"
#include "drive/UploadRun.h"

#include "DriveTestSupport.h"

#include "support/TestInstallation.h"
#include "support/TestRunContext.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// A remote-store identity whose own code is the given text; an empty code is used to test a run
// that cannot pick a server folder.
InstallationIdentity RemoteStore(const QString& ownStore = QStringLiteral("0001"))
{
    InstallationIdentity identity;
    identity.mainStore = false;
    identity.ownStore = ownStore;
    return identity;
}

// A main-store identity with own code HQ that is not an information center, so each station
// fetches by its own code.
InstallationIdentity MainStore()
{
    InstallationIdentity identity;
    identity.mainStore = true;
    identity.ownStore = QStringLiteral("HQ");
    identity.informationCenter = false;
    return identity;
}

class DownloadRunTest : public ::testing::Test
{
protected:
    explicit DownloadRunTest(const InstallationIdentity& identity = RemoteStore(),
                             DriveMode mode = DriveMode::Passive)
        : DownloadRunTest(identity, mode, ServerOptionsFor(mode))
    {
    }
    // Stations are inserted before any run; a run records its connect day in their POL_STATION
    // row.
    DownloadRunTest(const InstallationIdentity& identity, DriveMode mode, const FtpServerOptions& options)
        : installation(identity), server(options)
    {
        UseServer(installation.ini(), server, mode);
        for (const QString& code : {QStringLiteral("HQ"), QStringLiteral("0001"), QStringLiteral("0002")})
            installation.execute(
                QStringLiteral("QDBStock"),
                QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('%1', 'T')").arg(code));
    }

    QString files(const QString& store) const
    {
        // The local inbox of a station; the run creates it along with the sibling Updated folder.
        return installation.pollingFolder() + QStringLiteral("/In/") + store + QStringLiteral("/Files/");
    }
    // Every entry of a station's Files folder, hidden ones included.
    QStringList everythingIn(const QString& store) const
    {
        // Hidden and system entries are listed too, so a leftover work file such as a ".part" file
        // would make the list differ.
        return QDir(files(store))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file yields an empty array, which never equals a non-empty
        // package.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A package holding `contents` waiting on the server in the folder of store `folder`; returns
    // the package's bytes.
    QByteArray offer(const QString& folder, const QString& name, const QByteArray& contents)
    {
        // The contents are wrapped as package bytes, so a run that checks wholeness accepts them.
        const QByteArray package = PackageBytes(contents);
        offerBytes(folder, name, package);
        return package;
    }
    // Any bytes under a package's name.
    void offerBytes(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        // Writes the bytes as they are, which lets tests place damaged or non-package data.
        server.writeFile(QStringLiteral("Polling/Out/") + folder + QStringLiteral("/Files/") + name, bytes);
    }
    bool onServer(const QString& folder, const QString& name) const
    {
        return QFileInfo::exists(
            server.serverPath(QStringLiteral("Polling/Out/") + folder + QStringLiteral("/Files/") + name));
    }
    QDate lastConnect(const QString& store)
    {
        return installation
            .scalar(QStringLiteral("QDBStock"),
                    QStringLiteral("SELECT P_CONNECT FROM POL_STATION WHERE P_STORE = '%1'").arg(store))
            .toDate();
    }
    void setFtp(const QString& key, const QString& value)
    {
        installation.ini().writeString(QStringLiteral("FTP"), key, value);
    }
    // Each call builds a new DownloadRun over the same log and watcher, so log entries from
    // repeated runs pile up in order.
    void run(ListStoreRows rows)
    {
        DownloadRun download(installation.values());
        const TestRunContext context(installation.context(), log, &watcher);
        download.run(rows, context);
    }
    QString serverName() const { return server.serverName(); }

    TestInstallation installation;
    FtpServerFixture server;
    RecordingLogService log;
    BytesWatcher watcher;
};

class DownloadRunModeTest : public DownloadRunTest, public ::testing::WithParamInterface<DriveMode>
{
protected:
    DownloadRunModeTest() : DownloadRunTest(RemoteStore(), GetParam()) {}
};

class MainStoreDownloadTest : public DownloadRunTest
{
protected:
    MainStoreDownloadTest() : DownloadRunTest(MainStore()) {}
};

} // namespace

TEST_P(DownloadRunModeTest, aRemoteStoreTakesThePackagesOfItsOwnCodeAndLeavesTheOthers)
{
    // A 300 KiB payload, large enough to span several transfer reads; the second package carries
    // another station's code.
    const QByteArray mine =
        offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), Payload(300 * 1024, 7));
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0002.#CG"), "not for us");

    // The 0002 row is flagged false; the checks below show it is never visited, since its
    // P_CONNECT stays empty.
    run({{QStringLiteral("HQ")}, {QStringLiteral("0002"), false}});

    const QString target = files(QStringLiteral("HQ"));
    // A remote store changes into the server folder of its own code, fetches the one match,
    // deletes it from the server and disconnects; every entry is filed under the row's store.
    EXPECT_EQ(Descriptions(log),
              QStringList({serverName() + QStringLiteral(" connected."), QStringLiteral("Drive ChangeDir"),
                           QStringLiteral("Downloading ... M-140305-0001.#CG"),
                           QStringLiteral("Download delete ... M-140305-0001.#CG"),
                           serverName() + QStringLiteral(" disconnected.")}));
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.store, QStringLiteral("HQ"));
        EXPECT_EQ(entry.logKind, LogKindDownload);
    }
    EXPECT_EQ(log.entries().at(1).message, QStringLiteral("/Polling/Out/0001/Files/"));
    // The download record's message is the full local target path.
    EXPECT_EQ(log.entries().at(2).message, target + QStringLiteral("M-140305-0001.#CG"));
    // The server password must not appear in any log record.
    EXPECT_TRUE(NoRecordHolds(log, server.password()));

    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_TRUE(read(target + QStringLiteral("M-140305-0001.#CG")) == mine);
    // Updated is created even though this run puts nothing in it.
    EXPECT_TRUE(QFileInfo(installation.pollingFolder() + QStringLiteral("/In/HQ/Updated")).isDir());
    EXPECT_FALSE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0002.#CG")));
    EXPECT_EQ(lastConnect(QStringLiteral("HQ")), QDate(2014, 3, 5));
    EXPECT_FALSE(lastConnect(QStringLiteral("0002")).isValid());

    // Passive commands must be seen in passive and TLS mode and never in active mode; AUTH TLS is
    // sent exactly once, and only in TLS mode.
    const int passive =
        server.countInLog(QStringLiteral("<- EPSV")) + server.countInLog(QStringLiteral("<- PASV"));
    EXPECT_EQ(passive > 0, GetParam() != DriveMode::Active);
    EXPECT_EQ(server.countInLog(QStringLiteral("<- AUTH TLS")), GetParam() == DriveMode::Tls ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DownloadRunModeTest,
                         ::testing::Values(DriveMode::Passive, DriveMode::Active, DriveMode::Tls),
                         [](const ::testing::TestParamInfo<DriveMode>& info) {
                             // Names each instance after its drive mode in the test output.
                             return DriveModeName(info.param);
                         });

TEST_F(MainStoreDownloadTest, eachStationTakesThePackagesOfItsCodeFromTheOneServerFolder)
{
    // At the main store all packages wait in the one server folder named after its own code, HQ.
    offer(QStringLiteral("HQ"), QStringLiteral("R-140305-0001.#CG"), "one");
    offer(QStringLiteral("HQ"), QStringLiteral("R-140305-0002.#CG"), "two");
    const QByteArray preset =
        offer(QStringLiteral("HQ"), QStringLiteral("R-140304-NORTH-0001.#CG"), "preset");

    // HQ is flagged false, so only 0001 and 0002 run; each takes the names ending in its code,
    // including the longer R-140304-NORTH-0001 name.
    run({{QStringLiteral("HQ"), false}, {QStringLiteral("0001")}, {QStringLiteral("0002")}});

    EXPECT_EQ(everythingIn(QStringLiteral("0001")),
              QStringList({QStringLiteral("R-140304-NORTH-0001.#CG"), QStringLiteral("R-140305-0001.#CG")}));
    EXPECT_EQ(everythingIn(QStringLiteral("0002")), QStringList{QStringLiteral("R-140305-0002.#CG")});
    EXPECT_EQ(read(files(QStringLiteral("0001")) + QStringLiteral("R-140304-NORTH-0001.#CG")), preset);
    // One login per station visited: two rows ran, so two logins.
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(log.entries().first().store, QStringLiteral("0001"));
    EXPECT_EQ(log.entries().last().store, QStringLiteral("0002"));
    // Every package was taken and deleted, so the shared folder ends empty.
    EXPECT_TRUE(QDir(server.serverPath(QStringLiteral("Polling/Out/HQ/Files"))).isEmpty());
}

// One row of the wanted-code table: a label for the test name, the two installation flags and the
// expected code.
struct WantedCase
{
    const char* name;
    bool mainStore;
    bool informationCenter;
    QString wanted; // for station " 0007 " at an installation whose own code is HQ
};

class WantedCodeTest : public ::testing::TestWithParam<WantedCase>
{
};

TEST_P(WantedCodeTest, dependsOnTheKindOfInstallation)
{
    ProgramValues values;
    values.mainStore = GetParam().mainStore ? QStringLiteral("Y") : QStringLiteral("N");
    values.informationCenter = GetParam().informationCenter ? QStringLiteral("Y") : QStringLiteral("N");
    values.defaultStore = QStringLiteral("HQ");
    // The main store alone takes the station's own code, with the surrounding blanks trimmed to
    // 0007. Every other mix, including a main store flagged as information center, wants the
    // default store HQ.
    EXPECT_EQ(DownloadRun::WantedCode(values, QStringLiteral(" 0007 ")), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Installations, WantedCodeTest,
    ::testing::Values(WantedCase{"remoteStore", false, false, QStringLiteral("HQ")},
                      WantedCase{"remoteStoreFlaggedCenter", false, true, QStringLiteral("HQ")},
                      WantedCase{"informationCenter", true, true, QStringLiteral("HQ")},
                      WantedCase{"mainStore", true, false, QStringLiteral("0007")}),
    [](const ::testing::TestParamInfo<WantedCase>& info) { return std::string(info.param.name); });

// Only the exact code 0001 matches: a longer code 00010 and a code with a leading blank are both
// left on the server.
TEST_F(DownloadRunTest, codesCompareExactly)
{
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "ours");
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-00010.#CG"), "longer");
    offer(QStringLiteral("0001"), QStringLiteral("M-140305- 0001.#CG"), "blank");
    run({{QStringLiteral("HQ")}});
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-00010.#CG")));
}

class LetterCaseDownloadTest : public DownloadRunTest
{
protected:
    LetterCaseDownloadTest() : DownloadRunTest(RemoteStore(QStringLiteral("S01"))) {}
};

TEST_F(LetterCaseDownloadTest, aCodeInAnotherLetterCaseDoesNotMatch)
{
    // The match is case sensitive, so the lower-case s01 package stays on the server.
    offer(QStringLiteral("S01"), QStringLiteral("M-140305-s01.#CG"), "lower");
    offer(QStringLiteral("S01"), QStringLiteral("M-140305-S01.#CG"), "upper");
    run({{QStringLiteral("HQ")}});
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-S01.#CG")});
    EXPECT_TRUE(onServer(QStringLiteral("S01"), QStringLiteral("M-140305-s01.#CG")));
}

TEST_F(DownloadRunTest, withReplaceOffAnExistingLocalFileStaysAndTheServerCopyToo)
{
    // With replacing off, an existing local file of the same name turns the fetch into an "Error
    // End" record, and the server copy is not deleted.
    setFtp(QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), QStringLiteral("0"));
    QDir().mkpath(files(QStringLiteral("HQ")));
    QFile local(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("local");
    local.close();
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "server");

    run({{QStringLiteral("HQ")}});

    EXPECT_EQ(Descriptions(log).mid(2, 2), QStringList({QStringLiteral("Downloading ... M-140305-0001.#CG"),
                                                        QStringLiteral("Downloading ... Error End !")}));
    EXPECT_FALSE(Descriptions(log).join(u'\n').contains(QStringLiteral("Download delete")));
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), QByteArray("local"));
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")).size(), 1);
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
}

// Replacing is on unless the FTP section says otherwise, so the fetched package overwrites the
// local "local" file.
TEST_F(DownloadRunTest, withReplaceOnTheServerCopyReplacesTheLocalFile)
{
    QDir().mkpath(files(QStringLiteral("HQ")));
    QFile local(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("local");
    local.close();
    const QByteArray package = offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "server");
    run({{QStringLiteral("HQ")}});
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), package);
}

TEST_F(DownloadRunTest, withDeleteOffTheServerCopyStays)
{
    // With delete off, the package is fetched but left on the server, and no delete record is
    // written.
    setFtp(QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), QStringLiteral("0"));
    const QByteArray package = offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "server");
    run({{QStringLiteral("HQ")}});
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), package);
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
    EXPECT_FALSE(Descriptions(log).join(u'\n').contains(QStringLiteral("Download delete")));
}

TEST_F(DownloadRunTest, listedNamesThatAreNotPlainFileNamesArePassedOverWithAnErrorRecord)
{
    // A name with two dots before the extension and a name holding a backslash are each refused
    // with an "Unsafe name" record and left on the server.
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001..#CG"), "dots");
    offer(QStringLiteral("0001"), QStringLiteral("a\\b-0001.#CG"), "backslash");
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "good");

    run({{QStringLiteral("HQ")}});

    EXPECT_EQ(Descriptions(log).count(QStringLiteral("Downloading ... Unsafe name !")), 2);
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001..#CG")));
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("a\\b-0001.#CG")));
    // Nothing may be written straight into In/HQ either, as could happen if the backslash were
    // taken as a separator.
    EXPECT_TRUE(
        QDir(installation.pollingFolder() + QStringLiteral("/In/HQ")).entryList(QDir::Files).isEmpty());
}

TEST_F(DownloadRunTest, aNameWithABlankIsCutAtItAndCannotBeFetched)
{
    // The listed name is cut at the blank, so the run asks for "package-0001.#CG", which does not
    // exist; it gets "Error End" and fetches nothing.
    offer(QStringLiteral("0001"), QStringLiteral("my package-0001.#CG"), "blank");

    run({{QStringLiteral("HQ")}});

    EXPECT_EQ(Descriptions(log).mid(2, 2), QStringList({QStringLiteral("Downloading ... package-0001.#CG"),
                                                        QStringLiteral("Downloading ... Error End !")}));
    EXPECT_TRUE(everythingIn(QStringLiteral("HQ")).isEmpty());
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("my package-0001.#CG")));
}

TEST_F(DownloadRunTest, aConnectionCutDuringTheDownloadLeavesNoPartAndKeepsTheServerCopy)
{
    // A 24 MiB package; once more than 1 MiB has passed, the watcher stops the server part-way
    // through the transfer.
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), Payload(24 * 1024 * 1024));
    watcher.onBytes = [&](qint64 done) {
        if (done > 1024 * 1024 && server.isRunning()) // past the listing, in the middle of the package
            server.stop();
    };

    run({{QStringLiteral("HQ")}});

    const QStringList descriptions = Descriptions(log);
    // Either message is accepted, because the stop can show up as an orderly close or as a socket
    // error.
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Downloading ... Connection Closed Gracefully !")) ||
                descriptions.contains(QStringLiteral("Downloading ... Socket Error # 10053 !")))
        << descriptions.join(u'\n').toStdString();
    EXPECT_FALSE(descriptions.join(u'\n').contains(QStringLiteral("Download delete")));
    // No partial file or work file may stay in the inbox after the cut.
    EXPECT_TRUE(everythingIn(QStringLiteral("HQ")).isEmpty())
        << everythingIn(QStringLiteral("HQ")).join(u' ').toStdString();
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
    // The disconnect record is still written last after the failed transfer.
    EXPECT_EQ(descriptions.last(), serverName() + QStringLiteral(" disconnected."));
}

// Replacing the local file waits for the whole server file: a fetch cut half-way keeps the local one.
TEST_F(DownloadRunTest, withReplaceOnAFetchCutHalfWayKeepsTheLocalFile)
{
    QDir().mkpath(files(QStringLiteral("HQ")));
    QFile local(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("local");
    local.close();
    // The same cut as above, but with a local file of the package's name already present while
    // replacing is on.
    offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), Payload(24 * 1024 * 1024));
    watcher.onBytes = [&](qint64 done) {
        if (done > 1024 * 1024 && server.isRunning())
            server.stop();
    };

    run({{QStringLiteral("HQ")}});

    EXPECT_TRUE(Descriptions(log).contains(QStringLiteral("Downloading ... M-140305-0001.#CG")));
    EXPECT_FALSE(Descriptions(log).join(u'\n').contains(QStringLiteral("Download delete")));
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), QByteArray("local"));
    // The local file keeps its five original bytes and no other entry appears, so the half-fetched
    // data never replaced it.
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
}

TEST_F(DownloadRunTest, aPartLeftByAnEarlierRunIsReplacedAndNeverTakenForAPackage)
{
    QDir().mkpath(files(QStringLiteral("HQ")));
    // A stale work file named with a leading dot and a .part suffix, as an interrupted run would
    // leave it.
    QFile part(files(QStringLiteral("HQ")) + QStringLiteral(".M-140305-0001.#CG.part"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("half");
    part.close();
    const QByteArray whole = offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "whole");

    run({{QStringLiteral("HQ")}});

    // Afterwards only the package remains, so the stale part was overwritten or removed and never
    // taken for a package.
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), whole);
}

// --- packages that are not whole ---

struct DamagedCase
{
    const char* name;
    // Turns a whole package into the bytes the server will hold for the damaged case.
    std::function<QByteArray(const QByteArray&)> damage; // a whole package in, what the server holds out
};

// Lets GoogleTest print the case by its name rather than as raw bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* stream)
{
    *stream << damaged.name;
}

class DamagedPackageDownloadTest : public DownloadRunTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedPackageDownloadTest, staysOnTheServerIsNotPutIntoFilesAndIsRecorded)
{
    const QString damagedName = QStringLiteral("M-140304-0001.#CG");
    // The damaged package carries an earlier date than the whole one, which the log check below
    // expects to be handled first.
    offerBytes(QStringLiteral("0001"), damagedName, GetParam().damage(PackageBytes(Payload(100 * 1024, 3))));
    const QByteArray whole = offer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), "whole");

    run({{QStringLiteral("HQ")}});

    // The next package still arrives; of the damaged one nothing is left here, not even a work file.
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    // The damaged package does not stop the run: the whole one after it is still fetched and
    // deleted from the server.
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), whole);
    EXPECT_TRUE(onServer(QStringLiteral("0001"), damagedName));
    EXPECT_FALSE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));

    const QStringList descriptions = Descriptions(log);
    EXPECT_EQ(descriptions.mid(2, 2), QStringList({QStringLiteral("Downloading ... ") + damagedName,
                                                   QStringLiteral("Downloading ... Damaged package !")}))
        << descriptions.join(u'\n').toStdString();
    EXPECT_FALSE(descriptions.contains(QStringLiteral("Download delete ... ") + damagedName));
    // The fourth record is the error for the damaged package; its message names the file and says
    // it stays on the server.
    const RecordingLogService::Entry& record = log.entries().at(3);
    EXPECT_EQ(record.logKind, LogKindDownload);
    EXPECT_EQ(record.store, QStringLiteral("HQ"));
    EXPECT_TRUE(record.message.startsWith(damagedName + QStringLiteral(" is not a whole package (")))
        << record.message.toStdString();
    EXPECT_TRUE(record.message.endsWith(QStringLiteral("stays on the server")))
        << record.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedPackageDownloadTest,
    ::testing::Values(
        DamagedCase{"cutShort", [](const QByteArray& bytes) { return bytes.left(bytes.size() * 2 / 3); }},
        DamagedCase{"notAnArchive", [](const QByteArray&) { return QByteArray("not a package"); }},
        DamagedCase{"empty", [](const QByteArray&) { return QByteArray(); }},
        DamagedCase{"changedInTheMiddle",
                    [](const QByteArray& bytes) {
                        QByteArray changed = bytes;
                        // Flips some bits of the middle byte and keeps the length, so only a
                        // content check can catch it.
                        changed[bytes.size() / 2] = char(changed.at(bytes.size() / 2) ^ 0x55);
                        return changed;
                    }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// With replacing on, a damaged package must not take the place of the one already here either.
TEST_F(DownloadRunTest, aDamagedPackageLeavesTheLocalFileOfItsName)
{
    QDir().mkpath(files(QStringLiteral("HQ")));
    const QByteArray local = PackageBytes("local");
    QFile file(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(local);
    file.close();
    const QByteArray whole = PackageBytes("server");
    // The last ten bytes are dropped, so the server copy is not a whole package and must not
    // replace the valid local one.
    offerBytes(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG"), whole.chopped(10));

    run({{QStringLiteral("HQ")}});

    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{QStringLiteral("M-140305-0001.#CG")});
    EXPECT_EQ(read(files(QStringLiteral("HQ")) + QStringLiteral("M-140305-0001.#CG")), local);
    EXPECT_TRUE(Descriptions(log).contains(QStringLiteral("Downloading ... Damaged package !")));
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral("M-140305-0001.#CG")));
}

// An upload in progress sits under a name starting with "."; whole as it may be, it is nobody's.
TEST_F(DownloadRunTest, namesStartingWithADotAreNeverFetched)
{
    // UploadWorkName gives the dotted ".up" name an upload in progress uses, as the check below on
    // ".M-140305-0001.#CG.up" shows.
    offer(QStringLiteral("0001"), UploadWorkName(QStringLiteral("M-140305-0001.#CG")), "arriving");
    offer(QStringLiteral("0001"), QStringLiteral(".M-140305-0001.#CG"), "hidden");

    run({{QStringLiteral("HQ")}});

    EXPECT_TRUE(everythingIn(QStringLiteral("HQ")).isEmpty());
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral(".M-140305-0001.#CG.up")));
    EXPECT_TRUE(onServer(QStringLiteral("0001"), QStringLiteral(".M-140305-0001.#CG")));
    // Neither dotted name produces a download or error record, only the connect, change folder and
    // disconnect records.
    EXPECT_EQ(Descriptions(log),
              QStringList({serverName() + QStringLiteral(" connected."), QStringLiteral("Drive ChangeDir"),
                           serverName() + QStringLiteral(" disconnected.")}));
}

// --- a download while the package is still being uploaded ---

FtpServerOptions SlowUploads()
{
    FtpServerOptions options;
    // At 96 KiB/s the 480 KiB package takes about five seconds, which leaves room for several
    // downloads while it uploads.
    options.uploadRateLimit = 96 * 1024; // bytes per second: the upload below takes some seconds
    return options;
}

class SlowUploadDownloadTest : public DownloadRunTest
{
protected:
    SlowUploadDownloadTest() : DownloadRunTest(RemoteStore(), DriveMode::Passive, SlowUploads()) {}
};

TEST_F(SlowUploadDownloadTest, aDownloadDuringAnUploadGetsNothingOrTheWholePackageAndLosesNothing)
{
    const QString name = QStringLiteral("M-140305-0001.#CG");
    const QString serverFolder = QStringLiteral("Polling/Out/0001/Files");
    // A local folder standing for the head office, from which the package is uploaded.
    const TempFolder head;
    const QByteArray package = PackageBytes(Payload(480 * 1024, 11));
    const QString source = head.write(name, package);
    // The folder must exist on the server before the uploader changes into it.
    QDir(server.rootPath()).mkpath(serverFolder);

    // The head office's upload, with its own connection, in a thread of its own.
    std::atomic<bool> uploading = true;
    std::string uploadError;
    // A separate FtpClient connection in its own thread uploads the package with StoreWhole; the
    // main thread watches the work file that upload writes.
    std::thread upload([&] {
        try {
            FtpClient client;
            client.connectToServer(server.settings());
            client.changeFolder(serverFolder);
            StoreWhole(client, source, name);
        } catch (const std::exception& error) {
            // The error is kept and asserted after join, because a GoogleTest assertion in this
            // thread would not end the test.
            uploadError = error.what();
        }
        uploading = false;
    });

    // Download over and over from the moment the first bytes are on the server until the upload
    // has ended: each run finds either nothing or the whole package.
    const QString work = server.serverPath(serverFolder + u'/' + UploadWorkName(name));
    const QDeadlineTimer deadline(60 * 1000);
    // Waits until the work file holds bytes, with a 60-second limit, so the downloads really
    // overlap the upload.
    while (uploading && QFileInfo(work).size() == 0 && !deadline.hasExpired())
        QThread::msleep(5);
    int runsWhileUploading = 0;
    while (uploading && !deadline.hasExpired()) {
        run({{QStringLiteral("HQ")}});
        // Counted only if the upload was still running when this run ended, so a run that met the
        // finished package does not count.
        if (uploading)
            ++runsWhileUploading; // started after the first bytes and ended before the upload
        const QStringList here = everythingIn(QStringLiteral("HQ"));
        if (!here.isEmpty()) {
            EXPECT_EQ(here, QStringList{name});
            EXPECT_TRUE(read(files(QStringLiteral("HQ")) + name) == package)
                << "a part of the package arrived";
        }
        // The package is whole either here or on the server, never lost between the two.
        EXPECT_TRUE(here.contains(name) || onServer(QStringLiteral("0001"), name) || QFileInfo::exists(work));
    }
    upload.join();
    ASSERT_EQ(uploadError, std::string());
    EXPECT_GE(runsWhileUploading, 1);
    // Error records end in " !", so none may have been written during the overlap.
    EXPECT_FALSE(Descriptions(log).join(u'\n').contains(QStringLiteral(" !")))
        << Descriptions(log).join(u'\n').toStdString();

    // A run after the upload ended takes the whole package, and the server folder, dotted files
    // included, is left empty.
    run({{QStringLiteral("HQ")}});
    EXPECT_EQ(everythingIn(QStringLiteral("HQ")), QStringList{name});
    EXPECT_TRUE(read(files(QStringLiteral("HQ")) + name) == package);
    EXPECT_TRUE(
        QDir(server.serverPath(serverFolder)).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

class NoOwnCodeDownloadTest : public DownloadRunTest
{
protected:
    NoOwnCodeDownloadTest() : DownloadRunTest(RemoteStore(QString())) {}
};

// With an empty own code, the change of folder fails with FtpError right after "Drive ChangeDir";
// the run ends there, with one login, no connect day for HQ and the 0001 row never reached.
TEST_F(NoOwnCodeDownloadTest, anEmptyOwnStoreCodeEndsTheRunAtTheEmptyFolderLevel)
{
    EXPECT_THROW(run({{QStringLiteral("HQ")}, {QStringLiteral("0001")}}), FtpError);
    EXPECT_EQ(Descriptions(log),
              QStringList({serverName() + QStringLiteral(" connected."), QStringLiteral("Drive ChangeDir"),
                           serverName() + QStringLiteral(" disconnected.")}));
    EXPECT_FALSE(lastConnect(QStringLiteral("HQ")).isValid());
    EXPECT_EQ(server.loginCount(), 1);
}
