/*
 * Builds the quoted code lists that the send-out inserts into its SQL, each code passed through
 * QuotedSql.
 */
#include "registry/SendOutLists.h"

#include "base/StringUtils.h"
#include "registry/StationStatus.h"

namespace tarnwick {

namespace {

constexpr int PriceLevelItemsLookedAt = 10;

} // namespace

QString AddedStoreList(const QString& station, const QString& stationStatus, const QStringList& addedStores)
{
    if (StoreTypeDigit(stationStatus) != QLatin1Char('3'))
        return {};
    // The station's own code always leads, so with no added stores the list still holds one code,
    // e.g. ('S001').
    QStringList quoted{QuotedSql(station)};
    for (const QString& store : addedStores)
        quoted << QuotedSql(store);
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString SelectedPriceLevelList(const QString& priceLevelTable)
{
    // 'ERR' always leads, so the list is never empty; an empty table splits into one blank item,
    // which is skipped, leaving just 'ERR'.
    QStringList quoted{QuotedSql(QStringLiteral("ERR"))};
    const QStringList items = priceLevelTable.split(QLatin1Char(','));
    // Blank items count towards the ten, so a blank in the first ten pushes a later item out.
    for (int index = 0; index < items.size() && index < PriceLevelItemsLookedAt; ++index) {
        if (!items.at(index).trimmed().isEmpty())
            quoted << QuotedSql(items.at(index));
    }
    return quoted.join(QLatin1Char(','));
}

} // namespace tarnwick
