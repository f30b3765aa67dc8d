#pragma once

#include <QDate>
#include <QString>

// The date bounds the send-out rules put into their SQL texts, already quoted.
namespace tarnwick {

// "'03/01/2014'": month, day and four-digit year with leading zeros, in single quotes.
QString SqlDate(const QDate& date);

// The first day of the month before the month of `dateTo`, as the sales and history rules write it
// when they always send the prior month: no leading zeros, quoted, for example '12/1/2013' for any
// day of January 2014.
QString PriorMonthStartSql(const QDate& dateTo);

// The bounds of one send-out range.
struct SendOutBounds
{
    QString from;            // Date From
    QString to1;             // the day after Date To, so a change at any time of Date To is inside
    QString to30;            // Date To minus 30 days
    QString priorMonthStart; // see PriorMonthStartSql

    static SendOutBounds of(const QDate& dateFrom, const QDate& dateTo);
};

} // namespace tarnwick
