/*
 * Tests the folder helpers for a store's outgoing files: listing file names, moving one file with
 * replacement, and moving a list of names while counting the ones moved. Each test works in
 * Out/S01/Files and Out/S01/Sent inside its own temporary folder, both made in SetUp.
 */
#include "transfer_ui/StoreFiles.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class StoreFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_files));
        ASSERT_TRUE(QDir().mkpath(m_sent));
    }

    static void write(const QString& folder, const QString& name, const QByteArray& text)
    {
        QFile file(folder + QLatin1Char('/') + name);
        // ASSERT_TRUE in a void helper returns from the helper only, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static QByteArray read(const QString& folder, const QString& name)
    {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before m_files and m_sent, which are initialized from it; members are initialized
    // in declaration order.
    TempFolder m_folder;
    QString m_files = m_folder.filePath(QStringLiteral("Out/S01/Files"));
    QString m_sent = m_folder.filePath(QStringLiteral("Out/S01/Sent"));
};

TEST_F(StoreFilesTest, ListsEveryFileByNameWithoutRegardToCase)
{
    write(m_files, QStringLiteral("b.#CG"), "b");
    write(m_files, QStringLiteral("A.zip"), "a");
    write(m_files, QStringLiteral("c"), "c");
    write(m_files, QStringLiteral(".hidden"), "h");
    ASSERT_TRUE(QDir(m_files).mkdir(QStringLiteral("a-folder")));
    // Links to a file, to nothing, and to a folder: the first two are files to a clerk.
    ASSERT_TRUE(QFile::link(m_files + QStringLiteral("/c"), m_files + QStringLiteral("/d-link")));
    ASSERT_TRUE(QFile::link(m_files + QStringLiteral("/gone"), m_files + QStringLiteral("/e-broken")));
    ASSERT_TRUE(QFile::link(m_files + QStringLiteral("/a-folder"), m_files + QStringLiteral("/f-folder-link")));

    // Case-insensitive order puts .hidden before A.zip and A.zip before b.#CG. The folder and the
    // link to it are left out; the broken link is kept.
    EXPECT_EQ(FolderFileNames(m_files), (QStringList{".hidden", "A.zip", "b.#CG", "c", "d-link", "e-broken"}));
    // A missing folder and an empty path both give an empty list.
    EXPECT_EQ(FolderFileNames(m_folder.filePath(QStringLiteral("missing"))), QStringList());
    EXPECT_EQ(FolderFileNames(QString()), QStringList());
}

TEST_F(StoreFilesTest, ALinkMovesAsTheLinkAndItsTargetStays)
{
    write(m_files, QStringLiteral("target.#CG"), "data");
    ASSERT_TRUE(QDir().mkpath(m_sent));
    ASSERT_TRUE(QFile::link(m_files + QStringLiteral("/target.#CG"), m_files + QStringLiteral("/link.#CG")));
    write(m_files, QStringLiteral(".hidden.#CG"), "h");

    EXPECT_TRUE(MoveFileReplacing(m_files, QStringLiteral("link.#CG"), m_sent));
    EXPECT_TRUE(MoveFileReplacing(m_files, QStringLiteral(".hidden.#CG"), m_sent));
    EXPECT_EQ(FolderFileNames(m_files), QStringList{"target.#CG"});
    EXPECT_EQ(FolderFileNames(m_sent), (QStringList{".hidden.#CG", "link.#CG"}));
    // The moved entry is still a link, and reading through it still reaches target.#CG in Files.
    EXPECT_TRUE(QFileInfo(m_sent + QStringLiteral("/link.#CG")).isSymLink());
    EXPECT_EQ(read(m_sent, QStringLiteral("link.#CG")), QByteArray("data"));
}

TEST_F(StoreFilesTest, MoveReplacesAFileOfTheSameName)
{
    write(m_files, QStringLiteral("M-140305-S01.#CG"), "new");
    write(m_sent, QStringLiteral("M-140305-S01.#CG"), "old");

    EXPECT_TRUE(MoveFileReplacing(m_files, QStringLiteral("M-140305-S01.#CG"), m_sent));
    EXPECT_EQ(FolderFileNames(m_files), QStringList());
    EXPECT_EQ(read(m_sent, QStringLiteral("M-140305-S01.#CG")), QByteArray("new"));
}

TEST_F(StoreFilesTest, FailedMoveLeavesBothFoldersAsTheyWere)
{
    write(m_files, QStringLiteral("p.#CG"), "new");
    write(m_sent, QStringLiteral("q.#CG"), "old");
    // A folder named p.#CG in Sent makes the second move below fail.
    ASSERT_TRUE(QDir(m_sent).mkdir(QStringLiteral("p.#CG")));

    // The target folder is missing, the target name is a folder, the file is missing.
    EXPECT_FALSE(
        MoveFileReplacing(m_files, QStringLiteral("p.#CG"), m_folder.filePath(QStringLiteral("none"))));
    EXPECT_FALSE(MoveFileReplacing(m_files, QStringLiteral("p.#CG"), m_sent));
    // q.#CG exists only in Sent, so in Files it is the missing file.
    EXPECT_FALSE(MoveFileReplacing(m_files, QStringLiteral("q.#CG"), m_sent));
    EXPECT_EQ(read(m_files, QStringLiteral("p.#CG")), QByteArray("new"));
    EXPECT_EQ(read(m_sent, QStringLiteral("q.#CG")), QByteArray("old"));
}

TEST_F(StoreFilesTest, OnlyAPlainNameIsMoved)
{
    write(m_folder.path(), QStringLiteral("outside"), "x");
    // From Out/S01/Files, ../../../outside reaches the test folder's own outside file; that name,
    // .. and an empty name must all be refused.
    for (const QString& name : {QStringLiteral("../../../outside"), QStringLiteral(".."), QString()})
        EXPECT_FALSE(MoveFileReplacing(m_files, name, m_sent)) << name.toStdString();
    EXPECT_EQ(read(m_folder.path(), QStringLiteral("outside")), QByteArray("x"));
    EXPECT_EQ(FolderFileNames(m_sent), QStringList());
}

TEST_F(StoreFilesTest, MoveIntoItsOwnFolderKeepsTheFile)
{
    write(m_files, QStringLiteral("p.#CG"), "new");
    // Files/. names the same folder, so the move is refused and the file stays.
    EXPECT_FALSE(MoveFileReplacing(m_files, QStringLiteral("p.#CG"), m_files + QStringLiteral("/.")));
    EXPECT_EQ(read(m_files, QStringLiteral("p.#CG")), QByteArray("new"));
}

TEST_F(StoreFilesTest, MovesEveryNameInOrderAndCountsTheMoved)
{
    write(m_files, QStringLiteral("a"), "1");
    write(m_files, QStringLiteral("b"), "2");
    write(m_sent, QStringLiteral("b"), "old");
    // gone is missing, so two of the three names move, and b in Sent is replaced by the one from
    // Files.
    EXPECT_EQ(MoveFilesReplacing(m_files, {QStringLiteral("a"), QStringLiteral("gone"), QStringLiteral("b")},
                                 m_sent),
              2);
    EXPECT_EQ(FolderFileNames(m_files), QStringList());
    EXPECT_EQ(FolderFileNames(m_sent), (QStringList{"a", "b"}));
    EXPECT_EQ(read(m_sent, QStringLiteral("b")), QByteArray("2"));
}

} // namespace
