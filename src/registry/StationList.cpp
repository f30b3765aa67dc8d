/*
 * Builds the Store Options station list: the column captions, the date text and one display row
 * per station. Each row joins the station row with the store master description, the
 * ProcessDirectionWord of `P_ACTIVE` and the StationWarningWord of the last send-out.
 */
#include "registry/StationList.h"

#include "registry/ProcessDirection.h"
#include "registry/StationWarning.h"

#include <QHash>

namespace tarnwick {

QStringList StationListColumns()
{
    return {QStringLiteral("Store"),         QStringLiteral("Description"),  QStringLiteral("Last connect"),
            QStringLiteral("Last data out"), QStringLiteral("Last data in"), QStringLiteral("Active"),
            QStringLiteral("Warning")};
}

QString StationListDate(const QDate& date)
{
    // A null or invalid date gives an empty string, so its cell is blank; day and month are
    // zero-padded to two digits.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QList<StationListRow> StationListRows(const QList<StationRow>& stations, const QList<StoreMasterRow>& stores,
                                      const QDateTime& now, int changedDays)
{
    // Built once so that each station costs one lookup; if the store master repeats a code, the
    // description inserted last replaces the earlier ones.
    QHash<QString, QString> descriptions;
    for (const StoreMasterRow& store : stores)
        descriptions.insert(store.code, store.description);
    QList<StationListRow> rows;
    for (const StationRow& station : stations) {
        // Exact, case-sensitive match on the station's `P_STORE`.
        const auto description = descriptions.constFind(station.store);
        rows << StationListRow{station.store,
                               description == descriptions.constEnd() ? QStringLiteral("Error#")
                                                                      : *description,
                               StationListDate(station.connect),
                               StationListDate(station.processOut),
                               StationListDate(station.processIn),
                               ProcessDirectionWord(station.active),
                               StationWarningWord(station.processOut, now, changedDays)};
    }
    return rows;
}

} // namespace tarnwick
