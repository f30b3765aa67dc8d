/*
 * Runs StockEodTransfer against a local FTP test server in passive, active and TLS modes. A
 * temporary start folder holds Tarnwick.ini, which points at the server and at an eod folder. The
 * transfer gets a runner that snapshots the generated script before the real client starts. Upload
 * tests check which day files land under Stock_EOD/<store>. Download tests check that each ticked
 * station's .DBF files are fetched and removed on the server. The password-holding script must be
 * gone afterwards, while the batch file never holds the password.
 */
#include "drive/StockEodTransfer.h"

#include "base/ProgramValues.h"
#include "base/RunAndWait.h"
#include "data/FolderError.h"
#include "drive/StockEodScript.h"

#include "DriveTestSupport.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The FTP client program path is set at build time through TARNWICK_FTP_CLIENT.
const QString Client = QStringLiteral(TARNWICK_FTP_CLIENT);

// Returns an empty list when the file cannot be opened, so a missing script or batch compares as
// no lines.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // every line ends in a line break
    return lines;
}

class StockEodTransferTest : public ::testing::Test
{
protected:
    // The start folder, default store and main ini all live in the temporary folder, and
    // STOCK_EOD_PATH is written before UseServer ties that ini to the test server in the given
    // mode.
    explicit StockEodTransferTest(DriveMode mode = DriveMode::Passive,
                                  const QString& ownStore = QStringLiteral("0001"))
        : server(ServerOptionsFor(mode))
    {
        values.startFolder = start.path();
        values.defaultStore = ownStore;
        values.mainIni = std::make_shared<ProfileFile>(start.filePath(QStringLiteral("Tarnwick.ini")));
        values.mainIni->writeString(QStringLiteral("GENERAL"), QStringLiteral("STOCK_EOD_PATH"), eodPath());
        UseServer(*values.mainIni, server, mode);
    }

    QString eodPath() const { return start.filePath(QStringLiteral("eod")); }
    // Creates eod/<store> as needed and writes the bytes; a file that cannot be opened is silently
    // skipped.
    void putDay(const QString& store, const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(eodPath() + u'/' + store);
        QFile file(eodPath() + u'/' + store + u'/' + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QStringList serverFiles(const QString& relative) const
    {
        return QDir(server.serverPath(relative)).entryList(QDir::Files, QDir::Name);
    }
    QStringList localFiles(const QString& store) const
    {
        // Hidden entries are listed too, so a leftover file whose name starts with a dot would
        // show in the comparison.
        return QDir(eodPath() + u'/' + store).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Runs the real client, noting what the script held and who could read it while it ran.
    StockEodTransfer::Runner recordingRunner()
    {
        // The script is read inside the runner, before RunAndWait starts the client, because it no
        // longer exists once the transfer returns.
        return [this](const QString& program, const QStringList& arguments) {
            ++runs;
            const QString script = start.filePath(StockEodScriptName);
            scripts << ReadLines(script);
            permissions << QFileInfo(script).permissions();
            lastArguments = arguments;
            return RunAndWait(program, arguments);
        };
    }

    TempFolder start;
    FtpServerFixture server;
    ProgramValues values;
    // runs counts runner calls; scripts and permissions gain one entry per call, and lastArguments
    // keeps only the last call's arguments.
    int runs = 0;
    QList<QStringList> scripts;
    QList<QFileDevice::Permissions> permissions;
    QStringList lastArguments;
};

class StockEodModeTest : public StockEodTransferTest, public ::testing::WithParamInterface<DriveMode>
{
protected:
    StockEodModeTest() : StockEodTransferTest(GetParam()) {}
};

// Rows of a main store's list with three stations, the last not ticked.
ListStoreRows ThreeStations()
{
    // The false field leaves 0003 unticked, while the first two rows are ticked by default.
    return {{QStringLiteral("0001")}, {QStringLiteral("0002")}, {QStringLiteral("0003"), false}};
}

} // namespace

TEST_P(StockEodModeTest, theUploadSendsTheDayFilesOfTheChosenDayAndTheThreeBefore)
{
    // Five days are placed but only the chosen day and the three before may be sent, so 20140227
    // must stay behind.
    for (const char* day : {"20140303", "20140302", "20140301", "20140228", "20140227"})
        putDay(QStringLiteral("0001"), QStringLiteral("M%1.DBF").arg(QLatin1String(day)), day);

    StockEodTransfer transfer(values, Client, recordingRunner());
    transfer.RunStockEodUpload(QDate(2014, 3, 3));

    // The server listing is sorted by name, so the four files come oldest first.
    EXPECT_EQ(serverFiles(QStringLiteral("Stock_EOD/0001")),
              QStringList({QStringLiteral("M20140228.DBF"), QStringLiteral("M20140301.DBF"),
                           QStringLiteral("M20140302.DBF"), QStringLiteral("M20140303.DBF")}));
    EXPECT_EQ(server.readFile(QStringLiteral("Stock_EOD/0001/M20140228.DBF")), QByteArray("20140228"));
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(scripts.first(), StockEodUploadScript(server.userName(), server.password(),
                                                    QStringLiteral("0001"), eodPath(), QDate(2014, 3, 3)));
    // While the client ran, the script was readable and writable by its owner only.
    EXPECT_EQ(permissions.first(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                       QFileDevice::WriteUser);
    EXPECT_FALSE(QFileInfo::exists(start.filePath(StockEodScriptName))); // the password goes with it

    // The batch file stays after the run and holds two lines: the client command and a TIMEOUT 1
    // pause.
    const QStringList batch = ReadLines(start.filePath(StockEodBatchName));
    ASSERT_EQ(batch.size(), 2);
    EXPECT_EQ(batch.at(0), Client + u' ' + lastArguments.join(u' '));
    // The script is passed by path after -s: with the server name last, so the password reaches
    // the client only through the script.
    EXPECT_TRUE(batch.at(0).endsWith(QStringLiteral(" -s:") + start.filePath(StockEodScriptName) + u' ' +
                                     server.serverName()));
    EXPECT_FALSE(batch.at(0).contains(server.password()));
    EXPECT_EQ(batch.at(1), QStringLiteral("TIMEOUT 1"));
    // The mode shows only as the -tls or -active argument, and in TLS mode the server log holds
    // one AUTH TLS for the single upload.
    EXPECT_EQ(lastArguments.contains(QStringLiteral("-tls")), GetParam() == DriveMode::Tls);
    EXPECT_EQ(lastArguments.contains(QStringLiteral("-active")), GetParam() == DriveMode::Active);
    EXPECT_EQ(server.countInLog(QStringLiteral("<- AUTH TLS")), GetParam() == DriveMode::Tls ? 1 : 0);
}

TEST_P(StockEodModeTest, theDownloadFetchesAndRemovesEveryDayFileOfEachTickedStation)
{
    // readme.txt is not a .DBF file and must stay; station 0003 is unticked, so its file must stay
    // as well.
    server.writeFile(QStringLiteral("Stock_EOD/0001/M20140303.DBF"), "one-3");
    server.writeFile(QStringLiteral("Stock_EOD/0001/M20140304.DBF"), "one-4");
    server.writeFile(QStringLiteral("Stock_EOD/0001/readme.txt"), "stays");
    server.writeFile(QStringLiteral("Stock_EOD/0002/M20140304.DBF"), "two-4");
    server.writeFile(QStringLiteral("Stock_EOD/0003/M20140304.DBF"), "not ticked");
    ListStoreRows rows = ThreeStations();
    // Local folders eod/0001 to eod/0003 are made first, and the download writes into them.
    MakeStockEodFolders(eodPath(), rows);

    StockEodTransfer transfer(values, Client, recordingRunner());
    transfer.RunStockEodDownload(rows);

    // There is one client run per ticked station, in row order, so the second script is the one
    // for 0002.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(localFiles(QStringLiteral("0001")),
              QStringList({QStringLiteral("M20140303.DBF"), QStringLiteral("M20140304.DBF")}));
    EXPECT_EQ(localFiles(QStringLiteral("0002")), QStringList{QStringLiteral("M20140304.DBF")});
    EXPECT_TRUE(localFiles(QStringLiteral("0003")).isEmpty());
    QFile fetched(eodPath() + QStringLiteral("/0002/M20140304.DBF"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), QByteArray("two-4"));
    EXPECT_EQ(serverFiles(QStringLiteral("Stock_EOD/0001")), QStringList{QStringLiteral("readme.txt")});
    EXPECT_TRUE(serverFiles(QStringLiteral("Stock_EOD/0002")).isEmpty());
    EXPECT_EQ(serverFiles(QStringLiteral("Stock_EOD/0003")), QStringList{QStringLiteral("M20140304.DBF")});
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(scripts.at(1), StockEodDownloadScript(server.userName(), server.password(),
                                                    QStringLiteral("0002"), eodPath()));
    EXPECT_FALSE(QFileInfo::exists(start.filePath(StockEodScriptName)));
}

// The third argument names each instance after its mode through DriveModeName.
INSTANTIATE_TEST_SUITE_P(Modes, StockEodModeTest,
                         ::testing::Values(DriveMode::Passive, DriveMode::Active, DriveMode::Tls),
                         [](const ::testing::TestParamInfo<DriveMode>& info) {
                             return DriveModeName(info.param);
                         });

// With every row unticked the runner is never called and no FTP session opens, yet the batch file
// is still written and no script is left.
TEST_F(StockEodTransferTest, withNoTickedRowOnlyTheBatchFileIsWritten)
{
    ListStoreRows rows = ThreeStations();
    rows.setTicked(0, false);
    rows.setTicked(1, false);
    StockEodTransfer transfer(values, Client, recordingRunner());
    transfer.RunStockEodDownload(rows);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QFileInfo::exists(start.filePath(StockEodBatchName)));
    EXPECT_FALSE(QFileInfo::exists(start.filePath(StockEodScriptName)));
    EXPECT_EQ(server.sessionCount(), 0);
}

TEST_F(StockEodTransferTest, aClientThatCannotBeStartedStillTakesTheScriptAway)
{
    // No runner is passed and the client path does not exist; the script must still be removed
    // after the failed start.
    StockEodTransfer transfer(values, start.filePath(QStringLiteral("no-such-client")));
    transfer.RunStockEodUpload(QDate(2014, 3, 3));
    EXPECT_FALSE(QFileInfo::exists(start.filePath(StockEodScriptName)));
}

TEST_F(StockEodTransferTest, theLocalFolderOfEveryStationIsMadeUntilOneCannotBe)
{
    // Folders are made for every row, ticked or not, so unticked 0003 gets its folder too.
    MakeStockEodFolders(eodPath(), ThreeStations());
    for (const char* code : {"0001", "0002", "0003"})
        EXPECT_TRUE(QFileInfo(eodPath() + u'/' + QLatin1String(code)).isDir()) << code;

    // Rows are handled in order and the first failure throws FolderError naming the path: 0004 is
    // made, the .. row fails, and 0005 is never reached.
    const ListStoreRows unsafe = {{QStringLiteral("0004")}, {QStringLiteral("..")}, {QStringLiteral("0005")}};
    try {
        MakeStockEodFolders(eodPath(), unsafe);
        ADD_FAILURE() << "no FolderError";
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot create ") + eodPath() + QStringLiteral("/.."));
    }
    EXPECT_TRUE(QFileInfo(eodPath() + QStringLiteral("/0004")).isDir());
    EXPECT_FALSE(QFileInfo::exists(eodPath() + QStringLiteral("/0005")));
}
