/*
 * Exercises ProfileFile on ini files written into a TempFolder. It covers the three boolean
 * readers, number reading and its ConversionError, creating the file on the first write, rewrites
 * that keep every other line and byte, owner-only permissions, refused values, listing and erasing
 * a section's keys, code-page lines and carriage returns at line ends. Section and key names match
 * without regard to case, while values keep theirs.
 */
#include "base/ProfileFile.h"

#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

namespace {

// CHANGED_DAYS has spaces around its number and STOCK_EOD a lower-case y, for the trimming and
// case cases below.
const QByteArray Sample = "[GENERAL]\n"
                          "STOCK_EOD=y\n"
                          "CHANGED_DAYS= 3 \n"
                          "SUPPLIER_LINK=Y\n"
                          "[FTP]\n"
                          "USED_PASSIVE=Y\n"
                          "CREATE_LOG_FILE=1\n"
                          "[SALES_TRANSACTION]\n"
                          "POS_SALES=Y\n"
                          "POS_PAYMENT=2\n"
                          "POS_CLOSEINFO=0\n"
                          "POS_SUBDTL=1\n";

// Chooses which of the three boolean readers a case calls.
enum class Kind { YesNo, OneZero, Bool };

struct ValueCase
{
    const char* section;
    const char* key;
    Kind kind;
    bool defaultValue;
    bool expected;
};

class ProfileValueKindTest : public ::testing::TestWithParam<ValueCase>
{};

TEST_P(ProfileValueKindTest, readsEachKindAsDescribed)
{
    TempFolder folder;
    ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), Sample));
    const ValueCase& c = GetParam();
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    bool value = false;
    switch (c.kind) {
    case Kind::YesNo: value = ini.readYesNo(section, key, c.defaultValue); break;
    case Kind::OneZero: value = ini.readOneZero(section, key, c.defaultValue); break;
    case Kind::Bool: value = ini.readBool(section, key, c.defaultValue); break;
    }
    EXPECT_EQ(value, c.expected);
}

// readYesNo is true only for an upper-case Y; readOneZero reads Y as false, so only 1 is true;
// readBool gives the default for Y, true for 1 and 2 and false for 0; a missing key or section
// gives the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValueKindTest,
    ::testing::Values(ValueCase{"GENERAL", "STOCK_EOD", Kind::YesNo, false, false},      // "y" is not "Y"
                      ValueCase{"general", "supplier_link", Kind::YesNo, false, true},   // names ignore case
                      ValueCase{"GENERAL", "MISSING", Kind::YesNo, false, false},
                      ValueCase{"FTP", "USED_PASSIVE", Kind::OneZero, true, false},      // "Y" means active
                      ValueCase{"FTP", "CREATE_LOG_FILE", Kind::OneZero, false, true},
                      ValueCase{"FTP", "REPLACE_LOCAL_EXISTS_FILE", Kind::OneZero, true, true},
                      ValueCase{"SALES_TRANSACTION", "POS_SALES", Kind::Bool, false, false}, // "Y" gives the default
                      ValueCase{"SALES_TRANSACTION", "POS_PAYMENT", Kind::Bool, false, true}, // "2" is true
                      ValueCase{"SALES_TRANSACTION", "POS_CLOSEINFO", Kind::Bool, true, false},
                      ValueCase{"SALES_TRANSACTION", "POS_SUBDTL", Kind::Bool, false, true},
                      ValueCase{"NO_SECTION", "POS_SALES", Kind::Bool, true, true}));

TEST(ProfileFileTest, numbersAreTrimmedAndBadOnesRaiseTheConversionError)
{
    TempFolder folder;
    ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), "[GENERAL]\nCHANGED_DAYS= 3 \nBAD=abc\n"));
    // " 3 " is trimmed to 3, and a missing key converts the default text "0".
    EXPECT_EQ(ini.readNumber(QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"), QStringLiteral("0")), 3);
    EXPECT_EQ(ini.readNumber(QStringLiteral("GENERAL"), QStringLiteral("MISSING"), QStringLiteral("0")), 0);
    try {
        ini.readNumber(QStringLiteral("GENERAL"), QStringLiteral("BAD"), QStringLiteral("0"));
        FAIL() << "no conversion error";
    } catch (const ConversionError& error) {
        // The message quotes the bad text exactly as it stands in the file.
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(ProfileFileTest, missingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Tarnwick.ini"));
    ProfileFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("FTP"), QStringLiteral("USER_NAME"), QStringLiteral("administrator")),
              QStringLiteral("administrator"));
    // Reading a missing file leaves it missing; only a write creates it.
    EXPECT_FALSE(QFile::exists(path));

    ini.writeString(QStringLiteral("FTP"), QStringLiteral("USER_NAME"), QStringLiteral("store"));
    // A new file gets LF line endings and holds only the written section.
    EXPECT_EQ(folder.read(QStringLiteral("Tarnwick.ini")), QByteArray("[FTP]\nUSER_NAME=store\n"));
}

TEST(ProfileFileTest, writesReplaceOneKeyAndKeepEveryOtherLine)
{
    TempFolder folder;
    const QByteArray original = "; head comment\r\n"
                                "orphan line before any section\r\n"
                                "[General]\r\n"
                                "Polling_Path=C:\\old\r\n"
                                "=no key\r\n"
                                "just text\r\n"
                                "\r\n"
                                "[FTP]\r\n"
                                "ROOT=/x\r\n";
    ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), original));

    ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"), QStringLiteral("/data/polling"));
    ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"), QStringLiteral("7"));
    // A new section, and writeBool(true) is written as 1.
    ini.writeBool(QStringLiteral("STOCK_MOVEMENT"), QStringLiteral("PROCESS_OUT_HQ_MOVEMENT"), true);

    // General matched GENERAL and Polling_Path matched POLLING_PATH, so that line keeps its
    // spelling and only its value changes; CHANGED_DAYS goes after the section's last non-blank
    // line, before its blank separator; the new section is appended after a blank line. Every line
    // keeps the CRLF ending, and comments, orphan lines and lines without a key stay.
    EXPECT_EQ(folder.read(QStringLiteral("Tarnwick.ini")),
              QByteArray("; head comment\r\n"
                         "orphan line before any section\r\n"
                         "[General]\r\n"
                         "Polling_Path=/data/polling\r\n"
                         "=no key\r\n"
                         "just text\r\n"
                         "CHANGED_DAYS=7\r\n"
                         "\r\n"
                         "[FTP]\r\n"
                         "ROOT=/x\r\n"
                         "\r\n"
                         "[STOCK_MOVEMENT]\r\n"
                         "PROCESS_OUT_HQ_MOVEMENT=1\r\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("ftp"), QStringLiteral("root")), QStringLiteral("/x"));
}

TEST(ProfileFileTest, oddAndLongLinesAreReadWithoutLoss)
{
    TempFolder folder;
    const QByteArray longValue(100000, 'v');
    const QByteArray latin1Line = "caf\xe9=\xe9t\xe9";
    // A key before any section, an empty section name, a 100000-character value, a line of
    // non-ASCII bytes, a key with spaces around it and a last line "[A" with no closing bracket or
    // newline.
    const QByteArray original = QByteArray("no section=1\n[]\n[A]\nKEY=").append(longValue).append("\n").append(latin1Line).append("\n  spaced key  =x\n[A");
    ProfileFile ini(folder.write(QStringLiteral("odd.ini"), original));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("KEY")).size(), longValue.size());
    // Both the key and the value are trimmed of their spaces.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("spaced key")), QStringLiteral("x"));

    ini.writeString(QStringLiteral("A"), QStringLiteral("NEW"), QStringLiteral("1"));
    const QByteArray rewritten = folder.read(QStringLiteral("odd.ini"));
    // Rewriting keeps the bytes of untouched lines, however long or far beyond ASCII.
    EXPECT_TRUE(rewritten.contains(latin1Line));
    EXPECT_TRUE(rewritten.contains(QByteArray("KEY=").append(longValue)));
    EXPECT_TRUE(rewritten.startsWith("no section=1\n[]\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("NEW")), QStringLiteral("1"));
}

TEST(ProfileFileTest, ownerOnlyFilesAreNotReadableByOthers)
{
    TempFolder folder;
    ProfileFile ini(folder.filePath(QStringLiteral("Tarnwick.ini")));
    // Set before the first write, so the file is created without read rights for group or others.
    ini.setOwnerOnly(true);
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("PASSWORD"), QStringLiteral("secret"));
    const QFileDevice::Permissions permissions = QFile::permissions(ini.path());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(ProfileFileTest, refusesValuesThatWouldBreakTheFile)
{
    TempFolder folder;
    ProfileFile ini(folder.filePath(QStringLiteral("Tarnwick.ini")));
    // A value holding a line break, which would start a new section, or an empty key both throw
    // ProfileWriteError.
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("x\n[B]")),
                 ProfileWriteError);
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QString(), QStringLiteral("x")), ProfileWriteError);
}

TEST(ProfileFileTest, listsAndErasesKeysOfASection)
{
    TempFolder folder;
    ProfileFile ini(folder.write(QStringLiteral("Tarnwick.ini"), "[COPY_FROM]\nS01=S02\ns03=S02\n[X]\nS01=1\n"));
    // The section name matches in any case; keys come in file order with their own spelling.
    EXPECT_EQ(ini.readSectionKeys(QStringLiteral("copy_from")), (QStringList{QStringLiteral("S01"), QStringLiteral("s03")}));
    // The key matches in any case and is erased only from COPY_FROM.
    ini.eraseKey(QStringLiteral("COPY_FROM"), QStringLiteral("s01"));
    EXPECT_FALSE(ini.keyExists(QStringLiteral("COPY_FROM"), QStringLiteral("S01")));
    EXPECT_TRUE(ini.keyExists(QStringLiteral("X"), QStringLiteral("S01")));
}

} // namespace

TEST(ProfileFileTest, rewritingALegacyCodePageLineKeepsItsKeyAndValue)
{
    // A key in the Windows code page, then a value with a character beyond ASCII written to it.
    TempFolder folder;
    // The key and both values hold bytes beyond ASCII; the key must be readable under its
    // code-page character.
    ProfileFile ini(folder.write(QStringLiteral("Legacy.ini"), QByteArray("[Legacy]\nNa\xBAme=caf\xE9\nOther=\xE9t\xE9\n")));
    const QString key = QStringLiteral("Na\u00BAme");
    ASSERT_EQ(ini.readString(QStringLiteral("Legacy"), key), QStringLiteral("caf\u00E9"));

    ini.writeString(QStringLiteral("Legacy"), key, QStringLiteral("caf\u00E9 \u20AC"));

    // After the write the key is still found by the same name, the new value reads back whole and
    // the Other line is untouched.
    EXPECT_EQ(ini.readString(QStringLiteral("Legacy"), key), QStringLiteral("caf\u00E9 \u20AC"));
    EXPECT_EQ(ini.readSectionKeys(QStringLiteral("Legacy")), QStringList({key, QStringLiteral("Other")}));
    EXPECT_EQ(ini.readString(QStringLiteral("Legacy"), QStringLiteral("Other")), QStringLiteral("\u00E9t\u00E9"));
}

TEST(ProfileFileTest, carriageReturnsAtALineEndBelongToTheLineEndingWhateverIsWrittenLater)
{
    // Written once with "\r\n" endings, a value's own trailing "\r" could not survive: it is never
    // a value's, in files of either line ending.
    for (const QByteArray& text : {QByteArray("[A]\r\nx=1\r\ny=two\r\r"), QByteArray("[A]\nx=1\ny=two\r\r")}) {
        TempFolder folder;
        ProfileFile ini(folder.write(QStringLiteral("Cut.ini"), text));
        // Both trailing carriage returns belong to the line end, so y reads as "two".
        ASSERT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("y")), QStringLiteral("two"));

        // Changes an existing key and adds a new section, so the file is written back before y is
        // read again.
        ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));

        EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("2"));
        EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("y")), QStringLiteral("two"));
        EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("z")), QStringLiteral("3"));
    }
}
