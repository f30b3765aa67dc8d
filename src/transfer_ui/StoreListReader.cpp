/*
 * Builds the rows of a transfer dialog's store list by reading MAS_STORE into a hash keyed by
 * store code, then walking the station table and looking each station's store up in that hash. The
 * station filter is kept on the Table member, so once set it shapes every later readRows. readRows
 * uses whatever m_changedDays holds, which is 0 until readChangedDays has run. Region codes come
 * from a separate query that readRows does not use.
 */
#include "transfer_ui/StoreListReader.h"

#include "base/Clock.h"
#include "base/ProgramValues.h"
#include "data/Query.h"
#include "data/dmDatabase.h"
#include "registry/ProcessDirection.h"
#include "registry/StationRows.h"
#include "registry/StationWarning.h"

namespace tarnwick {

namespace {
// Shown as the description of a station whose store code has no row in MAS_STORE.
const QString ErrorDescription = QStringLiteral("Error#");
const QString RegionQuery = QStringLiteral("Select * From Mas_Region Order by M_CODE");
const QString StoreQuery = QStringLiteral("Select M_CODE, M_DESC, M_REGION, M_DEFAULT From MAS_STORE");
} // namespace

// The station table is bound to the stock connection here; readRows is what closes and reopens it
// for each read.
StoreListReader::StoreListReader(dmDatabase& database, const ProgramValues& values, const Clock& clock,
                                 TransferDialogKind kind)
    : m_database(database), m_values(values), m_clock(clock), m_kind(kind),
      m_stations(database.QDBStock(), StationTable)
{
}

StoreListReader::~StoreListReader() = default;

void StoreListReader::readChangedDays()
{
    m_changedDays = m_values.mainIni->readNumber(QStringLiteral("GENERAL"), QStringLiteral("CHANGED_DAYS"),
                                                 QStringLiteral("0"));
}

void StoreListReader::setStationFilter(const QString& filter)
{
    m_stations.setFilter(filter);
    m_stations.setFiltered(true);
}

QHash<QString, StoreListReader::StoreEntry> StoreListReader::readStores()
{
    QHash<QString, StoreEntry> stores;
    Query query(m_database.QDBStore(), StoreQuery);
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        // QHash::insert replaces an earlier entry, so with duplicate M_CODE values the last row
        // read wins. M_DEFAULT must be exactly "T" to tick the store; "t", "Y" or empty leave it
        // unticked.
        stores.insert(query.field(QStringLiteral("M_CODE")).asString(),
                      {query.field(QStringLiteral("M_DESC")).asString(),
                       query.field(QStringLiteral("M_REGION")).asString(),
                       query.field(QStringLiteral("M_DEFAULT")).asString() == QLatin1String("T")});
    }
    return stores;
}

QList<StoreListRow> StoreListReader::readRows()
{
    // MAS_STORE is read again on every call, so store changes show at the next refill.
    const QHash<QString, StoreEntry> stores = readStores();
    const bool withCopyApp = TraitsOf(m_kind).showsCopyApp;
    const QDateTime now = m_clock.now();

    // Each read starts from a fresh open of the table rather than a rewind, whatever state the
    // previous read left it in.
    m_stations.close();
    m_stations.open();
    QList<StoreListRow> rows;
    for (m_stations.first(); !m_stations.eof(); m_stations.next()) {
        StoreListRow row;
        row.store = m_stations.field(StationColumn::Store).asString();
        const auto store = stores.constFind(row.store);
        // A station without a store keeps an empty region and starts unticked, with "Error#" as
        // its description.
        if (store != stores.cend()) {
            row.description = store->description;
            row.region = store->region;
            row.ticked = store->byDefault;
        } else {
            row.description = ErrorDescription;
        }
        // Fetched once because it feeds both the "last data out" text and the warning date.
        const QVariant processOut = m_stations.field(StationColumn::ProcessOut).value();
        row.lastConnect = StoreListDateText(m_stations.field(StationColumn::Connect).value());
        row.lastDataOut = StoreListDateText(processOut);
        row.lastDataIn = StoreListDateText(m_stations.field(StationColumn::ProcessIn).value());
        row.active = ProcessDirectionWord(m_stations.field(StationColumn::Active).asString());
        // The warning is judged from the last data-out date against the current clock time and the
        // CHANGED_DAYS value.
        row.warning = StationWarningWord(DateFromValue(processOut), now, m_changedDays);
        // Per station, from section COPY_FROM keyed by the store code; only Data Send Out has
        // showsCopyApp set, so the other kinds leave copyApp empty.
        if (withCopyApp)
            row.copyApp = m_values.mainIni->readString(QStringLiteral("COPY_FROM"), row.store);
        rows << row;
    }
    return rows;
}

QStringList StoreListReader::readRegionCodes()
{
    Query query(m_database.QDBStore(), RegionQuery);
    query.open();
    QStringList codes;
    for (query.first(); !query.eof(); query.next())
        codes << query.field(QStringLiteral("M_CODE")).asString();
    return codes;
}

} // namespace tarnwick
