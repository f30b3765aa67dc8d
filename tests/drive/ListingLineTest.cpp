/*
 * Tests ListingName, ListingCode and IsPlainListingName on lines of Unix-style and DOS-style
 * directory listings. ListingName is the last blank-separated field after trailing blanks are
 * dropped, so a name with a blank keeps only its last word. ListingCode is the text between the
 * last '-' before the line's first '.' and that '.', or the whole line when the line has neither.
 * It is empty whenever the name starts with '.'. IsPlainListingName accepts ordinary and dot-led
 * names and refuses empty names, any "..", separators and control characters.
 */
#include "drive/ListingLine.h"

#include "DriveTestSupport.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// name labels the generated test through the lambda at the end of the instantiation. entryName and
// code are the expected results for line.
struct LineCase
{
    const char* name;
    QString line;
    QString entryName;
    QString code;
};

class ListingLineTest : public ::testing::TestWithParam<LineCase>
{
};

} // namespace

TEST_P(ListingLineTest, cutsTheNameAndTheCode)
{
    // Both functions take the whole listing line, not the name alone.
    EXPECT_EQ(ListingName(GetParam().line), GetParam().entryName);
    EXPECT_EQ(ListingCode(GetParam().line), GetParam().code);
}

// In "dotInTheDate" the first '.' is in "5.", so the code becomes " 1 o g 5 5", cut from the
// permission field onward. In "totalLine" there is no dash or dot, so the code is the whole "total
// 8".
INSTANTIATE_TEST_SUITE_P(
    Lines, ListingLineTest,
    ::testing::Values(
        LineCase{"unixPackage",
                 QStringLiteral("-rw-r--r--   1 owner    group     1234 Mar 05 10:00 M-140305-0001.#CG"),
                 QStringLiteral("M-140305-0001.#CG"), QStringLiteral("0001")},
        LineCase{"dosPackageWithPreset",
                 QStringLiteral("03-05-14  10:00AM                 1234 R-140305-NORTH-0001.#CG"),
                 QStringLiteral("R-140305-NORTH-0001.#CG"), QStringLiteral("0001")},
        LineCase{"trailingBlanks", QStringLiteral("-rw-r--r-- 1 o g 5 Mar 05 10:00 M-140305-S01.#CG   "),
                 QStringLiteral("M-140305-S01.#CG"), QStringLiteral("S01")},
        LineCase{"nameWithABlank", QStringLiteral("-rw-r--r-- 1 o g 5 Mar 05 10:00 my package-0001.#CG"),
                 QStringLiteral("package-0001.#CG"), QStringLiteral("0001")},
        LineCase{"totalLine", QStringLiteral("total 8"), QStringLiteral("8"), QStringLiteral("total 8")},
        LineCase{"folderItself", QStringLiteral("drwxr-xr-x 2 o g 4096 Mar 05 10:00 ."), QStringLiteral("."),
                 QString()},
        LineCase{"noDotNoDash", QStringLiteral("README"), QStringLiteral("README"), QStringLiteral("README")},
        LineCase{"dotInTheDate", QStringLiteral("-rw-r--r-- 1 o g 5 5. Mar 10:00 M-140305-0001.#CG"),
                 QStringLiteral("M-140305-0001.#CG"), QStringLiteral(" 1 o g 5 5")},
        // Names starting with "." (uploads still arriving) have no code, whatever the line holds.
        LineCase{"uploadArriving",
                 QStringLiteral("-rw-r--r--   1 owner    group     1234 Mar 05 10:00 .M-140305-0001.#CG.up"),
                 QStringLiteral(".M-140305-0001.#CG.up"), QString()},
        LineCase{"dosUploadArriving",
                 QStringLiteral("03-05-14  10:00AM                 1234 .R-140305-0001.#CG.up"),
                 QStringLiteral(".R-140305-0001.#CG.up"), QString()},
        LineCase{"bareUploadArriving", QStringLiteral(".M-140305-0001.#CG.up"),
                 QStringLiteral(".M-140305-0001.#CG.up"), QString()},
        LineCase{"dotInTheDateAndUploadArriving",
                 QStringLiteral("-rw-r--r-- 1 o g 5 5. Mar 10:00 .M-140305-0001.#CG.up"),
                 QStringLiteral(".M-140305-0001.#CG.up"), QString()}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A name with "..", even inside it as in "x..-0001.#CG", fails, while a single leading dot passes.
TEST(ListingNameTest, onlyPlainFileNamesPass)
{
    for (const QString& name :
         {QStringLiteral("M-140305-0001.#CG"), QStringLiteral(".M-140305-0001.#CG"), QStringLiteral("a b")})
        EXPECT_TRUE(IsPlainListingName(name)) << name.toStdString();
    for (const QString& name :
         {QString(), QStringLiteral(".."), QStringLiteral("x..-0001.#CG"), QStringLiteral("../M-0001.#CG"),
          QStringLiteral("a/b-0001.#CG"), QStringLiteral("a\\b-0001.#CG"), QStringLiteral("a\tb"),
          QStringLiteral("a\u0001b")})
        EXPECT_FALSE(IsPlainListingName(name)) << name.toStdString();
}
