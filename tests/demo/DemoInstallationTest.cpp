/*
 * Builds demo installations with MakeDemoInstallation() in temporary folders, then opens them the
 * way the program does, with LoadProgramValues() and dmDatabase::DataModuleCreate(). It checks row
 * counts, generated files and settings. Other cases check that bad station counts and an unknown
 * site are refused, and, for the station counts, that no system database is written.
 */
#include "data/DatabaseError.h"
#include "demo/DemoInstallation.h"
#include "data/Query.h"
#include "data/dmDatabase.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"
#include "support/TestInstallation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Returns the first field of the first row the query gives.
QVariant scalar(Connection& connection, const QString& sql)
{
    Query query(connection, sql);
    query.open();
    return query.field(0).value();
}

TEST(DemoInstallationTest, makesAHeadOfficeAndARemoteStoreThatOpenWithTheProgram)
{
    TempFolder folder;
    // The head office and one remote store are built side by side with the same FTP options. Only
    // HQ must come out as the main store.
    for (const char* site : {"HQ", "S01"}) {
        DemoInstallationOptions options;
        options.folder = folder.filePath(QString::fromLatin1(site));
        options.site = QString::fromLatin1(site);
        options.schemaFolder = TestInstallation::schemaFolder();
        options.small = true;
        options.ftpServer = QStringLiteral("127.0.0.1:2121");
        options.ftpUser = QStringLiteral("demo");
        options.ftpPassword = QStringLiteral("secret");
        MakeDemoInstallation(options);
    }

    ProgramValues headOffice = LoadProgramValues(folder.filePath(QStringLiteral("HQ")), {});
    EXPECT_TRUE(headOffice.isMainStore());
    EXPECT_EQ(headOffice.defaultStore, QStringLiteral("HQ"));
    // The main ini is not readable by other users.
    EXPECT_FALSE(QFileInfo(headOffice.mainIni->path()).permissions() & QFileDevice::ReadOther);
    ScriptedMessageService messages;
    FixedClock clock;
    dmDatabase database(headOffice, clock, messages);
    database.DataModuleCreate();
    // 300 stock rows, and S01 is registered as a station of the head office.
    EXPECT_EQ(scalar(database.QDBData(), QStringLiteral("select count(*) from MAS_STOCK")).toInt(), 300);
    EXPECT_EQ(scalar(database.QDBStock(), QStringLiteral("select count(*) from POL_STATION where P_STORE = 'S01'")).toInt(), 1);
    // Without a station count the demo keeps its five stations and regions.
    EXPECT_EQ(scalar(database.QDBStock(), QStringLiteral("select count(*) from POL_STATION")).toInt(), 5);
    EXPECT_EQ(scalar(database.QDBStore(), QStringLiteral("select count(*) from MAS_REGION")).toInt(), 5);
    EXPECT_GT(scalar(database.QDBStock(), QStringLiteral("select count(*) from POL_STATION_JOB where P_STORE = 'S01'")).toInt(), 0);
    // The head office folder also gets ZeroApp.FDB under Data/Tarnwick.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("HQ/Data/Tarnwick/ZeroApp.FDB"))));
    // The setup files the head office's setup jobs send.
    for (const char* name : {"Setup.ini", "Barcode.ini", "Scale.ini"})
        EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("HQ/") + QString::fromLatin1(name))).size(), 0) << name;

    // The remote store is not the main store, has informationCenter "N" and keeps the FTP server
    // given in the options.
    const ProgramValues store = LoadProgramValues(folder.filePath(QStringLiteral("S01")), {});
    EXPECT_FALSE(store.isMainStore());
    EXPECT_EQ(store.informationCenter, QStringLiteral("N"));
    EXPECT_EQ(store.mainIni->readString(QStringLiteral("FTP"), QStringLiteral("SERVER_HOSTNAME")), QStringLiteral("127.0.0.1:2121"));
}

TEST(DemoInstallationTest, addedStationsAreBranchesShapedLikeS01WithRowsOfTheirOwn)
{
    TempFolder folder;
    DemoInstallationOptions options;
    options.folder = folder.filePath(QStringLiteral("HQ"));
    options.site = QStringLiteral("HQ");
    options.schemaFolder = TestInstallation::schemaFolder();
    options.small = true;
    // Three stations B001 to B003 are added to the demo's five, giving 8 in POL_STATION.
    options.stations = 3;
    MakeDemoInstallation(options);

    ProgramValues values = LoadProgramValues(options.folder, {});
    ScriptedMessageService messages;
    FixedClock clock;
    dmDatabase database(values, clock, messages);
    database.DataModuleCreate();
    Connection& stock = database.QDBStock();
    EXPECT_EQ(scalar(stock, QStringLiteral("select count(*) from POL_STATION")).toInt(), 8);
    const int s01Jobs =
        scalar(stock, QStringLiteral("select count(*) from POL_STATION_JOB where P_STORE = 'S01'")).toInt();
    for (const char* branch : {"B001", "B002", "B003"}) {
        const QString code = QString::fromLatin1(branch);
        SCOPED_TRACE(branch);
        // A count of 1 means the branch has S01's P_ACTIVE and P_STATUS.
        EXPECT_EQ(
            scalar(stock,
                   QStringLiteral(
                       "select count(*) from POL_STATION s join POL_STATION b on b.P_STORE = '%1' "
                       "and b.P_ACTIVE = s.P_ACTIVE and b.P_STATUS = s.P_STATUS where s.P_STORE = 'S01'")
                       .arg(code))
                .toInt(),
            1);
        // Every job of S01, with its mode, and no other.
        EXPECT_EQ(
            scalar(stock,
                   QStringLiteral("select count(*) from POL_STATION_JOB where P_STORE = '%1'").arg(code))
                .toInt(),
            s01Jobs);
        // Together with the plain count before it, this shows each branch job matches an S01 job
        // in file, status, type, table and file number.
        EXPECT_EQ(
            scalar(stock,
                   QStringLiteral(
                       "select count(*) from POL_STATION_JOB b join POL_STATION_JOB s on s.P_STORE = 'S01' "
                       "and s.P_FILE = b.P_FILE and s.P_STATUS = b.P_STATUS and s.P_TYPE = b.P_TYPE "
                       "and s.P_TABLE = b.P_TABLE and s.P_FILENO = b.P_FILENO where b.P_STORE = '%1'")
                       .arg(code))
                .toInt(),
            s01Jobs);
        // Rows of its own that its package carries: movements, supplier stock, closed periods, and
        // the journals, sales and staff of the store.
        for (const char* table : {"STK_MOVEMENT", "STK_MOVEMENT_LMTH", "STK_STOCK_SUPP", "STK_PERIOD_CLOSE"})
            EXPECT_GT(scalar(stock, QStringLiteral("select count(*) from %1 where S_STORE = '%2'")
                                        .arg(QString::fromLatin1(table), code))
                          .toInt(),
                      0)
                << table;
        EXPECT_GT(
            scalar(stock,
                   QStringLiteral("select count(*) from STK_MLEDGER where S_STORE_FROM = '%1'").arg(code))
                .toInt(),
            0);
        EXPECT_GT(
            scalar(stock, QStringLiteral("select count(*) from POS_SALES where SALES_STORE = '%1'").arg(code))
                .toInt(),
            0);
        // Eight employees for each branch.
        EXPECT_EQ(scalar(database.QDBStore(),
                         QStringLiteral("select count(*) from MAS_EMPLOYEE where M_STORE = '%1'").arg(code))
                      .toInt(),
                  8);
        // A store of the region BRANCH that no job ticks by default.
        EXPECT_EQ(
            scalar(
                database.QDBStore(),
                QStringLiteral("select M_REGION || M_DEFAULT from MAS_STORE where M_CODE = '%1'").arg(code))
                .toString(),
            DemoBranchRegion + QStringLiteral("F"));
    }
    // Each branch's rows are its own, not copies of another's.
    EXPECT_NE(
        scalar(stock, QStringLiteral("select sum(S_CLOSE_QTY) from STK_MOVEMENT where S_STORE = 'B001'"))
            .toString(),
        scalar(stock, QStringLiteral("select sum(S_CLOSE_QTY) from STK_MOVEMENT where S_STORE = 'B002'"))
            .toString());
}

// Refused: stations on a site other than HQ, a negative count, and one more than MaxDemoStations.
// For each, no POSSYS.FDB is written.
TEST(DemoInstallationTest, refusesStationsOutsideTheHeadOfficeOrTheRange)
{
    const struct
    {
        const char* site;
        int stations;
    } cases[] = {{"S01", 1}, {"HQ", -1}, {"HQ", MaxDemoStations + 1}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(std::string(refused.site) + " " + std::to_string(refused.stations));
        TempFolder folder;
        DemoInstallationOptions options;
        options.folder = folder.path();
        options.site = QString::fromLatin1(refused.site);
        options.schemaFolder = TestInstallation::schemaFolder();
        options.small = true;
        options.stations = refused.stations;
        EXPECT_THROW(MakeDemoInstallation(options), DatabaseError);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Data/DB/POSSYS.FDB"))));
    }
}

TEST(DemoInstallationTest, refusesAnUnknownSite)
{
    TempFolder folder;
    DemoInstallationOptions options;
    options.folder = folder.path();
    // A site given as a path that walks up is refused.
    options.site = QStringLiteral("../S02");
    options.schemaFolder = TestInstallation::schemaFolder();
    EXPECT_THROW(MakeDemoInstallation(options), DatabaseError);
}

} // namespace
