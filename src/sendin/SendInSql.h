#pragma once

#include <QString>
#include <QStringList>

// The SQL texts and filters of the send-in's stock, system and application rules, built without a
// database. Table names reach them checked (CheckTableName) or from the rules' own lists; store
// codes and document letters are quoted here.
namespace tarnwick {

// "DELETE From T": the whole local table, as the stock-item children and work tables are emptied.
QString EmptyTableSql(const QString& table);

// The journal rule.
// The document letter of a journal job (`S_Document`): "Q" for QUOTAT, ... "T" for STOCKT; "" for a
// code that is no journal.
QString JournalDocumentLetter(const QString& jobCode);
// The package rows of the job's journal: "S_Document = 'Q'"; TRFOUT's packages also carry "B":
// "S_Document = 'O' or S_DOCUMENT='B'".
QString JournalDocumentFilter(const QString& jobCode);
// The local rows of `ledger` a package replaces at a remote store: in mode "A" every document of
// the job's letter ("DELETE From L Where S_Document = 'Q'"), else the documents of the work table
// ("DELETE From L Where S_ID In (SELECT S_ID From W)").
QString RemoteJournalDeleteSql(const QString& ledger, const QString& workTable, bool modeAll,
                               const QString& jobCode);
// The lines, then the headers, of the documents new to the local master ledger.
QString NewJournalLinesSql();
QString NewJournalHeadersSql();

// The movement and supplier rules in mode "A": "Delete From T WHERE S_STORE='K01'".
QString StoreRowsDeleteSql(const QString& table, const QString& store);
// The stock table rule in mode "A": "Delete From T".
QString StockTableDeleteSql(const QString& table);

// The time-management log in mode "A": "DELETE FROM T WHERE A_STORE='K01'".
QString TimeLogDeleteSql(const QString& table, const QString& store);

// The stock-item rule.
// The child rows of the items in the work table: "DELETE From C WHERE M_PluLinkID IN (SELECT
// M_PluLinkID From TMP_STOCK)".
QString ItemChildrenDeleteSql(const QString& child);
// The same, less the rows this copy wrote (they carry its transaction's number): the price rows
// of the arriving items that the package no longer holds.
QString StaleItemChildrenDeleteSql(const QString& child);
// "SELECT A,B FROM T": the named columns of a package table.
QString SelectColumnsSql(const QString& table, const QStringList& columns);
// The quoted column lists that are not empty, joined by commas: "'A','B'" and "'C'" give
// "'A','B','C'".
QString JoinQuotedLists(const QStringList& lists);

// The customer sales log: the local rows of the package's store, "CB_STORE='K01'".
QString CustomerLogStoreFilter(const QString& store);

} // namespace tarnwick
