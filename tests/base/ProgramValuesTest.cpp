/*
 * Checks how the installation's values load from a start folder. Each test writes Register.ini or
 * Tarnwick.ini into a fresh TempFolder and calls LoadProgramValues with that folder and some
 * command-line arguments. It then checks the store identity, the window title, the listed
 * installation problems and how relative paths resolve. Tests that set TARNWICK_HOME clear it
 * again before they end, so later tests see it unset.
 */
#include "base/ProgramValues.h"

#include "support/TempFolder.h"

#include <QDir>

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

// The cases show that MAIN_STORE is matched case-sensitively, so lowercase y reads as a remote
// store. INFORMATION_CENTER is Y when absent and 0 reads as N. The [*] prefix appears exactly when
// the value is Y, and an empty file gives a remote store that is an information center.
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
    // The section and key are written in lowercase and are still read, so their names match
    // without regard to case, unlike the MAIN_STORE value.
    folder.write(QStringLiteral("Register.ini"), "[store]\ndefault_store=S01\nSTOCK_POST=Y\nMAIN_STORE=N\n");
    // -J carries the job name and -R a comma-separated list, split here into NORTH and SOUTH.
    const ProgramValues values =
        LoadProgramValues(folder.path(), {QStringLiteral("-Jdownload_data"), QStringLiteral("-RNORTH,SOUTH")});
    EXPECT_EQ(values.defaultStore, QStringLiteral("S01"));
    EXPECT_EQ(values.stockPost, QStringLiteral("Y"));
    EXPECT_FALSE(values.isMainStore());
    EXPECT_EQ(values.commandLine.job, QStringLiteral("download_data"));
    EXPECT_EQ(values.commandLine.regions, (QStringList{QStringLiteral("NORTH"), QStringLiteral("SOUTH")}));
    // Tarnwick.ini is never written in this test, yet its path is still expected in the start
    // folder.
    EXPECT_EQ(values.mainIni->path(), folder.filePath(QStringLiteral("Tarnwick.ini")));
}

TEST(ProgramValuesTest, startFolderComesFromTarnwickHomeWhenSet)
{
    TempFolder folder;
    qputenv("TARNWICK_HOME", folder.path().toLocal8Bit());
    EXPECT_EQ(ResolveStartFolder(QStringLiteral("/usr/bin")), folder.path());
    // With the variable cleared, the call falls back to the given folder with its trailing slash
    // removed.
    qunsetenv("TARNWICK_HOME");
    EXPECT_EQ(ResolveStartFolder(QStringLiteral("/usr/bin/")), QStringLiteral("/usr/bin"));
}

struct ProblemCase
{
    const char* name;
    const char* registerIni; // nullptr: no file
    const char* mainIni;     // nullptr: no file
    std::vector<const char*> mentioned; // one list of words per problem, in order
};

class InstallationProblemsTest : public ::testing::TestWithParam<ProblemCase>
{};

TEST_P(InstallationProblemsTest, nameTheFileTheKeyAndWhatToDo)
{
    const ProblemCase& c = GetParam();
    TempFolder folder;
    if (c.registerIni)
        folder.write(QStringLiteral("Register.ini"), c.registerIni);
    if (c.mainIni)
        folder.write(QStringLiteral("Tarnwick.ini"), c.mainIni);
    const QStringList problems = InstallationProblems(LoadProgramValues(folder.path(), {}));
    ASSERT_EQ(problems.size(), qsizetype(c.mentioned.size())) << problems.join(QStringLiteral("\n")).toStdString();
    for (qsizetype i = 0; i < problems.size(); ++i) {
        // Each expected entry is split on | into words, and every word must appear in the problem
        // at the same index. The word is a copy, so replacing <folder> with the temp path leaves
        // the case data untouched.
        for (QString word : QString::fromUtf8(c.mentioned.at(size_t(i))).split(QLatin1Char('|')))
            EXPECT_TRUE(problems.at(i).contains(word.replace(QStringLiteral("<folder>"), folder.path())))
                << problems.at(i).toStdString() << " lacks " << word.toStdString();
    }
}

// complete gives no problem. A missing Register.ini, one with garbage text or one whose
// DEFAULT_STORE is only spaces gives one each. With neither file there are two, with the
// Register.ini problem first.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationProblemsTest,
    ::testing::Values(
        ProblemCase{"complete", "[STORE]\nDEFAULT_STORE=S01\n", "[GENERAL]\nPOLLING_PATH=Polling\n", {}},
        ProblemCase{"noRegister", nullptr, "[GENERAL]\n",
                    {"<folder>/Register.ini is missing|DEFAULT_STORE|[STORE]|TARNWICK_HOME"}},
        ProblemCase{"garbageRegister", "\x01\x02 not an ini", "[GENERAL]\n",
                    {"<folder>/Register.ini gives no DEFAULT_STORE|[STORE]|Add DEFAULT_STORE="}},
        ProblemCase{"blankStore", "[STORE]\nMAIN_STORE=Y\nDEFAULT_STORE=  \n", "[GENERAL]\n",
                    {"<folder>/Register.ini gives no DEFAULT_STORE"}},
        ProblemCase{"nothing", nullptr, nullptr,
                    {"<folder>/Register.ini is missing", "<folder>/Tarnwick.ini is missing|POLLING_PATH"}}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

TEST(InstallationPathTest, relativeSettingsMeanTheInstallationFolderWhateverTheCurrentFolder)
{
    TempFolder folder;
    folder.write(QStringLiteral("Tarnwick.ini"), "[GENERAL]\nPOLLING_PATH=Polling/../Poll\nSTOCK_EOD_PATH=/abs/eod\n");
    const ProgramValues values = LoadProgramValues(folder.path(), {});
    const QString before = QDir::currentPath();
    // The current folder moves to the system temp folder, so a result taken relative to it would
    // differ from the installation folder.
    QDir::setCurrent(QDir::tempPath());
    // Polling/../Poll is normalised to <folder>/Poll.
    EXPECT_EQ(ReadPollingPath(*values.mainIni), folder.filePath(QStringLiteral("Poll")));
    EXPECT_EQ(ResolveInstallationPath(*values.mainIni, QStringLiteral("eod")), folder.filePath(QStringLiteral("eod")));
    EXPECT_EQ(ResolveInstallationPath(*values.mainIni, QStringLiteral("/abs/eod")), QStringLiteral("/abs/eod"));
    EXPECT_EQ(ResolveInstallationPath(*values.mainIni, QString()), QString());
    // Only EXPECT checks come before this line, so the current folder is restored even when one of
    // them fails.
    QDir::setCurrent(before);
}

TEST(StartFolderTest, anInstalledProgramUsesTheDataFolderNeverItsOwnFolder)
{
    TempFolder prefix;
    QDir().mkpath(prefix.filePath(QStringLiteral("bin")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    qunsetenv("TARNWICK_HOME");

    // Run from a folder that is no install prefix (the build folder): the program's folder.
    EXPECT_EQ(ResolveStartFolder(bin), bin);
    // No share/tarnwick/schema exists under the parent of bin yet, so no installed share folder is
    // found.
    EXPECT_EQ(InstalledShareFolder(bin), QString());

    // Once prefix/share/tarnwick/schema exists, bin counts as installed and the start folder
    // switches to the fixed data folder.
    QDir().mkpath(prefix.filePath(QStringLiteral("share/tarnwick/schema")));
    EXPECT_EQ(InstalledShareFolder(bin), prefix.filePath(QStringLiteral("share/tarnwick")));
    EXPECT_EQ(ResolveStartFolder(bin), DefaultDataFolder());
    EXPECT_EQ(DefaultDataFolder(), QStringLiteral("/var/lib/tarnwick"));

    // TARNWICK_HOME overrides even an installed program, and its site/.. part is normalised away.
    qputenv("TARNWICK_HOME", prefix.filePath(QStringLiteral("site/../hq")).toLocal8Bit());
    EXPECT_EQ(ResolveStartFolder(bin), prefix.filePath(QStringLiteral("hq")));
    qunsetenv("TARNWICK_HOME");
}
