#include "sendin/SendInSql.h"

#include "base/StringUtils.h"

#include <utility>

namespace tarnwick {

namespace {

const QString TransferJob = QStringLiteral("TRFOUT");

} // namespace

QString EmptyTableSql(const QString& table)
{
    return QStringLiteral("DELETE From ") + table;
}

QString JournalDocumentLetter(const QString& jobCode)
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

QString JournalDocumentFilter(const QString& jobCode)
{
    if (jobCode == TransferJob)
        return QStringLiteral("S_Document = ") + QuotedSql(QStringLiteral("O")) +
               QStringLiteral(" or S_DOCUMENT=") + QuotedSql(QStringLiteral("B"));
    return QStringLiteral("S_Document = ") + QuotedSql(JournalDocumentLetter(jobCode));
}

QString RemoteJournalDeleteSql(const QString& ledger, const QString& workTable, bool modeAll,
                               const QString& jobCode)
{
    if (modeAll)
        return QStringLiteral("DELETE From ") + ledger + QStringLiteral(" Where S_Document = ") +
               QuotedSql(JournalDocumentLetter(jobCode));
    return QStringLiteral("DELETE From ") + ledger + QStringLiteral(" Where S_ID In (SELECT S_ID From ") +
           workTable + QLatin1Char(')');
}

QString NewJournalLinesSql()
{
    return QStringLiteral("Insert Into STK_SLedger Select * From Tmp_SLedger WHERE S_ID Not In "
                          "(SELECT S_ID From STK_MLedger)");
}

QString NewJournalHeadersSql()
{
    return QStringLiteral("Insert Into Stk_MLedger Select * From Tmp_MLedger Where S_ID Not In "
                          "(SELECT S_ID From STK_MLedger)");
}

QString StoreRowsDeleteSql(const QString& table, const QString& store)
{
    return QStringLiteral("Delete From ") + table + QStringLiteral(" WHERE S_STORE=") + QuotedSql(store);
}

QString StockTableDeleteSql(const QString& table)
{
    return QStringLiteral("Delete From ") + table;
}

QString TimeLogDeleteSql(const QString& table, const QString& store)
{
    return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE A_STORE=") + QuotedSql(store);
}

QString ItemChildrenDeleteSql(const QString& child)
{
    return EmptyTableSql(child) + QStringLiteral(" WHERE M_PluLinkID IN (SELECT M_PluLinkID From TMP_STOCK)");
}

QString StaleItemChildrenDeleteSql(const QString& child)
{
    return ItemChildrenDeleteSql(child) + QStringLiteral(" AND RDB$RECORD_VERSION <> CURRENT_TRANSACTION");
}

QString SelectColumnsSql(const QString& table, const QStringList& columns)
{
    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + table;
}

QString JoinQuotedLists(const QStringList& lists)
{
    QStringList parts;
    for (const QString& list : lists) {
        if (!list.isEmpty())
            parts << list;
    }
    return parts.join(QLatin1Char(','));
}

QString CustomerLogStoreFilter(const QString& store)
{
    return QStringLiteral("CB_STORE=") + QuotedSql(store);
}

} // namespace tarnwick
