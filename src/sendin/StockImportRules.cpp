#include "sendin/StockImportRules.h"

#include "base/ProgramValues.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"
#include "data/dmDatabase.h"
#include "sendin/ImportContext.h"
#include "sendin/SendInSql.h"
#include "sendin/TableImport.h"

namespace tarnwick {

namespace {

const QString LineLedger = QStringLiteral("STK_SLEDGER");
const QString HeaderLedger = QStringLiteral("STK_MLEDGER");
const QString LineWorkTable = QStringLiteral("TMP_SLEDGER");
const QString HeaderWorkTable = QStringLiteral("TMP_MLEDGER");
const QString ModeAll = QStringLiteral("A");

// Puts the package's rows of the journal into the emptied work table. True when they were read
// and copied whole.
bool FillWorkTable(ImportContext& context, const QString& ledger, const QString& workTable,
                   const QString& message)
{
    Connection& stock = context.local.QDBStock();
    stock.execute(EmptyTableSql(workTable));
    TableImportStep step;
    step.source = &context.fromStk;
    step.target = &stock;
    step.table = workTable;
    step.sourceSql = SelectAllFrom(ledger);
    step.sourceFilter = JournalDocumentFilter(context.job.file);
    step.message = message;
    return RunTableImport(context, step).complete;
}

// The table import step of the stock rules: `table` of the package merged by key into the local one.
bool ImportStockTable(ImportContext& context, const QString& table)
{
    TableImportStep step;
    step.source = &context.fromStk;
    step.target = &context.local.QDBStock();
    step.table = table;
    step.message = table;
    return RunTableImport(context, step).complete;
}

// Runs one of the two inserts of the documents new to the local master ledger.
bool InsertNewDocuments(ImportContext& context, const QString& description, const QString& sql)
{
    LogImportNormal(context, description, QString());
    try {
        context.local.QDBStock().execute(sql);
        return true;
    } catch (const DatabaseError& error) {
        LogImportError(context, sql, DataInMessage(error));
        return false;
    }
}

// The movement and supplier jobs: mode "A" replaces the rows of one store, otherwise merges.
void ApplyStoreTable(ImportContext& context)
{
    const QString& table = context.job.table;
    if (!CheckTableName(context, table))
        return;
    Connection& stock = context.local.QDBStock();
    TransactionScope unit(stock);
    if (context.job.status == ModeAll) {
        const QString store = context.values.isMainStore() ? context.processedStore : context.job.store;
        const QString sql = StoreRowsDeleteSql(table, store);
        LogImportNormal(context, sql, QStringLiteral("[DataIn] TmpStatusChg=A"));
        try {
            stock.execute(sql);
        } catch (const DatabaseError& error) {
            LogImportError(context, sql, DataInMessage(error));
        }
    }
    FinishImportUnit(context, unit, ImportStockTable(context, table));
}

} // namespace

void ProcessIn_STK_LEDGER(ImportContext& context)
{
    Connection& stock = context.local.QDBStock();
    const bool remoteStore = !context.values.isMainStore();
    TransactionScope unit(stock);

    // Both work tables are filled before anything local is removed: a journal that the package does
    // not deliver whole would otherwise cost local documents, or leave headers without their lines.
    const bool linesRead = FillWorkTable(context, LineLedger, LineWorkTable, LineLedger);
    const bool headersRead = FillWorkTable(context, HeaderLedger, HeaderWorkTable, QString());
    if (!linesRead || !headersRead) {
        FinishImportUnit(context, unit, false);
        return;
    }
    if (remoteStore) {
        const bool modeAll = context.job.status == ModeAll;
        stock.execute(RemoteJournalDeleteSql(LineLedger, LineWorkTable, modeAll, context.job.file));
        stock.execute(RemoteJournalDeleteSql(HeaderLedger, HeaderWorkTable, modeAll, context.job.file));
    }

    // Lines first: both inserts test the headers, so a new document's lines and header come together.
    const bool added =
        InsertNewDocuments(context, QStringLiteral("TMP_SLEDGER >> ") + context.job.description,
                           NewJournalLinesSql()) &&
        InsertNewDocuments(context, QStringLiteral("TMP_MLEDGER >> ") + context.job.description,
                           NewJournalHeadersSql());
    FinishImportUnit(context, unit, added);
}

void ProcessIn_STK_12(ImportContext& context)
{
    ApplyStoreTable(context);
}

void ProcessIn_STK_13(ImportContext& context)
{
    ApplyStoreTable(context);
}

void ProcessIn_STK_14(ImportContext& context)
{
    const QString& table = context.job.table;
    if (!CheckTableName(context, table))
        return;
    Connection& stock = context.local.QDBStock();
    TransactionScope unit(stock);
    if (context.job.status == ModeAll)
        stock.execute(StockTableDeleteSql(table));
    FinishImportUnit(context, unit, ImportStockTable(context, table));
}

} // namespace tarnwick
