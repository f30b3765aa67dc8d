#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// Position 1 of a station's `P_STATUS`: the station's store type ("Store Status").
enum class StoreType {
    RemoteStore = 0,
    RemoteStoreInventoryPosting = 1,
    MainStore = 2,
    MainStoreInformationCenter = 3
};

// Position 2 of a station's `P_STATUS`: which stock price levels the station receives.
enum class PriceLevelChoice {
    OwnPriceLevel = 0,
    MainStorePriceLevel = 1,
    OwnAndMainStorePriceLevel = 2,
    AllPriceLevel = 3,
    SelectedPriceLevel = 4
};

inline constexpr int StationStatusLength = 20;
inline constexpr QChar NotSetDigit = QLatin1Char('9');

// The raw digits as the runs compare them: the first and second character of `P_STATUS`, a null
// QChar when the text is too short. Callers that branch on the character (the send-out's price
// filter treats any unknown character as all price levels) use these.
QChar StoreTypeDigit(const QString& status);
QChar PriceLevelDigit(const QString& status);

// The choice a digit stands for. "9" means not set; any other character that is no choice reads as
// not set too, since the table can be edited by hand.
std::optional<StoreType> StoreTypeFromDigit(QChar digit);
std::optional<PriceLevelChoice> PriceLevelFromDigit(QChar digit);
// The same from a choice list's index (-1 or out of range: not set).
std::optional<StoreType> StoreTypeFromIndex(int index);
std::optional<PriceLevelChoice> PriceLevelFromIndex(int index);

// The digit written for a choice, "9" when nothing is chosen.
QChar DigitOf(std::optional<StoreType> storeType);
QChar DigitOf(std::optional<PriceLevelChoice> priceLevel);

// The station settings string `P_STATUS` of `POL_STATION`, as the Store Properties dialog reads
// and writes it.
struct StationStatus
{
    std::optional<StoreType> storeType;
    std::optional<PriceLevelChoice> priceLevel;

    // Never fails: an empty, short or odd text leaves the choices it does not give unset.
    static StationStatus read(const QString& status);
    // The two digits ("9" for no choice) followed by "0" up to twenty characters.
    QString text() const;

    friend bool operator==(const StationStatus&, const StationStatus&) = default;
};

// A new station: twenty "0" (Remote Store, Own Price Level).
QString NewStationStatus();

// The reset made when the Store Properties dialog opens a station. At an information center a
// non-empty value keeps its first character followed by nineteen "9"; otherwise at a remote-store
// installation it becomes twenty "9"; at a main store, and for an empty value, it stays.
QString StationStatusOnOpening(const QString& status, bool informationCenter, bool mainStore);

// Only these store types have stores whose data travels with the station ("Remote Store" and
// "Main Store - Information Center").
bool TakesAddedStores(std::optional<StoreType> storeType);

// Captions of the "Store Status" and "Price Level" choices, in index order.
QString StoreTypeCaption(StoreType storeType);
QString PriceLevelCaption(PriceLevelChoice priceLevel);
QStringList StoreTypeCaptions();
QStringList PriceLevelCaptions();

} // namespace tarnwick
