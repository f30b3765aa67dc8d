/*
 * Tests ProcessIn_APP_Plu, the stock item import. The local stock database starts with items A and
 * B and their barcodes and prices. The package holds a changed A and a new item C. Each test sets
 * the CLEAR_CHILD ini value, the job mode and the cost-exclusion options through setClearChild and
 * stockJob, then runs the rule once. It reads the local tables back as rows joined by "|" through
 * items, barcodes and prices, and compares them and the log records with fixed lists. Tests may
 * add rows to or drop tables from the data seeded in SetUp before they call the rule.
 */
#include "ImportRuleFixture.h"

#include "sendin/SendInSettings.h"
#include "sendin/SystemAppImportRules.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QString App = QStringLiteral("QDBData");
const QString ZeroApp = QStringLiteral("ZeroApp");

// Local items A (link 1) and B (link 2) with barcodes and prices; the package changes A and
// brings the new item C (link 3).
class StockItemImportTest : public ImportRuleTest
{
protected:
    void SetUp() override
    {
        ImportRuleTest::SetUp();
        local(App, QStringLiteral(
                       "INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_DESC, M_UNITCOST, M_SHELF, M_PROMDESC) "
                       "VALUES ('A', 1, 'Apple old', 5, 'S1', 'local promo')"));
        local(App, QStringLiteral("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_DESC, M_UNITCOST) VALUES "
                                  "('B', 2, 'Bean', 3)"));
        // A owns two barcodes and B one, so a test can tell whether A's children were replaced or
        // merged.
        for (const char* row : {"('111', 1)", "('112', 1)", "('222', 2)"})
            local(App, QStringLiteral("INSERT INTO MAS_STOCK_BARCODE (M_BARCODE, M_PLULINKID) VALUES ") +
                           QString::fromUtf8(row));
        local(App, QStringLiteral(
                       "INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE, M_MARKUP, M_PROMDESC) "
                       "VALUES (1, 'NORM', 1, 10, 'local price promo')"));
        local(App, QStringLiteral(
                       "INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE) VALUES (2, 'NORM', 4)"));

        package().execute(
            ZeroApp,
            QStringLiteral("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_DESC, M_UNITCOST, M_SHELF, "
                           "M_PROMDESC) VALUES ('A', 1, 'Apple new', 9, 'S9', 'sent promo')"));
        package().execute(
            ZeroApp,
            QStringLiteral("INSERT INTO MAS_STOCK (M_CODE, M_PLULINKID, M_DESC, M_UNITCOST, M_PROMDESC) "
                           "VALUES ('C', 3, 'Cress', 7, 'sent promo')"));
        // The package gives A only barcode 113, so 111 and 112 survive only when the children are
        // merged.
        for (const char* row : {"('113', 1)", "('333', 3)"})
            package().execute(
                ZeroApp, QStringLiteral("INSERT INTO MAS_STOCK_BARCODE (M_BARCODE, M_PLULINKID) VALUES ") +
                             QString::fromUtf8(row));
        package().execute(
            ZeroApp, QStringLiteral("INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE, M_MARKUP, "
                                    "M_PROMDESC) VALUES (1, 'NORM', 2, 20, 'sent')"));
        package().execute(
            ZeroApp,
            QStringLiteral(
                "INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE) VALUES (3, 'NORM', 8)"));
    }

    // Rows read "code|desc|cost|shelf|promo" in code order, and a null column shows as nothing
    // between the bars, as in "B|Bean|3||".
    QStringList items()
    {
        return localRows(
            App, QStringLiteral(
                     "SELECT M_CODE, M_DESC, M_UNITCOST, M_SHELF, M_PROMDESC FROM MAS_STOCK ORDER BY 1"));
    }
    QStringList barcodes()
    {
        return localRows(App, QStringLiteral("SELECT M_BARCODE FROM MAS_STOCK_BARCODE ORDER BY 1"));
    }
    // Rows are ordered by link id alone, so two price levels of one item may come back in either
    // order.
    QStringList prices()
    {
        return localRows(
            App, QStringLiteral(
                     "SELECT M_PLULINKID, M_PRICE, M_MARKUP, M_PROMDESC FROM MAS_STOCK_PRICE ORDER BY 1"));
    }
    // The value goes to the GENERAL section under CLEAR_CHILD; tests use "y", "Y" and "N".
    void setClearChild(const char* value)
    {
        installation().ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("CLEAR_CHILD"),
                                         QString::fromUtf8(value));
    }
    // Builds an STOCKX job in the given mode. Test
    // aColumnNameThatIsNoPlainIdentifierStopsTheItemCopy shows that the default excluded list
    // appears in the field query as ('M_PROMDESC').
    ImportContext& stockJob(const QString& mode, bool excludeCost = false,
                            const QString& excluded = QuotedExcludedFieldList(DefaultExcludedStockFields))
    {
        ImportContext& job = context(QStringLiteral("STOCKX"), mode);
        job.excludeStockCost = excludeCost;
        job.excludedFields = excluded;
        return job;
    }
};

TEST_F(StockItemImportTest, clearChildReplacesTheChildrenOfTheArrivingItemsOnly)
{
    setClearChild("y");
    // A price level of A that the package no longer holds.
    local(App, QStringLiteral("INSERT INTO MAS_STOCK_PRICE (M_PLULINKID, M_LEVEL, M_PRICE) VALUES (1, 'EM', 3)"));
    // Mode "C" with CLEAR_CHILD on runs with the default excluded list and with costs not
    // excluded.
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C")));

    // A takes the sent description, cost and shelf but keeps "local promo", because M_PROMDESC is
    // excluded. C arrives with no promotion text, and B stays as it was.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A|Apple new|9|S9|local promo"),
                                    QStringLiteral("B|Bean|3||"), QStringLiteral("C|Cress|7||")}));
    // A's 111 and 112 are replaced by 113, while B's 222 stays because B did not arrive.
    EXPECT_EQ(barcodes(), (QStringList{QStringLiteral("113"), QStringLiteral("222"), QStringLiteral("333")}));
    // A's price row that comes again keeps its local promotion text; the one the package lacks goes.
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("1|2|20|local price promo"), QStringLiteral("2|4||"),
                                     QStringLiteral("3|8||")}));
    // The work table keeps the package rows exactly as sent, including the promotion text that
    // MAS_STOCK did not take.
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE, M_PROMDESC FROM TMP_STOCK ORDER BY 1")),
              (QStringList{QStringLiteral("A|sent promo"), QStringLiteral("C|sent promo")}));
    // A count of 0 marks a child table the package had no rows for; each is still named in its own
    // record.
    EXPECT_EQ(records(), (QStringList{QStringLiteral("N|Stock Maintenance (2)|"),
                                      QStringLiteral("N|Stock Maintenance (2)|TMP_STOCK"),
                                      QStringLiteral("N|Stock Maintenance (0)|MAS_STOCK_CS"),
                                      QStringLiteral("N|Stock Maintenance (0)|MAS_STOCK_HM"),
                                      QStringLiteral("N|Stock Maintenance (0)|MAS_STOCK_SUPP"),
                                      QStringLiteral("N|Stock Maintenance (0)|MAS_STOCK_PURC_AMT"),
                                      QStringLiteral("N|Stock Maintenance (0)|MAS_STOCK_WEIGHT"),
                                      QStringLiteral("N|Stock Maintenance (2)|MAS_STOCK_BARCODE"),
                                      QStringLiteral("N|Stock Maintenance (2)|MAS_STOCK_PRICE")}));
}

TEST_F(StockItemImportTest, withoutClearChildTheChildrenAreMerged)
{
    setClearChild("N");
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C")));
    // With CLEAR_CHILD "N", A's old barcodes 111 and 112 stay beside the new 113.
    EXPECT_EQ(barcodes(), (QStringList{QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("113"),
                                       QStringLiteral("222"), QStringLiteral("333")}));
}

TEST_F(StockItemImportTest, excludedCostFieldsKeepTheirLocalValues)
{
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C"), true));
    // With costs excluded, A keeps cost 5 and shelf S1, and the new item C gets neither a cost nor
    // a shelf.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A|Apple new|5|S1|local promo"),
                                    QStringLiteral("B|Bean|3||"), QStringLiteral("C|Cress|||")}));
    // A's price becomes 2 from the package, but its markup stays at the local 10, so M_MARKUP
    // counts among the excluded cost fields here.
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("1|2|10|local price promo"), QStringLiteral("2|4||"),
                                     QStringLiteral("3|8||")}));
}

TEST_F(StockItemImportTest, clearChildKeepsTheExcludedCostFieldsOfPriceRowsThatComeAgain)
{
    setClearChild("Y");
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C"), true));
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("1|2|10|local price promo"), QStringLiteral("2|4||"),
                                     QStringLiteral("3|8||")}));
    // Rebuilding children under CLEAR_CHILD with excluded columns must not write an error record.
    for (const auto& entry : m_log.entries())
        EXPECT_FALSE(entry.isError()) << entry.description.toStdString() << entry.message.toStdString();
}

TEST_F(StockItemImportTest, clearChildRemovesThePricesOfAnArrivingItemWhenThePackageHasNone)
{
    setClearChild("y");
    package().execute(ZeroApp, QStringLiteral("DELETE FROM MAS_STOCK_PRICE"));
    // With the package price table emptied, A's local price rows are still deleted because A
    // arrived, and B's are kept.
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C")));
    // A arrived without prices: its local ones are cleared as before; B did not arrive.
    EXPECT_EQ(prices(), QStringList{QStringLiteral("2|4||")});
}

TEST_F(StockItemImportTest, anEmptyExcludedFieldListStillExcludesThePromotionText)
{
    // Even with excludeCost set, the empty list lets cost 9 and shelf S9 arrive. Only the
    // promotion text stays excluded, and no error is recorded.
    ProcessIn_APP_Plu(stockJob(QStringLiteral("C"), true, QString()));
    EXPECT_EQ(items().first(), QStringLiteral("A|Apple new|9|S9|local promo"));
    for (const auto& entry : m_log.entries())
        EXPECT_FALSE(entry.isError()) << entry.description.toStdString() << entry.message.toStdString();
}

TEST_F(StockItemImportTest, modeAReplacesTheItemsAndEveryChildTable)
{
    ProcessIn_APP_Plu(stockJob(QStringLiteral("A")));
    // Mode A drops B, which the package lacks, and A's promotion text is left empty rather than
    // taking the local or the sent value.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A|Apple new|9|S9|"), QStringLiteral("C|Cress|7||")}));
    EXPECT_EQ(barcodes(), (QStringList{QStringLiteral("113"), QStringLiteral("333")}));
    // The prices likewise lose their promotion text: A has price 2, markup 20 and an empty
    // promotion.
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("1|2|20|"), QStringLiteral("3|8||")}));
}

TEST_F(StockItemImportTest, aChildTableThePackageLacksIsNotEmptiedInModeA)
{
    package().execute(ZeroApp, QStringLiteral("DROP TABLE MAS_STOCK_BARCODE"));
    ProcessIn_APP_Plu(stockJob(QStringLiteral("A")));
    // With the package's barcode table missing, the local barcodes stay untouched, yet the price
    // table is still copied.
    EXPECT_EQ(barcodes(), (QStringList{QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("222")}));
    EXPECT_TRUE(records().contains(QStringLiteral("N|Stock Maintenance (2)|MAS_STOCK_PRICE")));
    int errors = 0;
    for (const auto& entry : m_log.entries()) {
        if (entry.isError()) {
            ++errors;
            // The only error expected is the failed read of the package's barcode table.
            EXPECT_EQ(entry.description, QStringLiteral("SELECT * From MAS_STOCK_BARCODE"));
        }
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(StockItemImportTest, aColumnNameThatIsNoPlainIdentifierStopsTheItemCopy)
{
    package().execute(ZeroApp,
                      QStringLiteral("ALTER TABLE MAS_STOCK ADD \"M_X FROM MAS_STOCK; --\" VARCHAR(1)"));
    ProcessIn_APP_Plu(stockJob(QStringLiteral("A")));
    // Local items are unchanged, so the copy stops before anything is written to MAS_STOCK.
    EXPECT_EQ(items(),
              (QStringList{QStringLiteral("A|Apple old|5|S1|local promo"), QStringLiteral("B|Bean|3||")}));
    ASSERT_FALSE(m_log.entries().isEmpty());
    const auto& first = m_log.entries().first();
    EXPECT_TRUE(first.isError());
    // The first log entry must be the failed field-list query, with M_PROMDESC kept out through
    // the not-in clause.
    EXPECT_TRUE(
        first.description.startsWith(QStringLiteral("SELECT f.rdb$field_name FROM rdb$relation_fields f")));
    EXPECT_TRUE(first.description.contains(
        QStringLiteral("f.rdb$relation_name='MAS_STOCK' and f.rdb$field_name not in "
                       "('M_PROMDESC') order by f.rdb$field_position")))
        << first.description.toStdString();
}

TEST_F(StockItemImportTest, otherStockJobsLeaveTheWorkTableAlone)
{
    // These rows show whether the ORDERX job touches the stock work table.
    local(App, QStringLiteral("INSERT INTO TMP_STOCK (M_CODE, M_PLULINKID) VALUES ('OLD', 9)"));
    local(App, QStringLiteral("INSERT INTO MAS_STOCK_REORD (M_STORE, M_CODE) VALUES ('K01', 'OLD')"));
    package().execute(ZeroApp,
                      QStringLiteral("INSERT INTO MAS_STOCK_REORD (M_STORE, M_CODE) VALUES ('K01', 'A')"));
    // An ORDERX job in mode A replaces MAS_STOCK_REORD, so the local 'OLD' row gives way to the
    // package's 'A'.
    ProcessIn_APP_Plu(context(QStringLiteral("ORDERX"), QStringLiteral("A")));
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE FROM MAS_STOCK_REORD")),
              QStringList{QStringLiteral("A")});
    EXPECT_EQ(localRows(App, QStringLiteral("SELECT M_CODE FROM TMP_STOCK")),
              QStringList{QStringLiteral("OLD")});
    // Only one record is written, with no table name in its message, unlike the stock job's
    // per-table records.
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Stock RE-ORDER (1)|")});
}

} // namespace
