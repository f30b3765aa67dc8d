/*
 * Turns the send-out range into the quoted date texts that the rules put into their SQL.
 */
#include "sendout/SendOutDates.h"

#include "base/StringUtils.h"

namespace tarnwick {

QString SqlDate(const QDate& date)
{
    // Built by hand: the text must not depend on the locale.
    const QChar zero = QLatin1Char('0');
    return QuotedSql(QStringLiteral("%1/%2/%3")
                         .arg(date.month(), 2, 10, zero)
                         .arg(date.day(), 2, 10, zero)
                         .arg(date.year(), 4, 10, zero));
}

QString PriorMonthStartSql(const QDate& dateTo)
{
    // Going to day one before stepping back a month keeps the result on the first; for a January
    // Date To, the year steps back as well.
    const QDate start = QDate(dateTo.year(), dateTo.month(), 1).addMonths(-1);
    return QuotedSql(QStringLiteral("%1/1/%2").arg(start.month()).arg(start.year()));
}

SendOutBounds SendOutBounds::of(const QDate& dateFrom, const QDate& dateTo)
{
    return {SqlDate(dateFrom), SqlDate(dateTo.addDays(1)), SqlDate(dateTo.addDays(-30)),
            PriorMonthStartSql(dateTo)};
}

} // namespace tarnwick
