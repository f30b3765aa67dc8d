#include "base/SetupKeys.h"

#include "base/ProfileFile.h"
#include "support/TempFolder.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A run reads a setting through the Setup Tools list: the same key, the same section and the same
// default the dialog shows, and a check box read as the dialog reads its kind.
struct SettingCase
{
    const char* key;
    const char* written; // nullptr: the file does not hold the key
    bool flag;           // ReadSettingFlag's answer
};

class ReadSettingFlagTest : public ::testing::TestWithParam<SettingCase>
{
};

TEST_P(ReadSettingFlagTest, readsEachKindAsTheDialogDoes)
{
    const SettingCase& c = GetParam();
    TempFolder folder;
    ProfileFile ini(folder.filePath(s("Tarnwick.ini")));
    const SetupKey& key = FindSetupKey(s(c.key));
    if (c.written)
        ini.writeString(key.section, key.key, s(c.written));
    // A key of the same name in another section is not the setting.
    ini.writeString(s("OTHER"), key.key, s("Y"));

    EXPECT_EQ(ReadSettingFlag(ini, s(c.key)), c.flag);
    EXPECT_EQ(ReadSetupValue(ini, key), c.flag ? s("1") : s("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadSettingFlagTest,
    ::testing::Values(SettingCase{"STOCK_EOD", "Y", true},          // YesNo: exactly "Y"
                      SettingCase{"STOCK_EOD", "y", false},
                      SettingCase{"STOCK_EOD", nullptr, false},
                      SettingCase{"USED_PASSIVE", "1", true},       // OneZero: exactly "1"
                      SettingCase{"USED_PASSIVE", "Y", false},
                      SettingCase{"USED_PASSIVE", nullptr, true},   // its default is "1"
                      SettingCase{"USE_TLS", nullptr, false},
                      SettingCase{"EXCLUDE_PLU_COST", "2", true},   // Boolean: a non-zero integer
                      SettingCase{"EXCLUDE_PLU_COST", "x", false},
                      SettingCase{"EXCLUDE_PLU_COST", nullptr, false},
                      SettingCase{"CLEAR_CHILD", "Y", true},        // YesNoOption: exactly "Y"
                      SettingCase{"CLEAR_CHILD", "N", false}));

TEST(ReadSettingTest, givesTheListedDefaultUntilTheFileHoldsTheKey)
{
    TempFolder folder;
    ProfileFile ini(folder.filePath(s("Tarnwick.ini")));
    EXPECT_EQ(ReadSetting(ini, s("CHANGED_DAYS")), s("0"));
    EXPECT_EQ(ReadSetting(ini, s("EXCLUDE_PLU_FIELD")), DefaultExcludedStockFields);
    EXPECT_EQ(ReadSetting(ini, s("SERVER_HOSTNAME")), QSysInfo::machineHostName());
    EXPECT_EQ(ReadSetting(ini, s("POLLING_PATH")), QString());

    ini.writeString(s("GENERAL"), s("EXCLUDE_PLU_FIELD"), QString());
    ini.writeString(s("FTP"), s("SERVER_HOSTNAME"), s("ftp.example:2121"));
    ini.writeString(s("GENERAL"), s("POLLING_PATH"), s("/srv/polling"));
    EXPECT_EQ(ReadSetting(ini, s("EXCLUDE_PLU_FIELD")), QString()); // written empty is not missing
    EXPECT_EQ(ReadSetting(ini, s("SERVER_HOSTNAME")), s("ftp.example:2121"));
    EXPECT_EQ(ReadPollingPath(ini), s("/srv/polling"));
}

} // namespace
