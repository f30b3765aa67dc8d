/*
 * Tests the package extractor. SafeEntryPath normalizes each ZIP entry name or refuses it.
 * ExtractPackage writes entries in archive order and reports a status, an error text and the names
 * written so far. The tests build archives with libzip, or use ready files from the test data
 * folder. They check the outcome and also which files do or do not exist on disk afterwards.
 */
#include "sendin/PackageExtractor.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

// An entry name and its expected normalized path.
struct EntryNameCase
{
    const char* name;
    // An empty expected value means the name is refused.
    const char* expected; // empty: refused
};

class SafeEntryPathTest : public ::testing::TestWithParam<EntryNameCase>
{};

// The result is a relative path with "/" separators, or an empty string when refused.
TEST_P(SafeEntryPathTest, keepsEntriesInsideTheTarget)
{
    EXPECT_EQ(SafeEntryPath(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().expected));
}

// Backslashes become "/" and "." or empty segments are dropped. Refused: ".." that climbs out,
// rooted and UNC paths, drive letters (even after "./"), control characters, and names that leave
// nothing ("", "./").
INSTANTIATE_TEST_SUITE_P(Cases, SafeEntryPathTest,
                         ::testing::Values(EntryNameCase{"ZeroApp.FDB", "ZeroApp.FDB"},
                                           EntryNameCase{"sub/Notes.txt", "sub/Notes.txt"},
                                           EntryNameCase{"sub\\Notes.txt", "sub/Notes.txt"},
                                           EntryNameCase{"./a//b", "a/b"},
                                           EntryNameCase{"../evil.txt", ""},
                                           EntryNameCase{"a/../../evil.txt", ""},
                                           EntryNameCase{"a\\..\\..\\evil.txt", ""},
                                           EntryNameCase{"/etc/passwd", ""},
                                           EntryNameCase{"\\\\server\\share\\x", ""},
                                           EntryNameCase{"C:\\x.txt", ""},
                                           EntryNameCase{"c:x.txt", ""},
                                           EntryNameCase{"./C:/x.txt", ""},
                                           EntryNameCase{".\\c:x.txt", ""},
                                           EntryNameCase{"bad\nname", ""},
                                           EntryNameCase{"", ""}, EntryNameCase{"./", ""}));

// Writes a ZIP with the given entries (name, contents), stored as given.
QString makeZip(const TempFolder& folder, const QString& name, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    // The archive file is placed inside the test's temporary folder.
    const QString path = folder.filePath(name);
    int error = 0;
    // ZIP_TRUNCATE discards any existing file with that name.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [entryName, contents] : entries) {
        // The buffer is malloc'd because zip_source_buffer with freep set to 1 hands it to libzip,
        // which frees it when the archive is closed.
        auto* copy = static_cast<char*>(malloc(size_t(contents.size()) + 1));
        memcpy(copy, contents.constData(), size_t(contents.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(contents.size()), 1);
        // ZIP_FL_ENC_CP437 stores the name bytes unchanged, so names with backslashes or ".."
        // reach the extractor exactly as written.
        EXPECT_GE(zip_file_add(archive, entryName, source, ZIP_FL_ENC_CP437), 0) << entryName;
    }
    // libzip writes the entries only at close, so a failure to write shows up here.
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

// Entries are extracted in order: ZeroApp.FDB is written, the second entry stops the run, and
// ZeroSys.FDB after it is never reached.
TEST(PackageExtractorTest, stopsAtAnUnsafeEntryAndWritesNothingOutside)
{
    TempFolder folder;
    const QString package = makeZip(folder, QStringLiteral("evil.#CG"),
                                     {{"ZeroApp.FDB", "app"}, {"..\\escaped.txt", "x"}, {"ZeroSys.FDB", "sys"}});
    const ExtractOutcome outcome = ExtractPackage(package, folder.filePath(QStringLiteral("In/Process")));
    EXPECT_EQ(outcome.status, ExtractOutcome::Status::Failed);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("..\\escaped.txt"))) << outcome.error.toStdString();
    // Files written before the refused entry are not removed and stay listed in written.
    EXPECT_EQ(outcome.written, QStringList{QStringLiteral("ZeroApp.FDB")}); // files before it stay
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("In/escaped.txt"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("In/Process/ZeroSys.FDB"))));
}

// The target already holds a link "sub" pointing to Elsewhere, so writing sub/x.txt through it
// would land outside the target.
TEST(PackageExtractorTest, doesNotFollowALinkOutOfTheTarget)
{
    TempFolder folder;
    QDir().mkpath(folder.filePath(QStringLiteral("In/Process")));
    QDir().mkpath(folder.filePath(QStringLiteral("Elsewhere")));
    QFile::link(folder.filePath(QStringLiteral("Elsewhere")), folder.filePath(QStringLiteral("In/Process/sub")));
    const QString package = makeZip(folder, QStringLiteral("link.#CG"), {{"sub/x.txt", "x"}});
    const ExtractOutcome outcome = ExtractPackage(package, folder.filePath(QStringLiteral("In/Process")));
    EXPECT_EQ(outcome.status, ExtractOutcome::Status::Failed);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Elsewhere/x.txt"))));
}

// A plain text file gets its own NotAnArchive status instead of Failed, and nothing is written.
TEST(PackageExtractorTest, aFileThatIsNoArchiveIsToldApart)
{
    TempFolder folder;
    const QString package = folder.write(QStringLiteral("M-140305-S001.#CG"), "this is not a zip archive");
    const ExtractOutcome outcome = ExtractPackage(package, folder.filePath(QStringLiteral("Process")));
    EXPECT_EQ(outcome.status, ExtractOutcome::Status::NotAnArchive);
    EXPECT_TRUE(outcome.written.isEmpty());
}

// Flips one byte in the middle of the archive and rewrites the file at the same length, so the
// damaged data is only found while reading the entry.
TEST(PackageExtractorTest, aDamagedEntryFailsAndLeavesNoPartialFile)
{
    TempFolder folder;
    QByteArray contents(100000, 'a');
    for (int i = 0; i < contents.size(); ++i)
        contents[i] = char('a' + (i * 31) % 26);
    const QString package = makeZip(folder, QStringLiteral("p.#CG"), {{"ZeroApp.FDB", contents}});
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A); // inside the compressed data
    file.seek(0);
    file.write(bytes);
    file.close();

    const ExtractOutcome outcome = ExtractPackage(package, folder.filePath(QStringLiteral("Process")));
    EXPECT_EQ(outcome.status, ExtractOutcome::Status::Failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    // No partly written ZeroApp.FDB is left behind after the failure.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Process/ZeroApp.FDB"))));
}

// Two 5000-byte entries total 10000 bytes against a limit of 8000.
TEST(PackageExtractorTest, refusesAPackageThatUnpacksBeyondTheLimit)
{
    TempFolder folder;
    const QString package = makeZip(folder, QStringLiteral("big.#CG"), {{"a.bin", QByteArray(5000, 'a')}, {"b.bin", QByteArray(5000, 'b')}});
    const ExtractOutcome outcome = ExtractPackage(package, folder.filePath(QStringLiteral("Process")), 8000);
    EXPECT_EQ(outcome.status, ExtractOutcome::Status::Failed);
    // Nothing is written even though a.bin alone would fit under the limit.
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Process"))).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

// A prepared file from the test data folder and the status it must produce.
struct HostileFileCase
{
    const char* name;
    ExtractOutcome::Status status;
};

class HostileFileTest : public ::testing::TestWithParam<HostileFileCase>
{
};

// Every file must fail with an error text, must not leave ZeroApp.FDB among the written names, and
// must not create escaped.txt in the folder root.
TEST_P(HostileFileTest, isRefusedWithItsReason)
{
    TempFolder folder;
    const ExtractOutcome outcome =
        ExtractPackage(QStringLiteral(TARNWICK_TEST_DATA_DIR "/sendin/") + QString::fromUtf8(GetParam().name),
                       folder.filePath(QStringLiteral("In/Process")));
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.error.toStdString();
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(outcome.written.contains(QStringLiteral("ZeroApp.FDB")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("escaped.txt"))));
}

// The truncated file is reported as NotAnArchive, while the other two fail during extraction.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(HostileFileCase{"zip-slip.#CG", ExtractOutcome::Status::Failed},
                      HostileFileCase{"inflates-past-size.#CG", ExtractOutcome::Status::Failed},
                      HostileFileCase{"truncated.#CG", ExtractOutcome::Status::NotAnArchive}));

} // namespace
