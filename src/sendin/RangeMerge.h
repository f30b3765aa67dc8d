#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The range merge of the sales and history import rules: for the store and date range that a
// package covers, the package's rows that the local table already holds (same key) are removed from
// the package's work copy, and the rest is copied into the local table. These are its SQL texts and
// filters, built without a database.
namespace tarnwick {

// One table that the range merge applies.
struct RangeMergeTable
{
    QString table;            // the table, the same name locally and in the package
    QString keyFields;        // index field list, "SALES_STORE;SALES_CTRNO;..."
    QString storeColumn;      // "SALES_STORE"
    QString dateColumn;       // as the range query names it, "SALES_CLOSEDATE"
    QString filterDateColumn; // as the local filter names it, "SALES_CloseDate"
};

// The store and date range of a package table: the first row of the range query.
struct PackageRange
{
    bool found = false; // the range query returned a row
    QString store;      // its store, "" when null or empty
    QString low;        // text form of MIN and MAX, "" when null
    QString high;
};

// Days before today that the range starts when the package's dates are all empty.
inline constexpr int DefaultRangeDays = 3650;

// "mm/dd/yyyy", the form of dates in SQL texts and filters.
QString SqlDateText(const QDate& date);

// "SELECT SALES_STORE, MIN(SALES_CLOSEDATE), MAX(SALES_CLOSEDATE) FROM POS_SALES GROUP BY SALES_STORE"
QString RangeQuery(const RangeMergeTable& table);

// The range with both bounds empty replaced by the DefaultRangeDays days up to `today`.
PackageRange WithDefaultDates(PackageRange range, const QDate& today);

// "SALES_STORE='K01' or SALES_STORE='K02'": the package's store (else `ownStore`), then each added
// store; codes quoted.
QString StoreCondition(const QString& storeColumn, const PackageRange& range, const QString& ownStore,
                       const QStringList& addedStores);

// The local rows that the removal from the package compares, reduced to what it needs: the key,
// and the store and date columns for the filter
// ("SELECT SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, SALES_CloseDate FROM POS_SALES").
QString LocalKeyQuery(const RangeMergeTable& table);
// The key fields as a list.
QStringList KeyFieldList(const RangeMergeTable& table);

// The filter of the local table: the store condition, and, when the range query found a row,
// "(" condition ") and SALES_CloseDate>='03/01/2014' and SALES_CloseDate<='03/05/2014'" (the
// bounds compare as dates, both included).
QString RangeFilter(const RangeMergeTable& table, const QString& storeCondition, const PackageRange& range);

} // namespace tarnwick
