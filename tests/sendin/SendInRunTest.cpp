#include "ImportRuleFixture.h"

#include "base/CancelToken.h"
#include "base/RunLock.h"
#include "data/FolderError.h"
#include "data/dmDatabase.h"
#include "run/StoreRows.h"
#include "sendin/SendInRun.h"
#include "sendout/PackageSigner.h"

#include "support/TestDatabase.h"
#include "support/TestRunContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <functional>
#include <stdexcept>
#include <utility>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QString Sys = QStringLiteral("QDBSTORE");
const QString Stock = QStringLiteral("QDBStock");

class ListRows final : public StoreRows
{
public:
    explicit ListRows(QList<std::pair<QString, bool>> rows) : m_rows(std::move(rows)) {}
    int storeCount() const override { return int(m_rows.size()); }
    QString storeCode(int row) const override { return m_rows.at(row).first; }
    bool isTicked(int row) const override { return m_rows.at(row).second; }
    void selectStore(int row) override { selected << row; }

    QList<int> selected;

private:
    QList<std::pair<QString, bool>> m_rows;
};

class ThrowingProgress final : public RunProgress
{
public:
    void packageStarted(const QString&, const QString& package, int number, int) override
    {
        packages << package;
        if (number == 2)
            throw std::runtime_error("stopped");
    }
    QStringList packages;
};

// A remote store K01 receiving from its main store HQ, unless a test says otherwise.
class SendInRunTest : public ::testing::Test
{
protected:
    virtual InstallationIdentity identity() const
    {
        InstallationIdentity remote;
        remote.mainStore = false;
        remote.ownStore = QStringLiteral("K01");
        return remote;
    }

    void SetUp() override
    {
        m_installation = std::make_unique<TestInstallation>(identity());
        addStation(QStringLiteral("HQ"), QStringLiteral("T"));
        m_run = std::make_unique<SendInRun>(m_installation->values(), m_installation->database(),
                                            m_installation->clock());
        m_run->Prepare();
    }

    void TearDown() override
    {
        m_run.reset();
        m_installation.reset();
    }

    void addStation(const QString& store, const QString& active)
    {
        m_installation->execute(Stock, QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE, P_STATUS) "
                                                      "VALUES ('%1', '%2', '00000000000000000000')")
                                           .arg(store, active));
        for (const char* part : {"Files", "Process", "Updated"})
            QDir().mkpath(folder(store, QString::fromUtf8(part)));
    }

    QString folder(const QString& store, const QString& part) const
    {
        return m_installation->pollingFolder() + QStringLiteral("/In/") + store + QLatin1Char('/') + part;
    }

    // A package from HQ with a station row and a REGION job for K01 that brings region `region`.
    std::unique_ptr<PackageBuilder> regionPackage(const QString& region,
                                                  const QString& work = QStringLiteral("work"))
    {
        auto package = std::make_unique<PackageBuilder>(m_folder.filePath(work));
        package->addStation(QStringLiteral("K01"), QStringLiteral("0000"));
        package->addCatalogJob(QStringLiteral("K01"), QStringLiteral("REGION"), QStringLiteral("A"));
        package->execute(QStringLiteral("ZeroSys"),
                         QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('%1')").arg(region));
        return package;
    }

    QString inFiles(const QString& name) const
    {
        return folder(QStringLiteral("HQ"), QStringLiteral("Files")) + QLatin1Char('/') + name;
    }

    void run(QList<std::pair<QString, bool>> rows = {{QStringLiteral("HQ"), true}})
    {
        ListRows list(std::move(rows));
        runOver(list);
    }
    void runOver(StoreRows& rows)
    {
        const TestRunContext context(m_installation->context(), m_log, m_progress);
        m_run->run(rows, context);
    }

    QStringList regions()
    {
        return RowsOf(m_installation->database().QDBStore(),
                      QStringLiteral("SELECT M_CODE FROM MAS_REGION ORDER BY 1"));
    }
    QStringList files(const QString& part) const
    {
        return QDir(folder(QStringLiteral("HQ"), part)).entryList(QDir::Files, QDir::Name);
    }
    QStringList descriptions() const
    {
        QStringList lines;
        for (const auto& entry : m_log.entries())
            lines << entry.description;
        return lines;
    }
    QList<RecordingLogService::Entry> errors() const
    {
        QList<RecordingLogService::Entry> found;
        for (const auto& entry : m_log.entries()) {
            if (entry.isError())
                found << entry;
        }
        return found;
    }
    QVariant processIn(const QString& store)
    {
        return m_installation->scalar(
            Stock, QStringLiteral("SELECT P_PROCESS_IN FROM POL_STATION WHERE P_STORE = '%1'").arg(store));
    }

    // Every row of every table of the four local databases, as "TABLE|values"; but for POL_STATION,
    // where every run dates the stations it took.
    QStringList localTables()
    {
        QStringList rows;
        dmDatabase& local = m_installation->database();
        for (Connection* connection :
             {&local.QDBData(), &local.QDBStock(), &local.QDBStore(), &local.QDBCtrLog()}) {
            const QStringList tables = RowsOf(
                *connection, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                            "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
            for (const QString& table : tables) {
                if (table == QStringLiteral("POL_STATION"))
                    continue;
                for (const QString& row : RowsOf(*connection, QStringLiteral("SELECT * FROM ") + table))
                    rows << table + QLatin1Char('|') + row;
            }
        }
        return rows;
    }

    // Every file of the installation and of the test's own folder outside the Process folder, but
    // for the package itself (which moves from Files to Updated): its path, and for files other than
    // databases (whose header pages change when they are opened) its contents' hash.
    QStringList filesOutsideProcess(const QString& package) const
    {
        const QString process = folder(QStringLiteral("HQ"), QStringLiteral("Process")) + QLatin1Char('/');
        QStringList found;
        for (const QString& root : {m_installation->startFolder(), m_folder.path()}) {
            QDirIterator walk(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QString path = walk.next();
                // The run lock belongs to every run, whatever it applies.
                if (path.startsWith(process) || walk.fileName() == package ||
                    path == RunLock::LockFilePath(m_installation->startFolder()))
                    continue;
                QString entry = path;
                const QString suffix = walk.fileInfo().suffix().toUpper();
                if (suffix != QStringLiteral("FDB") && suffix != QStringLiteral("GDB")) {
                    QFile file(path);
                    if (file.open(QIODevice::ReadOnly))
                        entry +=
                            QLatin1Char('|') +
                            QString::fromLatin1(
                                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
                }
                found << entry;
            }
        }
        found.sort();
        return found;
    }

    // Rows in a few local tables, so that a change to any of them would show.
    void seedLocalRows()
    {
        ASSERT_TRUE(localTables().filter(QStringLiteral("MAS_REGION|LOCAL")).isEmpty());
        m_installation->execute(Sys, QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('LOCAL')"));
        m_installation->execute(Sys, QStringLiteral("INSERT INTO MAS_STORE (M_CODE) VALUES ('K01')"));
        m_installation->execute(QStringLiteral("QDBData"),
                                QStringLiteral("INSERT INTO MAS_BRAND (M_CODE) VALUES ('B1')"));
        // The snapshots see them.
        ASSERT_EQ(localTables().filter(QStringLiteral("MAS_REGION|LOCAL")).size(), 1);
        ASSERT_EQ(localTables().filter(QStringLiteral("MAS_BRAND|B1")).size(), 1);
    }

    TempFolder m_folder;
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<SendInRun> m_run;
    RunProgress* m_progress = nullptr; // who watches the run; nobody by default
    RecordingLogService m_log;
};

TEST_F(SendInRunTest, preparationMakesTheSqlLogFolder)
{
    EXPECT_TRUE(QFileInfo(m_installation->filePath(QStringLiteral("Data/Log/DataIn_SQL_K01"))).isDir());
    EXPECT_EQ(m_run->settings().excludedFields, QuotedExcludedFieldList(DefaultExcludedStockFields));
}

TEST_F(SendInRunTest, aSqlLogFolderThatCannotBeMadeStopsThePreparation)
{
    QDir(m_installation->filePath(QStringLiteral("Data/Log/DataIn_SQL_K01"))).removeRecursively();
    QFile blocker(m_installation->filePath(QStringLiteral("Data/Log/DataIn_SQL_K01")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SendInRun run(m_installation->values(), m_installation->database(), m_installation->clock());
    try {
        run.Prepare();
        FAIL() << "no error";
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Cannot create ") + blocker.fileName());
    }
}

TEST_F(SendInRunTest, appliesAPackageAndMovesItToUpdated)
{
    regionPackage(QStringLiteral("N1"))->write(inFiles(QStringLiteral("M-140305-K01.#CG")));
    QDir().mkpath(folder(QStringLiteral("HQ"), QStringLiteral("Updated")));
    QFile old(folder(QStringLiteral("HQ"), QStringLiteral("Updated")) + QStringLiteral("/M-140305-K01.#CG"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older copy");
    old.close();

    run();

    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")});
    EXPECT_TRUE(files(QStringLiteral("Files")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{QStringLiteral("M-140305-K01.#CG")});
    EXPECT_GT(QFileInfo(old.fileName()).size(), 1000);

    const QString process = folder(QStringLiteral("HQ"), QStringLiteral("Process"));
    // An unsigned package is applied while REQUIRE_SIGNED_PACKAGES is 0 (the default), with a record.
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("+ Extract M-140305-K01.#CG"),
                                           QStringLiteral("Unsigned: M-140305-K01.#CG"),
                                           QStringLiteral("Connecting application database"),
                                           QStringLiteral("Connecting system database"),
                                           QStringLiteral("Connecting stock database"),
                                           QStringLiteral("Connecting history database"),
                                           QStringLiteral("Region Maintenance (1)")}));
    EXPECT_EQ(m_log.entries().at(2).message, process + QStringLiteral("/ZeroApp.FDB"));
    EXPECT_EQ(m_log.entries().at(0).store, QStringLiteral("HQ"));
    EXPECT_FALSE(m_log.entries().at(1).isError());
    EXPECT_EQ(m_log.entries().at(6).store,
              QStringLiteral("K01")); // the rules' records carry the job's P_STORE
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(m_run->processedStore(), QStringLiteral("HQ"));
    EXPECT_EQ(processIn(QStringLiteral("HQ")).toDate(), QDate(2014, 3, 5));
}

TEST_F(SendInRunTest, packagesAreAppliedInNameOrderWithoutRegardToCase)
{
    regionPackage(QStringLiteral("SECOND"), QStringLiteral("w1"))
        ->write(inFiles(QStringLiteral("R-140302-K01.#CG")));
    auto first = regionPackage(QStringLiteral("FIRST"), QStringLiteral("w2"));
    first->addFile(QStringLiteral("Setup.ini"), "[SETUP]\n");
    first->write(inFiles(QStringLiteral("r-140301-K01.#CG")));
    QFile stale(folder(QStringLiteral("HQ"), QStringLiteral("Process")) + QStringLiteral("/stale.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    run();

    EXPECT_EQ(regions(), QStringList{QStringLiteral("SECOND")});
    QStringList extracts;
    for (const QString& description : descriptions()) {
        if (description.startsWith(QStringLiteral("+ Extract")))
            extracts << description;
    }
    EXPECT_EQ(extracts, (QStringList{QStringLiteral("+ Extract r-140301-K01.#CG"),
                                     QStringLiteral("+ Extract R-140302-K01.#CG")}));
    // The Process folder holds the last package's contents only.
    EXPECT_EQ(files(QStringLiteral("Process")),
              (QStringList{QStringLiteral("ZeroApp.FDB"), QStringLiteral("ZeroHis.FDB"),
                           QStringLiteral("ZeroStk.FDB"), QStringLiteral("ZeroSys.FDB")}));
    EXPECT_EQ(files(QStringLiteral("Updated")).size(), 2);
}

TEST(PackageNamesTest, sortsWithoutRegardToCaseAndLeavesHiddenFilesOut)
{
    TempFolder folder;
    for (const char* name : {"b.#CG", "A.#CG", "a.#CG", "Readme.txt", ".hidden", ".M-140305-K01.#CG.part"})
        folder.write(QString::fromUtf8(name), "x");
    QDir().mkpath(folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(PackageWorkspace::PackageNames(folder.path()),
              (QStringList{QStringLiteral("A.#CG"), QStringLiteral("a.#CG"), QStringLiteral("b.#CG"),
                           QStringLiteral("Readme.txt")}));
}

// A download cut off mid-fetch leaves its hidden work file in Files; the send-in that runs before
// the next download leaves it where it is and applies the whole packages beside it.
TEST_F(SendInRunTest, theLeftoverOfACutDownloadIsLeftAlone)
{
    regionPackage(QStringLiteral("N1"))->write(inFiles(QStringLiteral("R-140305-K01.#CG")));
    QFile whole(inFiles(QStringLiteral("R-140305-K01.#CG")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray half = whole.read(whole.size() / 2);
    whole.close();
    const QString leftover = QStringLiteral(".R-140306-K01.#CG.part");
    QFile part(inFiles(leftover));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(half);
    part.close();

    run();

    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")});
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(
        QDir(folder(QStringLiteral("HQ"), QStringLiteral("Files"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{leftover});
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{QStringLiteral("R-140305-K01.#CG")});
}

// Another program takes the package from Files while it is being applied.
class PackageTakingProgress final : public RunProgress
{
public:
    explicit PackageTakingProgress(QString filesFolder) : m_files(std::move(filesFolder)) {}
    void packageStarted(const QString&, const QString& package, int, int) override
    {
        QFile::remove(m_files + QLatin1Char('/') + package);
    }

private:
    QString m_files;
};

// A package gone from Files by the time it is to be moved never costs the copy kept in Updated.
TEST_F(SendInRunTest, theCopyInUpdatedStaysWhenThePackageIsGoneFromFiles)
{
    const QString name = QStringLiteral("R-140305-K01.#CG");
    regionPackage(QStringLiteral("N1"))->write(inFiles(name));
    QFile kept(folder(QStringLiteral("HQ"), QStringLiteral("Updated")) + QLatin1Char('/') + name);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("the package applied before");
    kept.close();
    PackageTakingProgress taker(folder(QStringLiteral("HQ"), QStringLiteral("Files")));
    m_progress = &taker;

    run();

    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{name});
    EXPECT_EQ(QFileInfo(kept.fileName()).size(), qint64(sizeof "the package applied before" - 1));
    EXPECT_TRUE(regions().isEmpty());
}

// A file in Files that is no archive (a note left there, a package cut short): the Data In log of
// its station shows why nothing was applied, the package databases are looked for and missing, and
// the file is moved on while the next package is applied.
class NoArchiveTest : public SendInRunTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(NoArchiveTest, isRecordedUnderTheStationsDataInKindAndMoved)
{
    const QString name = QString::fromUtf8(GetParam());
    const QString testData = QStringLiteral(TARNWICK_TEST_DATA_DIR "/sendin/") + name;
    if (QFileInfo::exists(testData)) {
        ASSERT_TRUE(QFile::copy(testData, inFiles(name)));
    } else {
        QFile note(inFiles(name));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("not a package");
        note.close();
    }
    regionPackage(QStringLiteral("N1"))->write(inFiles(QStringLiteral("R-140305-K01.#CG")));

    run();

    const QString process = folder(QStringLiteral("HQ"), QStringLiteral("Process"));
    QStringList expected{QStringLiteral("+ Extract ") + name, QStringLiteral("No archive: ") + name};
    for (const char* member : {"application", "system", "stock", "history"})
        expected << QStringLiteral("Connecting %1 database").arg(QString::fromUtf8(member)) << QString();
    const QStringList all = descriptions();
    const qsizetype first = all.indexOf(expected.first());
    ASSERT_GE(first, 0) << all.join(QStringLiteral("\n")).toStdString();
    QStringList seen = all.mid(first, expected.size());
    ASSERT_EQ(seen.size(), expected.size());
    for (int i = 3; i < expected.size(); i += 2) {
        EXPECT_TRUE(seen.at(i).startsWith(QStringLiteral("Connecting ") + process + QStringLiteral("/Zero")))
            << seen.at(i).toStdString();
        seen[i].clear();
    }
    EXPECT_EQ(seen, expected);

    // Every error record of the file is the station's and a Data In record: none under "ZipForge1".
    const QList<RecordingLogService::Entry> found = errors();
    ASSERT_EQ(found.size(), 5);
    for (const RecordingLogService::Entry& error : found) {
        EXPECT_EQ(error.store, QStringLiteral("HQ"));
        EXPECT_EQ(error.logKind, LogKindDataIn);
    }
    EXPECT_TRUE(found.first().message.startsWith(inFiles(name) + QStringLiteral("\n\r")));
    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")}); // the next package is applied
    QStringList updated = files(QStringLiteral("Updated"));
    updated.sort();
    QStringList both{QStringLiteral("R-140305-K01.#CG"), name};
    both.sort();
    EXPECT_EQ(updated, both);
}

INSTANTIATE_TEST_SUITE_P(Files, NoArchiveTest, ::testing::Values("Readme.txt", "truncated.#CG"));

// Hand-made packages that must not be unpacked: each gives the archive error record, is moved to
// Updated, runs no job and writes nothing outside the Process folder.
class HostilePackageTest : public SendInRunTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(HostilePackageTest, isRecordedAndNotApplied)
{
    const QString name = QString::fromUtf8(GetParam());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_TEST_DATA_DIR "/sendin/") + name, inFiles(name)));
    seedLocalRows();
    const QStringList tablesBefore = localTables();
    const QStringList filesBefore = filesOutsideProcess(name);

    run();

    EXPECT_EQ(localTables(), tablesBefore);
    EXPECT_EQ(filesOutsideProcess(name), filesBefore);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors().first().logKind, QStringLiteral("ZipForge1"));
    EXPECT_EQ(descriptions(),
              (QStringList{QStringLiteral("+ Extract ") + name, QStringLiteral("ExtractFileTo")}));
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{name});
    EXPECT_FALSE(QFile::exists(folder(QStringLiteral("HQ"), QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFile::exists(m_installation->pollingFolder() + QStringLiteral("/In/escaped.txt")));
    EXPECT_FALSE(QFile::exists(folder(QStringLiteral("HQ"), QStringLiteral("Process")) +
                               QStringLiteral("/ZeroApp.FDB")));
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePackageTest,
                         ::testing::Values("zip-slip.#CG", "inflates-past-size.#CG"));

// Adds an entry to a finished package, as a forged package would carry it.
void addEntry(const QString& package, const char* name, const QByteArray& contents)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(package).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    void* copy = malloc(size_t(contents.size()));
    memcpy(copy, contents.constData(), size_t(contents.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(contents.size()), 1);
    ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_ENC_CP437), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(SendInRunTest, aPackageWithAnUnsafeEntryAfterItsDatabasesIsNotApplied)
{
    const QString path =
        regionPackage(QStringLiteral("N1"))->write(inFiles(QStringLiteral("R-140305-K01.#CG")));
    addEntry(path, "../../../escaped.txt", "outside");
    m_installation->execute(Sys, QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('LOCAL')"));

    run();

    EXPECT_EQ(regions(), QStringList{QStringLiteral("LOCAL")});
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors().first().logKind, QStringLiteral("ZipForge1"));
    EXPECT_TRUE(errors().first().message.contains(QStringLiteral("escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_installation->pollingFolder() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_installation->filePath(QStringLiteral("escaped.txt"))));
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{QStringLiteral("R-140305-K01.#CG")});
}

TEST_F(SendInRunTest, aJobRowNamingAnotherTableIsRefused)
{
    auto package = std::make_unique<PackageBuilder>(m_folder.filePath(QStringLiteral("work")));
    package->addStation(QStringLiteral("K01"), QStringLiteral("0000"));
    package->addJob({QStringLiteral("K01"), QStringLiteral("REGION"), QStringLiteral("SYS"),
                     QStringLiteral("MAS_REGION WHERE 1=0; DELETE FROM MAS_STORE"), 1,
                     QStringLiteral("Region Maintenance"), QStringLiteral("A")});
    package->addJob({QStringLiteral("K01"), QStringLiteral("STORET"), QStringLiteral("SYS"),
                     QStringLiteral("MAS_STORE"), 1, QStringLiteral("Store Type Maintenance"),
                     QStringLiteral("A")});
    package->execute(QStringLiteral("ZeroSys"),
                     QStringLiteral("INSERT INTO MAS_STORE (M_CODE) VALUES ('X')"));
    package->write(inFiles(QStringLiteral("R-140305-K01.#CG")));
    seedLocalRows();
    const QStringList tablesBefore = localTables();
    const QStringList filesBefore = filesOutsideProcess(QStringLiteral("R-140305-K01.#CG"));

    run();

    EXPECT_EQ(localTables(), tablesBefore);
    EXPECT_EQ(filesOutsideProcess(QStringLiteral("R-140305-K01.#CG")), filesBefore);
    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors().at(0).store, QStringLiteral("K01"));
    EXPECT_EQ(errors().at(0).description, QStringLiteral("Region Maintenance"));
    EXPECT_TRUE(errors().at(0).message.startsWith(QStringLiteral("[DataIn]")));
    EXPECT_EQ(errors().at(1).description, QStringLiteral("Store Type Maintenance"));
}

TEST_F(SendInRunTest, onlyTheJobsForTheOwnCodeRunInTypeOrder)
{
    auto package = regionPackage(QStringLiteral("N1"));
    package->addCatalogJob(QStringLiteral("K02"), QStringLiteral("STORET"), QStringLiteral("A"));
    package->addCatalogJob(QStringLiteral("K01"), QStringLiteral("BRANDX"), QStringLiteral("A"));
    package->addCatalogJob(QStringLiteral("K01"), QStringLiteral("SETUPX"), QStringLiteral("A"));
    package->addCatalogJob(QStringLiteral("K01"), QStringLiteral("MYMOVE"), QStringLiteral("A"));
    package->execute(QStringLiteral("ZeroSys"),
                     QStringLiteral("INSERT INTO MAS_STORETYPE (M_CODE) VALUES ('T')"));
    package->write(inFiles(QStringLiteral("R-140305-K01.#CG")));

    run();

    QStringList codes;
    for (const StationJobRow& job : m_run->workspace().jobs())
        codes << job.file;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("BRANDX"), QStringLiteral("MYMOVE"),
                                  QStringLiteral("SETUPX"), QStringLiteral("REGION")}));
    EXPECT_TRUE(
        RowsOf(m_installation->database().QDBStore(), QStringLiteral("SELECT M_CODE FROM MAS_STORETYPE"))
            .isEmpty());
    // STK 13 in mode "A" at a main store first clears the processed store's movements.
    EXPECT_EQ(descriptions().mid(6),
              (QStringList{QStringLiteral("Brand Maintenance (0)"),
                           QStringLiteral("Delete From STK_MOVEMENT WHERE S_STORE='K01'"),
                           QStringLiteral("Stock Movement (0)"), QStringLiteral("Region Maintenance (1)")}));
}

// The range merge deletes from the package's work copy; cleaning up after those deletes would
// cost more than they do, and the work copy is thrown away.
TEST_F(SendInRunTest, packageDatabasesOpenWithoutGarbageCollection)
{
    const QString path = TestInstallation::copySchemaDatabase(
        QStringLiteral("ZeroStk"), m_folder.filePath(QStringLiteral("ZeroStk.FDB")));
    Connection package(QStringLiteral("dbFromStk"));
    package.setParams(PackageWorkspace::ConnectionParamsFor(m_installation->database(), path));
    EXPECT_EQ(RowsOf(package, QStringLiteral("SELECT MON$GARBAGE_COLLECTION FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(package.params().user, m_installation->database().connectionParams(path).user);
}

TEST_F(SendInRunTest, aPackageWithoutItsHistoryDatabaseRunsNoJob)
{
    auto package = regionPackage(QStringLiteral("N1"));
    package->removeZero(QStringLiteral("ZeroHis"));
    package->write(inFiles(QStringLiteral("R-140305-K01.#CG")));

    run();

    EXPECT_TRUE(regions().isEmpty());
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors().first().description, QStringLiteral("Connecting ") +
                                                folder(QStringLiteral("HQ"), QStringLiteral("Process")) +
                                                QStringLiteral("/ZeroHis.GDB"));
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{QStringLiteral("R-140305-K01.#CG")});
}

TEST_F(SendInRunTest, theFdbFormIsPreferredAndTheGdbFormServesAlone)
{
    auto package = regionPackage(QStringLiteral("N1"));
    TestInstallation::copySchemaDatabase(QStringLiteral("ZeroStk"),
                                         package->workFolder() + QStringLiteral("/ZeroStk.GDB"));
    package->useGdbForm(QStringLiteral("ZeroApp"));
    package->write(inFiles(QStringLiteral("R-140305-K01.#CG")));

    run();

    const QString process = folder(QStringLiteral("HQ"), QStringLiteral("Process"));
    EXPECT_EQ(m_log.entries().at(2).message, process + QStringLiteral("/ZeroApp.GDB"));
    EXPECT_EQ(m_log.entries().at(4).message, process + QStringLiteral("/ZeroStk.FDB"));
    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")});
}

TEST_F(SendInRunTest, unreadableStationTablesAreRecordedAndTheRunGoesOn)
{
    auto broken = regionPackage(QStringLiteral("N1"), QStringLiteral("w1"));
    broken->execute(QStringLiteral("ZeroStk"), QStringLiteral("DROP TABLE POL_STATION_JOB"));
    broken->write(inFiles(QStringLiteral("R-140301-K01.#CG")));
    regionPackage(QStringLiteral("N2"), QStringLiteral("w2"))
        ->write(inFiles(QStringLiteral("R-140302-K01.#CG")));

    run();

    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors().first().description, QStringLiteral("POL_Station_JOB.Open()"));
    EXPECT_TRUE(errors().first().message.startsWith(QStringLiteral("[DataIn]")));
    EXPECT_EQ(regions(), QStringList{QStringLiteral("N2")});
    EXPECT_EQ(files(QStringLiteral("Updated")).size(), 2);
}

TEST_F(SendInRunTest, everyTickedStoreThatTakesDataInIsDatedEvenWithoutPackages)
{
    addStation(QStringLiteral("S02"), QStringLiteral("I"));
    addStation(QStringLiteral("S03"), QStringLiteral("O"));
    addStation(QStringLiteral("S04"), QStringLiteral("T"));
    ListRows rows({{QStringLiteral("HQ"), true},
                   {QStringLiteral("S02"), true},
                   {QStringLiteral("S03"), true},
                   {QStringLiteral("S04"), false}});
    runOver(rows);

    EXPECT_EQ(processIn(QStringLiteral("HQ")).toDate(), QDate(2014, 3, 5));
    EXPECT_EQ(processIn(QStringLiteral("S02")).toDate(), QDate(2014, 3, 5));
    EXPECT_TRUE(processIn(QStringLiteral("S03")).isNull()); // sends out only
    EXPECT_TRUE(processIn(QStringLiteral("S04")).isNull()); // not ticked
    EXPECT_TRUE(m_log.entries().isEmpty());
    EXPECT_EQ(m_log.clears().size(), 4); // before every row, ticked or not
    EXPECT_EQ(rows.selected, (QList<int>{0, 1, 2}));
}

TEST_F(SendInRunTest, anErrorThatIsNoDatabaseErrorEndsTheRun)
{
    regionPackage(QStringLiteral("N1"), QStringLiteral("w1"))
        ->write(inFiles(QStringLiteral("R-140301-K01.#CG")));
    regionPackage(QStringLiteral("N2"), QStringLiteral("w2"))
        ->write(inFiles(QStringLiteral("R-140302-K01.#CG")));
    ThrowingProgress progress;
    m_progress = &progress;

    EXPECT_THROW(run(), std::runtime_error);

    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")});
    EXPECT_EQ(files(QStringLiteral("Files")), QStringList{QStringLiteral("R-140302-K01.#CG")});
    EXPECT_TRUE(processIn(QStringLiteral("HQ")).isNull());
    EXPECT_FALSE(m_run->workspace().fromStk().isOpen());
}

// A stop request (the signal of an administrator) is taken at the next safe point: the package
// being applied stays in Files for the next run, the ones before it are applied and moved.
class StopAtSecondPackage final : public RunProgress
{
public:
    CancelToken* token = nullptr;
    void packageStarted(const QString&, const QString&, int number, int) override
    {
        if (number == 2)
            token->request(QStringLiteral("Stopped by signal 15"));
    }
};

TEST_F(SendInRunTest, aStopRequestEndsTheRunAtTheNextTableAndLeavesThePackageInFiles)
{
    regionPackage(QStringLiteral("N1"), QStringLiteral("w1"))
        ->write(inFiles(QStringLiteral("R-140301-K01.#CG")));
    regionPackage(QStringLiteral("N2"), QStringLiteral("w2"))
        ->write(inFiles(QStringLiteral("R-140302-K01.#CG")));
    StopAtSecondPackage stopper;
    TestRunContext context(m_installation->context(), m_log, &stopper);
    stopper.token = &context.cancel();
    ListRows rows({{QStringLiteral("HQ"), true}});

    EXPECT_THROW(m_run->run(rows, context), RunCancelled);

    EXPECT_EQ(regions(), QStringList{QStringLiteral("N1")});
    EXPECT_EQ(files(QStringLiteral("Files")), QStringList{QStringLiteral("R-140302-K01.#CG")});
    EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{QStringLiteral("R-140301-K01.#CG")});
    EXPECT_TRUE(processIn(QStringLiteral("HQ")).isNull());
    EXPECT_FALSE(m_run->workspace().fromStk().isOpen());
}

TEST_F(SendInRunTest, anEmptyPollingPathEndsTheRunBeforeAnyStore)
{
    m_installation->ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"), QString());
    EXPECT_THROW(run(), SendInError);
    EXPECT_TRUE(processIn(QStringLiteral("HQ")).isNull());
}

// The package's station tables as seen by a main store that is an information center.
struct StationTablesCase
{
    bool informationCenter;
    QStringList stations; // "code:status"
    QString digit;
    QStringList added;
};

class StationTablesTest : public SendInRunTest, public ::testing::WithParamInterface<StationTablesCase>
{
protected:
    InstallationIdentity identity() const override
    {
        InstallationIdentity main;
        main.informationCenter = GetParam().informationCenter;
        return main;
    }
};

TEST_P(StationTablesTest, readsTheStoreTypeDigitAndTheAddedStores)
{
    PackageBuilder package(m_folder.filePath(QStringLiteral("work")));
    for (const QString& station : GetParam().stations)
        package.addStation(station.section(QLatin1Char(':'), 0, 0), station.section(QLatin1Char(':'), 1));
    package.addAddedStore(QStringLiteral("HQ"), QStringLiteral("K03"));
    package.addAddedStore(QStringLiteral("HQ"), QStringLiteral("K02"));
    package.addAddedStore(QStringLiteral("K09"), QStringLiteral("K04"));
    package.write(inFiles(QStringLiteral("R-140305-K01.#CG")));

    run();

    EXPECT_EQ(QString(m_run->workspace().storeTypeDigit()).remove(QChar()), GetParam().digit);
    EXPECT_EQ(m_run->workspace().addedStores(), GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationTablesTest,
    ::testing::Values(StationTablesCase{true,
                                        {QStringLiteral("A01:3000"), QStringLiteral("HQ:2000")},
                                        QStringLiteral("2"),
                                        {QStringLiteral("K02"), QStringLiteral("K03")}},
                      StationTablesCase{true,
                                        {QStringLiteral("A01:2000"), QStringLiteral("B02:3000")},
                                        QStringLiteral("2"),
                                        {QStringLiteral("K02"), QStringLiteral("K03")}},
                      StationTablesCase{true,
                                        {QStringLiteral("A01:3000"), QStringLiteral("HQ:1000")},
                                        QStringLiteral("1"),
                                        {}},
                      StationTablesCase{false, {QStringLiteral("HQ:2000")}, QStringLiteral("2"), {}},
                      StationTablesCase{true, {}, QString(), {}}));

// Which rules act at a main store.
class MainStoreRunTest : public SendInRunTest
{
protected:
    InstallationIdentity identity() const override { return {}; }
};

TEST_F(MainStoreRunTest, appliesNoApplicationOrStoreSetupJobAndTakesTheTimeLog)
{
    PackageBuilder package(m_folder.filePath(QStringLiteral("work")));
    package.addStation(QStringLiteral("HQ"), QStringLiteral("2000"));
    for (const char* code : {"BRANDX", "REGION", "TMSLOG"})
        package.addCatalogJob(QStringLiteral("HQ"), QString::fromUtf8(code), QStringLiteral("C"));
    package.execute(QStringLiteral("ZeroApp"), QStringLiteral("INSERT INTO MAS_BRAND (M_CODE) VALUES ('B')"));
    package.execute(QStringLiteral("ZeroSys"),
                    QStringLiteral("INSERT INTO MAS_REGION (M_CODE) VALUES ('R')"));
    package.execute(QStringLiteral("ZeroSys"),
                    QStringLiteral("INSERT INTO TMS_LOG (A_STORE, A_EMPLOYEE, A_DATE, A_SEQNO) "
                                   "VALUES ('HQ', 'E', '2014-03-01', 1)"));
    package.write(inFiles(QStringLiteral("M-140305-HQ.#CG")));

    run();

    EXPECT_TRUE(regions().isEmpty());
    EXPECT_TRUE(RowsOf(m_installation->database().QDBData(), QStringLiteral("SELECT M_CODE FROM MAS_BRAND"))
                    .isEmpty());
    EXPECT_EQ(descriptions().mid(6), QStringList{QStringLiteral("Time Management Log (1)")});
}

// Received packages and who may have sent them. The store K01 takes a package through In/HQ; it
// trusts HQ's key for HQ and S02's key for S02, and no key of S03. A remote store takes a trusted
// signer from any folder; a main store (here K01 too) only the station of the folder.
enum class Forgery {
    None,
    TamperOneByte,    // one byte of an entry changed after signing
    AddEntry,         // an entry the manifest does not list
    RemoveEntry,      // a listed entry gone
    ManifestNotText,  // Manifest.sig replaced by binary bytes
    Unsigned          // no Manifest.sig at all
};

struct TrustCase
{
    const char* name;
    bool mainStore;
    bool requireSigned;
    const char* signer;   // the code the manifest names
    const char* keyOf;    // whose key signs: "HQ", "S02", "S03"
    const char* destination;
    Forgery forgery;
    bool applied;
    const char* record; // description of the trust record ("Rejected: " for a refused package)
    const char* reason; // part of a refusal's message
};

void PrintTo(const TrustCase& trustCase, std::ostream* out)
{
    *out << trustCase.name;
}

// Reads a whole entry of a package.
QByteArray entryBytes(zip_t* archive, zip_int64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!entry)
        return {};
    const zip_int64_t read = zip_fread(entry, bytes.data(), zip_uint64_t(bytes.size()));
    zip_fclose(entry);
    return read == bytes.size() ? bytes : QByteArray();
}

// Changes a finished package as someone with write access to the server could.
void forge(const QString& package, Forgery forgery)
{
    if (forgery == Forgery::None || forgery == Forgery::Unsigned)
        return;
    if (forgery == Forgery::AddEntry) {
        addEntry(package, "Extra.ini", "[GENERAL]\n");
        return;
    }
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(package).constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const char* name = forgery == Forgery::RemoveEntry ? "ZeroHis.FDB"
                       : forgery == Forgery::ManifestNotText ? "Manifest.sig"
                                                             : "ZeroSys.FDB";
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    ASSERT_GE(index, 0) << name;
    if (forgery == Forgery::RemoveEntry) {
        ASSERT_EQ(zip_delete(archive, zip_uint64_t(index)), 0);
    } else {
        QByteArray bytes = entryBytes(archive, index);
        ASSERT_GT(bytes.size(), 100);
        if (forgery == Forgery::TamperOneByte)
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
        else {
            bytes = QByteArray("signer HQ\n");
            bytes.append(char(0xff)).append(char(0xfe)).append('\0').append(" binary\nsignature AAAA\n");
        }
        void* copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_EQ(zip_file_replace(archive, zip_uint64_t(index), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class PackageTrustTest : public SendInRunTest, public ::testing::WithParamInterface<TrustCase>
{
protected:
    InstallationIdentity identity() const override
    {
        InstallationIdentity own;
        own.mainStore = GetParam().mainStore;
        own.ownStore = QStringLiteral("K01");
        return own;
    }

    // The key folder of a sending installation.
    QString senderFolder(const QString& station) const { return m_folder.filePath(QStringLiteral("sender-") + station); }

    void trust(const QString& station)
    {
        InstallationKeys(m_installation->startFolder())
            .trustKey(station, InstallationKeys(senderFolder(station)).ownPublicKey());
    }
};

TEST_P(PackageTrustTest, aPackageIsAppliedOnlyAsItsSignatureAllows)
{
    const TrustCase& c = GetParam();
    const QString name = QStringLiteral("M-140305-K01.#CG");
    trust(QStringLiteral("HQ"));
    trust(QStringLiteral("S02"));
    InstallationKeys(senderFolder(QStringLiteral("S03"))).ownPublicKey(); // a key nobody trusts
    m_installation->ini().writeString(QStringLiteral("SECURITY"), QStringLiteral("REQUIRE_SIGNED_PACKAGES"),
                                      c.requireSigned ? QStringLiteral("1") : QStringLiteral("0"));
    m_run->Prepare();

    const PackageSigner signer(InstallationKeys(senderFolder(QString::fromUtf8(c.keyOf))), QString::fromUtf8(c.signer));
    const QString package =
        regionPackage(QStringLiteral("N1"))
            ->write(inFiles(name), c.forgery == Forgery::Unsigned
                                       ? ManifestMaker()
                                       : signer.manifestFor(QString::fromUtf8(c.destination), name, QDate(2014, 3, 5)));
    forge(package, c.forgery);
    seedLocalRows();
    const QStringList tablesBefore = localTables();
    const QStringList filesBefore = filesOutsideProcess(name);

    run();

    const QStringList all = descriptions();
    const qsizetype at = all.indexOf(QString::fromUtf8(c.record) + (c.applied ? QString() : name));
    ASSERT_GE(at, 0) << all.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(at, 1); // right after the extraction, before any database is opened
    const RecordingLogService::Entry record = m_log.entries().at(at);
    EXPECT_EQ(record.store, QStringLiteral("HQ"));
    EXPECT_EQ(record.logKind, LogKindDataIn);
    if (c.applied) {
        EXPECT_TRUE(errors().isEmpty()) << errors().first().message.toStdString();
        // Opened, and its job read; a remote store applies it (a main store takes no region).
        ASSERT_EQ(m_run->workspace().jobs().size(), 1);
        EXPECT_EQ(m_run->workspace().jobs().first().file, QStringLiteral("REGION"));
        EXPECT_EQ(regions(), c.mainStore ? QStringList{QStringLiteral("LOCAL")} : QStringList{QStringLiteral("N1")});
        EXPECT_EQ(files(QStringLiteral("Updated")), QStringList{name});
        EXPECT_TRUE(files(QStringLiteral("Rejected")).isEmpty());
        return;
    }
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(record.isError());
    EXPECT_TRUE(record.message.contains(QString::fromUtf8(c.reason))) << record.message.toStdString();
    // Never opened: no connection was made, nothing local changed, and it waits in Rejected.
    EXPECT_EQ(all.size(), 2) << all.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(localTables(), tablesBefore);
    EXPECT_EQ(filesOutsideProcess(name), filesBefore);
    EXPECT_TRUE(files(QStringLiteral("Files")).isEmpty());
    EXPECT_TRUE(files(QStringLiteral("Updated")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("Rejected")), QStringList{name});
    EXPECT_TRUE(files(QStringLiteral("Process")).isEmpty());

    // The next run does not try it again.
    const qsizetype written = m_log.entries().size();
    run();
    EXPECT_EQ(m_log.entries().size(), written) << descriptions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(files(QStringLiteral("Rejected")), QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageTrustTest,
    ::testing::Values(
        TrustCase{"goodSignature", false, true, "HQ", "HQ", "K01", Forgery::None, true, "Signed by HQ", ""},
        TrustCase{"goodSignatureOfTheFoldersStationAtAMainStore", true, true, "HQ", "HQ", "K01", Forgery::None,
                  true, "Signed by HQ", ""},
        TrustCase{"anotherTrustedSignerAtARemoteStore", false, true, "S02", "S02", "K01", Forgery::None, true,
                  "Signed by S02", ""},
        TrustCase{"anotherTrustedSignerAtAMainStore", true, false, "S02", "S02", "K01", Forgery::None, false,
                  "Rejected: ", "signed as S02 but came through In/HQ"},
        TrustCase{"tamperedEntry", false, false, "HQ", "HQ", "K01", Forgery::TamperOneByte, false, "Rejected: ",
                  "Entry \"ZeroSys.FDB\" differs"},
        TrustCase{"entryAdded", false, false, "HQ", "HQ", "K01", Forgery::AddEntry, false, "Rejected: ",
                  "Entry \"Extra.ini\" is not in the manifest"},
        TrustCase{"entryRemoved", false, false, "HQ", "HQ", "K01", Forgery::RemoveEntry, false, "Rejected: ",
                  "Entry \"ZeroHis.FDB\" of the manifest is missing"},
        TrustCase{"signedWithAnotherStationsKey", false, false, "HQ", "S02", "K01", Forgery::None, false,
                  "Rejected: ", "does not verify with any key trusted for HQ"},
        TrustCase{"addressedToAnotherStore", false, false, "HQ", "HQ", "K02", Forgery::None, false, "Rejected: ",
                  "addressed to K02, not to this store (K01)"},
        TrustCase{"unsignedWhileNotRequired", false, false, "", "HQ", "", Forgery::Unsigned, true,
                  "Unsigned: M-140305-K01.#CG", ""},
        TrustCase{"unsignedWhileRequired", false, true, "", "HQ", "", Forgery::Unsigned, false, "Rejected: ",
                  "not signed"},
        TrustCase{"noTrustedKeyWhileNotRequired", false, false, "S03", "S03", "K01", Forgery::None, true,
                  "Not verified: M-140305-K01.#CG", ""},
        TrustCase{"noTrustedKeyWhileRequired", false, true, "S03", "S03", "K01", Forgery::None, false,
                  "Rejected: ", "No key is trusted for S03"},
        TrustCase{"manifestThatIsNotText", false, false, "HQ", "HQ", "K01", Forgery::ManifestNotText, false,
                  "Rejected: ", "the manifest is not text"}),
    [](const ::testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

} // namespace
