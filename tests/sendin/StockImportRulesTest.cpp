/*
 * Runs the stock import rules (the ledger rule and rules 12, 13 and 14) against a local stock
 * database and a package database, m_fromStk, both supplied by the StockSalesRuleTest fixture.
 * Each test calls makeSite to make the site a main or a remote store, seeds both databases, builds
 * a context from a job row (code, group, table, file number, description, mode) and runs one rule.
 * Afterwards it reads the tables back as "|"-joined rows and the log as "N|..." or "E|..."
 * records. Most tests weigh mode A against other modes and the main store against a remote one.
 * The failure tests show that a broken read or write undoes the whole job and ends with a "Not
 * applied" error record.
 */
#include "StockSalesRuleFixture.h"

#include "sendin/StockImportRules.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The message every failing job is expected to log last, after "E|<description>|".
const QString NotApplied = QStringLiteral("[DataIn]Not applied: the local rows are left as they were");
// The lines insert as the ledger rule logs it when it fails; it is the same text SendInSqlTest
// pins for NewJournalLinesSql.
const QString LinesInsert = QStringLiteral(
    "Insert Into STK_SLedger Select * From Tmp_SLedger WHERE S_ID Not In (SELECT S_ID From STK_MLedger)");
// The headers insert as logged on failure; it matches NewJournalHeadersSql.
const QString HeadersInsert = QStringLiteral(
    "Insert Into Stk_MLedger Select * From Tmp_MLedger Where S_ID Not In (SELECT S_ID From STK_MLedger)");

// Journals: documents are written as "S_ID|letter|net" headers and "S_ID|seq|qty" lines.
class LedgerRuleTest : public StockSalesRuleTest
{
protected:
    // Writes one header with status L, a fixed date, store K01 and the remark "note <id>", plus
    // one line per quantity, numbered from 1. The letter goes on both the header and its lines, so
    // a journal filter on S_Document reaches both tables.
    static void addDocument(Connection& database, const QString& id, const QString& letter, int net,
                            const QList<int>& quantities)
    {
        database.execute(
            QStringLiteral("INSERT INTO STK_MLEDGER (S_ID, S_DOCUMENT, S_STATUS, S_DATE, S_STORE_FROM, "
                           "S_NET, S_REMARK) VALUES ('%1', '%2', 'L', '2014-03-01', 'K01', %3, 'note %1')")
                .arg(id, letter)
                .arg(net));
        for (int i = 0; i < quantities.size(); ++i)
            database.execute(QStringLiteral("INSERT INTO STK_SLEDGER (S_ID, S_SEQNO, S_DOCUMENT, S_QTY) "
                                            "VALUES ('%1', %2, '%3', %4)")
                                 .arg(id)
                                 .arg(i + 1)
                                 .arg(letter)
                                 .arg(quantities.at(i)));
    }

    // Local: purchase orders 0999 and 1001 (three lines), quotation 2001. Package: purchase orders
    // 1001 (changed, two lines) and 1002, and a quotation 3001 of another journal.
    void purchaseScene()
    {
        addDocument(stock(), QStringLiteral("0999"), QStringLiteral("P"), 50, {5});
        addDocument(stock(), QStringLiteral("1001"), QStringLiteral("P"), 100, {1, 2, 3});
        addDocument(stock(), QStringLiteral("2001"), QStringLiteral("Q"), 70, {7});
        // Same S_ID as a local order, with a different net and fewer lines, so the tests can tell
        // whether the local copy was replaced or kept.
        addDocument(m_fromStk, QStringLiteral("1001"), QStringLiteral("P"), 110, {4, 5});
        addDocument(m_fromStk, QStringLiteral("1002"), QStringLiteral("P"), 200, {6});
        // A Q document in the package: the purchase job must neither import it nor touch the local
        // quotation 2001.
        addDocument(m_fromStk, QStringLiteral("3001"), QStringLiteral("Q"), 30, {3});
    }

    // Builds a ledger job on STK_MLEDGER with file number 11 and runs ProcessIn_STK_LEDGER. The
    // job code chooses which document letter the rule works on.
    void apply(const QString& jobCode, const QString& description, const QString& mode)
    {
        auto ctx = context(
            job(jobCode, QStringLiteral("STK"), QStringLiteral("STK_MLEDGER"), 11, description, mode));
        ProcessIn_STK_LEDGER(ctx);
    }
    void applyPurchaseOrders(const QString& mode) { apply(QStringLiteral("PURCHA"), m_purchase, mode); }

    QStringList headers()
    {
        return rows(stock(), QStringLiteral("SELECT S_ID, S_DOCUMENT, S_NET FROM STK_MLEDGER ORDER BY S_ID"));
    }
    QStringList lines()
    {
        return rows(stock(),
                    QStringLiteral("SELECT S_ID, S_SEQNO, S_QTY FROM STK_SLEDGER ORDER BY S_ID, S_SEQNO"));
    }
    QStringList remarks()
    {
        return rows(stock(), QStringLiteral("SELECT S_ID, S_REMARK FROM STK_MLEDGER ORDER BY S_ID"));
    }

    // The four records of a clean run: the line count tagged with STK_SLEDGER, the header count,
    // and one ">>" record for each work table copied. With purchaseScene, the package's P
    // documents carry 3 lines (two for 1001, one for 1002) and 2 headers, hence normalRecords(3,
    // 2).
    QStringList normalRecords(int lineCount, int headerCount) const
    {
        return {QStringLiteral("N|Purchase Order Journal (%1)|STK_SLEDGER").arg(lineCount),
                QStringLiteral("N|Purchase Order Journal (%1)|").arg(headerCount),
                QStringLiteral("N|TMP_SLEDGER >> Purchase Order Journal|"),
                QStringLiteral("N|TMP_MLEDGER >> Purchase Order Journal|")};
    }

    const QString m_purchase = QStringLiteral("Purchase Order Journal");
    // The local journal before any rule runs; the failure tests compare against this and the next
    // list to show nothing changed.
    const QStringList m_localHeaders{QStringLiteral("0999|P|50"), QStringLiteral("1001|P|100"),
                                     QStringLiteral("2001|Q|70")};
    const QStringList m_localLines{QStringLiteral("0999|1|5"), QStringLiteral("1001|1|1"),
                                   QStringLiteral("1001|2|2"), QStringLiteral("1001|3|3"),
                                   QStringLiteral("2001|1|7")};
};

// Mode A at a remote store drops every local P document (0999 and 1001) and copies in the
// package's P documents. The quotation 2001 stays, and the package's quotation 3001 is not
// imported.
TEST_F(LedgerRuleTest, modeAAtARemoteStoreLeavesExactlyThePackagesDocumentsOfTheJournal)
{
    makeSite(false, QStringLiteral("K01"));
    purchaseScene();
    applyPurchaseOrders(QStringLiteral("A"));

    EXPECT_EQ(headers(), (QStringList{QStringLiteral("1001|P|110"), QStringLiteral("1002|P|200"),
                                      QStringLiteral("2001|Q|70")}));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1001|1|4"), QStringLiteral("1001|2|5"),
                                    QStringLiteral("1002|1|6"), QStringLiteral("2001|1|7")}));
    // After 0999 is gone, the first header is 1001, and its remark is the package's text.
    EXPECT_EQ(remarks().first(), QStringLiteral("1001|note 1001")); // the remark blob travels along
    EXPECT_EQ(records(), normalRecords(3, 2));
    // The work tables hold the package's documents of the journal.
    EXPECT_EQ(rows(stock(), QStringLiteral("SELECT S_ID FROM TMP_MLEDGER ORDER BY S_ID")),
              (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    EXPECT_EQ(rows(stock(), QStringLiteral("SELECT COUNT(*) FROM TMP_SLEDGER")),
              QStringList{QStringLiteral("3")});
}

// Mode C removes only the local documents whose S_ID arrives again. 0999 is kept, and 1001 is
// fully replaced, header and lines.
TEST_F(LedgerRuleTest, otherModesAtARemoteStoreReplaceTheDocumentsThatArriveAgainAndKeepTheOthers)
{
    makeSite(false, QStringLiteral("K01"));
    purchaseScene();
    applyPurchaseOrders(QStringLiteral("C"));

    EXPECT_EQ(headers(), (QStringList{QStringLiteral("0999|P|50"), QStringLiteral("1001|P|110"),
                                      QStringLiteral("1002|P|200"), QStringLiteral("2001|Q|70")}));
    // Order 1001 comes with its two lines; its third local line is gone.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("0999|1|5"), QStringLiteral("1001|1|4"), QStringLiteral("1001|2|5"),
                           QStringLiteral("1002|1|6"), QStringLiteral("2001|1|7")}));
    EXPECT_EQ(records(), normalRecords(3, 2));
}

class LedgerAtMainStoreTest : public LedgerRuleTest, public ::testing::WithParamInterface<QString>
{
};

// At the main store nothing is deleted, and an S_ID already in the master ledger is skipped, so
// local 1001 keeps net 100 and its three lines. The records still say 3 lines and 2 headers, so
// the counts are the package rows read, not the rows inserted.
TEST_P(LedgerAtMainStoreTest, onlyDocumentsNewToTheMasterLedgerAreAddedWhateverTheMode)
{
    makeSite(true, QStringLiteral("HQ"));
    purchaseScene();
    applyPurchaseOrders(GetParam());

    EXPECT_EQ(headers(), (QStringList{QStringLiteral("0999|P|50"), QStringLiteral("1001|P|100"),
                                      QStringLiteral("1002|P|200"), QStringLiteral("2001|Q|70")}));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("0999|1|5"), QStringLiteral("1001|1|1"),
                                    QStringLiteral("1001|2|2"), QStringLiteral("1001|3|3"),
                                    QStringLiteral("1002|1|6"), QStringLiteral("2001|1|7")}));
    EXPECT_EQ(records(), normalRecords(3, 2));
}

INSTANTIATE_TEST_SUITE_P(Modes, LedgerAtMainStoreTest,
                         ::testing::Values(QStringLiteral("A"), QStringLiteral("C")));

// The TRFOUT filter matches both O and B. Mode A deletes the local O document 4001 but keeps the B
// document 4002, and the package's R document 5003 is dropped. The counts are 3 lines (one for
// 5001, two for 5002) and 2 headers.
TEST_F(LedgerRuleTest, transfersTakeBothLettersButModeARemovesOnlyTheLocalTransfersOut)
{
    makeSite(false, QStringLiteral("K01"));
    addDocument(stock(), QStringLiteral("4001"), QStringLiteral("O"), 1, {1});
    addDocument(stock(), QStringLiteral("4002"), QStringLiteral("B"), 2, {2});
    addDocument(m_fromStk, QStringLiteral("5001"), QStringLiteral("O"), 3, {3});
    addDocument(m_fromStk, QStringLiteral("5002"), QStringLiteral("B"), 4, {4, 4});
    addDocument(m_fromStk, QStringLiteral("5003"), QStringLiteral("R"), 5, {5});
    apply(QStringLiteral("TRFOUT"), QStringLiteral("Transfer/BILLING Journal"), QStringLiteral("A"));

    EXPECT_EQ(headers(), (QStringList{QStringLiteral("4002|B|2"), QStringLiteral("5001|O|3"),
                                      QStringLiteral("5002|B|4")}));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("4002|1|2"), QStringLiteral("5001|1|3"),
                                    QStringLiteral("5002|1|4"), QStringLiteral("5002|2|4")}));
    EXPECT_EQ(records().mid(0, 2), (QStringList{QStringLiteral("N|Transfer/BILLING Journal (3)|STK_SLEDGER"),
                                                QStringLiteral("N|Transfer/BILLING Journal (2)|")}));
}

// When the package does not deliver the journal whole, nothing local is removed and nothing is
// added: removing would lose the local documents, adding would leave headers without lines or lines
// without headers that no later package repairs.
class UnreadableLedgerTest : public LedgerRuleTest,
                             public ::testing::WithParamInterface<std::tuple<QString, bool, QString>>
{
};

TEST_P(UnreadableLedgerTest, leavesTheLocalJournalAsItWas)
{
    // Each case names the package table to remove, whether the site is the main store, and the
    // mode letter.
    const auto& [missingTable, mainStore, mode] = GetParam();
    makeSite(mainStore, mainStore ? QStringLiteral("HQ") : QStringLiteral("K01"));
    purchaseScene();
    // Removing the table makes the rule's read of it from the package fail, which is the trigger
    // for the whole case.
    m_fromStk.execute(QStringLiteral("DROP TABLE ") + missingTable);
    applyPurchaseOrders(mode);

    EXPECT_EQ(headers(), m_localHeaders);
    EXPECT_EQ(lines(), m_localLines);
    const QStringList errors = errorRecords();
    // The source's one record, and the job's.
    ASSERT_EQ(errors.size(), 2);
    // The first error carries the failing SELECT text, so the record shows which package table
    // could not be read.
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("E|SELECT * From ") + missingTable +
                                        QStringLiteral("|[DataIn]")))
        << errors.at(0).toStdString();
    EXPECT_EQ(errors.at(1), QStringLiteral("E|Purchase Order Journal|") + NotApplied);
    // No ">>" record means neither work table was copied into the local journal.
    EXPECT_FALSE(records().join(QLatin1Char('\n')).contains(QStringLiteral(">>")));
}

// The cases cover each table at a remote store in mode A, the header table in mode C, and the
// lines table at the main store.
INSTANTIATE_TEST_SUITE_P(
    Tables, UnreadableLedgerTest,
    ::testing::Values(std::make_tuple(QStringLiteral("STK_SLEDGER"), false, QStringLiteral("A")),
                      std::make_tuple(QStringLiteral("STK_MLEDGER"), false, QStringLiteral("A")),
                      std::make_tuple(QStringLiteral("STK_MLEDGER"), false, QStringLiteral("C")),
                      std::make_tuple(QStringLiteral("STK_SLEDGER"), true, QStringLiteral("C"))));

// A failing insert undoes the whole job: the local documents removed for the package come back.
class FailingLedgerInsertTest : public LedgerRuleTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FailingLedgerInsertTest, rollsBackTheDeletesAndTheOtherInsert)
{
    // Chooses which of the two inserts breaks, so the rollback is checked whichever statement
    // fails.
    const bool headersFail = GetParam();
    makeSite(false, QStringLiteral("K01"));
    purchaseScene();
    // A local rule that the package's order 1002 breaks.
    if (headersFail)
        localStock(QStringLiteral("ALTER TABLE STK_MLEDGER ADD CONSTRAINT CK_TEST_NET CHECK (S_NET < 150)"));
    else
        localStock(QStringLiteral("ALTER TABLE STK_SLEDGER ADD CONSTRAINT CK_TEST_QTY CHECK (S_QTY < 6)"));
    applyPurchaseOrders(QStringLiteral("A"));

    EXPECT_EQ(headers(), m_localHeaders);
    EXPECT_EQ(lines(), m_localLines);
    const QStringList errors = errorRecords();
    ASSERT_EQ(errors.size(), 2);
    // The first error names whichever insert failed, by its full statement text.
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("E|") + (headersFail ? HeadersInsert : LinesInsert) +
                                        QStringLiteral("|[DataIn]")))
        << errors.at(0).toStdString();
    EXPECT_EQ(errors.at(1), QStringLiteral("E|Purchase Order Journal|") + NotApplied);

    // Once the local rule is gone, the same package applies.
    localStock(headersFail ? QStringLiteral("ALTER TABLE STK_MLEDGER DROP CONSTRAINT CK_TEST_NET")
                           : QStringLiteral("ALTER TABLE STK_SLEDGER DROP CONSTRAINT CK_TEST_QTY"));
    // The same package now applies in full, so the failed run left nothing behind that blocks a
    // retry.
    applyPurchaseOrders(QStringLiteral("A"));
    EXPECT_EQ(headers(), (QStringList{QStringLiteral("1001|P|110"), QStringLiteral("1002|P|200"),
                                      QStringLiteral("2001|Q|70")}));
}

INSTANTIATE_TEST_SUITE_P(Inserts, FailingLedgerInsertTest, ::testing::Bool());

// Movement and supplier jobs: the rule, the table and the column that keys a store's rows.
struct StoreTableCase
{
    // The rule under test; rules 12 and 13 share this signature, so each case can carry its own.
    void (*rule)(ImportContext&);
    // Passed into the job row, so each rule runs with its own file number.
    int fileNumber;
    QString table;
    // The second key column next to S_STORE, used in the inserts and in the sort order.
    QString keyColumn;
    QString description;
};

// Lets gtest print a case as its table name instead of as raw bytes.
void PrintTo(const StoreTableCase& c, std::ostream* out)
{
    *out << c.table.toStdString();
}

class StoreTableRuleTest : public StockSalesRuleTest, public ::testing::WithParamInterface<StoreTableCase>
{
protected:
    // Inserts one row into the current case's table, keyed by store and key column, with the
    // quantity in S_CLOSE_QTY.
    void insert(Connection& database, const QString& store, const QString& key, int quantity)
    {
        database.execute(QStringLiteral("INSERT INTO %1 (S_STORE, %2, S_CLOSE_QTY) VALUES ('%3', '%4', %5)")
                             .arg(GetParam().table, GetParam().keyColumn, store, key)
                             .arg(quantity));
    }

    // Local: K01 X1 and X2, K02 X1, HQ X1. Package (from K01): K01 X1 changed, K01 X3 new.
    void scene()
    {
        insert(stock(), QStringLiteral("K01"), QStringLiteral("X1"), 1);
        insert(stock(), QStringLiteral("K01"), QStringLiteral("X2"), 2);
        insert(stock(), QStringLiteral("K02"), QStringLiteral("X1"), 3);
        insert(stock(), QStringLiteral("HQ"), QStringLiteral("X1"), 4);
        insert(m_fromStk, QStringLiteral("K01"), QStringLiteral("X1"), 10);
        insert(m_fromStk, QStringLiteral("K01"), QStringLiteral("X3"), 30);
    }

    // processedStore is passed to the context as the store whose package is being taken in.
    void apply(const QString& mode, const QString& processedStore)
    {
        const StoreTableCase& c = GetParam();
        auto ctx = context(
            job(QStringLiteral("MYMOVE"), QStringLiteral("STK"), c.table, c.fileNumber, c.description, mode),
            {}, processedStore);
        c.rule(ctx);
    }

    QStringList tableRows()
    {
        return rows(stock(), QStringLiteral("SELECT S_STORE, %1, S_CLOSE_QTY FROM %2 ORDER BY S_STORE, %1")
                                 .arg(GetParam().keyColumn, GetParam().table));
    }
    // The record mode A writes before it clears a store's rows; the store named is the one whose
    // rows are deleted.
    QString deleteRecord(const QString& store) const
    {
        return QStringLiteral("N|Delete From %1 WHERE S_STORE='%2'|[DataIn] TmpStatusChg=A")
            .arg(GetParam().table, store);
    }
    // A count record gives the description, the number of package rows and the table.
    QString countRecord(int count) const
    {
        return QStringLiteral("N|%1 (%2)|%3").arg(GetParam().description).arg(count).arg(GetParam().table);
    }

    // After mode A for K01: X2 is gone, X1 becomes 10 and X3 arrives with 30, while the HQ and K02
    // rows are untouched.
    const QStringList m_replaced{QStringLiteral("HQ|X1|4"), QStringLiteral("K01|X1|10"),
                                 QStringLiteral("K01|X3|30"), QStringLiteral("K02|X1|3")};
    const QStringList m_local{QStringLiteral("HQ|X1|4"), QStringLiteral("K01|X1|1"),
                              QStringLiteral("K01|X2|2"), QStringLiteral("K02|X1|3")};
};

TEST_P(StoreTableRuleTest, modeAAtAMainStoreReplacesTheRowsOfTheStoreBeingProcessed)
{
    makeSite(true, QStringLiteral("HQ"));
    scene();
    // At the main store, the rows cleared belong to the store being processed, K01.
    apply(QStringLiteral("A"), QStringLiteral("K01"));
    EXPECT_EQ(tableRows(), m_replaced);
    EXPECT_EQ(records(), (QStringList{deleteRecord(QStringLiteral("K01")), countRecord(2)}));
}

TEST_P(StoreTableRuleTest, modeAAtARemoteStoreReplacesItsOwnRows)
{
    // The package comes from the main store HQ; the rows replaced are the remote store's own.
    makeSite(false, QStringLiteral("K01"));
    scene();
    // The delete record still names K01 although the processed store is HQ, because a remote site
    // clears its own store's rows.
    apply(QStringLiteral("A"), QStringLiteral("HQ"));
    EXPECT_EQ(tableRows(), m_replaced);
    EXPECT_EQ(records(), (QStringList{deleteRecord(QStringLiteral("K01")), countRecord(2)}));
}

TEST_P(StoreTableRuleTest, otherModesDeleteNothingAndMergeByKey)
{
    makeSite(true, QStringLiteral("HQ"));
    scene();
    // Mode C writes no delete record. X1 is updated to 10 by its key, X2 stays and X3 is added, so
    // 5 rows remain.
    apply(QStringLiteral("C"), QStringLiteral("K01"));
    EXPECT_EQ(tableRows(),
              (QStringList{QStringLiteral("HQ|X1|4"), QStringLiteral("K01|X1|10"), QStringLiteral("K01|X2|2"),
                           QStringLiteral("K01|X3|30"), QStringLiteral("K02|X1|3")}));
    EXPECT_EQ(records(), QStringList{countRecord(2)});
    // The mode letter is taken exactly as the job row holds it.
    apply(QStringLiteral("a"), QStringLiteral("K01"));
    // Lower-case a is not mode A, so nothing is cleared and the 5 rows from the merge remain.
    EXPECT_EQ(tableRows().size(), 5);
}

TEST_P(StoreTableRuleTest, aFailingCopyBringsTheDeletedRowsBack)
{
    makeSite(true, QStringLiteral("HQ"));
    scene();
    // The package row K01 X3 has 30, so the copy breaks S_CLOSE_QTY < 20.
    localStock(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT CK_TEST_QTY CHECK (S_CLOSE_QTY < 20)")
                   .arg(GetParam().table));
    apply(QStringLiteral("A"), QStringLiteral("K01"));
    EXPECT_EQ(tableRows(), m_local);
    // The delete and count records are written before the failure. Then come the copy's error and
    // Not applied, while the table returns to m_local.
    const QStringList all = records();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(0), deleteRecord(QStringLiteral("K01")));
    EXPECT_EQ(all.at(1), countRecord(2));
    EXPECT_TRUE(all.at(2).startsWith(QStringLiteral("E|%1 (2)|[DataIn]").arg(GetParam().description)))
        << all.at(2).toStdString();
    EXPECT_EQ(all.at(3), QStringLiteral("E|%1|%2").arg(GetParam().description, NotApplied));
}

TEST_P(StoreTableRuleTest, aPackageWithoutTheTableLeavesTheStoresRows)
{
    makeSite(true, QStringLiteral("HQ"));
    scene();
    // With the table gone from the package, the rule must not clear K01's rows, since it has
    // nothing to put in their place.
    m_fromStk.execute(QStringLiteral("DROP TABLE ") + GetParam().table);
    apply(QStringLiteral("A"), QStringLiteral("K01"));
    EXPECT_EQ(tableRows(), m_local);
    const QStringList errors = errorRecords();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("E|SELECT * From ") + GetParam().table +
                                          QStringLiteral("|[DataIn]")));
    EXPECT_EQ(errors.last(), QStringLiteral("E|%1|%2").arg(GetParam().description, NotApplied));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, StoreTableRuleTest,
    ::testing::Values(StoreTableCase{ProcessIn_STK_12, 12, QStringLiteral("STK_MOVEMENT"),
                                     QStringLiteral("S_STOCK"), QStringLiteral("Stock Movement")},
                      StoreTableCase{ProcessIn_STK_12, 12, QStringLiteral("STK_MOVEMENT_LYR"),
                                     QStringLiteral("S_STOCK"), QStringLiteral("Last Year Stock Movement")},
                      StoreTableCase{ProcessIn_STK_13, 13, QStringLiteral("STK_PERIOD_CLOSE"),
                                     QStringLiteral("S_PERIOD"),
                                     QStringLiteral("PERIOD Close Information")}));

// Rule 14 has no store key: mode A clears the whole table, and other modes merge the package rows
// in.
class WholeTableRuleTest : public StockSalesRuleTest
{
protected:
    void scene()
    {
        // Local: K01 with 1 and K02 with 2. Package: K01 with 10 and K03 with 30.
        makeSite(true, QStringLiteral("HQ"));
        for (const QString& row : {QStringLiteral("'K01', 'X1', 1"), QStringLiteral("'K02', 'X1', 2")})
            localStock(QStringLiteral("INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_CLOSE_QTY) VALUES (%1)")
                           .arg(row));
        for (const QString& row : {QStringLiteral("'K01', 'X1', 10"), QStringLiteral("'K03', 'X1', 30")})
            m_fromStk.execute(
                QStringLiteral("INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_CLOSE_QTY) VALUES (%1)")
                    .arg(row));
    }
    void apply(const QString& mode)
    {
        auto ctx = context(job(QStringLiteral("OTHERX"), QStringLiteral("STK"),
                               QStringLiteral("STK_MOVEMENT"), 14, QStringLiteral("Other Table"), mode));
        ProcessIn_STK_14(ctx);
    }
    QStringList movement()
    {
        return rows(stock(), QStringLiteral("SELECT S_STORE, S_CLOSE_QTY FROM STK_MOVEMENT ORDER BY 1"));
    }
};

TEST_F(WholeTableRuleTest, modeAReplacesEveryRowAndOtherModesMerge)
{
    scene();
    // Mode C merges: K01 becomes 10, K02 stays and K03 is added.
    apply(QStringLiteral("C"));
    EXPECT_EQ(movement(),
              (QStringList{QStringLiteral("K01|10"), QStringLiteral("K02|2"), QStringLiteral("K03|30")}));
    // Mode A clears the table first, so K02, which the package lacks, disappears.
    apply(QStringLiteral("A"));
    EXPECT_EQ(movement(), (QStringList{QStringLiteral("K01|10"), QStringLiteral("K03|30")}));
    // Both runs log the same count: the 2 rows read from the package.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("N|Other Table (2)|STK_MOVEMENT"),
                                      QStringLiteral("N|Other Table (2)|STK_MOVEMENT")}));
}

TEST_F(WholeTableRuleTest, aFailingCopyInModeABringsEveryRowBack)
{
    scene();
    localStock(
        QStringLiteral("ALTER TABLE STK_MOVEMENT ADD CONSTRAINT CK_TEST_QTY CHECK (S_CLOSE_QTY < 20)"));
    // K03's 30 breaks S_CLOSE_QTY < 20, and the cleared rows come back as they were.
    apply(QStringLiteral("A"));
    EXPECT_EQ(movement(), (QStringList{QStringLiteral("K01|1"), QStringLiteral("K02|2")}));
    EXPECT_EQ(errorRecords().last(), QStringLiteral("E|Other Table|") + NotApplied);
}

// A table name from the package never changes what a statement does.
TEST_F(StockSalesRuleTest, aTableNameThatIsNoPlainIdentifierIsRefusedWithAnErrorRecordAndChangesNothing)
{
    makeSite(true, QStringLiteral("HQ"));
    // One local row whose survival shows that no refused job touched the table.
    localStock(QStringLiteral("INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK) VALUES ('K01', 'X1')"));
    // The names include a trailing WHERE clause, a second statement, a comment marker, a quoted
    // identifier and an empty name; each must be refused before any SQL runs.
    const QStringList names{QStringLiteral("STK_MOVEMENT WHERE 1=1"),
                            QStringLiteral("STK_MOVEMENT;DELETE FROM POL_STATION"),
                            QStringLiteral("STK_MOVEMENT--"), QStringLiteral("\"STK_MOVEMENT\""), QString()};
    void (*const rules[])(ImportContext&) = {ProcessIn_STK_12, ProcessIn_STK_13, ProcessIn_STK_14};
    QStringList expected;
    for (int rule = 0; rule < 3; ++rule) {
        for (const QString& table : names) {
            // The file number 12 + rule matches rules 12, 13 and 14 in turn.
            auto ctx = context(job(QStringLiteral("MYMOVE"), QStringLiteral("STK"), table, 12 + rule,
                                   QStringLiteral("Stock Movement"), QStringLiteral("A")),
                               {}, QStringLiteral("K01"));
            rules[rule](ctx);
            // Each refusal logs one record: the table name followed by ".Open()". That makes 3
            // rules times 5 names = 15 records.
            expected << QStringLiteral("E|") + table +
                            QStringLiteral(
                                ".Open()|[DataIn]The table name of the job is not a plain identifier");
        }
    }
    EXPECT_EQ(records(), expected);
    EXPECT_EQ(rows(stock(), QStringLiteral("SELECT COUNT(*) FROM STK_MOVEMENT")),
              QStringList{QStringLiteral("1")});
}

} // namespace
