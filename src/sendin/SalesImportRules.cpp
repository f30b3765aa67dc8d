/*
 * Imports the sales, history and customer log tables of a package into the local QDBStock and
 * QDBCtrLog databases. Each rule runs only at a main store, and only after CheckTableName accepts
 * the job's table. The sales tables and the two known history tables use the range merge: the
 * local rows within the package's store and date span are read, rows with the same key are deleted
 * from the package's work copy, and the rest is copied into the local table. Other history tables
 * compare every local row by the package table's own key. The customer log compares the local rows
 * of the job's store.
 */
#include "sendin/SalesImportRules.h"

#include "base/Clock.h"
#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "sendin/ImportContext.h"
#include "sendin/RangeMerge.h"
#include "sendin/SendInSql.h"
#include "sendin/TableImport.h"

#include <memory>

namespace tarnwick {

namespace {

// One sales table's merge columns together with the texts of its records.
struct SalesTable
{
    RangeMergeTable merge;
    QString label;       // "Pos Sales (": the normal record is the label, the row count and ")"
    QString openFailure; // what follows the table name when the local table does not open
};

const QString OpenSuffix = QStringLiteral(".Open()");

// The sales tables in the order they are applied; the first takes the job's table name.
QList<SalesTable> SalesTables(const QString& jobTable)
{
    // Builds one entry, so each of the seven tables below is a single call.
    auto table = [](QString name, QString keys, QString store, QString date, QString filterDate,
                    QString label, QString openFailure = OpenSuffix) {
        return SalesTable{
            {std::move(name), std::move(keys), std::move(store), std::move(date), std::move(filterDate)},
            std::move(label),
            std::move(openFailure)};
    };
    // Only the first table follows the job's table name; the other six names are fixed. All seven
    // are read through the package's stock connection.
    return {
        table(jobTable, QStringLiteral("SALES_STORE;SALES_CTRNO;SALES_TRANSNO;SALES_OPERID"),
              QStringLiteral("SALES_STORE"), QStringLiteral("SALES_CLOSEDATE"),
              QStringLiteral("SALES_CloseDate"), QStringLiteral("Pos Sales (")),
        table(QStringLiteral("POS_SALESDTL"), QStringLiteral("SDTL_STORE;SDTL_CTRNO;SDTL_TRANSNO;SDTL_SEQNO"),
              QStringLiteral("SDTL_STORE"), QStringLiteral("SDTL_CLOSEDATE"),
              QStringLiteral("SDTL_CloseDate"), QStringLiteral("Pos Sales Detail ("),
              QStringLiteral(".Opne()")),
        table(QStringLiteral("POS_TRANSVOID"),
              QStringLiteral("TV_STORE;TV_CTRNO;TV_TRANSNO;TV_VBSHIFT;TV_VOIDBY;TV_SEQNO"),
              QStringLiteral("TV_STORE"), QStringLiteral("TV_CLOSEDATE"), QStringLiteral("TV_CloseDate"),
              QStringLiteral("Transaction Void (")),
        table(QStringLiteral("POS_SUBDTL"), QStringLiteral("SD_DTLLINK;SD_DTLSEQNO;SD_HMSEQNO;SD_SNSEQNO"),
              QStringLiteral("SD_STORE"), QStringLiteral("SD_CLOSEDATE"), QStringLiteral("SD_CloseDate"),
              QStringLiteral("Pos Sub Detail (")),
        table(QStringLiteral("POS_CLOSEINFO"), QStringLiteral("CI_STORE;CI_CTRNO;CI_CLOSEDATE"),
              QStringLiteral("CI_STORE"), QStringLiteral("CI_CLOSEDATE"), QStringLiteral("CI_CloseDate"),
              QStringLiteral("Pos Close Information (")),
        table(QStringLiteral("POS_PAYMENT"), QStringLiteral("PYMT_STORE;PYMT_CTRNO;PYMT_TRANSNO;PYMT_SEQNO"),
              QStringLiteral("PYMT_STORE"), QStringLiteral("PYMT_CLOSEDATE"),
              QStringLiteral("PYMT_CloseDate"), QStringLiteral("Payment Details (")),
        table(QStringLiteral("POS_PAYSUMM"),
              QStringLiteral("PYSUMM_STORE;PYSUMM_CTRNO;PYSUMM_DATETIME;PYSUMM_CODE;PYSUMM_SEQ"),
              QStringLiteral("PYSUMM_STORE"), QStringLiteral("PYSUMM_CLOSEDATE"),
              QStringLiteral("PYSUMM_CloseDate"), QStringLiteral("Payment Sum (")),
    };
}

// The history tables; another table name of a job is applied without a range.
const RangeMergeTable* HistoryTable(const QString& jobTable)
{
    // The array is static, so the pointer returned below stays valid after the call.
    static const RangeMergeTable tables[] = {
        {QStringLiteral("CTRAUDIT"), QStringLiteral("AUD_CLOSEDATE;AUD_STORE;AUD_CODE"),
         QStringLiteral("AUD_STORE"), QStringLiteral("AUD_CLOSEDATE"), QStringLiteral("AUD_CloseDate")},
        {QStringLiteral("POS_ACTIVITIES"),
         QStringLiteral("OR_DATE;OR_STORE;OR_CTRNO;OR_CODE;OR_STATUS;OR_OPERID;OR_SHIFT;OR_TRANSNO;OR_RCPTNO;"
                        "OR_SEQNO;OR_DATETIME"),
         QStringLiteral("OR_STORE"), QStringLiteral("OR_DATE"), QStringLiteral("OR_DATE")},
    };
    // The job's name is upper-cased before the compare, so "ctraudit" matches CTRAUDIT. A miss
    // returns null, and the caller then compares by primary key over all local rows.
    const QString name = jobTable.toUpper();
    for (const RangeMergeTable& table : tables) {
        if (table.table == name)
            return &table;
    }
    return nullptr;
}

// The range that the package covers, as the filter of the local rows.
QString LocalFilter(ImportContext& context, Connection& package, const RangeMergeTable& table)
{
    // The query groups by store but only its first row is read, so with several stores in the
    // package the store and the span come from that one row.
    Query rangeQuery(package, RangeQuery(table));
    rangeQuery.open();
    PackageRange range;
    if (!rangeQuery.eof()) {
        range.found = true;
        range.store = rangeQuery.field(0).asString();
        range.low = rangeQuery.field(1).asString();
        range.high = rangeQuery.field(2).asString();
    }
    // The defaults apply only when both bounds are empty; found keeps the value the query set.
    range = WithDefaultDates(range, context.clock.today());
    return RangeFilter(
        table, StoreCondition(table.storeColumn, range, context.job.store, context.addedStores), range);
}

// The copy when the rows are appended: rows whose key the local table holds already (rows of further
// stores, or outside the package's range) are skipped and reported, not an error that stops the table.
void AppendPackageRows(ImportContext& context, Table& package, Table& local, const QString& skippedLabel)
{
    // AppendNew copies only the rows whose key the local table lacks, and skippedCount counts the
    // others. For example, with 10 package rows of which 3 are held, 7 are appended and the record
    // reads "Pos Sales (3) already held, skipped".
    BatchMove copy(package, local, BatchMode::AppendNew);
    copy.setCancel(context.cancel);
    copy.execute();
    if (copy.skippedCount() > 0)
        LogImportNormal(context,
                     skippedLabel + QString::number(copy.skippedCount()) +
                         QStringLiteral(") already held, skipped"),
                     local.tableName());
}

// Removes from the package's work copy the rows whose key one of `localRows` holds. Only the
// key columns are read, and each match is one delete by key on the work copy.
void RemoveHeldRows(Dataset& localRows, Table& packageTable, const QStringList& keyFields)
{
    // The local rows are the source and the package work copy is the target, so the deletes fall
    // on the work copy only and never on the local table.
    BatchMove removal(localRows, packageTable, BatchMode::Delete);
    removal.setMappings(keyFields);
    removal.execute();
}

void ApplySalesTable(ImportContext& context, const SalesTable& sales, bool mergeByKey)
{
    const RangeMergeTable& merge = sales.merge;
    Connection& package = context.fromStk;
    Query localRows(context.local.QDBStock(), LocalKeyQuery(merge));
    localRows.setFilter(LocalFilter(context, package, merge));
    localRows.setFiltered(true);
    // A local table that will not open ends only this table; the caller goes on to the next sales
    // table.
    try {
        localRows.open();
    } catch (const DatabaseError& error) {
        LogImportError(context, merge.table + sales.openFailure, DataInMessage(error));
        return;
    }

    Table packageTable(package, merge.table);
    packageTable.setIndexFieldNames(merge.keyFields);
    packageTable.open();
    // An empty package table has nothing to remove, so the delete pass is skipped.
    if (!packageTable.isEmpty())
        RemoveHeldRows(localRows, packageTable, KeyFieldList(merge));
    localRows.close();

    // The count is taken after the removal, so the record reports the rows still to copy. Zero
    // returns before the local table is opened.
    const int count = packageTable.recordCount();
    const QString description = sales.label + QString::number(count) + QLatin1Char(')');
    LogImportNormal(context, description, QString());
    if (count == 0)
        return;
    Table local(context.local.QDBStock(), merge.table);
    local.setIndexFieldNames(merge.keyFields);
    try {
        // At an information center AppendUpdate also writes package rows whose key is already held
        // locally; elsewhere those rows are skipped and reported.
        if (mergeByKey)
            BatchMove(packageTable, local, BatchMode::AppendUpdate).execute();
        else
            AppendPackageRows(context, packageTable, local, sales.label);
    } catch (const DatabaseError& error) {
        LogImportError(context, description, DataInMessage(error));
    }
}

} // namespace

void ProcessIn_POS_SALES(ImportContext& context)
{
    if (!context.values.isMainStore())
        return;
    if (!CheckTableName(context, context.job.table))
        return;
    const bool mergeByKey = context.values.isInformationCenter();
    // A database error caught while applying one table is recorded there, and the loop goes on to
    // the next table.
    for (const SalesTable& sales : SalesTables(context.job.table))
        ApplySalesTable(context, sales, mergeByKey);
}

void ProcessIn_HIS_31(ImportContext& context)
{
    if (!context.values.isMainStore())
        return;
    const QString& tableName = context.job.table;
    if (!CheckTableName(context, tableName))
        return;
    const RangeMergeTable* history = HistoryTable(tableName);
    Connection& package = context.fromHis;

    // The local rows of the range (for another table: every local row, compared by the package
    // table's primary key).
    std::unique_ptr<Dataset> localRows;
    // A known history table reads only its key columns, under the range filter. Any other table
    // reads the whole local Table, unfiltered.
    if (history)
        localRows = std::make_unique<Query>(context.local.QDBCtrLog(), LocalKeyQuery(*history));
    else
        localRows = std::make_unique<Table>(context.local.QDBCtrLog(), tableName);
    try {
        if (history) {
            localRows->setFilter(LocalFilter(context, package, *history));
            localRows->setFiltered(true);
        }
        localRows->open();
    } catch (const DatabaseError& error) {
        LogImportError(context, tableName + OpenSuffix, DataInMessage(error));
    }

    Table packageTable(package, tableName);
    if (history)
        packageTable.setIndexFieldNames(history->keyFields);
    packageTable.open();
    if (!localRows->isEmpty())
        RemoveHeldRows(*localRows, packageTable, history ? KeyFieldList(*history) : packageTable.keyFields());
    localRows->close();
    Table local(context.local.QDBCtrLog(), tableName);

    const int count = packageTable.recordCount();
    // The description combines the job's description with the number of rows left after the
    // removal.
    const QString description = CountedDescription(context.job.description, count);
    LogImportNormal(context, description, QString());
    if (count == 0)
        return;
    try {
        // Skipped rows are reported as the job's description, " (", the count and the skip text.
        AppendPackageRows(context, packageTable, local, context.job.description + QStringLiteral(" ("));
    } catch (const DatabaseError& error) {
        LogImportError(context, description, DataInMessage(error));
    }
}

void ProcessIn_CUS_41(ImportContext& context)
{
    if (!context.values.isMainStore())
        return;
    const QString& tableName = context.job.table;
    if (!CheckTableName(context, tableName))
        return;

    Table local(context.local.QDBStock(), tableName);
    try {
        // The local rows are narrowed to the job's store, so only rows of that store remove
        // package rows.
        local.setIndexFieldNames(QStringLiteral("CB_STORE;CB_TRANSDATE;CB_CODE"));
        local.setFilter(CustomerLogStoreFilter(context.job.store));
        local.setFiltered(true);
        local.open();
    } catch (const DatabaseError& error) {
        LogImportError(context, tableName + OpenSuffix, DataInMessage(error));
    }
    Table packageTable(context.fromStk, tableName);
    try {
        packageTable.open();
    } catch (const DatabaseError& error) {
        LogImportError(context, tableName + OpenSuffix, DataInMessage(error));
    }
    // The local rows are the source here, so matching rows are deleted from the package copy. This
    // happens only when the local table opened and the package holds rows.
    if (local.isOpen() && !packageTable.isEmpty())
        BatchMove(local, packageTable, BatchMode::Delete).execute();
    local.close();

    // The description starts as the plain job description, so a failure of recordCount is still
    // recorded under it.
    QString description = context.job.description;
    try {
        const int count = packageTable.recordCount();
        description = CountedDescription(context.job.description, count);
        LogImportNormal(context, description, QString());
        // AppendUpdate writes the remaining package rows into the local table, updating rows of
        // the same key.
        if (count != 0)
            BatchMove(packageTable, local, BatchMode::AppendUpdate).execute();
    } catch (const DatabaseError& error) {
        LogImportError(context, description, DataInMessage(error));
    }
}

} // namespace tarnwick
