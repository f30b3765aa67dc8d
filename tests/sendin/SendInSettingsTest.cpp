/*
 * Checks how the send-in dialog settings are read from a profile file and how the excluded-field
 * setting becomes a quoted list for SQL. Parameterised cases feed setting strings to
 * QuotedExcludedFieldList and compare its output exactly. A second test writes two ini files into
 * a temporary folder and reads them through ReadSendInSettings and ReadClearChild: one file with
 * every value set, and one where the values are missing or unreadable so the defaults apply.
 */
#include "sendin/SendInSettings.h"
#include "base/ProfileFile.h"
#include "sendin/PackageExtractor.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

// One raw EXCLUDE_PLU_FIELD-style setting and the exact quoted list expected back for it.
struct FieldListCase
{
    QString setting;
    QString expected;
};

class ExcludedFieldListTest : public ::testing::TestWithParam<FieldListCase>
{
};

TEST_P(ExcludedFieldListTest, quotesTheItemsUpToTheFirstBlankOne)
{
    EXPECT_EQ(QuotedExcludedFieldList(GetParam().setting), GetParam().expected);
}

// Builds 101 comma-separated names, F0 to F100, to go one past the limit the last case expects.
QString hundredAndOneFields()
{
    QStringList fields;
    for (int i = 0; i < 101; ++i)
        fields << QStringLiteral("F%1").arg(i);
    return fields.join(QLatin1Char(','));
}

// The expected output for the 101 names: only F0 to F99, each in single quotes, so the list is cut
// after 100 items.
QString firstHundredQuoted()
{
    QStringList fields;
    for (int i = 0; i < 100; ++i)
        fields << QStringLiteral("'F%1'").arg(i);
    return fields.join(QLatin1Char(','));
}

// The cases are the default list, surrounding spaces trimmed, a stop at the first blank item
// whether empty or spaces only, an apostrophe doubled so the text stays inside one quoted literal,
// empty input, a leading blank item giving nothing, and the cap at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExcludedFieldListTest,
    ::testing::Values(
        FieldListCase{
            DefaultExcludedStockFields,
            QStringLiteral("'M_UNITCOST','M_ORDERCOST','M_LOCALCOST','M_UPDATE_COST','M_UNITCOST_OLD',"
                           "'M_UNITCOST_FROM','M_SHELF'")},
        FieldListCase{QStringLiteral(" M_UNITCOST , M_SHELF "), QStringLiteral("'M_UNITCOST','M_SHELF'")},
        FieldListCase{QStringLiteral("M_UNITCOST,,M_SHELF"), QStringLiteral("'M_UNITCOST'")},
        FieldListCase{QStringLiteral("M_UNITCOST, ,M_SHELF"), QStringLiteral("'M_UNITCOST'")},
        FieldListCase{QStringLiteral("M_UNIT'COST') or 1=1 --"),
                      QStringLiteral("'M_UNIT''COST'') or 1=1 --'")},
        FieldListCase{QString(), QString()}, FieldListCase{QStringLiteral(",M_SHELF"), QString()},
        FieldListCase{hundredAndOneFields(), firstHundredQuoted()}));

TEST(SendInSettingsTest, readsTheDialogSettings)
{
    TempFolder folder;
    // CHANGED_DAYS carries spaces on both sides so the test shows the value is trimmed before it
    // is parsed.
    ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"),
                                 "[GENERAL]\nCHANGED_DAYS= 7 \nEXCLUDE_PLU_COST=1\n"
                                 "EXCLUDE_PLU_FIELD=M_SHELF\nCLEAR_CHILD=y\n"
                                 "MAX_PACKAGE_SIZE_MB=2\n"));
    const SendInSettings settings = ReadSendInSettings(ini);
    EXPECT_EQ(settings.changedDays, 7);
    EXPECT_TRUE(settings.excludeStockCost);
    EXPECT_EQ(settings.excludedFields, QStringLiteral("'M_SHELF'"));
    // MAX_PACKAGE_SIZE_MB is in megabytes and the limit in bytes, so 2 becomes 2 * 1024 * 1024 =
    // 2097152.
    EXPECT_EQ(settings.packageSizeLimit, 2 * 1024 * 1024);
    // A lower-case y counts as true for CLEAR_CHILD.
    EXPECT_TRUE(ReadClearChild(ini));

    // CHANGED_DAYS=x is no number and reads as 0; the keys left out fall back to the default field
    // list and package size limit.
    ProfileFile empty(
        folder.write(QStringLiteral("Empty.ini"), "[GENERAL]\nCLEAR_CHILD=N\nCHANGED_DAYS=x\n"));
    const SendInSettings defaults = ReadSendInSettings(empty);
    EXPECT_EQ(defaults.changedDays, 0);
    EXPECT_FALSE(defaults.excludeStockCost);
    EXPECT_EQ(defaults.excludedFields, QuotedExcludedFieldList(DefaultExcludedStockFields));
    EXPECT_EQ(defaults.packageSizeLimit, DefaultPackageSizeLimit);
    EXPECT_FALSE(ReadClearChild(empty));
}

} // namespace
