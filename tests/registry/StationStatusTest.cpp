/*
 * Tests the station status text. Its first character is a store-type digit and its second a
 * price-level digit, and '9' or any unknown character means "not set". Reading tolerates
 * hand-typed values of any length, and writing gives two digits padded with zeros to
 * StationStatusLength. Further tests cover the reset applied when a station is opened at each kind
 * of installation, the mapping between combo indexes and digits, and the captions in digit order.
 */
#include "registry/StationStatus.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

QString zeros(int count)
{
    return QString(count, QLatin1Char('0'));
}

QString nines(int count)
{
    return QString(count, QLatin1Char('9'));
}

} // namespace

// The expected fields are optional, and nullopt means the digit names no choice.
struct ReadCase
{
    const char* status;
    std::optional<StoreType> storeType;
    std::optional<PriceLevelChoice> priceLevel;
};

class StationStatusReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StationStatusReadTest, readsTheTwoDigits)
{
    const ReadCase& c = GetParam();
    const StationStatus status = StationStatus::read(QString::fromUtf8(c.status));
    EXPECT_EQ(status.storeType, c.storeType);
    EXPECT_EQ(status.priceLevel, c.priceLevel);
}

// Store digits 0–3 map to Remote, Remote Inventory Posting, Main and Main Information Center.
// Price digits 0–4 map to Own, Main Store, Own & Main, All and Selected. Characters past the
// second are ignored, and a missing second character leaves the price level unset. Each position
// is read on its own: "x4" still gives Selected and "-1" gives Main Store. 4 is no store type, 5
// and 8 are no choices, and only ASCII digits count.
INSTANTIATE_TEST_SUITE_P(
    Values, StationStatusReadTest,
    ::testing::Values(
        ReadCase{"00000000000000000000", StoreType::RemoteStore, PriceLevelChoice::OwnPriceLevel},
        ReadCase{"23000000000000000000", StoreType::MainStore, PriceLevelChoice::AllPriceLevel},
        ReadCase{"14999999999999999999", StoreType::RemoteStoreInventoryPosting,
                 PriceLevelChoice::SelectedPriceLevel},
        ReadCase{"39999999999999999999", StoreType::MainStoreInformationCenter, std::nullopt},
        ReadCase{"99999999999999999999", std::nullopt, std::nullopt},
        // Values typed by hand: too short, too long, not digits, digits with no choice.
        ReadCase{"", std::nullopt, std::nullopt},
        ReadCase{"3", StoreType::MainStoreInformationCenter, std::nullopt},
        ReadCase{"21", StoreType::MainStore, PriceLevelChoice::MainStorePriceLevel},
        ReadCase{"0200000000000000000000000", StoreType::RemoteStore,
                 PriceLevelChoice::OwnAndMainStorePriceLevel},
        ReadCase{"45", std::nullopt, std::nullopt}, ReadCase{"85", std::nullopt, std::nullopt},
        ReadCase{"x4", std::nullopt, PriceLevelChoice::SelectedPriceLevel},
        ReadCase{" 3", std::nullopt, PriceLevelChoice::AllPriceLevel},
        ReadCase{"-1", std::nullopt, PriceLevelChoice::MainStorePriceLevel},
        ReadCase{"\xd9\xa3\xd9\xa1", std::nullopt, std::nullopt})); // Arabic-Indic digits are no choice

TEST(StationStatusTest, rawDigitsAreTheFirstTwoCharacters)
{
    // The raw digits are the characters themselves, so a non-digit such as 'x' is returned
    // unchanged.
    EXPECT_EQ(StoreTypeDigit(QStringLiteral("3x")), QLatin1Char('3'));
    EXPECT_EQ(PriceLevelDigit(QStringLiteral("3x")), QLatin1Char('x'));
    // A position past the end gives a null QChar.
    EXPECT_TRUE(StoreTypeDigit(QString()).isNull());
    EXPECT_TRUE(PriceLevelDigit(QStringLiteral("3")).isNull());
}

struct WriteCase
{
    std::optional<StoreType> storeType;
    std::optional<PriceLevelChoice> priceLevel;
    const char* expectedStart;
};

class StationStatusWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(StationStatusWriteTest, writesTwoDigitsAndZerosUpToTwenty)
{
    const WriteCase& c = GetParam();
    const QString text = StationStatus{c.storeType, c.priceLevel}.text();
    // The text is the two digits plus 18 zeros, which makes StationStatusLength 20, and an unset
    // value is written as '9'.
    EXPECT_EQ(text, QString::fromUtf8(c.expectedStart) + zeros(18));
    EXPECT_EQ(text.size(), StationStatusLength);
    // Reading the written text gives back the same pair, so text() and read() are inverses for
    // these cases.
    EXPECT_EQ(StationStatus::read(text), (StationStatus{c.storeType, c.priceLevel}));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, StationStatusWriteTest,
    ::testing::Values(WriteCase{StoreType::MainStore, PriceLevelChoice::AllPriceLevel, "23"},
                      WriteCase{StoreType::MainStoreInformationCenter, std::nullopt, "39"},
                      WriteCase{std::nullopt, std::nullopt, "99"},
                      WriteCase{std::nullopt, PriceLevelChoice::SelectedPriceLevel, "94"},
                      WriteCase{StoreType::RemoteStore, PriceLevelChoice::OwnPriceLevel, "00"}));

TEST(StationStatusTest, aNewStationIsRemoteWithItsOwnPriceLevel)
{
    // The default of twenty zeros reads as Remote Store with its own price level.
    EXPECT_EQ(NewStationStatus(), zeros(20));
    EXPECT_EQ(StationStatus::read(NewStationStatus()),
              (StationStatus{StoreType::RemoteStore, PriceLevelChoice::OwnPriceLevel}));
}

struct OpeningCase
{
    const char* status;
    bool informationCenter;
    bool mainStore;
    QString expected;
};

class StationStatusOpeningTest : public ::testing::TestWithParam<OpeningCase>
{
};

TEST_P(StationStatusOpeningTest, resetsByInstallationKind)
{
    const OpeningCase& c = GetParam();
    EXPECT_EQ(StationStatusOnOpening(QString::fromUtf8(c.status), c.informationCenter, c.mainStore),
              c.expected);
}

// The cases separate the three installation kinds. An information center keeps only the first
// character and fills 19 nines. A remote store writes 20 nines whatever it got. A main store keeps
// even malformed text. An empty value stays empty in every kind.
INSTANTIATE_TEST_SUITE_P(
    Installations, StationStatusOpeningTest,
    ::testing::Values(
        // An information center keeps the store type and clears the rest.
        OpeningCase{"30000000000000000000", true, true, QStringLiteral("3") + nines(19)},
        OpeningCase{"23000000000000000000", true, false, QStringLiteral("2") + nines(19)},
        OpeningCase{"2", true, true, QStringLiteral("2") + nines(19)},
        // A remote store clears everything.
        OpeningCase{"23000000000000000000", false, false, nines(20)},
        OpeningCase{"x", false, false, nines(20)},
        // A main store keeps the value as it is.
        OpeningCase{"23000000000000000000", false, true, QStringLiteral("23000000000000000000")},
        OpeningCase{"ab", false, true, QStringLiteral("ab")},
        // An empty value stays empty everywhere.
        OpeningCase{"", true, true, QString()}, OpeningCase{"", false, false, QString()}));

TEST(StationStatusTest, informationCenterResetThenSaveKeepsTheStoreType)
{
    // The store type survives the reset, and the nines read as no price level.
    const QString opened = StationStatusOnOpening(QStringLiteral("3") + zeros(19), true, true);
    EXPECT_EQ(opened, QStringLiteral("3") + nines(19));
    // Saving writes 3 for the store type, 9 for the unset price level, and then zeros, so the
    // reset nines do not persist.
    EXPECT_EQ(StationStatus::read(opened).text(), QStringLiteral("39") + zeros(18));
}

TEST(StationStatusTest, indexesOutsideTheChoicesAreNotSet)
{
    // Store type indexes run 0–3 and price level indexes 0–4; anything outside gives nullopt
    // rather than a clamped value.
    EXPECT_EQ(StoreTypeFromIndex(-1), std::nullopt);
    EXPECT_EQ(StoreTypeFromIndex(4), std::nullopt);
    EXPECT_EQ(StoreTypeFromIndex(3), StoreType::MainStoreInformationCenter);
    EXPECT_EQ(PriceLevelFromIndex(5), std::nullopt);
    EXPECT_EQ(PriceLevelFromIndex(4), PriceLevelChoice::SelectedPriceLevel);
    // An unset value's digit is '9', and AllPriceLevel's is '3', matching the read cases.
    EXPECT_EQ(DigitOf(std::optional<StoreType>()), QLatin1Char('9'));
    EXPECT_EQ(DigitOf(std::optional<PriceLevelChoice>(PriceLevelChoice::AllPriceLevel)), QLatin1Char('3'));
}

TEST(StationStatusTest, onlyRemoteStoreAndInformationCenterTakeAddedStores)
{
    // Of the four store types, only Remote Store and Main Store Information Center take added
    // stores; an unset type takes none.
    EXPECT_TRUE(TakesAddedStores(StoreType::RemoteStore));
    EXPECT_TRUE(TakesAddedStores(StoreType::MainStoreInformationCenter));
    EXPECT_FALSE(TakesAddedStores(StoreType::RemoteStoreInventoryPosting));
    EXPECT_FALSE(TakesAddedStores(StoreType::MainStore));
    EXPECT_FALSE(TakesAddedStores(std::nullopt));
}

TEST(StationStatusTest, captionsFollowTheDigits)
{
    // Caption i belongs to digit i, so the captions can fill combo boxes whose index is the digit.
    const QStringList storeTypes = StoreTypeCaptions();
    ASSERT_EQ(storeTypes.size(), 4);
    EXPECT_EQ(storeTypes.at(0), QStringLiteral("Remote Store"));
    EXPECT_EQ(storeTypes.at(1), QStringLiteral("Remote Store - Inventory Posting"));
    EXPECT_EQ(storeTypes.at(3), QStringLiteral("Main Store - Information Center"));
    EXPECT_EQ(storeTypes.at(2), QStringLiteral("Main Store"));
    const QStringList priceLevels = PriceLevelCaptions();
    ASSERT_EQ(priceLevels.size(), 5);
    EXPECT_EQ(priceLevels.at(2), QStringLiteral("Own & Main Store Price Level"));
    EXPECT_EQ(priceLevels.at(4), QStringLiteral("Selected Price Level"));
}
