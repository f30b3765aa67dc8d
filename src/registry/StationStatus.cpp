/*
 * Reads and writes the station settings string P_STATUS. Characters become indexes through
 * characterAt and digitValue, and the FromIndex functions range-check those indexes into optional
 * enums. DigitOf and StationStatus::text go back the other way. The caption lists and the
 * FromIndex checks both depend on the enums being numbered 0 to count-1 with no gaps.
 */
#include "registry/StationStatus.h"

namespace tarnwick {

namespace {

// These counts must equal the number of enum members. If a new member is left out of a count,
// FromIndex rejects it and the caption lists skip it.
constexpr int StoreTypeCount = 4;
constexpr int PriceLevelCount = 5;

// Past the end this gives a null QChar, so for "" or "2" each missing position reads as not set.
QChar characterAt(const QString& text, int index)
{
    return index < text.size() ? text.at(index) : QChar();
}

// '0'..'9' as 0..9, -1 for anything else (a null QChar included).
int digitValue(QChar digit)
{
    // For example, '3' gives 3, while 'X' or a null QChar gives -1, which FromIndex turns into no
    // value.
    return digit >= QLatin1Char('0') && digit <= QLatin1Char('9') ? digit.unicode() - u'0' : -1;
}

QChar digitFor(int index)
{
    // Only called with enum values, which stay below ten, so the result is always a single digit
    // '0' to '4'.
    return QChar(u'0' + index);
}

} // namespace

QChar StoreTypeDigit(const QString& status)
{
    return characterAt(status, 0);
}

QChar PriceLevelDigit(const QString& status)
{
    return characterAt(status, 1);
}

std::optional<StoreType> StoreTypeFromIndex(int index)
{
    if (index < 0 || index >= StoreTypeCount)
        return std::nullopt;
    return static_cast<StoreType>(index);
}

std::optional<PriceLevelChoice> PriceLevelFromIndex(int index)
{
    if (index < 0 || index >= PriceLevelCount)
        return std::nullopt;
    return static_cast<PriceLevelChoice>(index);
}

std::optional<StoreType> StoreTypeFromDigit(QChar digit)
{
    return StoreTypeFromIndex(digitValue(digit));
}

std::optional<PriceLevelChoice> PriceLevelFromDigit(QChar digit)
{
    return PriceLevelFromIndex(digitValue(digit));
}

QChar DigitOf(std::optional<StoreType> storeType)
{
    return storeType ? digitFor(static_cast<int>(*storeType)) : NotSetDigit;
}

QChar DigitOf(std::optional<PriceLevelChoice> priceLevel)
{
    return priceLevel ? digitFor(static_cast<int>(*priceLevel)) : NotSetDigit;
}

StationStatus StationStatus::read(const QString& status)
{
    // For example, "29000000000000000000" gives MainStore, while '9' gives 9, which is not below
    // PriceLevelCount, so priceLevel stays unset.
    return {StoreTypeFromDigit(StoreTypeDigit(status)), PriceLevelFromDigit(PriceLevelDigit(status))};
}

QString StationStatus::text() const
{
    QString result;
    result += DigitOf(storeType);
    result += DigitOf(priceLevel);
    // Two characters are always shorter than twenty, so this only pads. For example, {MainStore,
    // unset} gives "29" followed by eighteen "0".
    return result.leftJustified(StationStatusLength, QLatin1Char('0'));
}

QString NewStationStatus()
{
    return QString(StationStatusLength, QLatin1Char('0'));
}

QString StationStatusOnOpening(const QString& status, bool informationCenter, bool mainStore)
{
    // Returning an empty value before status.at(0) keeps the information-center branch from
    // reading past the end.
    if (status.isEmpty())
        return status;
    // This is checked before mainStore, so an information center keeps its first digit whatever
    // mainStore says.
    if (informationCenter)
        return QString(status.at(0)).leftJustified(StationStatusLength, NotSetDigit);
    if (!mainStore)
        return QString(StationStatusLength, NotSetDigit);
    return status;
}

bool TakesAddedStores(std::optional<StoreType> storeType)
{
    // An unset type compares unequal to both values, so it gives false.
    return storeType == StoreType::RemoteStore || storeType == StoreType::MainStoreInformationCenter;
}

QString StoreTypeCaption(StoreType storeType)
{
    switch (storeType) {
    case StoreType::RemoteStore:
        return QStringLiteral("Remote Store");
    case StoreType::RemoteStoreInventoryPosting:
        return QStringLiteral("Remote Store - Inventory Posting");
    case StoreType::MainStore:
        return QStringLiteral("Main Store");
    case StoreType::MainStoreInformationCenter:
        return QStringLiteral("Main Store - Information Center");
    }
    // Reached only for a value outside the enum, such as one cast from an out-of-range int.
    return {};
}

QString PriceLevelCaption(PriceLevelChoice priceLevel)
{
    switch (priceLevel) {
    case PriceLevelChoice::OwnPriceLevel:
        return QStringLiteral("Own Price Level");
    case PriceLevelChoice::MainStorePriceLevel:
        return QStringLiteral("Main Store Price Level");
    case PriceLevelChoice::OwnAndMainStorePriceLevel:
        return QStringLiteral("Own & Main Store Price Level");
    case PriceLevelChoice::AllPriceLevel:
        return QStringLiteral("All Price Level");
    case PriceLevelChoice::SelectedPriceLevel:
        return QStringLiteral("Selected Price Level");
    }
    return {};
}

QStringList StoreTypeCaptions()
{
    QStringList captions;
    // Caption i belongs to enum value i, so a choice list's index can go straight into
    // StoreTypeFromIndex.
    for (int index = 0; index < StoreTypeCount; ++index)
        captions << StoreTypeCaption(static_cast<StoreType>(index));
    return captions;
}

QStringList PriceLevelCaptions()
{
    QStringList captions;
    for (int index = 0; index < PriceLevelCount; ++index)
        captions << PriceLevelCaption(static_cast<PriceLevelChoice>(index));
    return captions;
}

} // namespace tarnwick
