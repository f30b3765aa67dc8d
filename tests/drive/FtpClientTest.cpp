/*
 * Tests FtpClient against a local FTP server fixture, and for login hang-ups against a scripted
 * peer. They cover binary and text transfers in passive and active mode, walking and making
 * folders, deleting, renaming and listing, refusal of unsafe names and settings, the lifetime of
 * one session and the error kind of each kind of failure, the progress handler (reports, cancel,
 * calls made from inside it) and explicit TLS. Each fixture test gets a fresh server, temporary
 * folder and unconnected client. Checks read both the client's results and the server's side: its
 * files, its command log (lines starting "<- ") and its login and session counts. Expected
 * failures go through ErrorOf, which hands back the thrown FtpError for inspection.
 */
#include "drive/FtpClient.h"

#include "ScriptedPeer.h"

#include "support/FtpServerFixture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tarnwick;
using tarnwick::test::FtpServerFixture;
using tarnwick::test::FtpServerOptions;
using tarnwick::test::ScriptedPeer;
using tarnwick::test::TempFolder;

namespace {

// Every byte value, in a pattern that does not repeat within a buffer.
QByteArray BinaryPayload(qsizetype size)
{
    // For i below 256 the byte is i itself, so any buffer of at least 256 bytes holds every value
    // from 0 to 255; later bytes come from the top eight bits of a linear congruential state.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed makes the bytes depend only on the size, so two calls with the same size give
    // equal buffers.
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // The state advances for every index, including the first 256 whose bytes ignore it, so
        // byte 256 is taken from the 257th step and not the first.
        bytes[i] = char(i < 256 ? i : state >> 24);
    }
    return bytes;
}

// Runs `action` and returns the FtpError it throws; fails the test when it throws none.
FtpError ErrorOf(const std::function<void()>& action)
{
    // Only FtpError is caught; any other exception leaves this function and fails the test through
    // gtest.
    try {
        action();
    } catch (const FtpError& error) {
        return error;
    }
    // ADD_FAILURE marks the test failed but lets it go on, so the caller still gets a value (kind
    // Other, empty message) and runs its remaining checks.
    ADD_FAILURE() << "no FtpError";
    return FtpError(FtpErrorKind::Other, QString());
}

} // namespace

// Members are destroyed in reverse order, so the client goes first while the server and the local
// folder still exist.
class FtpClientTest : public ::testing::Test
{
protected:
    void connect(const FtpSettings& settings) { client.connectToServer(settings); }
    // The overload without arguments logs in with the fixture server's own settings; tests that
    // need other settings edit a copy and call the first overload.
    void connect() { connect(server.settings()); }

    FtpServerFixture server;
    TempFolder local;
    FtpClient client;
};

// --- transfers in both connection modes ---

class FtpClientModeTest : public FtpClientTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FtpClientModeTest, storesAndFetchesBinaryFilesByteForByte)
{
    // The parameter is true for passive mode and false for active mode.
    const bool passive = GetParam();
    FtpSettings settings = server.settings();
    settings.passive = passive;
    connect(settings);

    // 300 * 1024 + 7 = 307207 bytes, so the file does not end on a round KiB boundary.
    const QByteArray payload = BinaryPayload(300 * 1024 + 7);
    const QString source = local.write(QStringLiteral("M-140105-0001.#CG"), payload);
    // The folder is made and entered relative to the login folder, so the file lands at
    // in/M-140105-0001.#CG on the server.
    client.makeFolder(QStringLiteral("in"));
    client.changeFolder(QStringLiteral("in"));
    client.storeFile(source, QStringLiteral("M-140105-0001.#CG"));
    // EXPECT_TRUE: a failure must not print 300 KiB of bytes
    EXPECT_TRUE(server.readFile(QStringLiteral("in/M-140105-0001.#CG")) == payload);

    // The fetch reads from the current folder, still "in", and writes a second local file so the
    // source is not compared with itself.
    client.fetchFile(QStringLiteral("M-140105-0001.#CG"), local.filePath(QStringLiteral("back.#CG")));
    EXPECT_TRUE(local.read(QStringLiteral("back.#CG")) == payload);

    const QStringList lines = client.listFolder();
    // The folder holds only the stored file, so exactly one line is expected, ending with a blank
    // and the name.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" M-140105-0001.#CG"))) << lines.first().toStdString();

    // The data connections were opened the way the setting asks.
    const int passiveCommands =
        server.countInLog(QStringLiteral("<- EPSV")) + server.countInLog(QStringLiteral("<- PASV"));
    const int activeCommands =
        server.countInLog(QStringLiteral("<- EPRT")) + server.countInLog(QStringLiteral("<- PORT"));
    // Each mode must use its own commands at least once and the other mode's commands never.
    EXPECT_EQ(passiveCommands > 0, passive);
    EXPECT_EQ(activeCommands > 0, !passive);
}

// The name generator turns the bool into the suffix of each test name, so results read "passive"
// and "active" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Modes, FtpClientModeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "passive" : "active";
                         });

TEST_F(FtpClientTest, textTransfersSendTypeAAndConvertLineEnds)
{
    connect();
    client.setTransferMode(FtpTransferMode::Text);
    client.storeFile(local.write(QStringLiteral("notes.txt"), "one\ntwo\nthree"),
                     QStringLiteral("notes.txt"));
    // CR LF on the wire; this server keeps text with LF again.
    EXPECT_EQ(server.readFile(QStringLiteral("notes.txt")), QByteArray("one\ntwo\nthree"));
    const QString log = server.log();
    // Only the part of the log before the STOR line is searched, so TYPE A must have gone out
    // before the upload.
    const qsizetype store = log.indexOf(QStringLiteral("<- STOR notes.txt"));
    ASSERT_GE(store, 0);
    EXPECT_TRUE(log.left(store).contains(QStringLiteral("<- TYPE A")));
    EXPECT_EQ(server.countInLog(QStringLiteral("<- TYPE I")), 0);

    // The server file has one CR LF and one bare LF: a text fetch gives "x\ny\n", a binary fetch
    // gives the bytes unchanged.
    server.writeFile(QStringLiteral("dos.txt"), "x\r\ny\n");
    client.fetchFile(QStringLiteral("dos.txt"), local.filePath(QStringLiteral("as-text.txt")));
    EXPECT_EQ(local.read(QStringLiteral("as-text.txt")), QByteArray("x\ny\n"));

    // The transfer mode stays as set until changed, so this switch is what makes the next fetch
    // binary.
    client.setTransferMode(FtpTransferMode::Binary);
    client.fetchFile(QStringLiteral("dos.txt"), local.filePath(QStringLiteral("as-bytes.txt")));
    EXPECT_EQ(local.read(QStringLiteral("as-bytes.txt")), QByteArray("x\r\ny\n"));
}

TEST_F(FtpClientTest, namesWithBlanksAndUrlCharactersAreSentAsTheyAre)
{
    connect();
    // The names hold a blank, "%20", "?", ";type=a" and a non-ASCII letter, all characters that
    // carry meaning inside a URL; each must reach the server literally.
    const QStringList names = {QStringLiteral("R-140105-NORTH-0001.#CG"), QStringLiteral("a b%20c?d;type=a"),
                               QStringLiteral("K\u00f6ln.txt")};
    for (const QString& name : names) {
        // The same local file "payload" is rewritten each round with the UTF-8 bytes of the name,
        // so each server file can be matched to the name it was stored under.
        client.storeFile(local.write(QStringLiteral("payload"), name.toUtf8()), name);
        EXPECT_EQ(server.readFile(name), name.toUtf8()) << name.toStdString();
    }
    // A folder name with a blank and "#" must work for both making and entering it.
    client.makeFolder(QStringLiteral("x #1"));
    client.changeFolder(QStringLiteral("x #1"));
    client.storeFile(local.filePath(QStringLiteral("payload")), QStringLiteral("inner"));
    EXPECT_TRUE(QFileInfo::exists(server.serverPath(QStringLiteral("x #1/inner"))));
}

// --- folders ---

TEST_F(FtpClientTest, walksToAFolderMakingTheMissingOnesAsTheRunsDo)
{
    connect();
    const QStringList levels = {QStringLiteral("Polling"), QStringLiteral("Out"), QStringLiteral("0001"),
                                QStringLiteral("Files")};
    // The first walk makes every level; the second walks the same levels again after they exist,
    // as a repeated run would.
    for (int walk = 0; walk < 2; ++walk) {
        // An absolute "/" resets to the root before each walk, so both walks end on the same path.
        client.changeFolder(QStringLiteral("/"));
        for (const QString& level : levels) {
            if (walk == 0) {
                client.makeFolder(level);
            } else {
                // The second walk finds every folder there: the server refuses to make it again.
                const FtpError error = ErrorOf([&] { client.makeFolder(level); });
                EXPECT_EQ(error.kind(), FtpErrorKind::Other);
            }
            client.changeFolder(level);
        }
        // Because the walk began from "/", the current folder is reported as an absolute path
        // joining every level with "/".
        EXPECT_EQ(client.currentFolder().text(), QStringLiteral("/Polling/Out/0001/Files"));
    }
    client.storeFile(local.write(QStringLiteral("p"), "package"), QStringLiteral("M-140105-0001.#CG"));
    EXPECT_EQ(server.readFile(QStringLiteral("Polling/Out/0001/Files/M-140105-0001.#CG")),
              QByteArray("package"));

    // Relative changes go on from the current folder; a whole path takes one call.
    client.changeFolder(QStringLiteral("../.."));
    // "../.." from /Polling/Out/0001/Files removes the last two levels, giving /Polling/Out.
    EXPECT_EQ(client.currentFolder().text(), QStringLiteral("/Polling/Out"));
    const QStringList lines = client.listFolder();
    ASSERT_EQ(lines.size(), 1);
    // The only entry in /Polling/Out is the folder 0001, whose listing line starts with "d" in the
    // Unix-style form this server writes.
    EXPECT_TRUE(lines.first().startsWith(u'd'));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" 0001")));
    // Two levels in one call; the folder then lists just the stored package.
    client.changeFolder(QStringLiteral("0001/Files"));
    EXPECT_EQ(client.listFolder().size(), 1);
}

TEST_F(FtpClientTest, aMissingFolderIsAnErrorAndTheSessionStaysWhereItWas)
{
    server.writeFile(QStringLiteral("here/file.txt"), "x");
    connect();
    client.changeFolder(QStringLiteral("here"));
    // The message must name the refused folder and carry the server's reply code 550.
    const FtpError error = ErrorOf([&] { client.changeFolder(QStringLiteral("missing")); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    EXPECT_TRUE(error.message().contains(QStringLiteral("missing"))) << error.what();
    EXPECT_TRUE(error.message().contains(QStringLiteral("550"))) << error.what();

    ASSERT_TRUE(client.isConnected());
    // The current folder text stays "here", without a leading "/", because it was reached relative
    // to the login folder; the refused change did not alter it.
    EXPECT_EQ(client.currentFolder().text(), QStringLiteral("here"));
    const QStringList lines = client.listFolder();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" file.txt")));
    // One login in all: the refusal was handled inside the session, not by logging in again.
    EXPECT_EQ(server.loginCount(), 1);
}

TEST_F(FtpClientTest, aWalkThatFailsHalfWayLeavesTheNextCommandInTheCurrentFolder)
{
    QDir(server.rootPath()).mkpath(QStringLiteral("a"));
    QDir(server.rootPath()).mkpath(QStringLiteral("b"));
    connect();
    client.changeFolder(QStringLiteral("a"));
    // The server gets into b before it refuses "missing", so it stands in b now.
    (void)ErrorOf([&] { client.changeFolder(QStringLiteral("../b/missing")); });
    // The store must land in a, the client's current folder, although the failed walk had moved
    // the server on into b.
    client.storeFile(local.write(QStringLiteral("x"), "x"), QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo::exists(server.serverPath(QStringLiteral("a/x"))));
    EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("b/x"))));
}

// --- server files ---

TEST_F(FtpClientTest, deletesAServerFileAndReportsAMissingOne)
{
    server.writeFile(QStringLiteral("in/old.#CG"), "old");
    connect();
    client.changeFolder(QStringLiteral("in"));
    client.deleteFile(QStringLiteral("old.#CG"));
    EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("in/old.#CG"))));

    // The file is already gone, so the second delete is refused with 550 and must still leave the
    // connection open.
    const FtpError error = ErrorOf([&] { client.deleteFile(QStringLiteral("old.#CG")); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    EXPECT_TRUE(error.message().contains(QStringLiteral("550"))) << error.what();
    // A refused command leaves the session usable.
    ASSERT_TRUE(client.isConnected());
    // The listing of "in" is empty: the first delete removed its only file.
    EXPECT_TRUE(client.listFolder().isEmpty());
}

// A rename runs in the client's current folder (also after a walk elsewhere on the same
// connection) and leaves the session usable when the server refuses it.
TEST_F(FtpClientTest, renamesAServerFileInTheCurrentFolderAndReportsARefusal)
{
    // Two files with similar names, one in "in" and one in the login folder, show which folder the
    // rename acts on.
    server.writeFile(QStringLiteral("in/.p.#CG.up"), "whole");
    server.writeFile(QStringLiteral("p.#CG.up"), "login folder");
    connect();
    client.changeFolder(QStringLiteral("in"));
    client.renameFile(QStringLiteral(".p.#CG.up"), QStringLiteral("p.#CG"));
    EXPECT_EQ(server.readFile(QStringLiteral("in/p.#CG")), QByteArray("whole"));
    EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("in/.p.#CG.up"))));
    // The copy in the login folder is untouched, so the rename did not run there.
    EXPECT_EQ(server.readFile(QStringLiteral("p.#CG.up")), QByteArray("login folder"));

    // The source was renamed away already; the error message must name the missing source.
    const FtpError missing =
        ErrorOf([&] { client.renameFile(QStringLiteral(".p.#CG.up"), QStringLiteral("q.#CG")); });
    EXPECT_EQ(missing.kind(), FtpErrorKind::Other);
    EXPECT_TRUE(missing.message().contains(QStringLiteral(".p.#CG.up"))) << missing.what();
    EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("in/q.#CG"))));
    ASSERT_TRUE(client.isConnected());
    // After the refused rename "in" holds only p.#CG, and the session still runs on its first
    // login.
    EXPECT_EQ(client.listFolder().size(), 1);
    EXPECT_EQ(server.loginCount(), 1);
}

// What a rename onto an existing name does depends on the server; both kinds the upload meets.
TEST(FtpClientRenameTargetTest, anExistingTargetIsReplacedOrTheRenameRefusedAsTheServerDecides)
{
    // Each round starts its own server whose renameReplaces option decides what a rename onto an
    // existing name does.
    for (const bool replaces : {true, false}) {
        // SCOPED_TRACE labels any failure with the kind of server of that round.
        SCOPED_TRACE(replaces ? "replacing server" : "refusing server");
        FtpServerOptions options;
        options.renameReplaces = replaces;
        FtpServerFixture server(options);
        server.writeFile(QStringLiteral("new"), "new");
        server.writeFile(QStringLiteral("old"), "old");
        FtpClient client;
        client.connectToServer(server.settings());
        if (replaces) {
            client.renameFile(QStringLiteral("new"), QStringLiteral("old"));
            EXPECT_EQ(server.readFile(QStringLiteral("old")), QByteArray("new"));
            EXPECT_FALSE(QFileInfo::exists(server.serverPath(QStringLiteral("new"))));
        } else {
            const FtpError error =
                ErrorOf([&] { client.renameFile(QStringLiteral("new"), QStringLiteral("old")); });
            // On a refusing server the error carries 550, both files keep their contents and the
            // client stays connected.
            EXPECT_EQ(error.kind(), FtpErrorKind::Other);
            EXPECT_TRUE(error.message().contains(QStringLiteral("550"))) << error.what();
            EXPECT_EQ(server.readFile(QStringLiteral("old")), QByteArray("old"));
            EXPECT_EQ(server.readFile(QStringLiteral("new")), QByteArray("new"));
            EXPECT_TRUE(client.isConnected());
        }
    }
}

TEST_F(FtpClientTest, listsTheCurrentFolderAsTheServerWritesIt)
{
    server.writeFile(QStringLiteral("M-140105-0001.#CG"), "1234");
    server.writeFile(QStringLiteral("with blank.txt"), "");
    QDir(server.rootPath()).mkdir(QStringLiteral("sub"));
    connect();
    const QStringList lines = client.listFolder();
    // Three entries are expected: two files and one folder; on failure the lines are printed
    // joined with "|".
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    // Finds the line ending in a blank plus the name; when none matches it records a failure and
    // returns an empty string, so the later startsWith checks fail as well.
    const auto lineOf = [&](const QString& name) {
        for (const QString& line : lines) {
            if (line.endsWith(u' ' + name))
                return line;
        }
        ADD_FAILURE() << "no line for " << name.toStdString();
        return QString();
    };
    // The client strips the line ends of the listing, so no CR or LF is left inside a line.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u'\r'));
        EXPECT_FALSE(line.contains(u'\n'));
    }
    const QString package = lineOf(QStringLiteral("M-140105-0001.#CG"));
    EXPECT_TRUE(package.startsWith(QStringLiteral("-rw"))) << package.toStdString();
    // The four-byte file "1234" shows its size as " 4 " inside the line.
    EXPECT_TRUE(package.contains(QStringLiteral(" 4 "))) << package.toStdString();
    // An empty file is still listed, as a plain file line starting with "-".
    EXPECT_TRUE(lineOf(QStringLiteral("with blank.txt")).startsWith(u'-'));
    EXPECT_TRUE(lineOf(QStringLiteral("sub")).startsWith(u'd'));
}

TEST_F(FtpClientTest, listsTheNamesOfTheCurrentFolder)
{
    server.writeFile(QStringLiteral("EOD/0001/M20140303.DBF"), "day");
    server.writeFile(QStringLiteral("EOD/0001/with blank.txt"), "");
    QDir(server.serverPath(QStringLiteral("EOD/0001"))).mkdir(QStringLiteral("sub"));
    connect();
    client.changeFolder(QStringLiteral("EOD/0001"));
    // Names come back without details and include the folder "sub"; they are sorted because the
    // test does not rely on the server's order.
    QStringList names = client.listNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("M20140303.DBF"), QStringLiteral("sub"),
                                  QStringLiteral("with blank.txt")}));
    // Exactly one NLST is sent for the listing of names.
    EXPECT_EQ(server.countInLog(QStringLiteral("<- NLST")), 1);
}

TEST_F(FtpClientTest, aFetchNeverOverwritesALocalFileNorLeavesAPartOne)
{
    server.writeFile(QStringLiteral("M-140105-0001.#CG"), "new");
    const QString target = local.write(QStringLiteral("M-140105-0001.#CG"), "kept");
    connect();

    // The local target already exists: the fetch must fail before RETR is sent and leave the old
    // content "kept" in place.
    const FtpError exists = ErrorOf([&] { client.fetchFile(QStringLiteral("M-140105-0001.#CG"), target); });
    EXPECT_EQ(exists.kind(), FtpErrorKind::Other);
    EXPECT_EQ(local.read(QStringLiteral("M-140105-0001.#CG")), QByteArray("kept"));
    EXPECT_EQ(server.countInLog(QStringLiteral("<- RETR")), 0);

    const QString missingTarget = local.filePath(QStringLiteral("missing.#CG"));
    // A server file that does not exist must leave no local file behind.
    const FtpError missing = ErrorOf([&] { client.fetchFile(QStringLiteral("missing.#CG"), missingTarget); });
    EXPECT_EQ(missing.kind(), FtpErrorKind::Other);
    EXPECT_FALSE(QFileInfo::exists(missingTarget));
    EXPECT_EQ(client.listFolder().size(), 1); // the session goes on

    // A target in a local folder that does not exist fails as Other and costs neither the
    // connection nor a new login.
    const FtpError noFolder = ErrorOf([&] {
        client.fetchFile(QStringLiteral("M-140105-0001.#CG"),
                         local.filePath(QStringLiteral("no/such/folder/x")));
    });
    EXPECT_EQ(noFolder.kind(), FtpErrorKind::Other);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(server.loginCount(), 1);
}

TEST_F(FtpClientTest, storingAMissingLocalFileIsAnErrorBeforeAnythingIsSent)
{
    connect();
    const FtpError error = ErrorOf([&] {
        // The local source is missing, so the call fails before a STOR reaches the server.
        client.storeFile(local.filePath(QStringLiteral("missing.#CG")), QStringLiteral("missing.#CG"));
    });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    EXPECT_EQ(server.countInLog(QStringLiteral("<- STOR")), 0);
    EXPECT_TRUE(client.isConnected());
}

// --- names from outside ---

struct UnsafeNameCase
{
    // Selects which client call the test makes with the name; renameFrom and renameTo put the name
    // as source or as target of a rename.
    const char* operation;
    // The name to be refused, as UTF-8.
    const char* name;
};

class FtpClientUnsafeNameTest : public FtpClientTest, public ::testing::WithParamInterface<UnsafeNameCase>
{
};

TEST_P(FtpClientUnsafeNameTest, isRefusedBeforeAnyCommandGoesOut)
{
    // The file "victim" must keep its content whatever the name tries, which shows that no command
    // touched it.
    server.writeFile(QStringLiteral("victim"), "still here");
    const QString source = local.write(QStringLiteral("source"), "x");
    connect();
    // The number of commands after login is the baseline; any command sent for the refused name
    // would raise the count.
    const int commandsAfterLogin = server.countInLog(QStringLiteral("<- "));
    const QString name = QString::fromUtf8(GetParam().name);
    const QString operation = QString::fromUtf8(GetParam().operation);

    const FtpError error = ErrorOf([&] {
        // Any operation not listed, here "fetchFile", falls through to the fetch at the end.
        if (operation == u"makeFolder")
            client.makeFolder(name);
        else if (operation == u"changeFolder")
            client.changeFolder(name);
        else if (operation == u"deleteFile")
            client.deleteFile(name);
        else if (operation == u"storeFile")
            client.storeFile(source, name);
        else if (operation == u"renameFrom")
            client.renameFile(name, QStringLiteral("renamed"));
        else if (operation == u"renameTo")
            client.renameFile(QStringLiteral("victim"), name);
        else
            client.fetchFile(name, local.filePath(QStringLiteral("target")));
    });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    // Not one command may go out for a refused name, and the connection must stay up.
    EXPECT_EQ(server.countInLog(QStringLiteral("<- ")), commandsAfterLogin);
    EXPECT_EQ(server.readFile(QStringLiteral("victim")), QByteArray("still here"));
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("target"))));
    EXPECT_TRUE(client.isConnected());
}

// The cases cover names with CR LF that would end the command and begin another one, a trailing
// LF, names reaching another folder through ".." or "/", the name "..", and empty names.
INSTANTIATE_TEST_SUITE_P(Names, FtpClientUnsafeNameTest,
                         ::testing::Values(UnsafeNameCase{"makeFolder", "x\r\nDELE victim"},
                                           UnsafeNameCase{"deleteFile", "x\r\nDELE victim"},
                                           UnsafeNameCase{"storeFile", "x\r\nDELE victim"},
                                           UnsafeNameCase{"fetchFile", "victim\n"},
                                           UnsafeNameCase{"changeFolder", "x\r\nDELE victim"},
                                           UnsafeNameCase{"deleteFile", "../victim"},
                                           UnsafeNameCase{"fetchFile", "sub/victim"},
                                           UnsafeNameCase{"makeFolder", ".."},
                                           UnsafeNameCase{"storeFile", ""},
                                           UnsafeNameCase{"renameFrom", "x\r\nDELE victim"},
                                           UnsafeNameCase{"renameTo", "x\r\nDELE victim"},
                                           UnsafeNameCase{"renameFrom", "../victim"},
                                           UnsafeNameCase{"renameTo", "sub/victim"},
                                           UnsafeNameCase{"changeFolder", ""}));

// --- the session ---

TEST_F(FtpClientTest, oneLoginServesEveryCommandUntilDisconnect)
{
    connect();
    client.makeFolder(QStringLiteral("in"));
    client.changeFolder(QStringLiteral("in"));
    client.storeFile(local.write(QStringLiteral("a"), "a"), QStringLiteral("a"));
    (void)client.listFolder();
    client.fetchFile(QStringLiteral("a"), local.filePath(QStringLiteral("a-back")));
    client.deleteFile(QStringLiteral("a"));
    (void)ErrorOf([&] { client.changeFolder(QStringLiteral("missing")); });
    client.changeFolder(QStringLiteral("/in"));
    (void)client.listFolder();
    // Every command, including the refused one, ran on one session with one login.
    EXPECT_EQ(server.sessionCount(), 1);
    EXPECT_EQ(server.loginCount(), 1);

    // Disconnecting sends QUIT once; after it, commands fail with Other without opening a new
    // session.
    client.disconnectFromServer();
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(server.countInLog(QStringLiteral("<- QUIT")), 1);
    const FtpError error = ErrorOf([&] { (void)client.listFolder(); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    EXPECT_EQ(server.sessionCount(), 1);

    // A new login starts again in the login folder.
    connect();
    // After the second login the current folder text is empty again, and the login count rises to
    // 2.
    EXPECT_EQ(client.currentFolder().text(), QString());
    EXPECT_EQ(server.loginCount(), 2);
}

TEST_F(FtpClientTest, aRefusedLoginIsAnOtherErrorWithoutThePassword)
{
    FtpSettings settings = server.settings();
    // A wrong password makes the server answer 530; the message must hold neither the wrong
    // password nor the right one.
    settings.password = QStringLiteral("wrong-Secret-123");
    const FtpError error = ErrorOf([&] { connect(settings); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    EXPECT_TRUE(error.message().contains(QStringLiteral("530"))) << error.what();
    EXPECT_FALSE(error.message().contains(settings.password)) << error.what();
    EXPECT_FALSE(error.message().contains(server.password())) << error.what();
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, nothingListeningIsASocketError)
{
    // The settings are copied while the server runs, so they still name its port after it stops.
    FtpSettings settings = server.settings();
    server.stop();
    const FtpError error = ErrorOf([&] { connect(settings); });
    // With nothing listening on that port, connecting fails with kind Socket.
    EXPECT_EQ(error.kind(), FtpErrorKind::Socket) << error.what();
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, aServerThatEndsBetweenCommandsIsAConnectionClosedByTheServer)
{
    connect();
    // One command after login shows the session working before the server goes away.
    client.changeFolder(QStringLiteral("/"));
    server.stop();
    const FtpError error = ErrorOf([&] { (void)client.listFolder(); });
    // The next command finds the control connection closed: kind ClosedByServer, and the client
    // counts itself disconnected.
    EXPECT_EQ(error.kind(), FtpErrorKind::ClosedByServer) << error.what();
    EXPECT_FALSE(client.isConnected());

    // No silent new login: later commands fail until the caller connects again.
    const FtpError later = ErrorOf([&] { client.makeFolder(QStringLiteral("x")); });
    // With no session left, a later command fails as Other instead of logging in again.
    EXPECT_EQ(later.kind(), FtpErrorKind::Other);
    client.disconnectFromServer(); // harmless without a session
}

TEST_F(FtpClientTest, aServerThatEndsDuringAFetchFailsTheFetchAndTheSession)
{
    // The handler stops the server at the first report with bytes and returns true, so the stopped
    // server is the only cause of the failure.
    server.writeFile(QStringLiteral("big.#CG"), BinaryPayload(32 * 1024 * 1024));
    connect();
    client.setProgressHandler([&](qint64 done, qint64) {
        if (done > 0)
            server.stop();
        return true;
    });
    const QString target = local.filePath(QStringLiteral("big.#CG"));
    const FtpError error = ErrorOf([&] { client.fetchFile(QStringLiteral("big.#CG"), target); });
    // The fetch fails as ClosedByServer, removes the partial local file and ends the session.
    EXPECT_EQ(error.kind(), FtpErrorKind::ClosedByServer) << error.what();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, aServerThatEndsDuringAStoreFailsTheStore)
{
    const QString source = local.write(QStringLiteral("big.#CG"), BinaryPayload(32 * 1024 * 1024));
    connect();
    client.setProgressHandler([&](qint64 done, qint64) {
        if (done > 0)
            server.stop();
        return true;
    });
    // The data connection breaks under the sending client: a socket error.
    const FtpError error = ErrorOf([&] { client.storeFile(source, QStringLiteral("big.#CG")); });
    // Unlike the fetch, a broken store is reported as Socket; the session ends all the same.
    EXPECT_EQ(error.kind(), FtpErrorKind::Socket) << error.what();
    EXPECT_FALSE(client.isConnected());
}

// --- servers that misbehave at the login ---

struct PeerCase
{
    const char* name;
    QStringList steps;
    FtpErrorKind kind;
};

class FtpClientPeerTest : public ::testing::TestWithParam<PeerCase>
{
};

TEST_P(FtpClientPeerTest, theLoginFailsWithTheKindOfTheHangUp)
{
    // Each case lists the steps of the scripted peer and the error kind the login must end with.
    ScriptedPeer peer(GetParam().steps);
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = peer.port();
    settings.userName = QStringLiteral("tarnwick");
    // The password must not appear in any error message, whatever the peer did.
    settings.password = QStringLiteral("never-shown-77");
    FtpClient client;
    const FtpError error = ErrorOf([&] { client.connectToServer(settings); });
    EXPECT_EQ(error.kind(), GetParam().kind) << error.what();
    EXPECT_FALSE(error.message().contains(settings.password));
    EXPECT_FALSE(client.isConnected());
}

// A 421 greeting or a close counts as ClosedByServer, a reset as Socket, and a refused user (530)
// as Other; each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Peers, FtpClientPeerTest,
    ::testing::Values(PeerCase{"closesAfterTheGreeting",
                               {QStringLiteral("220 ready"), QStringLiteral("read")},
                               FtpErrorKind::ClosedByServer},
                      PeerCase{"announcesItIsClosing",
                               {QStringLiteral("421 Too many connections")},
                               FtpErrorKind::ClosedByServer},
                      PeerCase{"closesWhenAskedForThePassword",
                               {QStringLiteral("220 ready"), QStringLiteral("read"),
                                QStringLiteral("331 password please"), QStringLiteral("read")},
                               FtpErrorKind::ClosedByServer},
                      PeerCase{"resetsTheConnection",
                               {QStringLiteral("220 ready"), QStringLiteral("read"), QStringLiteral("reset")},
                               FtpErrorKind::Socket},
                      PeerCase{
                          "refusesTheUser",
                          {QStringLiteral("220 ready"), QStringLiteral("read"), QStringLiteral("530 no")},
                          FtpErrorKind::Other}),
    [](const ::testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

// --- progress ---

TEST_F(FtpClientTest, progressReportsTheBytesOfTheRunningTransfer)
{
    // 2 MiB = 2097152 bytes, stored and then fetched with the same handler.
    const QByteArray payload = BinaryPayload(2 * 1024 * 1024);
    const QString source = local.write(QStringLiteral("p.#CG"), payload);
    connect();
    qint64 largest = 0;
    int calls = 0;
    client.setProgressHandler([&](qint64 done, qint64 total) {
        ++calls;
        // Reported bytes never exceed the file size, and the total is either 0 or exactly the file
        // size.
        EXPECT_LE(done, payload.size());
        EXPECT_TRUE(total == 0 || total == payload.size()) << total;
        largest = qMax(largest, done);
        return true;
    });
    client.storeFile(source, QStringLiteral("p.#CG"));
    // At least one report comes during the store, and the largest one equals the whole file.
    EXPECT_GT(calls, 0);
    EXPECT_EQ(largest, payload.size());

    // The counter is reset so the fetch must reach the full size on its own.
    largest = 0;
    client.fetchFile(QStringLiteral("p.#CG"), local.filePath(QStringLiteral("back")));
    EXPECT_EQ(largest, payload.size());
}

// On loopback a whole package fits into the sockets' buffers: curl hands it on at once and then
// waits, inside one call, for the server to take it in and confirm. The handler goes on being called
// during that wait, so a window is never held up by a slow server. (The test server reads twice its
// rate at once, then pauses for two seconds.)
TEST(FtpClientSlowServerTest, theHandlerRunsWhileASlowServerTakesInAnUpload)
{
    FtpServerOptions options;
    // 256 KiB per second; with the behaviour described above the server takes 512 KiB at once and
    // then pauses for two seconds.
    options.uploadRateLimit = 256 * 1024;
    FtpServerFixture server(options);
    TempFolder local;
    FtpClient client;
    // 768 KiB is three times the rate, so after the first 512 KiB the rest waits out the pause
    // while the client is inside one call.
    const qsizetype size = 768 * 1024;
    const QString source = local.write(QStringLiteral("p.#CG"), BinaryPayload(size));
    client.connectToServer(server.settings());
    // Calls made while the server held part of the file, but not all of it.
    int callsWhileArriving = 0;
    client.setProgressHandler([&](qint64, qint64) {
        // The size of the server's file shows how much has arrived at each report.
        const qint64 held = QFileInfo(server.serverPath(QStringLiteral("p.#CG"))).size();
        // A report counts only when the server holds part of the file but not all of it.
        callsWhileArriving += held > 0 && held < size ? 1 : 0;
        return true;
    });
    client.storeFile(source, QStringLiteral("p.#CG"));
    ASSERT_EQ(server.readFile(QStringLiteral("p.#CG")).size(), size);
    // At least ten reports must fall in that window, showing the handler runs during the wait.
    EXPECT_GE(callsWhileArriving, 10);
}

TEST_F(FtpClientTest, aCancelFromTheProgressHandlerEndsTheCommandAndTheSession)
{
    // 8 MiB = 8388608 bytes on the server for a fetch that the handler cancels.
    server.writeFile(QStringLiteral("big.#CG"), BinaryPayload(8 * 1024 * 1024));
    connect();
    // Cancels at the first report, whether or not bytes have arrived yet: on a busy machine the
    // first report with bytes may come only when the whole file is in.
    client.setProgressHandler([](qint64, qint64) { return false; });
    const QString target = local.filePath(QStringLiteral("big.#CG"));
    const FtpError error = ErrorOf([&] { client.fetchFile(QStringLiteral("big.#CG"), target); });
    // Returning false cancels: the fetch fails as Cancelled, leaves no local file and ends the
    // session.
    EXPECT_EQ(error.kind(), FtpErrorKind::Cancelled) << error.what();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, disconnectingFromTheProgressHandlerCancelsTheCommand)
{
    const QString source = local.write(QStringLiteral("big.#CG"), BinaryPayload(8 * 1024 * 1024));
    connect();
    // Disconnecting from inside the handler, once bytes have moved, ends the store as Cancelled
    // rather than as a broken connection.
    client.setProgressHandler([&](qint64 done, qint64) {
        if (done > 0)
            client.disconnectFromServer();
        return true;
    });
    const FtpError error = ErrorOf([&] { client.storeFile(source, QStringLiteral("big.#CG")); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Cancelled) << error.what();
    EXPECT_FALSE(client.isConnected());
}

TEST_F(FtpClientTest, aCommandFromTheProgressHandlerIsRefused)
{
    server.writeFile(QStringLiteral("f"), BinaryPayload(1024 * 1024));
    connect();
    bool refused = false;
    // Only the first report tries a command; the listing must be refused as Other while the fetch
    // is running.
    client.setProgressHandler([&](qint64, qint64) {
        if (!refused) {
            const FtpError error = ErrorOf([&] { (void)client.listFolder(); });
            refused = error.kind() == FtpErrorKind::Other;
        }
        return true;
    });
    // The fetch itself must not suffer from the refused command and arrives whole at 1 MiB.
    client.fetchFile(QStringLiteral("f"), local.filePath(QStringLiteral("f")));
    EXPECT_TRUE(refused);
    EXPECT_EQ(local.read(QStringLiteral("f")).size(), 1024 * 1024);
}

// --- settings that cannot be used ---

TEST_F(FtpClientTest, settingsThatWouldChangeTheCommandsAreRefusedBeforeConnecting)
{
    // Each refused setting must fail as Other without a connection and without "PASS" in its
    // message.
    const auto refused = [&](const FtpSettings& settings) {
        const FtpError error = ErrorOf([&] { connect(settings); });
        EXPECT_EQ(error.kind(), FtpErrorKind::Other);
        EXPECT_FALSE(error.message().contains(QStringLiteral("PASS"))) << error.what();
        EXPECT_FALSE(client.isConnected());
    };
    FtpSettings settings = server.settings();
    // A CR LF in the password or user name would end the login command and start another one on
    // the control connection.
    settings.password = server.password() + QStringLiteral("\r\nDELE victim");
    refused(settings);
    settings = server.settings();
    settings.userName += QStringLiteral("\r\nDELE victim");
    refused(settings);
    // The hosts cover an empty one, one with a path, one with a user part, one with a trailing
    // blank and one with "#".
    for (const QString& host : {QString(), QStringLiteral("127.0.0.1/x"), QStringLiteral("user@127.0.0.1"),
                                QStringLiteral("127.0.0.1 "), QStringLiteral("127.0.0.1#")}) {
        settings = server.settings();
        settings.host = host;
        refused(settings);
    }
    settings = server.settings();
    settings.port = 0;
    refused(settings);
    // None of the refused settings reached the server: not one session was opened.
    EXPECT_EQ(server.sessionCount(), 0);
}

// --- explicit TLS ---

FtpServerOptions TlsServer()
{
    // Options for a server that requires explicit TLS.
    FtpServerOptions options;
    options.tls = true;
    return options;
}

class FtpClientTlsTest : public ::testing::Test
{
protected:
    // Every test of this fixture uses a server that requires explicit TLS.
    FtpServerFixture server{TlsServer()};
    TempFolder local;
    FtpClient client;
};

TEST_F(FtpClientTlsTest, storesListsAndFetchesOverTls)
{
    client.connectToServer(server.settings());
    const QByteArray payload = BinaryPayload(100 * 1024);
    client.storeFile(local.write(QStringLiteral("p.#CG"), payload), QStringLiteral("p.#CG"));
    EXPECT_TRUE(server.readFile(QStringLiteral("p.#CG")) == payload);
    EXPECT_EQ(client.listFolder().size(), 1);
    client.fetchFile(QStringLiteral("p.#CG"), local.filePath(QStringLiteral("back")));
    EXPECT_TRUE(local.read(QStringLiteral("back")) == payload);
    // AUTH TLS is sent once per login, PROT P at least once, and all commands run on that single
    // login.
    EXPECT_EQ(server.countInLog(QStringLiteral("<- AUTH TLS")), 1);
    EXPECT_GT(server.countInLog(QStringLiteral("<- PROT P")), 0);
    EXPECT_EQ(server.loginCount(), 1);
}

TEST_F(FtpClientTlsTest, everyStoreOfASessionArrivesWhole)
{
    // Under TLS 1.3 the server may send session tickets on a data connection that the sending
    // client never reads; closing it then resets the connection and the server can lose the end
    // of the file while still answering 226.
    client.connectToServer(server.settings());
    for (int round = 0; round < 4; ++round) {
        // Sizes of 256 KiB plus the round number differ per round, and each round stores under its
        // own name p0.#CG to p3.#CG.
        const QByteArray payload = BinaryPayload(256 * 1024 + round);
        const QString name = QStringLiteral("p%1.#CG").arg(round);
        client.storeFile(local.write(name, payload), name);
        EXPECT_TRUE(server.readFile(name) == payload)
            << "store " << round << " arrived with " << server.readFile(name).size() << " bytes";
    }
}

TEST_F(FtpClientTlsTest, aCertificateThatIsNotTrustedIsRefused)
{
    FtpSettings settings = server.settings();
    settings.caFile.clear(); // the system's store does not know the test certificate
    const FtpError error = ErrorOf([&] { client.connectToServer(settings); });
    // A certificate that cannot be checked fails as Other before any login reaches the server.
    EXPECT_EQ(error.kind(), FtpErrorKind::Other) << error.what();
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(server.loginCount(), 0);
}

TEST_F(FtpClientTlsTest, withoutTlsTheServerThatRequiresItRefusesTheLogin)
{
    FtpSettings settings = server.settings();
    // Without TLS the server refuses the login, and the failure is Other.
    settings.useTls = false;
    const FtpError error = ErrorOf([&] { client.connectToServer(settings); });
    EXPECT_EQ(error.kind(), FtpErrorKind::Other) << error.what();
    EXPECT_EQ(server.loginCount(), 0);
}

TEST_F(FtpClientTlsTest, activeModeWorksOrIsRefusedWhereThisLibcurlCannotDoIt)
{
    FtpSettings settings = server.settings();
    settings.passive = false;
    const QByteArray payload = BinaryPayload(10 * 1024);
    const QString source = local.write(QStringLiteral("p.#CG"), payload);
    // version_num is the running libcurl's version as one number; inside the tested range active
    // TLS is refused before connecting.
    const unsigned version = curl_version_info(CURLVERSION_NOW)->version_num;
    if (version >= 0x075700 && version < 0x080000) {
        const FtpError error = ErrorOf([&] { client.connectToServer(settings); });
        EXPECT_EQ(error.kind(), FtpErrorKind::Other);
        // The refusal names passive mode and opens no session at all.
        EXPECT_TRUE(error.message().contains(QStringLiteral("passive mode"))) << error.what();
        EXPECT_EQ(server.sessionCount(), 0);
        return;
    }
    client.connectToServer(settings);
    client.storeFile(source, QStringLiteral("p.#CG"));
    EXPECT_TRUE(server.readFile(QStringLiteral("p.#CG")) == payload);
    // Outside that range the store must arrive whole over an active data connection, shown by EPRT
    // or PORT in the log.
    EXPECT_GT(server.countInLog(QStringLiteral("<- EPRT")) + server.countInLog(QStringLiteral("<- PORT")), 0);
}
