/*
 * Runs FtpScript, a line-by-line FTP command runner, against the FtpServerFixture test server,
 * with a temporary local folder on the other side. The fixture's run puts the user name and
 * password in front of the commands as login lines and returns the number of lines that failed.
 * Each test then checks that count, the files on the server and in the local folder, and often
 * that no password shows in the captured output or error text. The tests cover going on after a
 * failure, quit, mdel deleting only what mget fetched, the effect of a failed cd or lcd, a refused
 * login, and FtpScriptMain ending with code 2.
 */
#include "drive/FtpScript.h"

#include "DriveTestSupport.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Each test gets a fresh server, an empty local folder and empty out and err buffers.
class FtpScriptTest : public ::testing::Test
{
protected:
    // Runs `commands` after the login lines; returns the number of lines that failed.
    int run(const QStringList& commands, const QString& password = {})
    {
        // FtpScript takes a copy of the fixture's settings that is local to this run.
        FtpSettings settings = server.settings();
        // The streams write into the out and err members. They flush when they are destroyed at
        // the end of run, so the tests see the whole text afterwards.
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        FtpScript script(settings, outStream, errStream);
        // An empty password argument means the fixture's real one, so a run can never log in with
        // an empty password.
        return script.run(QStringList{server.userName(), password.isEmpty() ? server.password() : password} +
                          commands);
    }
    // The lcd line that points transfers at the temporary local folder.
    QString lcd() const { return QStringLiteral("lcd ") + local.path(); }
    // Every entry of the local folder, hidden ones included.
    QStringList localEntries() const
    {
        // Hidden and system entries are listed and sorted by name, so a leftover partial file
        // would show up in the comparisons.
        return QDir(local.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    FtpServerFixture server;
    TempFolder local;
    QString out;
    QString err;
};

} // namespace

TEST_F(FtpScriptTest, everyLineIsCarriedOutWhetherOrNotTheOneBeforeSucceeded)
{
    QDir(server.rootPath()).mkdir(QStringLiteral("Stock_EOD")); // so the first mkdir fails
    local.write(QStringLiteral("M20140303.DBF"), "third");
    local.write(QStringLiteral("M20140301.DBF"), "first");
    local.write(QStringLiteral("M20140228.DBF"), "not named");

    // Three lines fail: mkdir of the existing folder, "nonsense", and mput of M20140302.DBF, which
    // has no local file. The lower-case "mput m20140303.dbf" still uploads M20140303.DBF. The mput
    // after quit is never run, and loginCount checks that all lines used one login.
    const int failures = run(
        {QStringLiteral("mkdir Stock_EOD"), QStringLiteral("Cd Stock_EOD"), QStringLiteral("nonsense"),
         QStringLiteral("mkdir 0001"), QStringLiteral("Cd 0001"), lcd(), QStringLiteral("binary"),
         QStringLiteral("prompt"), QStringLiteral("mput m20140303.dbf"), QStringLiteral("mput M20140302.DBF"),
         QStringLiteral("mput M20140301.DBF"), QStringLiteral("quit"), QStringLiteral("mput M20140228.DBF")});

    EXPECT_EQ(failures, 3) << err.toStdString(); // mkdir, nonsense, the missing day
    EXPECT_EQ(server.readFile(QStringLiteral("Stock_EOD/0001/M20140303.DBF")), QByteArray("third"));
    EXPECT_EQ(server.readFile(QStringLiteral("Stock_EOD/0001/M20140301.DBF")), QByteArray("first"));
    EXPECT_FALSE(
        QFileInfo::exists(server.serverPath(QStringLiteral("Stock_EOD/0001/M20140228.DBF")))); // after quit
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_FALSE(out.contains(server.password()));
    EXPECT_FALSE(err.contains(server.password()));
}

TEST_F(FtpScriptTest, mdelDeletesNothingThatMgetFailedToFetch)
{
    for (const char* name : {"M20140301.DBF", "M20140302.DBF", "M20140303.DBF"})
        server.writeFile(QStringLiteral("Stock_EOD/0002/") + QLatin1String(name), name);
    server.writeFile(QStringLiteral("Stock_EOD/0002/notes.txt"), "not a day file");
    // A folder where the second day file should go: its fetch cannot take its place.
    QDir(local.path()).mkdir(QStringLiteral("M20140302.DBF"));

    const int failures =
        run({QStringLiteral("Cd Stock_EOD"), QStringLiteral("Cd 0002"), lcd(), QStringLiteral("binary"),
             QStringLiteral("prompt"), QStringLiteral("mget *.DBF"), QStringLiteral("mdel *.DBF"),
             QStringLiteral("quit")});

    EXPECT_EQ(failures, 1) << err.toStdString();
    EXPECT_EQ(local.read(QStringLiteral("M20140301.DBF")), QByteArray("M20140301.DBF"));
    EXPECT_EQ(local.read(QStringLiteral("M20140303.DBF")), QByteArray("M20140303.DBF"));
    EXPECT_EQ(localEntries(), QStringList({QStringLiteral("M20140301.DBF"), QStringLiteral("M20140302.DBF"),
                                           QStringLiteral("M20140303.DBF")})); // no part left
    EXPECT_EQ(QDir(server.serverPath(QStringLiteral("Stock_EOD/0002"))).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("M20140302.DBF"), QStringLiteral("notes.txt")}));
}

// mget overwrites an existing local file of the same name and counts as success.
TEST_F(FtpScriptTest, mgetReplacesAnOlderLocalCopy)
{
    server.writeFile(QStringLiteral("M20140303.DBF"), "new");
    local.write(QStringLiteral("M20140303.DBF"), "old");
    EXPECT_EQ(run({lcd(), QStringLiteral("mget *.DBF")}), 0) << err.toStdString();
    EXPECT_EQ(local.read(QStringLiteral("M20140303.DBF")), QByteArray("new"));
}

TEST_F(FtpScriptTest, afterAFailedCdNothingIsFetchedOrDeletedInTheFolderLeftBehind)
{
    server.writeFile(QStringLiteral("Stock_EOD/M20140303.DBF"), "in the parent folder");

    // Five failures: Cd 0009, mkdir x, the second Cd 0009, mget and mdel. mkdir x creating nothing
    // and the parent's file being neither fetched nor deleted show that server commands after the
    // failed cd do not act in Stock_EOD.
    const int failures =
        run({QStringLiteral("Cd Stock_EOD"), QStringLiteral("Cd 0009"), QStringLiteral("mkdir x"),
             QStringLiteral("Cd 0009"), lcd(), QStringLiteral("mget *.DBF"), QStringLiteral("mdel *.DBF"),
             QStringLiteral("quit")});

    EXPECT_EQ(failures, 5) << err.toStdString();
    EXPECT_TRUE(localEntries().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(server.serverPath(QStringLiteral("Stock_EOD/M20140303.DBF"))));
    EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("Stock_EOD/x"))));

    // A cd to an absolute folder finds the way again.
    out.clear();
    // The second run has its own login and buffers. Its only failure is Cd 0009 from the login
    // folder, and the absolute cd then lets mget fetch.
    err.clear();
    EXPECT_EQ(run({QStringLiteral("Cd 0009"), QStringLiteral("Cd /Stock_EOD"), lcd(),
                   QStringLiteral("mget *.DBF")}),
              1)
        << err.toStdString();
    EXPECT_EQ(local.read(QStringLiteral("M20140303.DBF")), QByteArray("in the parent folder"));
}

TEST_F(FtpScriptTest, afterAFailedLcdNothingIsFetchedAndSoNothingDeleted)
{
    server.writeFile(QStringLiteral("M20140303.DBF"), "day");
    // The process's current folder is saved so the test can check that mget did not fetch into it
    // after lcd failed.
    const QString before = QDir::currentPath();

    const int failures = run({QStringLiteral("lcd ") + local.filePath(QStringLiteral("missing")),
                              QStringLiteral("mget *.DBF"), QStringLiteral("mdel *.DBF")});

    EXPECT_EQ(failures, 2) << err.toStdString(); // lcd, mget; mdel has nothing it may delete
    EXPECT_FALSE(QFileInfo::exists(before + QStringLiteral("/M20140303.DBF")));
    EXPECT_TRUE(QFileInfo::exists(server.serverPath(QStringLiteral("M20140303.DBF"))));
}

// Three failures: the refused login, then Cd and mdel. The error text carries the server's 530
// reply, but neither the wrong password nor the right one may appear in out or err.
TEST_F(FtpScriptTest, aRefusedLoginFailsEveryServerCommandAndNeverShowsThePassword)
{
    const QString wrong = QStringLiteral("Wrong-Password-93");
    const int failures = run({QStringLiteral("Cd Stock_EOD"), QStringLiteral("mdel *.DBF")}, wrong);
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(err.contains(QStringLiteral("530"))) << err.toStdString();
    for (const QString& secret : {wrong, server.password()}) {
        EXPECT_FALSE(out.contains(secret));
        EXPECT_FALSE(err.contains(secret));
    }
}

// Code 2 comes back for no arguments, for a host without -s, for the unknown option -x, and for -s
// naming a file that does not exist. Both streams write into one string.
TEST(FtpScriptMainTest, unusableArgumentsOrScriptsEndWithCodeTwo)
{
    TempFolder folder;
    const QString script = folder.write(QStringLiteral("s.txt"), "user\npassword\nquit\n");
    QString text;
    QTextStream out(&text);
    QTextStream err(&text);
    EXPECT_EQ(FtpScriptMain({}, out, err), 2);
    EXPECT_EQ(FtpScriptMain({QStringLiteral("127.0.0.1")}, out, err), 2);
    EXPECT_EQ(
        FtpScriptMain({QStringLiteral("-x"), QStringLiteral("-s:") + script, QStringLiteral("127.0.0.1")},
                      out, err),
        2);
    EXPECT_EQ(FtpScriptMain({QStringLiteral("-s:") + folder.filePath(QStringLiteral("none.txt")),
                             QStringLiteral("127.0.0.1")},
                            out, err),
              2);
}
