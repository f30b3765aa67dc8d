#include "drive/DownloadRun.h"
#include "drive/UploadRun.h"

#include "base/CancelToken.h"

#include "DriveTestSupport.h"

#include "support/TestInstallation.h"
#include "support/TestRunContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

const QStringList Stations = {q("0001"), q("0002"), q("0003"), q("0004")};

InstallationIdentity MainStore()
{
    InstallationIdentity identity;
    identity.ownStore = q("HQ");
    identity.informationCenter = false;
    return identity;
}

// One installation with its own FTP server, whose drive runs work on `workers` stations at once.
class Site
{
public:
    Site(int workers, const InstallationIdentity& identity = MainStore(),
         const FtpServerOptions& options = {})
        : installation(identity), server(options)
    {
        UseServer(installation.ini(), server);
        installation.ini().writeString(q("GENERAL"), q("PARALLEL_STATIONS"), QString::number(workers));
        for (const QString& code : Stations)
            installation.execute(
                q("QDBStock"), q("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('%1', 'T')").arg(code));
    }

    QString folder(const char* direction, const QString& station, const char* leaf) const
    {
        return installation.pollingFolder() + u'/' + q(direction) + u'/' + station + u'/' + q(leaf) + u'/';
    }
    void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs `run` over every station, ticked, with `watcher` watching; what it threw passes on.
    void run(TransferRun& run, RunProgress* watcher = nullptr)
    {
        ListStoreRows rows{{Stations.at(0)}, {Stations.at(1)}, {Stations.at(2)}, {Stations.at(3)}};
        TestRunContext context(installation.context(), log, watcher);
        m_cancel = &context.cancel();
        try {
            run.run(rows, context);
        } catch (...) {
            m_cancel = nullptr;
            throw;
        }
        m_cancel = nullptr;
    }
    CancelToken* cancel() const { return m_cancel; }

    // Each station's records, "description | message" with " !" for an error, the installation's
    // folder and the server's address left out; records of different stations are not compared in
    // their order, one station's are.
    std::map<QString, QStringList> recordsPerStation() const
    {
        std::map<QString, QStringList> records;
        for (const auto& entry : log.entries())
            records[entry.store] << QString(entry.description + q(" | ") + entry.message +
                                            (entry.isError() ? q(" !") : QString()))
                                        .replace(installation.startFolder(), q("<installation>"))
                                        .replace(server.serverName(), q("<server>"));
        return records;
    }
    // Every file under `root` (hidden ones too) with its bytes, by relative path.
    static std::map<QString, QByteArray> filesUnder(const QString& root)
    {
        std::map<QString, QByteArray> files;
        QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            QFile file(walk.next());
            files[QDir(root).relativeFilePath(file.fileName())] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
        }
        return files;
    }
    std::map<QString, QByteArray> localFiles() const { return filesUnder(installation.pollingFolder()); }
    std::map<QString, QByteArray> serverFiles() const { return filesUnder(server.rootPath()); }
    QDate lastConnect(const QString& store)
    {
        return installation
            .scalar(q("QDBStock"), q("SELECT P_CONNECT FROM POL_STATION WHERE P_STORE = '%1'").arg(store))
            .toDate();
    }

    TestInstallation installation;
    FtpServerFixture server;
    RecordingLogService log;

private:
    CancelToken* m_cancel = nullptr;
};

// A file map as lines "path size md5", for comparing with readable failures.
std::string Listed(const std::map<QString, QByteArray>& files)
{
    QStringList lines;
    for (const auto& [path, bytes] : files)
        lines << path + u' ' + QString::number(bytes.size()) + u' ' +
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    return lines.join(u'\n').toStdString();
}

// Each station's records as readable text.
std::string Listed(const std::map<QString, QStringList>& records)
{
    QStringList lines;
    for (const auto& [station, texts] : records) {
        for (const QString& text : texts)
            lines << station + q(": ") + text;
    }
    return lines.join(u'\n').toStdString();
}

// Whether a file map holds no file of a name a receiver takes that is not whole: every package name
// on the server holds the bytes of the package sent.
void ExpectWholeOrWorkNames(const std::map<QString, QByteArray>& server,
                            const std::map<QString, QByteArray>& sent)
{
    for (const auto& [path, bytes] : server) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(u'.'))
            continue; // a work name, which nobody takes
        const QString station = path.section(u'/', 2, 2);
        const auto it = sent.find(q("Out/") + station + q("/Sent/") + name);
        ASSERT_NE(it, sent.end()) << path.toStdString() << " is on the server but was not sent";
        EXPECT_TRUE(it->second == bytes) << path.toStdString();
    }
}

// What the one-worker upload leaves, the three-worker upload leaves: the server's files, the Files
// and Sent folders, each station's records and last connect; every station logs in on its own.
TEST(DriveSideBySideTest, anUploadOnThreeWorkersLeavesWhatOneWorkerLeaves)
{
    Site inTurn(1);
    Site sideBySide(3);
    for (Site* site : {&inTurn, &sideBySide}) {
        site->put(site->folder("Out", q("0001"), "Files") + q("M-140305-0001.#CG"), Payload(300 * 1024, 1));
        site->put(site->folder("Out", q("0001"), "Files") + q("M-140304-0001.#CG"), Payload(2000, 2));
        site->put(site->folder("Out", q("0002"), "Files") + q("M-140305-0002.#CG"), Payload(500 * 1024, 3));
        site->put(site->folder("Out", q("0003"), "Files") + q("M-140305-0003.#CG"), Payload(100, 4));
        // 0004 has nothing to send: it still logs in.
        UploadRun upload(site->installation.values());
        site->run(upload);
    }

    EXPECT_EQ(Listed(sideBySide.serverFiles()), Listed(inTurn.serverFiles()));
    EXPECT_EQ(sideBySide.serverFiles().size(), 4u);
    EXPECT_EQ(Listed(sideBySide.localFiles()), Listed(inTurn.localFiles()));
    EXPECT_EQ(Listed(sideBySide.recordsPerStation()), Listed(inTurn.recordsPerStation()));
    EXPECT_EQ(sideBySide.recordsPerStation().size(), 4u);
    EXPECT_EQ(sideBySide.server.loginCount(), 4);
    for (const QString& station : Stations)
        EXPECT_EQ(sideBySide.lastConnect(station), QDate(2014, 3, 5)) << station.toStdString();
}

// At a main store each station takes the packages of its own code: side by side they fetch what
// one after the other fetches. A damaged package of one station is that station's error record
// alone; the others' packages arrive all the same.
TEST(DriveSideBySideTest, aDownloadAtAMainStoreOnThreeWorkersFetchesWhatOneWorkerFetches)
{
    const QString offered = q("Polling/Out/HQ/Files/");
    const std::map<QString, QByteArray> packages = {
        {q("R-140305-0001.#CG"), PackageBytes(Payload(200 * 1024, 1))},
        {q("R-140304-0001.#CG"), PackageBytes(Payload(3000, 2))},
        {q("R-140305-0002.#CG"), PackageBytes(Payload(400 * 1024, 3))},
        {q(".R-140305-0003.#CG.up"), "still arriving"},
        {q("R-140305-0003.#CG"), PackageBytes(Payload(10, 4))},
        {q("R-140305-0004.#CG"), "not a package"}};
    Site inTurn(1);
    Site sideBySide(3);
    for (Site* site : {&inTurn, &sideBySide}) {
        for (const auto& [name, bytes] : packages)
            site->server.writeFile(offered + name, bytes);
        DownloadRun download(site->installation.values());
        site->run(download);
    }

    EXPECT_EQ(Listed(sideBySide.localFiles()), Listed(inTurn.localFiles()));
    EXPECT_EQ(Listed(sideBySide.serverFiles()), Listed(inTurn.serverFiles()));
    EXPECT_EQ(Listed(sideBySide.recordsPerStation()), Listed(inTurn.recordsPerStation()));
    // Everything whole arrived and left the server; the damaged package and the upload under way
    // stayed there.
    const auto server = sideBySide.serverFiles();
    EXPECT_EQ(server.size(), 2u);
    EXPECT_EQ(server.count(q("Polling/Out/HQ/Files/R-140305-0004.#CG")), 1u);
    const auto local = sideBySide.localFiles();
    EXPECT_EQ(local.count(q("In/0001/Files/R-140305-0001.#CG")), 1u);
    EXPECT_EQ(local.count(q("In/0001/Files/R-140304-0001.#CG")), 1u);
    EXPECT_EQ(local.count(q("In/0002/Files/R-140305-0002.#CG")), 1u);
    EXPECT_EQ(local.count(q("In/0003/Files/R-140305-0003.#CG")), 1u);
    const auto damaged = EntriesOf(sideBySide.log, q("0004"));
    EXPECT_TRUE(std::any_of(damaged.begin(), damaged.end(), [](const RecordingLogService::Entry& entry) {
        return entry.isError() && entry.description == q("Downloading ... Damaged package");
    }));
    for (const QString& station : Stations)
        EXPECT_EQ(sideBySide.lastConnect(station), QDate(2014, 3, 5)) << station.toStdString();
}

InstallationIdentity RemoteStore()
{
    InstallationIdentity identity;
    identity.mainStore = false;
    identity.ownStore = q("0009");
    return identity;
}

InstallationIdentity InformationCenter()
{
    InstallationIdentity identity = MainStore();
    identity.informationCenter = true;
    return identity;
}

class DownloadInTurnTest : public ::testing::TestWithParam<InstallationIdentity (*)()>
{
};

// At a remote store or an information center every station takes the own store's packages from
// one folder: even with workers to spare the stations go one after the other, so the first takes
// them and the others find nothing left.
TEST_P(DownloadInTurnTest, staysOneStationAfterTheOther)
{
    Site site(3, GetParam()());
    const QString own = q("Polling/Out/") + site.installation.values().defaultStore + q("/Files/");
    site.server.writeFile(own + q("M-140305-") + site.installation.values().defaultStore + q(".#CG"),
                          PackageBytes(Payload(300 * 1024, 5)));
    DownloadRun download(site.installation.values());
    site.run(download);

    QStringList stores;
    for (const auto& entry : site.log.entries()) {
        if (stores.isEmpty() || stores.last() != entry.store)
            stores << entry.store;
    }
    EXPECT_EQ(stores, Stations) << "the stations' records interleave";
    int fetched = 0;
    for (const auto& entry : site.log.entries())
        fetched += entry.description.startsWith(q("Downloading ... M-140305-")) ? 1 : 0;
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(site.serverFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Installations, DownloadInTurnTest,
                         ::testing::Values(&RemoteStore, &InformationCenter),
                         [](const ::testing::TestParamInfo<InstallationIdentity (*)()>& info) {
                             return info.param == &RemoteStore ? std::string("remoteStore")
                                                               : std::string("informationCenter");
                         });

// Who watches a run side by side in the test: acts on its idle turns.
class IdleHook final : public RunProgress
{
public:
    std::function<void()> onIdle;
    void idle() override
    {
        if (onIdle)
            onIdle();
    }
};

// A stop while several stations upload at once abandons every transfer: the run ends as stopped,
// no package name on the server holds less than the whole package, and every package that did not
// get there whole is still in Files.
TEST(DriveSideBySideTest, aStopEndsEveryUploadOfTheRunAndLeavesOnlyWholePackages)
{
    FtpServerOptions slow;
    slow.uploadRateLimit = 256 * 1024; // a package takes seconds on its way
    Site site(3, MainStore(), slow);
    std::map<QString, QByteArray> packages;
    for (const QString& station : Stations) {
        const QString name = q("M-140305-") + station + q(".#CG");
        packages[station] = Payload(1024 * 1024, station.toUInt());
        site.put(site.folder("Out", station, "Files") + name, packages[station]);
    }
    IdleHook watcher;
    // Requested once three uploads are under way at once.
    watcher.onIdle = [&site] {
        int underWay = 0;
        QDirIterator walk(site.server.rootPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            underWay += walk.fileName().endsWith(q(".up")) && walk.fileInfo().size() > 0 ? 1 : 0;
        }
        if (underWay >= 3 && !site.cancel()->requested())
            site.cancel()->request(q("Stopped by signal 15"));
    };
    UploadRun upload(site.installation.values());
    EXPECT_THROW(site.run(upload, &watcher), RunCancelled);

    const auto local = site.localFiles();
    ExpectWholeOrWorkNames(site.serverFiles(), local);
    int sent = 0;
    for (const QString& station : Stations) {
        const QString name = q("M-140305-") + station + q(".#CG");
        const bool inSent = local.count(q("Out/") + station + q("/Sent/") + name) == 1;
        const bool inFiles = local.count(q("Out/") + station + q("/Files/") + name) == 1;
        EXPECT_NE(inSent, inFiles) << station.toStdString();
        sent += inSent ? 1 : 0;
    }
    EXPECT_LT(sent, 3) << "the uploads ran to their end before the stop";
    // Every station that logged in logged out.
    for (const auto& [station, records] : site.recordsPerStation()) {
        if (records.contains(q("<server> connected. | "))) {
            EXPECT_TRUE(records.contains(q("<server> disconnected. | "))) << station.toStdString();
        }
    }
}

} // namespace
