/*
 * Reads the system database's store master in two ways: as a plain code-ordered list, and through
 * the joined store query for one store's descriptions. StoresWithoutStation filters a list it is
 * given against station codes without touching the database.
 */
#include "registry/StoreMaster.h"

#include "data/Query.h"
#include "data/Table.h"
#include "registry/StationSql.h"

#include <QSet>

namespace tarnwick {

QList<StoreMasterRow> ReadStoreMaster(Connection& system)
{
    Table table(system, QStringLiteral("MAS_STORE"));
    table.setIndexFieldNames(QStringLiteral("M_CODE"));
    table.open();
    QList<StoreMasterRow> rows;
    for (table.first(); !table.eof(); table.next()) {
        rows << StoreMasterRow{table.field(QStringLiteral("M_CODE")).asString(),
                               table.field(QStringLiteral("M_DESC")).asString(),
                               table.field(QStringLiteral("M_ODESC")).asString()};
    }
    return rows;
}

QList<StoreMasterRow> StoresWithoutStation(const QList<StoreMasterRow>& stores,
                                           const QStringList& stationCodes)
{
    // The set gives constant-time lookups, and the list order is kept. For stores A, B and C with
    // station B, the result is A then C.
    const QSet<QString> stations(stationCodes.begin(), stationCodes.end());
    QList<StoreMasterRow> result;
    for (const StoreMasterRow& store : stores) {
        if (!stations.contains(store.code))
            result << store;
    }
    return result;
}

std::optional<StationStoreInfo> ReadStationStoreInfo(Connection& system, const QString& code)
{
    // The seven lines are joined with newlines into one query, which is run and scanned in full on
    // every call.
    Query query(system, StationStoreQueryLines().join(QLatin1Char('\n')));
    query.open();
    // Because of the LEFT JOINs, a store with no matching region or type is still found.
    if (!query.locate(QStringLiteral("M_CODE"), code))
        return std::nullopt;
    return StationStoreInfo{code, query.field(QStringLiteral("M_DESC")).asString(),
                            query.field(QStringLiteral("M_REGIONDESC")).asString(),
                            query.field(QStringLiteral("M_TYPEDESC")).asString()};
}

} // namespace tarnwick
