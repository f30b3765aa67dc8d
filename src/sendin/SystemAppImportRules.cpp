#include "sendin/SystemAppImportRules.h"

#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/dmDatabase.h"
#include "registry/JobCatalog.h"
#include "sendin/SendInSettings.h"
#include "sendin/SendInSql.h"
#include "sendin/TableImport.h"
#include "base/SqlName.h"

#include <optional>

namespace tarnwick {

namespace {

const QString StockTable = QStringLiteral("MAS_STOCK");
const QString StockPriceTable = QStringLiteral("MAS_STOCK_PRICE");
const QString StockWorkTable = QStringLiteral("TMP_STOCK");
const QString PromotionDescription = QStringLiteral("'M_PROMDESC'");
const QString PriceCostFields = QStringLiteral("'M_MARKDOWN','M_MARKUP','M_PROFIT'");

bool isAll(const ImportContext& context)
{
    return context.job.status == QStringLiteral("A");
}

bool isAllUpperCased(const ImportContext& context)
{
    return context.job.status.toUpper() == QStringLiteral("A");
}

// The merge of a system table from dbFromSys into QDBStore.
TableImportStep systemStep(ImportContext& context, const QString& table)
{
    TableImportStep step;
    step.source = &context.fromSys;
    step.target = &context.local.QDBStore();
    step.table = table;
    step.message = table;
    return step;
}

TableImportStep applicationStep(ImportContext& context, const QString& table)
{
    TableImportStep step;
    step.source = &context.fromApp;
    step.target = &context.local.QDBData();
    step.table = table;
    return step;
}

// The columns of a package table other than the excluded ones, as a source query and a copy
// list; none when the catalog query fails or lists a name that is no plain identifier (an error
// record tells which).
struct ColumnSource
{
    QString sql;
    QStringList columns;
};

std::optional<ColumnSource> readColumnSource(ImportContext& context, const QString& table,
                                             const QString& excluded)
{
    const QString listSql = ColumnListQuery(table, excluded);
    ColumnSource source;
    try {
        Query query(context.fromApp, listSql);
        query.open();
        for (; !query.eof(); query.next()) {
            const QString name = query.field(0).asString().trimmed();
            if (!IsPlainIdentifier(name)) {
                LogImportError(context, listSql,
                               DataInLabel +
                                   QStringLiteral("Column \"%1\" of %2 is refused").arg(name, table));
                return std::nullopt;
            }
            source.columns << name;
        }
    } catch (const DatabaseError& error) {
        LogImportError(context, listSql, DataInLabel + error.message());
        return std::nullopt;
    }
    if (source.columns.isEmpty()) {
        LogImportError(context, listSql,
                       DataInLabel + QStringLiteral("The package has no columns of ") + table);
        return std::nullopt;
    }
    source.sql = SelectColumnsSql(table, source.columns);
    return source;
}

// SALESDISC and PROMOTION: the job's table and its four companions, each replaced in mode A when
// the package holds rows of it, merged otherwise.
void applyWithCompanions(ImportContext& context, const QStringList& companions)
{
    const bool all = isAll(context);
    QStringList tables{context.job.table};
    tables << companions;
    for (const QString& table : tables) {
        TableImportStep step = applicationStep(context, table);
        step.message = table;
        step.clear = all ? ClearTarget::WhenSourceHasRows : ClearTarget::Never;
        RunTableImport(context, step);
    }
}

} // namespace

const QStringList& StockChildTables()
{
    static const QStringList tables{QStringLiteral("MAS_STOCK_CS"),     QStringLiteral("MAS_STOCK_HM"),
                                    QStringLiteral("MAS_STOCK_SUPP"),   QStringLiteral("MAS_STOCK_PURC_AMT"),
                                    QStringLiteral("MAS_STOCK_WEIGHT"), QStringLiteral("MAS_STOCK_BARCODE"),
                                    QStringLiteral("MAS_STOCK_PRICE")};
    return tables;
}

QString ColumnListQuery(const QString& table, const QString& excluded)
{
    return QStringLiteral("SELECT f.rdb$field_name FROM rdb$relation_fields f JOIN rdb$relations r on "
                          "f.rdb$relation_name = r.rdb$relation_name and r.rdb$view_blr is null and "
                          "(r.rdb$system_flag is null or r.rdb$system_flag = 0) and f.rdb$relation_name=") +
           QuotedSql(table) + QStringLiteral(" and f.rdb$field_name not in (") + excluded +
           QStringLiteral(") order by f.rdb$field_position");
}

void ProcessIn_SYS_1(ImportContext& context)
{
    TableImportStep step = systemStep(context, context.job.table);
    step.clear = ClearTarget::WhenSourceHasRows;
    RunTableImport(context, step);
}

void ProcessIn_SYS_4(ImportContext& context)
{
    TableImportStep step = systemStep(context, context.job.table);
    step.sourceAsTable = true;
    step.clear = isAllUpperCased(context) ? ClearTarget::Always : ClearTarget::Never;
    RunTableImport(context, step);
}

void ProcessIn_SYS_TMS(ImportContext& context)
{
    // The rows of a time management log carry the sender's code, so mode A replaces the rows of the
    // store whose package this is.
    TableImportStep step = systemStep(context, context.job.table);
    if (isAllUpperCased(context)) {
        step.clear = ClearTarget::Always;
        step.clearSql = TimeLogDeleteSql(step.table, context.processedStore);
    }
    RunTableImport(context, step);
}

void ProcessIn_APP_1(ImportContext& context)
{
    QStringList tables{context.job.table};
    tables << CompanionTables(context.job.table, context.job.fileNumber);
    for (const QString& table : tables) {
        TableImportStep step = applicationStep(context, table);
        step.clear = ClearTarget::WhenSourceHasRows;
        step.copyErrorPrefix.clear();
        RunTableImport(context, step);
    }
}

void ProcessIn_APP_2(ImportContext& context)
{
    QStringList tables{context.job.table};
    tables << CompanionTables(context.job.table, context.job.fileNumber);
    for (const QString& table : tables) {
        TableImportStep step = applicationStep(context, table);
        step.clear = ClearTarget::WhenSourceHasRows;
        RunTableImport(context, step);
    }
}

void ProcessIn_APP_Plu(ImportContext& context)
{
    const QString table = context.job.table;
    const bool all = isAll(context);

    TableImportStep main = applicationStep(context, table);
    main.clear = all ? ClearTarget::WhenSourceHasRows : ClearTarget::Never;
    bool readable = true;
    if (table == StockTable) {
        const QString excluded = context.excludeStockCost
                                     ? JoinQuotedLists({context.excludedFields, PromotionDescription})
                                     : PromotionDescription;
        if (const auto source = readColumnSource(context, table, excluded)) {
            main.sourceSql = source->sql;
            main.columns = source->columns;
        } else {
            readable = false;
        }
    }
    if (readable)
        RunTableImport(context, main);
    if (table != StockTable)
        return;

    // The work table holds exactly the items of this package, whatever the mode and the cost
    // setting: the child rows to clear are found through it.
    bool workTableEmptied = true;
    try {
        context.local.QDBData().execute(QStringLiteral("DELETE FROM ") + StockWorkTable);
    } catch (const DatabaseError& error) {
        workTableEmptied = false;
        LogImportError(context, QStringLiteral("DELETE FROM ") + StockWorkTable,
                       DataInLabel + error.message());
    }
    TableImportStep work = applicationStep(context, StockWorkTable);
    work.sourceSql = SelectAllFrom(StockTable);
    work.message = StockWorkTable;
    const TableImportResult filled = RunTableImport(context, work);
    // Children are cleared by the items of the work table only when it holds this package's items;
    // a work table left over from an earlier package would clear the children of other items.
    const bool workTableHoldsPackage = workTableEmptied && filled.complete;

    const bool clearChildren = workTableHoldsPackage && ReadClearChild(*context.values.mainIni);
    for (const QString& child : StockChildTables()) {
        TableImportStep step = applicationStep(context, child);
        step.message = child;
        step.copyErrorPrefix = DataInLabel + QLatin1Char('+') + child + QLatin1Char(':');
        if (all) {
            step.clear = ClearTarget::Always;
            step.clearSql = EmptyTableSql(child);
        } else if (clearChildren && child == StockPriceTable) {
            // The price rows keep columns the package never brings (the promotion text, and the cost
            // fields when they are excluded): the rows that come again are updated in place, and only
            // the arriving items' price rows the package no longer holds go. Rows written by this
            // copy carry its transaction's number.
            step.cleanupSql = StaleItemChildrenDeleteSql(child);
        } else if (clearChildren) {
            step.clear = ClearTarget::Always;
            step.clearSql = ItemChildrenDeleteSql(child);
        }
        if (child == StockPriceTable) {
            const QString excluded = context.excludeStockCost
                                         ? JoinQuotedLists({PriceCostFields, PromotionDescription})
                                         : PromotionDescription;
            const auto source = readColumnSource(context, child, excluded);
            if (!source)
                continue;
            step.sourceSql = source->sql;
            step.columns = source->columns;
        }
        RunTableImport(context, step);
    }
}

void ProcessIn_SALESDISC(ImportContext& context)
{
    applyWithCompanions(context, CompanionTablesOfJob(SalesDiscountJobCode));
}

void ProcessIn_PROMOTION(ImportContext& context)
{
    applyWithCompanions(context, CompanionTablesOfJob(PromotionJobCode));
}

} // namespace tarnwick
