/*
 * Tests dmDatabase on a temporary start folder holding a Tarnwick.ini and copies of the stock and
 * system databases. DataModuleCreate() makes the custom field folder, then the month's log folder
 * and log table, then opens the store master. connection() and connectionParams() give connections
 * and parameters from the ini. MakePollingFolders() runs a station query and makes an In/Out tree
 * for each code returned, stopping at the first folder it cannot make. The fixture must copy the
 * databases before create(). create() writes the ini, loads the program values and builds the
 * module with a fixed clock and scripted messages.
 */
#include "DataTestDatabase.h"

#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/DatabaseError.h"
#include "data/FolderError.h"
#include "data/dmDatabase.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_polling = m_start.filePath(QStringLiteral("Polling"));
        // Only POSSTK.FDB and POSSYS.FDB are copied. The missing-system-database test removes the
        // second one again.
        CopyTemplateDatabase(DataTestSchema, m_start.filePath(QStringLiteral("Data/DB/POSSTK.FDB")));
        CopyTemplateDatabase(DataTestSchema, m_start.filePath(QStringLiteral("Data/DB/POSSYS.FDB")));
    }

    // A null QByteArray, the default, gets an ini that sets POLLING_PATH to m_polling. Any other
    // content, even an empty key, is written as given. Each call replaces m_module and m_values.
    dmDatabase& create(const QByteArray& ini = {})
    {
        m_start.write(QStringLiteral("Tarnwick.ini"),
                      ini.isNull() ? "[GENERAL]\nPOLLING_PATH=" + m_polling.toUtf8() + "\n" : ini);
        m_values = LoadProgramValues(m_start.path(), {});
        m_module = std::make_unique<dmDatabase>(m_values, m_clock, m_messages);
        return *m_module;
    }

    // Every file and folder under the start folder with its time of change.
    QStringList snapshot() const
    {
        QStringList entries;
        // Hidden entries are included, and the walk goes into subfolders.
        QDirIterator it(m_start.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.filePath().contains(QStringLiteral("/Data/DB/")))
                continue; // the databases change as they are read
            // Each entry is a path and its time of change in milliseconds since the epoch. Sorting
            // makes two snapshots comparable whatever order the iterator used.
            entries << it.filePath() + QLatin1Char(' ') +
                           QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        entries.sort();
        return entries;
    }

    bool hasTree(const QString& station) const
    {
        // The nine folders that make up a station's tree. The check stops with false at the first
        // one that is not a folder.
        for (const char* folder : {"In/%1/Files", "In/%1/Process", "In/%1/Received", "In/%1/Updated", "In/%1/Rejected",
                                   "Out/%1/Files", "Out/%1/Process", "Out/%1/Resume", "Out/%1/Sent"}) {
            if (!QFileInfo(m_polling + QLatin1Char('/') + QString::fromLatin1(folder).arg(station)).isDir())
                return false;
        }
        return true;
    }

    TempFolder m_start;
    QString m_polling;
    ScriptedMessageService m_messages;
    // 5 January 2014: DataModuleCreate() names the log folder after this month, as "2014M01".
    FixedClock m_clock{QDateTime(QDate(2014, 1, 5), QTime(9, 0))};
    ProgramValues m_values;
    std::unique_ptr<dmDatabase> m_module;
};

// The store connection stays closed until DataModuleCreate(), which opens the store master on it.
// The stock and data connections are still closed afterwards.
TEST_F(DataModuleTest, creationMakesItsFoldersAndOpensTheStoreMaster)
{
    dmDatabase& module = create();
    EXPECT_FALSE(module.QDBStore().isOpen());
    module.DataModuleCreate();
    EXPECT_TRUE(QFileInfo(m_start.filePath(QStringLiteral("Data/Tarnwick/CustomField"))).isDir());
    EXPECT_EQ(module.logFolder(), m_start.filePath(QStringLiteral("Data/Log/Tarnwick/2014M01")));
    EXPECT_TRUE(QFileInfo(module.logFolder()).isDir());
    EXPECT_TRUE(module.logTable().isOpen());
    // The log table's file is created in the month's log folder.
    EXPECT_TRUE(QFileInfo::exists(module.logFolder() + QStringLiteral("/PdoxTbl.db")));
    ASSERT_TRUE(module.storeMaster().isOpen());
    EXPECT_EQ(module.storeMaster().lookup(QStringLiteral("M_CODE"), QStringLiteral("S002"),
                                          QStringLiteral("M_DESC")),
              QVariant(QStringLiteral("Second store")));
    // The other databases stay closed until something uses them.
    EXPECT_TRUE(module.QDBStore().isOpen());
    EXPECT_FALSE(module.QDBStock().isOpen());
    EXPECT_FALSE(module.QDBData().isOpen());
}

// A file at Data/Log/Tarnwick blocks the log folder. The error names that blocked path, not the
// month folder below it. The log folder stays empty and neither the log table nor the store master
// is opened.
TEST_F(DataModuleTest, aLogFolderThatCannotBeMadeNamesItsParentAndSkipsTheRest)
{
    m_start.write(QStringLiteral("Data/Log/Tarnwick"), "a file where the folder belongs");
    dmDatabase& module = create();
    try {
        module.DataModuleCreate();
        FAIL();
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot create ") + m_start.filePath(QStringLiteral("Data/Log/Tarnwick")));
    }
    EXPECT_TRUE(module.logFolder().isEmpty());
    EXPECT_FALSE(module.logTable().isOpen());
    EXPECT_FALSE(module.storeMaster().isOpen());
}

// The custom field folder is made before anything under Data/Log, so when it fails, Data/Log does
// not exist.
TEST_F(DataModuleTest, aCustomFieldFolderThatCannotBeMadeStopsCreation)
{
    m_start.write(QStringLiteral("Data/Tarnwick"), "a file where the folder belongs");
    dmDatabase& module = create();
    try {
        module.DataModuleCreate();
        FAIL();
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot create ") +
                      m_start.filePath(QStringLiteral("Data/Tarnwick/CustomField")));
    }
    EXPECT_FALSE(QFileInfo::exists(m_start.filePath(QStringLiteral("Data/Log"))));
}

// The folders come before the database: with POSSYS.FDB removed, creation throws DatabaseError
// only after the log folder exists.
TEST_F(DataModuleTest, aMissingSystemDatabaseFailsAfterTheFoldersAreMade)
{
    QFile::remove(m_start.filePath(QStringLiteral("Data/DB/POSSYS.FDB")));
    dmDatabase& module = create();
    EXPECT_THROW(module.DataModuleCreate(), DatabaseError);
    EXPECT_TRUE(QFileInfo(module.logFolder()).isDir());
}

// connection() matches names without regard to case and throws on an unknown name. The POSSTK
// entry moves the stock database elsewhere. USER_NAME and PASSWORD apply to each connection and to
// connectionParams() for any other file path.
TEST_F(DataModuleTest, theNamedDatabasesFollowTheirAliasesAndMatchNamesWithoutCase)
{
    const QString stock = m_start.filePath(QStringLiteral("elsewhere/stock.fdb"));
    dmDatabase& module = create("[DATABASE]\nPOSSTK=" + stock.toUtf8() + "\nUSER_NAME=POLLER\nPASSWORD=pw\n");
    EXPECT_EQ(&module.connection(QStringLiteral("qdbstock")), &module.QDBStock());
    EXPECT_EQ(&module.connection(QStringLiteral("QDBCTRLOG")), &module.QDBCtrLog());
    EXPECT_THROW(module.connection(QStringLiteral("dbToApp")), DatabaseError);
    EXPECT_EQ(module.QDBStock().params().database, stock);
    EXPECT_EQ(module.QDBData().params().database, m_start.filePath(QStringLiteral("Data/DB/POSAPP.FDB")));
    EXPECT_EQ(module.QDBStore().params().user, QStringLiteral("POLLER"));
    EXPECT_EQ(module.QDBCtrLog().params().password, QStringLiteral("pw"));
    // A path with no alias gets the ini's user, with the path used as it is.
    const ConnectionParams zero = module.connectionParams(QStringLiteral("/p/Out/S001/Process/ZeroApp.FDB"));
    EXPECT_EQ(zero.user, QStringLiteral("POLLER"));
    EXPECT_EQ(zero.database, QStringLiteral("/p/Out/S001/Process/ZeroApp.FDB"));
}

// One tree per returned code, with "s001" separate from "S001". A second run changes no time of
// change and shows no message.
TEST_F(DataModuleTest, pollingFoldersAreMadeForEveryStationAndASecondRunChangesNothing)
{
    dmDatabase& module = create();
    EXPECT_TRUE(module.MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION")));
    for (const char* station : {"S001", "S002", "S003", "s001"})
        EXPECT_TRUE(hasTree(QString::fromLatin1(station))) << station;
    const QStringList before = snapshot();
    EXPECT_TRUE(
        module.MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION Order By P_STORE")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A query on an unknown table returns false and shows one error message whose text names the
// table. The polling folder is not even created.
TEST_F(DataModuleTest, aFailingStationQueryShowsTheEnginesMessageAndMakesNothing)
{
    dmDatabase& module = create();
    EXPECT_FALSE(module.MakePollingFolders(QStringLiteral("Select P_STORE From NO_STATIONS")));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(m_messages.shown().at(0).text.contains(QStringLiteral("NO_STATIONS")));
    EXPECT_FALSE(QFileInfo::exists(m_polling));
}

// Stations come in the order S001, S002, S003. The file at In/S002 stops the run at the first
// folder it tried for S002. S001's tree is complete and S003 is never started.
TEST_F(DataModuleTest, aFolderInTheWayStopsAtItsPathAndLeavesLaterStations)
{
    m_start.write(QStringLiteral("Polling/In/S002"), "a file where the folder belongs");
    dmDatabase& module = create();
    try {
        module.MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION Order By P_STORE"));
        FAIL();
    } catch (const FolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot create ") + m_polling + QStringLiteral("/In/S002/Files"));
    }
    EXPECT_TRUE(hasTree(QStringLiteral("S001")));
    EXPECT_FALSE(QFileInfo::exists(m_polling + QStringLiteral("/In/S003")));
}

// An empty POLLING_PATH raises an error that names the key, the section and the ini file. No tree
// is made from the filesystem root.
TEST_F(DataModuleTest, withoutAPollingFolderNothingIsMadeAtTheRoot)
{
    dmDatabase& module = create("[GENERAL]\nPOLLING_PATH=\n");
    try {
        module.MakePollingFolders(QStringLiteral("Select P_STORE From POL_STATION Order By P_STORE"));
        FAIL();
    } catch (const FolderError& error) {
        // The cause and the setting to change, not the folder it would have led to.
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("No polling folder is set: key POLLING_PATH in section [GENERAL] of ") +
                                    m_start.filePath(QStringLiteral("Tarnwick.ini"))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("/In/S001")));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/In/S001")));
}

// Runs the same test once for each code in the Codes list below.
class BadStationCode : public DataModuleTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(BadStationCode, failsThatStationAndMakesNothingOutsideThePollingFolder)
{
    const QString code = QString::fromUtf8(GetParam());
    dmDatabase& module = create();
    // A001, the bad code and C001 get P_ACTIVE A, B and C, so the query's ORDER BY puts the bad
    // code between two good ones. UPDATE OR INSERT replaces a station that already has that code.
    for (const auto& [store, order] : {std::pair{QStringLiteral("A001"), "A"}, std::pair{code, "B"},
                                       std::pair{QStringLiteral("C001"), "C"}})
        module.QDBStock().execute(
            QStringLiteral("UPDATE OR INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES (%1, '%2')")
                .arg(QuotedSql(store), QLatin1String(order)));
    const QString query =
        QStringLiteral("Select P_STORE From POL_STATION Where P_ACTIVE In ('A', 'B', 'C') Order By P_ACTIVE");
    try {
        module.MakePollingFolders(query);
        FAIL() << "made folders for " << GetParam();
    } catch (const FolderError& error) {
        const QString text = QString::fromUtf8(error.what());
        // The message names the first folder tried for the bad code and quotes the code along with
        // the P_STORE column.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot create ") + m_polling + QStringLiteral("/In/") + code +
                                    QStringLiteral("/Files: the station code \"") + code + QStringLiteral("\" (P_STORE")))
            << text.toStdString();
    }
    EXPECT_TRUE(hasTree(QStringLiteral("A001")));
    EXPECT_FALSE(QFileInfo::exists(m_polling + QStringLiteral("/In/C001")));
    // Nothing escapes the polling folder: no "Esc" next to it, no "Files" directly in it, and In
    // holds only A001.
    EXPECT_FALSE(QFileInfo::exists(m_start.filePath(QStringLiteral("Esc"))));
    EXPECT_FALSE(QFileInfo::exists(m_polling + QStringLiteral("/Files")));
    EXPECT_EQ(QDir(m_polling + QStringLiteral("/In")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("A001")});
}

// Codes that would walk up, stay in place, hold a path separator, a drive colon or a tab, are
// empty or blank, end in a dot, or hold wildcard characters.
INSTANTIATE_TEST_SUITE_P(Codes, BadStationCode,
                         ::testing::Values("../../Esc", "..", ".", "a/b", "/tmp", "a\\b", "x:y", "", "   ",
                                           "S1.", "tab\there", "q?*"));

} // namespace
