/*
 * Checks how the profile file's DATABASE section decides where each database alias lives and which
 * login is used to open it. The parametrised cases walk one alias at a time through the
 * resolution: a missing, empty or unrelated entry falls back to the default file under the start
 * folder, while a set entry is used as written. The login test reads a profile that does not exist
 * for the built-in login, then a written one whose user and password replace it.
 */
#include "data/DatabaseSettings.h"
#include "base/ProfileFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// One resolution case: the profile text to write, the alias to resolve, and the path it must give.
struct AliasCase
{
    const char* ini;
    const char* alias;
    const char* expected; // "@" stands for the start folder
};

// Each case gets its own temporary folder, so every profile file is written fresh.
class AliasResolution : public ::testing::TestWithParam<AliasCase>
{
protected:
    TempFolder m_folder;
};

TEST_P(AliasResolution, namesTheDatabaseOfTheAlias)
{
    const ProfileFile ini(m_folder.write(QStringLiteral("Tarnwick.ini"), GetParam().ini));
    const QString start = QStringLiteral("/opt/tarnwick");
    QString expected = QString::fromUtf8(GetParam().expected);
    // Putting the start folder in only here keeps the case table the same whatever start folder
    // the test passes.
    expected.replace(QLatin1Char('@'), start);
    EXPECT_EQ(ResolveDatabaseAlias(ini, start, QString::fromUtf8(GetParam().alias)), expected);
}

// An empty or unrelated entry gives start folder/Data/DB/<alias>.FDB; section and key match
// whatever their case and the value is trimmed; a relative value is joined to the start folder;
// host:path, host/port:path and host:alias values pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Settings, AliasResolution,
    ::testing::Values(AliasCase{"", "POSAPP", "@/Data/DB/POSAPP.FDB"},
                      AliasCase{"[DATABASE]\nPOSSTK=\n", "POSSTK", "@/Data/DB/POSSTK.FDB"},
                      AliasCase{"[DATABASE]\nPOSSTK=/srv/db/stock.fdb\n", "POSSYS", "@/Data/DB/POSSYS.FDB"},
                      AliasCase{"[DATABASE]\nPOSSYS=/srv/db/system.fdb\n", "POSSYS", "/srv/db/system.fdb"},
                      AliasCase{"[database]\nposhis =  /srv/db/history.fdb  \n", "POSHIS",
                                "/srv/db/history.fdb"},
                      AliasCase{"[DATABASE]\nPOSAPP=Data/Live/app.fdb\n", "POSAPP", "@/Data/Live/app.fdb"},
                      AliasCase{"[DATABASE]\nPOSAPP=dbhost:/var/lib/pos/app.fdb\n", "POSAPP",
                                "dbhost:/var/lib/pos/app.fdb"},
                      AliasCase{"[DATABASE]\nPOSAPP=dbhost/3051:/var/lib/pos/app.fdb\n", "POSAPP",
                                "dbhost/3051:/var/lib/pos/app.fdb"},
                      AliasCase{"[DATABASE]\nPOSAPP=10.0.0.5:posapp\n", "POSAPP", "10.0.0.5:posapp"}));

TEST(DatabaseLoginSettings, defaultToTheBuiltInLoginAndFollowTheSettings)
{
    TempFolder folder;
    // The file is only named in the folder, never written, so the profile reads as having no
    // entries.
    const ProfileFile empty(folder.filePath(QStringLiteral("none.ini")));
    const DatabaseLogin builtIn = ReadDatabaseLogin(empty);
    EXPECT_EQ(builtIn.user, QStringLiteral("CONZWL"));
    EXPECT_EQ(builtIn.password, QStringLiteral("plumcider"));

    const ProfileFile ini(
        folder.write(QStringLiteral("Tarnwick.ini"), "[DATABASE]\nUSER_NAME=SYSDBA\nPASSWORD=masterkey\n"));
    // The login comes from the profile while the database path comes from the caller, unchanged.
    const ConnectionParams params = DatabaseConnectionParams(ini, QStringLiteral("/srv/db/ZeroApp.FDB"));
    EXPECT_EQ(params.user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(params.password, QStringLiteral("masterkey"));
    EXPECT_EQ(params.database, QStringLiteral("/srv/db/ZeroApp.FDB"));
}

} // namespace
