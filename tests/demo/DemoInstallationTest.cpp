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

QVariant scalar(Connection& connection, const QString& sql)
{
    Query query(connection, sql);
    query.open();
    return query.field(0).value();
}

TEST(DemoInstallationTest, makesAHeadOfficeAndARemoteStoreThatOpenWithTheProgram)
{
    TempFolder folder;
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
    EXPECT_FALSE(QFileInfo(headOffice.mainIni->path()).permissions() & QFileDevice::ReadOther);
    ScriptedMessageService messages;
    FixedClock clock;
    dmDatabase database(headOffice, clock, messages);
    database.DataModuleCreate();
    EXPECT_EQ(scalar(database.QDBData(), QStringLiteral("select count(*) from MAS_STOCK")).toInt(), 300);
    EXPECT_EQ(scalar(database.QDBStock(), QStringLiteral("select count(*) from POL_STATION where P_STORE = 'S01'")).toInt(), 1);
    EXPECT_GT(scalar(database.QDBStock(), QStringLiteral("select count(*) from POL_STATION_JOB where P_STORE = 'S01'")).toInt(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("HQ/Data/Tarnwick/ZeroApp.FDB"))));
    // The setup files the head office's setup jobs send.
    for (const char* name : {"Setup.ini", "Barcode.ini", "Scale.ini"})
        EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("HQ/") + QString::fromLatin1(name))).size(), 0) << name;

    const ProgramValues store = LoadProgramValues(folder.filePath(QStringLiteral("S01")), {});
    EXPECT_FALSE(store.isMainStore());
    EXPECT_EQ(store.informationCenter, QStringLiteral("N"));
    EXPECT_EQ(store.mainIni->readString(QStringLiteral("FTP"), QStringLiteral("SERVER_HOSTNAME")), QStringLiteral("127.0.0.1:2121"));
}

TEST(DemoInstallationTest, refusesAnUnknownSite)
{
    TempFolder folder;
    DemoInstallationOptions options;
    options.folder = folder.path();
    options.site = QStringLiteral("../S02");
    options.schemaFolder = TestInstallation::schemaFolder();
    EXPECT_THROW(MakeDemoInstallation(options), DatabaseError);
}

} // namespace
