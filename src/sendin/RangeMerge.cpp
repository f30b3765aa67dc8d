/*
 * Builds the SQL texts and filters of the range merge from a RangeMergeTable and a PackageRange.
 * RangeQuery finds the store and date span of the package table, and WithDefaultDates fills a span
 * whose bounds are both empty. StoreCondition and RangeFilter turn the span into the filter on the
 * local rows. LocalKeyQuery selects the local columns that the filter and the key comparison need.
 * Each function only assembles strings; none touches a database.
 */
#include "sendin/RangeMerge.h"

#include "base/StringUtils.h"

namespace tarnwick {

QString SqlDateText(const QDate& date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString RangeQuery(const RangeMergeTable& table)
{
    return QStringLiteral("SELECT ") + table.storeColumn + QStringLiteral(", MIN(") + table.dateColumn +
           QStringLiteral("), MAX(") + table.dateColumn + QStringLiteral(") FROM ") + table.table +
           QStringLiteral(" GROUP BY ") + table.storeColumn;
}

PackageRange WithDefaultDates(PackageRange range, const QDate& today)
{
    // Only low is trimmed, so a low of spaces with an empty high also counts as empty. The range
    // then runs from 3650 days before today through today, both in MM/dd/yyyy form.
    if (range.low.trimmed().isEmpty() && range.high.isEmpty()) {
        range.low = SqlDateText(today.addDays(-DefaultRangeDays));
        range.high = SqlDateText(today);
    }
    return range;
}

QString StoreCondition(const QString& storeColumn, const PackageRange& range, const QString& ownStore,
                       const QStringList& addedStores)
{
    // range.store is used only when the query found a row and the store is not empty; otherwise
    // the own store comes first. An added store equal to the first gives a repeated term, which
    // matches the same rows.
    const QString first = range.found && !range.store.isEmpty() ? range.store : ownStore;
    QStringList terms{storeColumn + QLatin1Char('=') + QuotedSql(first)};
    for (const QString& store : addedStores)
        terms << storeColumn + QLatin1Char('=') + QuotedSql(store);
    return terms.join(QStringLiteral(" or "));
}

QStringList KeyFieldList(const RangeMergeTable& table)
{
    QStringList fields;
    // Empty parts are skipped and each field is trimmed, so "A; B;" gives [A, B].
    for (const QString& field : table.keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << field.trimmed();
    return fields;
}

QString LocalKeyQuery(const RangeMergeTable& table)
{
    QStringList columns = KeyFieldList(table);
    // The store and filter date columns are appended only when the key lacks them, compared
    // case-insensitively. For POS_SUBDTL, whose key has neither, this adds SD_STORE and
    // SD_CloseDate.
    for (const QString& column : {table.storeColumn, table.filterDateColumn}) {
        if (!columns.contains(column, Qt::CaseInsensitive))
            columns << column;
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           table.table;
}

QString RangeFilter(const RangeMergeTable& table, const QString& storeCondition, const PackageRange& range)
{
    // Without a row from the range query there are no date bounds, and the store condition alone
    // filters.
    if (!range.found)
        return storeCondition;
    return QLatin1Char('(') + storeCondition + QStringLiteral(") and ") + table.filterDateColumn +
           QStringLiteral(">=") + QuotedSql(range.low) + QStringLiteral(" and ") + table.filterDateColumn +
           QStringLiteral("<=") + QuotedSql(range.high);
}

} // namespace tarnwick
