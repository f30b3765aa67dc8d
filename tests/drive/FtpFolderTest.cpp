/*
 * Tests FtpFolder, a value that follows a chain of cd-style path changes and renders the result as
 * display text and as an escaped URL path. Walk builds a folder by applying changedTo once per
 * path, and the parameterized cases compare text() and urlPath() after each walk. The cases cover
 * relative joins, an absolute path that starts over, dropping empty and "." parts, "..", and
 * percent-escaping, with the root written as "%2F". Other tests check that changedTo and checkName
 * throw FtpError of kind Other for empty paths, separators, dot names and control characters.
 */
#include "drive/FtpError.h"
#include "drive/FtpFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// changedTo hands back the new folder, so each step is assigned back before the next path is
// applied. An empty list leaves the default folder, whose text is "" and whose urlPath is "/".
FtpFolder Walk(const QStringList& paths)
{
    FtpFolder folder;
    for (const QString& path : paths)
        folder = folder.changedTo(path);
    return folder;
}

} // namespace

// paths are applied in order, and text and urlPath hold the expected results after the last one.
struct WalkCase
{
    QStringList paths;
    const char* text;
    const char* urlPath;
};

class FtpFolderWalkTest : public ::testing::TestWithParam<WalkCase>
{};

TEST_P(FtpFolderWalkTest, followsEveryChange)
{
    const WalkCase& c = GetParam();
    const FtpFolder folder = Walk(c.paths);
    EXPECT_EQ(folder.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(folder.urlPath(), QByteArray(c.urlPath));
}

// Worked case: {"/", "Polling"} gives "/Polling" but "/%2F/Polling/", because the root is an
// escaped slash after the leading separator and a folder's URL path ends in "/". In {"a", "../.."}
// the first ".." removes "a" and the second is kept as "..". "M 1#2%3?4;type=a" escapes space,
// '#', '%', '?', ';' and '=', and "Köln" is escaped as its UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpFolderWalkTest,
    ::testing::Values(
        WalkCase{{}, "", "/"},
        WalkCase{{"Polling", "Out", "0001", "Files"}, "Polling/Out/0001/Files", "/Polling/Out/0001/Files/"},
        WalkCase{{"/"}, "/", "/%2F/"},
        WalkCase{{"/", "Polling"}, "/Polling", "/%2F/Polling/"},
        WalkCase{{"/data/ftp/"}, "/data/ftp", "/%2F/data/ftp/"},
        WalkCase{{"Polling", "/data"}, "/data", "/%2F/data/"},   // an absolute path starts over
        WalkCase{{"a//b/./c"}, "a/b/c", "/a/b/c/"},
        WalkCase{{"a/b", ".."}, "a", "/a/"},
        WalkCase{{"a", "../.."}, "..", "/../"},                   // above the login folder: left to the server
        WalkCase{{"..", ".."}, "../..", "/../../"},
        WalkCase{{"/", ".."}, "/", "/%2F/"},                      // nothing is above the root
        WalkCase{{"back\\slash"}, "back\\slash", "/back%5Cslash/"},
        WalkCase{{"M 1#2%3?4;type=a"}, "M 1#2%3?4;type=a", "/M%201%232%253%3F4%3Btype%3Da/"},
        WalkCase{{QStringLiteral("K\u00f6ln")}, "K\u00f6ln", "/K%C3%B6ln/"}));

// urlPath(name) appends the escaped entry name to the folder's path without a trailing slash, so
// '#' becomes "%23" and a blank becomes "%20".
TEST(FtpFolderTest, urlPathNamesAnEntryOfTheFolder)
{
    EXPECT_EQ(FtpFolder().urlPath(QStringLiteral("M-140105-0001.#CG")), QByteArray("/M-140105-0001.%23CG"));
    EXPECT_EQ(Walk({QStringLiteral("/"), QStringLiteral("in")}).urlPath(QStringLiteral("a b")),
              QByteArray("/%2F/in/a%20b"));
}

// The CR LF case is a path carrying a second command line, and U+0085 is a Unicode line break, so
// it is refused like tab and LF.
TEST(FtpFolderTest, aPathWithoutAFolderOrWithAControlCharacterIsRefused)
{
    const FtpFolder start = Walk({QStringLiteral("Polling")});
    for (const QString& path : {QString(), QStringLiteral("//x\r\nDELE y"), QStringLiteral("a\tb"),
                                QStringLiteral("a\nb"), QStringLiteral("x\u0085")}) {
        EXPECT_THROW((void)start.changedTo(path), FtpError) << path.toStdString();
    }
    // A second call with the empty path checks the kind of the error as well as the fact that one
    // is thrown.
    try {
        (void)start.changedTo(QString());
        FAIL() << "no error";
    } catch (const FtpError& error) {
        EXPECT_EQ(error.kind(), FtpErrorKind::Other);
    }
    // An empty part is skipped, but a path that is nothing but separators still names the root.
    EXPECT_EQ(start.changedTo(QStringLiteral("//")).text(), QStringLiteral("/"));
}

class FtpNameTest : public ::testing::TestWithParam<const char*>
{};

// checkName takes one entry name; each case must throw, and the error message must not carry a raw
// CR or LF.
TEST_P(FtpNameTest, isRefusedAsTheNameOfOneEntry)
{
    const QString name = QString::fromUtf8(GetParam());
    try {
        FtpFolder::checkName(name);
        FAIL() << "accepted";
    } catch (const FtpError& error) {
        EXPECT_EQ(error.kind(), FtpErrorKind::Other);
        // The message shows no raw control character that could split a log line.
        EXPECT_FALSE(error.message().contains(u'\r'));
        EXPECT_FALSE(error.message().contains(u'\n'));
    }
}

// The cases are empty, the dot names, both separators, CR, LF, tab, 0x01 and DEL (0x7f).
INSTANTIATE_TEST_SUITE_P(Names, FtpNameTest,
                         ::testing::Values("", ".", "..", "a/b", "/a", "a\\b", "a\r\nDELE b", "a\nb", "a\rb",
                                           "tab\there", "nul\x01", "del\x7f"));

// Only the exact dot names are refused: "..." and ".hidden" pass, and so do '%', '*' and non-ASCII
// letters.
TEST(FtpFolderTest, ordinaryNamesAreAccepted)
{
    for (const char* name : {"M-140105-0001.#CG", "a b", "...", ".hidden", "100%", "K\u00f6ln", "*"})
        EXPECT_NO_THROW(FtpFolder::checkName(QString::fromUtf8(name))) << name;
}
