/*
 * Tests the transfer package: the file name built from store kind, date and codes; the ZIP archive
 * written from a process folder; its round trip through the package extractor; and the check that
 * rejects damaged or oversized packages. Two small readers walk the archive's local file headers
 * byte by byte, following the ZIP format. This lets the tests see flags, compression method, names
 * and extra fields that the extractor does not expose. Before each archive test, a
 * temporary-folder fixture fills a process folder with a large binary file, a hidden file, a
 * subfolder and a non-ASCII name.
 */
#include "sendin/PackageExtractor.h"
#include "sendout/TransferPackage.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

struct NameCase
{
    bool mainStore;
    QDate date;
    const char* station;
    const char* own;
    // Appears in the name only for a remote store, between the date and the own code.
    const char* preset;
    const char* expected;
};

class PackageNameTest : public ::testing::TestWithParam<NameCase>
{};

TEST_P(PackageNameTest, buildsTheName)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(TransferPackageName(c.mainStore, c.date, QString::fromUtf8(c.station), QString::fromUtf8(c.own),
                                  QString::fromUtf8(c.preset)),
              QString::fromUtf8(c.expected));
}

// A main store's name is M-, a two-digit year, month and day, then the station code, and it
// ignores the preset. A remote store's name is R-, the date, the preset if any, then the own code.
// For example, 2009-01-02 becomes 090102.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageNameTest,
    ::testing::Values(NameCase{true, QDate(2014, 3, 5), "S001", "HQ", "", "M-140305-S001.#CG"},
                      NameCase{true, QDate(2014, 12, 31), "S001", "HQ", "N1", "M-141231-S001.#CG"},
                      NameCase{false, QDate(2014, 12, 31), "HQ", "K01", "", "R-141231-K01.#CG"},
                      NameCase{false, QDate(2014, 12, 31), "HQ", "K01", "N1", "R-141231-N1-K01.#CG"},
                      NameCase{true, QDate(2009, 1, 2), "S1", "HQ", "", "M-090102-S1.#CG"}));

// One local file header of a ZIP archive, read straight from the bytes.
struct LocalHeader
{
    // General purpose bit flags of the local header.
    quint16 flags;
    // Compression method; 8 is deflate.
    quint16 method;
    QByteArray name;
    QByteArray extra;
};

// Returns headers in archive order, starting at offset 0.
QList<LocalHeader> localHeaders(const QByteArray& zip)
{
    QList<LocalHeader> headers;
    qsizetype offset = 0;
    // Stops once the local header signature no longer matches, which happens where the central
    // directory begins, or when fewer than the 30 fixed header bytes remain.
    while (offset + 30 <= zip.size() && zip.mid(offset, 4) == QByteArray("PK\x03\x04", 4)) {
        const auto* p = reinterpret_cast<const uchar*>(zip.constData() + offset);
        LocalHeader header;
        // Fixed little-endian fields of the 30-byte local header: flags at 6, method at 8,
        // compressed size at 18, and name and extra lengths at 26 and 28.
        header.flags = qFromLittleEndian<quint16>(p + 6);
        header.method = qFromLittleEndian<quint16>(p + 8);
        const quint32 compressed = qFromLittleEndian<quint32>(p + 18);
        const quint16 nameLength = qFromLittleEndian<quint16>(p + 26);
        const quint16 extraLength = qFromLittleEndian<quint16>(p + 28);
        header.name = zip.mid(offset + 30, nameLength);
        header.extra = zip.mid(offset + 30 + nameLength, extraLength);
        headers << header;
        // The next header follows the name, the extra field and the stored data.
        offset += 30 + nameLength + extraLength + compressed;
        // Bit 3 means a data descriptor follows the data. The 16 bytes cover one that has its
        // signature and 32-bit sizes.
        if (header.flags & 0x08)
            offset += 16; // data descriptor
    }
    return headers;
}

// Each extra-field block is a 2-byte id and a 2-byte data size, followed by that many bytes.
// Returns the ids in order and stops when fewer than 4 bytes remain.
QList<quint16> extraFieldIds(const QByteArray& extra)
{
    QList<quint16> ids;
    for (qsizetype offset = 0; offset + 4 <= extra.size();) {
        const auto* p = reinterpret_cast<const uchar*>(extra.constData() + offset);
        ids << qFromLittleEndian<quint16>(p);
        offset += 4 + qFromLittleEndian<quint16>(p + 2);
    }
    return ids;
}

class TransferPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 200000 bytes whose values follow their index, so the content is the same on every run
        // and does not deflate to almost nothing.
        QByteArray database(200000, '\0');
        for (int i = 0; i < database.size(); ++i)
            database[i] = char((i * 7) % 251);
        m_folder.write(QStringLiteral("Process/ZeroApp.FDB"), database);
        m_folder.write(QStringLiteral("Process/Setup.ini"), "[SETUP]\nX=1\n");
        // A hidden file, a file in a subfolder and an accented name must all reach the archive.
        m_folder.write(QStringLiteral("Process/.hidden"), "h");
        m_folder.write(QStringLiteral("Process/sub/Notes.txt"), "notes");
        m_folder.write(QString::fromUtf8("Process/Caf\u00e9.txt"), "latte");
        // The package folder exists but starts empty, so tests can list exactly what a write
        // leaves there.
        QDir().mkpath(m_folder.filePath(QStringLiteral("Files")));
    }

    TempFolder m_folder;
};

TEST_F(TransferPackageTest, writesEveryFileWithTheStoresArchiveSettings)
{
    const QString package = m_folder.filePath(QStringLiteral("Files/M-140305-S001.#CG"));
    WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")), package);

    const QList<LocalHeader> headers = localHeaders(m_folder.read(QStringLiteral("Files/M-140305-S001.#CG")));
    QList<QByteArray> names;
    for (const LocalHeader& header : headers) {
        names << header.name;
        EXPECT_EQ(header.method, 8) << header.name.constData();           // deflate
        EXPECT_EQ(header.flags & 0x0800, 0) << header.name.constData();    // no UTF-8 flag
        EXPECT_EQ(header.flags & 0x0001, 0) << header.name.constData();    // no encryption
        // Extra-field id 0x0001 is the Zip64 record. Every entry must fit the plain 32-bit layout.
        EXPECT_FALSE(extraFieldIds(header.extra).contains(0x0001)) << "Zip64 field in " << header.name.constData();
    }
    // Sorted, because the entry order is not part of the expectation.
    std::sort(names.begin(), names.end());
    // The accented name is stored as a single non-UTF-8 byte, which matches the cleared UTF-8
    // flag. The subfolder file keeps its relative path with a forward slash.
    EXPECT_EQ(names, (QList<QByteArray>{".hidden", "Caf\x82.txt", "Setup.ini", "ZeroApp.FDB", "sub/Notes.txt"}));

    // Another archiver reads it and finds every entry intact.
    QProcess unzip;
    // Runs the external unzip in test mode, which reads every entry and checks its CRC. This needs
    // unzip on the path and waits up to 30 seconds.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), package});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().constData();
}

TEST_F(TransferPackageTest, unpacksToTheSameFiles)
{
    const QString package = m_folder.filePath(QStringLiteral("Files/p.#CG"));
    WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")), package);
    // Extracts into a separate In folder, so each file can be compared byte for byte with its
    // source.
    const ExtractOutcome outcome = ExtractPackage(package, m_folder.filePath(QStringLiteral("In")));
    ASSERT_EQ(outcome.status, ExtractOutcome::Status::Extracted) << outcome.error.toStdString();
    for (const char* name : {"ZeroApp.FDB", "Setup.ini", ".hidden", "sub/Notes.txt", "Caf\u00e9.txt"}) {
        const QString relative = QString::fromUtf8(name);
        EXPECT_EQ(m_folder.read(QStringLiteral("In/") + relative), m_folder.read(QStringLiteral("Process/") + relative))
            << name;
    }
}

TEST_F(TransferPackageTest, aSecondPackageOfTheSameNameReplacesTheFirst)
{
    const QString package = m_folder.filePath(QStringLiteral("Files/M-140305-S001.#CG"));
    WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")), package);
    // Changes one file between the two writes, so the extracted content shows which package
    // remained.
    m_folder.write(QStringLiteral("Process/Setup.ini"), "[SETUP]\nX=2\n");
    WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")), package);

    // Only the one package is left in Files after writing the same name twice.
    EXPECT_EQ(QDir(m_folder.filePath(QStringLiteral("Files"))).entryList(QDir::Files), QStringList{QStringLiteral("M-140305-S001.#CG")});
    ASSERT_EQ(ExtractPackage(package, m_folder.filePath(QStringLiteral("In"))).status, ExtractOutcome::Status::Extracted);
    EXPECT_EQ(m_folder.read(QStringLiteral("In/Setup.ini")), QByteArray("[SETUP]\nX=2\n"));
}

TEST_F(TransferPackageTest, anUnwritableTargetIsAnError)
{
    // The target's folder does not exist, and the writer must throw PackageError rather than
    // return.
    EXPECT_THROW(WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")),
                                      m_folder.filePath(QStringLiteral("NoSuchFolder/p.#CG"))),
                 PackageError);
}

// Offset of the stored data of entry `name` in the archive, -1 when it is not there.
qsizetype dataOffsetOf(const QByteArray& zip, const QByteArray& name)
{
    qsizetype offset = 0;
    while (offset + 30 <= zip.size() && zip.mid(offset, 4) == QByteArray("PK\x03\x04", 4)) {
        const auto* p = reinterpret_cast<const uchar*>(zip.constData() + offset);
        const quint16 flags = qFromLittleEndian<quint16>(p + 6);
        const quint32 compressed = qFromLittleEndian<quint32>(p + 18);
        const quint16 nameLength = qFromLittleEndian<quint16>(p + 26);
        const quint16 extraLength = qFromLittleEndian<quint16>(p + 28);
        // Start of the entry's stored bytes, right after the 30-byte header, the name and the
        // extra field.
        const qsizetype data = offset + 30 + nameLength + extraLength;
        if (zip.mid(offset + 30, nameLength) == name)
            return data;
        // Same step to the next header as in localHeaders, including the 16-byte data descriptor.
        offset = data + compressed + ((flags & 0x08) ? 16 : 0);
    }
    return -1;
}

struct DamageCase
{
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage; // the package's bytes as they arrive
    // Largest accepted package size in bytes. NoLimit is the checker's normal limit.
    qint64 sizeLimit;
    const char* reason; // a part of the reason given; nullptr: the package passes
};

// Lets gtest print a case by its name, since gtest has no printer for the std::function member.
void PrintTo(const DamageCase& damageCase, std::ostream* stream)
{
    *stream << damageCase.name;
}

// Reuses the fixture's SetUp, so every case damages a package written from the same process
// folder.
class PackageCheckTest : public TransferPackageTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(PackageCheckTest, passesOnlyAWholePackage)
{
    const QString written = m_folder.filePath(QStringLiteral("Files/written.#CG"));
    WriteTransferPackage(m_folder.filePath(QStringLiteral("Process")), written);
    // The written package's bytes pass through the case's damage before being placed under a real
    // package name in In.
    const QByteArray arrived = GetParam().damage(m_folder.read(QStringLiteral("Files/written.#CG")));
    const QString package = m_folder.write(QStringLiteral("In/M-140305-S001.#CG"), arrived);

    // A null reason means the check must pass.
    if (!GetParam().reason) {
        EXPECT_NO_THROW(CheckTransferPackage(package, GetParam().sizeLimit));
        return;
    }
    try {
        CheckTransferPackage(package, GetParam().sizeLimit);
        // Reached only when the check returned without throwing.
        ADD_FAILURE() << "no PackageError";
    } catch (const PackageError& error) {
        // Case-insensitive substring match. An empty reason therefore accepts any PackageError,
        // for damage whose message is not fixed.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .contains(QString::fromUtf8(GetParam().reason), Qt::CaseInsensitive))
            << error.what();
    }
}

const auto Unchanged = [](const QByteArray& bytes) { return bytes; };
constexpr qint64 NoLimit = CheckedPackageSizeLimit;

// Cases range from a cut or foreign file to a single flipped bit inside one entry's data. The
// flipped bit leaves the ZIP structure intact, so the check must inspect the entry's content and
// name ZeroApp.FDB.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageCheckTest,
    ::testing::Values(
        DamageCase{"whole", Unchanged, NoLimit, nullptr},
        DamageCase{"cutInHalf", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }, NoLimit,
                   "zip"},
        DamageCase{"lastByteMissing", [](const QByteArray& bytes) { return bytes.chopped(1); }, NoLimit, ""},
        DamageCase{"onlyTheFirstEntries",
                   // Everything before the central directory: the entries are all there, the index is not.
                   [](const QByteArray& bytes) {
                       return bytes.left(bytes.lastIndexOf(QByteArray("PK\x01\x02", 4)));
                   },
                   NoLimit, ""},
        DamageCase{"changedByteInAnEntry",
                   [](const QByteArray& bytes) {
                       QByteArray changed = bytes;
                       // Flips one bit 200 bytes into the stored data of ZeroApp.FDB, leaving
                       // every header and the index untouched.
                       const qsizetype data = dataOffsetOf(bytes, "ZeroApp.FDB");
                       if (data < 0)
                           ADD_FAILURE() << "no entry ZeroApp.FDB";
                       else
                           changed[data + 200] = char(changed.at(data + 200) ^ 0x10);
                       return changed;
                   },
                   NoLimit, "ZeroApp.FDB"},
        DamageCase{"notAZip", [](const QByteArray&) { return QByteArray("package"); }, NoLimit, "zip"},
        DamageCase{"empty", [](const QByteArray&) { return QByteArray(); }, NoLimit, "zip"},
        // A valid archive without entries (only its end record): never one of ours.
        DamageCase{"noEntries",
                   [](const QByteArray&) -> QByteArray {
                       // The 22-byte end record alone: its signature followed by zeros, so it
                       // counts no entries and points at no central directory.
                       return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
                   },
                   NoLimit, "no files"},
        DamageCase{"largerThanTheLimit", Unchanged, 100000, "more than 100000 bytes"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
