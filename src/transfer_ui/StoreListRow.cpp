/*
 * Turns a store-list row into its column texts and formats database date values for those columns,
 * day first.
 */
#include "transfer_ui/StoreListRow.h"

#include <QDate>
#include <QDateTime>

namespace tarnwick {

QStringList StoreListRow::subItems(bool withCopyApp) const
{
    // The store code is left out because it is the row caption, not a sub-item; this order must
    // match the list's columns.
    QStringList items{description, lastConnect, lastDataOut, lastDataIn, active, warning, region};
    if (withCopyApp)
        items << copyApp;
    return items;
}

QString StoreListDateText(const QVariant& value)
{
    // A null value, such as a station that never connected, gives an empty cell.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        break;
    }
    // Values that are neither dates nor timestamps, such as strings, fall back to QVariant's own
    // text conversion.
    return value.toString();
}

} // namespace tarnwick
