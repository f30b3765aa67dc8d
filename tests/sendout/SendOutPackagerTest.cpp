/*
 * Checks SendOutPackager for store S001. PrepareSendOut refreshes the process folder from the
 * polling folder's zero templates. OpenZeroDatabases opens them into ZeroDatabases and logs a
 * Connecting record each. BuildTransferPackage closes them and writes a package into the Files
 * folder. ExtractPackage is used only to inspect what a package holds.
 */
#include "sendout/SendOutPackager.h"
#include "sendin/PackageExtractor.h"
#include "sendout/ZeroDatabases.h"

#include "support/RecordingLogService.h"
#include "support/TempFolder.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class SendOutPackagerTest : public ::testing::Test
{
protected:
    // Creates the process and files folders for S001 before each test, since the tests write stale
    // files into them directly.
    SendOutPackagerTest()
    {
        QDir().mkpath(m_packager.processFolder(q("S001")));
        QDir().mkpath(m_packager.filesFolder(q("S001")));
    }

    QString polling() const { return m_installation.pollingFolder(); }
    QString work(const char* name) const
    {
        // Path of a file in S001's process folder.
        return m_packager.processFolder(q("S001")) + QLatin1Char('/') + q(name);
    }

    // A failed ASSERT inside this void helper returns from the helper only, not from the calling
    // test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // An unreadable file yields empty bytes, so a comparison fails instead of the test
        // crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The templates of the polling folder in the .GDB form only.
    void onlyGdbTemplates()
    {
        // Renames each .FDB template to .GDB, leaving the polling folder with only the GDB form.
        // It asserts if any FDB template is missing.
        for (const char* base : {"ZeroApp", "ZeroSys", "ZeroStk", "ZeroHis"}) {
            const QString fdb = polling() + QLatin1Char('/') + q(base) + q(".FDB");
            ASSERT_TRUE(QFile::rename(fdb, polling() + QLatin1Char('/') + q(base) + q(".GDB")));
        }
    }

    // The messages (paths) of the open records.
    QStringList openedPaths() const
    {
        // Keeps only the file names of successful Connecting records, in log order.
        QStringList paths;
        for (const auto& entry : m_log.entries()) {
            if (entry.description.startsWith(q("Connecting")) && !entry.isError())
                paths << QFileInfo(entry.message).fileName();
        }
        return paths;
    }

    TestInstallation m_installation;
    RecordingLogService m_log;
    ZeroDatabases m_zero;
    // Declared after m_zero and m_installation, so both are built before the packager takes them.
    SendOutPackager m_packager{m_zero, m_installation.database(), m_log, m_installation.pollingFolder()};
    TempFolder m_unpacked;
};

// Stale Setup/Barcode/Scale ini files and the stale ZeroHis.GDB are gone, ZeroApp.FDB is
// overwritten with the template, and the missing FDBs are added. Other.ini is left alone.
// Preparation writes no log record.
TEST_F(SendOutPackagerTest, preparationReplacesTheZeroDatabasesAndSetupFilesOnly)
{
    for (const char* name :
         {"Setup.ini", "Barcode.ini", "Scale.ini", "ZeroApp.FDB", "ZeroHis.GDB", "Other.ini"})
        write(work(name), "stale");

    m_packager.PrepareSendOut(q("S001"));

    EXPECT_EQ(QDir(m_packager.processFolder(q("S001"))).entryList(QDir::Files, QDir::Name),
              (QStringList{q("Other.ini"), q("ZeroApp.FDB"), q("ZeroHis.FDB"), q("ZeroStk.FDB"),
                           q("ZeroSys.FDB")}));
    EXPECT_EQ(read(work("ZeroApp.FDB")), read(polling() + q("/ZeroApp.FDB")));
    EXPECT_EQ(read(work("Other.ini")), QByteArray("stale"));
    EXPECT_TRUE(m_log.entries().isEmpty());
}

// With both forms of ZeroApp present, the FDB is opened, in the order App, Sys, Stk, His. The
// first record's message is the full work path. After packing, the databases are closed, and the
// package holds all five files, including the GDB.
TEST_F(SendOutPackagerTest, bothFormsTravelAndTheFdbIsTheOneFilled)
{
    ASSERT_TRUE(QFile::copy(polling() + q("/ZeroApp.FDB"), polling() + q("/ZeroApp.GDB")));
    m_packager.PrepareSendOut(q("S001"));

    EXPECT_EQ(m_packager.OpenZeroDatabases(q("S001")), 4);
    EXPECT_EQ(openedPaths(),
              (QStringList{q("ZeroApp.FDB"), q("ZeroSys.FDB"), q("ZeroStk.FDB"), q("ZeroHis.FDB")}));
    EXPECT_EQ(m_log.entries().first().message, work("ZeroApp.FDB"));
    EXPECT_EQ(m_log.entries().first().store, q("S001"));
    EXPECT_EQ(m_log.entries().first().logKind, q("DataOut"));
    EXPECT_TRUE(m_zero.dbToApp().isOpen());

    ASSERT_TRUE(m_packager.BuildTransferPackage(q("S001"), q("M-140305-S001.#CG")));
    EXPECT_FALSE(m_zero.dbToApp().isOpen());
    EXPECT_FALSE(m_zero.dbToSys().isOpen());
    const ExtractOutcome outcome =
        ExtractPackage(m_packager.filesFolder(q("S001")) + q("/M-140305-S001.#CG"), m_unpacked.path());
    ASSERT_EQ(outcome.status, ExtractOutcome::Status::Extracted);
    QStringList written = outcome.written;
    written.sort();
    EXPECT_EQ(written, (QStringList{q("ZeroApp.FDB"), q("ZeroApp.GDB"), q("ZeroHis.FDB"), q("ZeroStk.FDB"),
                                    q("ZeroSys.FDB")}));
}

// With only GDB templates, the same four databases open from the GDB files, and only those four
// files are packed.
TEST_F(SendOutPackagerTest, withOnlyGdbTemplatesTheGdbFilesAreOpenedAndPacked)
{
    onlyGdbTemplates();
    m_packager.PrepareSendOut(q("S001"));

    EXPECT_EQ(m_packager.OpenZeroDatabases(q("S001")), 4);
    EXPECT_EQ(openedPaths(),
              (QStringList{q("ZeroApp.GDB"), q("ZeroSys.GDB"), q("ZeroStk.GDB"), q("ZeroHis.GDB")}));
    ASSERT_TRUE(m_packager.BuildTransferPackage(q("S001"), q("M-140305-S001.#CG")));
    const ExtractOutcome outcome =
        ExtractPackage(m_packager.filesFolder(q("S001")) + q("/M-140305-S001.#CG"), m_unpacked.path());
    QStringList written = outcome.written;
    written.sort();
    EXPECT_EQ(written, (QStringList{q("ZeroApp.GDB"), q("ZeroHis.GDB"), q("ZeroStk.GDB"), q("ZeroSys.GDB")}));
}

// A send-out cut off while packing left its package half-written in Resume, beside the writer's
// work file: the next package replaces the one in Files whole, and nothing half-made ever lies there.
TEST_F(SendOutPackagerTest, aPackageEntersFilesWholeAndTheLeftoversOfACutRunGo)
{
    // The package and the writer's work file left in Resume are removed. The new package replaces
    // the older one in Files. QDir::Hidden makes hidden leftovers count too.
    const QString name = q("M-140305-S001.#CG");
    const QString resume = m_packager.resumeFolder(q("S001"));
    QDir().mkpath(resume);
    write(resume + QLatin1Char('/') + name, "PK half");
    write(resume + QLatin1Char('/') + name + q(".kof58y"), "PK half");
    write(m_packager.filesFolder(q("S001")) + QLatin1Char('/') + name, "an older package");
    m_packager.PrepareSendOut(q("S001"));

    ASSERT_TRUE(m_packager.BuildTransferPackage(q("S001"), name));

    EXPECT_EQ(QDir(m_packager.filesFolder(q("S001"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{name});
    EXPECT_EQ(QDir(resume).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(
        ExtractPackage(m_packager.filesFolder(q("S001")) + QLatin1Char('/') + name, m_unpacked.path()).status,
        ExtractOutcome::Status::Extracted);
    EXPECT_TRUE(m_log.entries().isEmpty());
}

TEST_F(SendOutPackagerTest, aCopyFromValueThatNamesNoStoreTouchesNothing)
{
    m_packager.PrepareSendOut(q("S001"));
    QDir().mkpath(polling() + q("/Out/x"));
    write(polling() + q("/Out/x/ZeroApp.FDB"), "elsewhere");

    m_packager.CopyApplicationFrom(q("S001"), q("../x/.."));

    ASSERT_EQ(m_log.entries().size(), 1);
    EXPECT_TRUE(m_log.entries().first().isError());
    EXPECT_EQ(read(work("ZeroApp.FDB")), read(polling() + q("/ZeroApp.FDB")));
}

} // namespace
