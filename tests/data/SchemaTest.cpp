/*
 * Checks what a test installation sets up: its open databases, the work tables each holds, and the
 * four zero template databases in the polling folder. It also checks that the schema manifest has
 * scripts for the eight known database names and refuses any other name.
 */
#include "data/DatabaseError.h"
#include "demo/SchemaManifest.h"

#include "support/TestInstallation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

TEST(SchemaTest, anInstallationHasItsDatabasesAndZeroTemplates)
{
    TestInstallation installation;
    dmDatabase& database = installation.database();
    EXPECT_TRUE(database.storeMaster().isOpen());
    EXPECT_TRUE(database.QDBStock().tableExists(QStringLiteral("POL_STATION_JOB")));
    EXPECT_TRUE(database.QDBStock().tableExists(QStringLiteral("TMP_SLEDGER")));
    EXPECT_TRUE(database.QDBData().tableExists(QStringLiteral("TMP_STOCK")));
    // Every zero template must exist as a file in the polling folder.
    for (const char* zero : {"ZeroApp", "ZeroSys", "ZeroStk", "ZeroHis"})
        EXPECT_TRUE(QFileInfo::exists(installation.pollingFolder() + QLatin1Char('/') + QString::fromLatin1(zero) +
                                      QStringLiteral(".FDB")))
            << zero;

    // The zero databases carry what travels; the work tables stay at home.
    Connection zero(QStringLiteral("dbToStk"));
    // connectionParams builds the installation's login for a path it is given, here a template
    // file.
    zero.setParams(database.connectionParams(installation.pollingFolder() + QStringLiteral("/ZeroStk.FDB")));
    EXPECT_TRUE(zero.tableExists(QStringLiteral("POL_STATION")));
    // The template has the station table but not the temporary or date-update work tables.
    EXPECT_FALSE(zero.tableExists(QStringLiteral("TMP_SLEDGER")));
    EXPECT_FALSE(zero.tableExists(QStringLiteral("MAS_DATE_UPDATE")));
}

TEST(SchemaTest, theManifestNamesEveryDatabaseAndNoOther)
{
    const QString folder = TestInstallation::schemaFolder();
    for (const char* name : {"POSAPP", "POSSTK", "POSSYS", "POSHIS", "ZeroApp", "ZeroStk", "ZeroSys", "ZeroHis"})
        EXPECT_FALSE(SchemaScriptFiles(folder, QString::fromLatin1(name)).isEmpty()) << name;
    // An unknown name throws DatabaseError instead of giving an empty list.
    EXPECT_THROW(SchemaScriptFiles(folder, QStringLiteral("POSXXX")), DatabaseError);
}
