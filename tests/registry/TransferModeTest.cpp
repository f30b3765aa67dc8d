/*
 * Tests how transfer modes map to one-letter codes and column captions, and how a stored letter
 * becomes a mode the station offers. It also tests how database kinds map to texts and to the
 * databases they read and fill. Letter reading is checked both case-sensitively and
 * case-insensitively. Stored letters must match exactly and name an offered mode, or the result is
 * None.
 */
#include "registry/TransferMode.h"
#include "registry/DatabaseKind.h"

#include <gtest/gtest.h>

using namespace tarnwick;

// Checks the three fixed letters and that None has an empty one. It then checks that every other
// mode in AllTransferModes reads back from its own letter. None is skipped because an empty text
// reads as no mode.
TEST(TransferModeTest, lettersReadBackAndNoneHasNone)
{
    EXPECT_EQ(TransferModeLetter(TransferMode::Difference), QStringLiteral("C"));
    EXPECT_EQ(TransferModeLetter(TransferMode::All), QStringLiteral("A"));
    EXPECT_EQ(TransferModeLetter(TransferMode::AllIfChange), QStringLiteral("I"));
    EXPECT_TRUE(TransferModeLetter(TransferMode::None).isEmpty());
    for (TransferMode mode : AllTransferModes) {
        if (mode != TransferMode::None) {
            EXPECT_EQ(TransferModeFromLetter(TransferModeLetter(mode)), mode);
        }
    }
}

// One lookup case: the text, the case rule passed to TransferModeFromLetter, and the mode
// expected, with no value where the text is refused.
struct LetterCase
{
    const char* letter;
    Qt::CaseSensitivity cs;
    std::optional<TransferMode> expected;
};

class TransferModeLetterTest : public ::testing::TestWithParam<LetterCase>
{
};

TEST_P(TransferModeLetterTest, readsOnlyTheThreeLetters)
{
    const LetterCase& c = GetParam();
    // The letter is taken as UTF-8 so that the empty case gives an empty QString.
    EXPECT_EQ(TransferModeFromLetter(QString::fromUtf8(c.letter), c.cs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Letters, TransferModeLetterTest,
                         ::testing::Values(LetterCase{"c", Qt::CaseSensitive, std::nullopt},
                                           LetterCase{"c", Qt::CaseInsensitive, TransferMode::Difference},
                                           LetterCase{"i", Qt::CaseInsensitive, TransferMode::AllIfChange},
                                           LetterCase{"-", Qt::CaseInsensitive, std::nullopt}, // SELPRC
                                           LetterCase{"N", Qt::CaseInsensitive, std::nullopt}, // copy-to None
                                           LetterCase{"", Qt::CaseInsensitive, std::nullopt},
                                           LetterCase{"A ", Qt::CaseSensitive, std::nullopt},
                                           LetterCase{"AI", Qt::CaseSensitive, std::nullopt}));

// Headers follow the AllTransferModes order (None, Difference, All, All If Change), each with " >"
// after the caption.
TEST(TransferModeTest, columnHeadersCarryTheCaptions)
{
    QStringList headers;
    for (TransferMode mode : AllTransferModes)
        headers << TransferModeColumnHeader(mode);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("None >"), QStringLiteral("Difference >"),
                                    QStringLiteral("All >"), QStringLiteral("All If Change >")}));
    EXPECT_EQ(TransmissionOptionsCaption(), QStringLiteral("Transmission Options"));
}

// One stored-letter case: the modes the station offers, the letter read from its row, and the mode
// that should be chosen.
struct StoredLetterCase
{
    ModeSet offered;
    std::optional<const char*> letter; // no value: the station has no row of the job
    TransferMode expected;
};

class StoredLetterTest : public ::testing::TestWithParam<StoredLetterCase>
{
};

TEST_P(StoredLetterTest, choosesAnOfferedModeOrNone)
{
    const StoredLetterCase& c = GetParam();
    std::optional<QString> letter;
    if (c.letter)
        letter = QString::fromUtf8(*c.letter);
    // A missing letter stays an empty optional, which is not the same as the empty text in the
    // last case below.
    EXPECT_EQ(ModeForStoredLetter(c.offered, letter), c.expected);
}

// With allAndAllIfChange, "C" names Difference, which is not offered, so the result is None.
// Matching is case-exact, so "c" gives None even where Difference is offered. A missing row or an
// empty letter also gives None.
INSTANTIATE_TEST_SUITE_P(
    Letters, StoredLetterTest,
    ::testing::Values(StoredLetterCase{ModeSet::allAndAllIfChange(), std::nullopt, TransferMode::None},
                      StoredLetterCase{ModeSet::allAndAllIfChange(), "A", TransferMode::All},
                      StoredLetterCase{ModeSet::allAndAllIfChange(), "I", TransferMode::AllIfChange},
                      StoredLetterCase{ModeSet::allAndAllIfChange(), "C", TransferMode::None}, // not offered
                      StoredLetterCase{ModeSet::differenceAndAll(), "C", TransferMode::Difference},
                      StoredLetterCase{ModeSet::differenceAndAll(), "I", TransferMode::None},
                      StoredLetterCase{ModeSet::differenceAndAll(), "c", TransferMode::None}, // exact
                      StoredLetterCase{ModeSet::allOnly(), "A", TransferMode::All},
                      StoredLetterCase{ModeSet::allOnly(), "C", TransferMode::None},
                      StoredLetterCase{ModeSet::noneOnly(), "-", TransferMode::None},
                      StoredLetterCase{ModeSet::differenceAndAll(), "", TransferMode::None}));

// Each kind's text reads back to that kind, and the joined list fixes the order of
// AllDatabaseKinds. Reading is exact: lowercase, a trailing space and a null QString all give no
// value.
TEST(DatabaseKindTest, textsReadBackExactly)
{
    QStringList texts;
    for (DatabaseKind kind : AllDatabaseKinds) {
        texts << DatabaseKindText(kind);
        EXPECT_EQ(DatabaseKindFromText(DatabaseKindText(kind)), kind);
    }
    EXPECT_EQ(texts.join(QLatin1Char(',')), QStringLiteral("SYS,APP,STK,POS,HIS,CUS,STP,DAT"));
    EXPECT_EQ(DatabaseKindFromText(QStringLiteral("app")), std::nullopt);
    EXPECT_EQ(DatabaseKindFromText(QStringLiteral("APP ")), std::nullopt);
    EXPECT_EQ(DatabaseKindFromText(QString()), std::nullopt);
}

TEST(DatabaseKindTest, kindsReadAndFillTheirDatabases)
{
    EXPECT_EQ(SourceDatabaseOf(DatabaseKind::Sys), PosDatabase::System);
    EXPECT_EQ(SourceDatabaseOf(DatabaseKind::App), PosDatabase::Application);
    EXPECT_EQ(SourceDatabaseOf(DatabaseKind::His), PosDatabase::History);
    // Sales transactions and the customer sales log live in the stock database.
    for (DatabaseKind kind : {DatabaseKind::Stk, DatabaseKind::Pos, DatabaseKind::Cus}) {
        EXPECT_EQ(SourceDatabaseOf(kind), PosDatabase::Stock);
        EXPECT_EQ(ZeroDatabaseOf(kind), PosDatabase::Stock);
    }
    // Stp and Dat have neither a source database nor a database to zero.
    for (DatabaseKind kind : {DatabaseKind::Stp, DatabaseKind::Dat}) {
        EXPECT_EQ(SourceDatabaseOf(kind), std::nullopt);
        EXPECT_EQ(ZeroDatabaseOf(kind), std::nullopt);
    }
}
