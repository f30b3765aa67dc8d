/*
 * Reads the run-time lookups a plan needs through two tables kept open between calls:
 * MAS_DATE_UPDATE of the stock database and MAS_STORE of the store database. Each is opened on
 * first use, and close shuts both.
 */
#include "sendout/SendOutLookupReader.h"

#include "data/dmDatabase.h"

namespace tarnwick {

SendOutLookupReader::SendOutLookupReader(dmDatabase& database)
    : m_dateUpdate(database.QDBStock(), QStringLiteral("MAS_DATE_UPDATE")),
      m_stores(database.QDBStore(), QStringLiteral("MAS_STORE"))
{
}

SendOutLookups SendOutLookupReader::read(const SendOutLookupNeeds& needs, const QString& jobCode,
                                         const QString& ownStore, const QString& station)
{
    SendOutLookups lookups;
    if (needs.dateUpdate) {
        if (!m_dateUpdate.isOpen())
            m_dateUpdate.open();
        lookups.dateUpdateHasRows = !m_dateUpdate.isEmpty();
        // When no row has M_FILE equal to the job code, jobDateUpdate stays empty, which
        // changedSinceFrom reads as no change.
        if (m_dateUpdate.locate(QStringLiteral("M_FILE"), jobCode)) {
            const Field update = m_dateUpdate.field(QStringLiteral("M_UPDATE"));
            lookups.jobDateUpdate = update.isNull() ? QDateTime() : update.asDateTime();
        }
    }
    if (needs.defaultPrices) {
        lookups.mainDefaultPrice = defaultPrice(ownStore);
        lookups.stationDefaultPrice = defaultPrice(station);
    }
    return lookups;
}

std::optional<QString> SendOutLookupReader::defaultPrice(const QString& store)
{
    if (!m_stores.isOpen())
        m_stores.open();
    const QVariant price = m_stores.lookup(QStringLiteral("M_CODE"), store, QStringLiteral("M_DEFAULTPRICE"));
    // A null lookup result gives no price; any other value is passed on as text.
    if (price.isNull())
        return std::nullopt;
    return price.toString();
}

void SendOutLookupReader::close()
{
    m_dateUpdate.close();
    m_stores.close();
}

} // namespace tarnwick
