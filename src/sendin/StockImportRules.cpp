#include "sendin/StockImportRules.h"

#include "base/ProgramValues.h"
#include "base/StringUtils.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"
#include "data/dmDatabase.h"
#include "sendin/ImportContext.h"
#include "sendin/TableImport.h"

#include <utility>

namespace tarnwick {

namespace {

const QString LineLedger = QStringLiteral("STK_SLEDGER");
const QString HeaderLedger = QStringLiteral("STK_MLEDGER");
const QString LineWorkTable = QStringLiteral("TMP_SLEDGER");
const QString HeaderWorkTable = QStringLiteral("TMP_MLEDGER");
const QString ModeAll = QStringLiteral("A");
const QString TransferJob = QStringLiteral("TRFOUT");

// The document letter of each journal job (`S_Document`); TRFOUT's packages also carry "B".
QString DocumentLetter(const QString& jobCode)
{
    static const std::pair<QString, QString> letters[] = {
        {QStringLiteral("QUOTAT"), QStringLiteral("Q")}, {QStringLiteral("SALESO"), QStringLiteral("S")},
        {QStringLiteral("DELIVE"), QStringLiteral("D")}, {QStringLiteral("PURCHA"), QStringLiteral("P")},
        {QStringLiteral("RECEIV"), QStringLiteral("R")}, {QStringLiteral("ADJUST"), QStringLiteral("A")},
        {QStringLiteral("RETURN"), QStringLiteral("E")}, {QStringLiteral("TRFOUT"), QStringLiteral("O")},
        {QStringLiteral("PRODUC"), QStringLiteral("C")}, {QStringLiteral("STOCKT"), QStringLiteral("T")},
    };
    for (const auto& [job, letter] : letters) {
        if (job == jobCode)
            return letter;
    }
    return {};
}

// Which package rows belong to the job's journal.
QString DocumentFilter(const QString& jobCode)
{
    if (jobCode == TransferJob)
        return QStringLiteral("S_Document = ") + QuotedSql(QStringLiteral("O")) +
               QStringLiteral(" or S_DOCUMENT=") + QuotedSql(QStringLiteral("B"));
    return QStringLiteral("S_Document = ") + QuotedSql(DocumentLetter(jobCode));
}

// The local rows of `ledger` that the package replaces at a remote store.
QString RemoteDeleteSql(const QString& ledger, const QString& workTable, const ImportContext& context)
{
    if (context.job.status == ModeAll)
        return QStringLiteral("DELETE From ") + ledger + QStringLiteral(" Where S_Document = ") +
               QuotedSql(DocumentLetter(context.job.file));
    return QStringLiteral("DELETE From ") + ledger + QStringLiteral(" Where S_ID In (SELECT S_ID From ") +
           workTable + QLatin1Char(')');
}

// Puts the package's rows of the journal into the emptied work table. True when they were read
// and copied whole.
bool FillWorkTable(ImportContext& context, const QString& ledger, const QString& workTable,
                   const QString& message)
{
    Connection& stock = context.local.QDBStock();
    stock.execute(QStringLiteral("DELETE From ") + workTable);
    TableImportStep step;
    step.source = &context.fromStk;
    step.target = &stock;
    step.table = workTable;
    step.sourceSql = SelectAllFrom(ledger);
    step.sourceFilter = DocumentFilter(context.job.file);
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

bool CommitJob(ImportContext& context, TransactionScope& unit)
{
    try {
        unit.commit();
        return true;
    } catch (const DatabaseError& error) {
        LogImportError(context, context.job.description, DataInMessage(error));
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
        const QString sql =
            QStringLiteral("Delete From ") + table + QStringLiteral(" WHERE S_STORE=") + QuotedSql(store);
        LogImportNormal(context, sql, QStringLiteral("[DataIn] TmpStatusChg=A"));
        try {
            stock.execute(sql);
        } catch (const DatabaseError& error) {
            LogImportError(context, sql, DataInMessage(error));
        }
    }
    if (!ImportStockTable(context, table)) {
        unit.rollback();
        NotAppliedRecord(context);
        return;
    }
    if (!CommitJob(context, unit))
        NotAppliedRecord(context);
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
        unit.rollback();
        NotAppliedRecord(context);
        return;
    }
    if (remoteStore) {
        stock.execute(RemoteDeleteSql(LineLedger, LineWorkTable, context));
        stock.execute(RemoteDeleteSql(HeaderLedger, HeaderWorkTable, context));
    }

    // Lines first: both inserts test the headers, so a new document's lines and header come together.
    const bool added =
        InsertNewDocuments(
            context, QStringLiteral("TMP_SLEDGER >> ") + context.job.description,
            QStringLiteral("Insert Into STK_SLedger Select * From Tmp_SLedger WHERE S_ID Not In "
                           "(SELECT S_ID From STK_MLedger)")) &&
        InsertNewDocuments(
            context, QStringLiteral("TMP_MLEDGER >> ") + context.job.description,
            QStringLiteral("Insert Into Stk_MLedger Select * From Tmp_MLedger Where S_ID Not In "
                           "(SELECT S_ID From STK_MLedger)"));
    if (!added) {
        unit.rollback();
        NotAppliedRecord(context);
        return;
    }
    if (!CommitJob(context, unit))
        NotAppliedRecord(context);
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
        stock.execute(QStringLiteral("Delete From ") + table);
    if (!ImportStockTable(context, table)) {
        unit.rollback();
        NotAppliedRecord(context);
        return;
    }
    if (!CommitJob(context, unit))
        NotAppliedRecord(context);
}

} // namespace tarnwick
