#include "base/ProgramValues.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

struct IdentityCase
{
    const char* registerIni;
    const char* title;
    const char* informationCenter;
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase>
{};

TEST_P(IdentityTest, titleFollowsTheStoreIdentity)
{
    TempFolder folder;
    folder.write(QStringLiteral("Register.ini"), GetParam().registerIni);
    const ProgramValues values = LoadProgramValues(folder.path(), {});
    EXPECT_EQ(MainWindowTitle(values), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(values.informationCenter, QString::fromUtf8(GetParam().informationCenter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityTest,
    ::testing::Values(
        IdentityCase{"[STORE]\nMAIN_STORE=Y\n", "[*][Main Store] - [v10.1.40.0]", "Y"}, // default: an information center
        IdentityCase{"[STORE]\nMAIN_STORE=Y\nINFORMATION_CENTER=0\n", "[Main Store] - [v10.1.40.0]", "N"},
        IdentityCase{"[STORE]\nMAIN_STORE=y\nINFORMATION_CENTER=0\n", "[Remote Store] - [v10.1.40.0]", "N"},
        IdentityCase{"[STORE]\nMAIN_STORE=N\nINFORMATION_CENTER=Y\n", "[*][Remote Store] - [v10.1.40.0]", "Y"},
        IdentityCase{"", "[*][Remote Store] - [v10.1.40.0]", "Y"}));

TEST(ProgramValuesTest, readsIdentityAndCommandLine)
{
    TempFolder folder;
    folder.write(QStringLiteral("Register.ini"), "[store]\ndefault_store=S01\nSTOCK_POST=Y\nMAIN_STORE=N\n");
    const ProgramValues values =
        LoadProgramValues(folder.path(), {QStringLiteral("-Jdownload_data"), QStringLiteral("-RNORTH,SOUTH")});
    EXPECT_EQ(values.defaultStore, QStringLiteral("S01"));
    EXPECT_EQ(values.stockPost, QStringLiteral("Y"));
    EXPECT_FALSE(values.isMainStore());
    EXPECT_EQ(values.commandLine.job, QStringLiteral("download_data"));
    EXPECT_EQ(values.commandLine.regions, (QStringList{QStringLiteral("NORTH"), QStringLiteral("SOUTH")}));
    EXPECT_EQ(values.mainIni->path(), folder.filePath(QStringLiteral("Tarnwick.ini")));
}

TEST(ProgramValuesTest, startFolderComesFromTarnwickHomeWhenSet)
{
    TempFolder folder;
    qputenv("TARNWICK_HOME", folder.path().toLocal8Bit());
    EXPECT_EQ(ResolveStartFolder(QStringLiteral("/usr/bin")), folder.path());
    qunsetenv("TARNWICK_HOME");
    EXPECT_EQ(ResolveStartFolder(QStringLiteral("/usr/bin/")), QStringLiteral("/usr/bin"));
}
