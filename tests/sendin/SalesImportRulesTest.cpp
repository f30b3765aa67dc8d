/*
 * Runs the sales, history and customer log import rules on a package database and a local one, and
 * checks what each rule adds, keeps, replaces and reports. The fixture's package connections,
 * m_fromStk and m_fromHis, hold the package rows; stock() and history() are the local databases,
 * and records() gives the report lines the rules add, which build up over the calls in one test.
 * Each rule gets an ImportContext built from a job description, optionally with added stores,
 * after makeSite has set whether the site is a main store, which store it is and, for sales,
 * whether it is an information center. Local rows inside the package's store and date range keep
 * their values, while package rows whose key is held only outside it are replaced at an
 * information center and skipped with a report at another main store.
 */
#include "StockSalesRuleFixture.h"

#include "sendin/SalesImportRules.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The records of the six fixed sales tables after the job's own, when none of them has rows.
const QStringList EmptyFixedTables{
    QStringLiteral("N|Pos Sales Detail (0)|"), QStringLiteral("N|Transaction Void (0)|"),
    QStringLiteral("N|Pos Sub Detail (0)|"),   QStringLiteral("N|Pos Close Information (0)|"),
    QStringLiteral("N|Payment Details (0)|"),  QStringLiteral("N|Payment Sum (0)|")};

// An invalid date becomes NULL, so QDate() gives a row with no close date; read back through rows,
// dates show month first.
QString SqlDate(const QDate& date)
{
    return date.isValid() ? QStringLiteral("'") + date.toString(Qt::ISODate) + QLatin1Char('\'')
                          : QStringLiteral("NULL");
}

QDate March(int day)
{
    return QDate(2014, 3, day);
}

// Sales rules on the fixture's databases: sale writes to either connection, while sales reads only
// the local table.
class SalesRuleTest : public StockSalesRuleTest
{
protected:
    // One transaction of counter C1; "store|transno|close date|net" when read back.
    static void sale(Connection& database, const QString& store, int transNo, const QDate& closeDate, int net)
    {
        // The store is quoted with apostrophes doubled, so codes such as Q'S can be inserted.
        database.execute(
            QStringLiteral("INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, "
                           "SALES_CLOSEDATE, SALES_NET) VALUES (%1, 'C1', %2, 'OP', %3, %4)")
                .arg(QStringLiteral("'") + QString(store).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QLatin1Char('\''))
                .arg(transNo)
                .arg(SqlDate(closeDate))
                .arg(net));
    }
    // Ordered by store then transaction, so every expected list follows that order.
    QStringList sales()
    {
        return rows(
            stock(),
            QStringLiteral("SELECT SALES_STORE, SALES_TRANSNO, SALES_CLOSEDATE, SALES_NET FROM POS_SALES "
                           "ORDER BY SALES_STORE, SALES_TRANSNO"));
    }
    // Each call appends its records to those of earlier calls rather than replacing them.
    void applySales(const QStringList& addedStores = {})
    {
        auto ctx = context(job(QStringLiteral("SLSTRN"), QStringLiteral("POS"), QStringLiteral("POS_SALES"),
                               21, QStringLiteral("Sales Transaction"), QStringLiteral("C")),
                           addedStores, QStringLiteral("K01"));
        ProcessIn_POS_SALES(ctx);
    }
    // One run's sales records: Pos Sales with its count, any extra records such as a skip report,
    // then the six fixed tables with none.
    static QStringList salesRecords(int count, const QStringList& afterSales = {})
    {
        return QStringList{QStringLiteral("N|Pos Sales (%1)|").arg(count)} + afterSales + EmptyFixedTables;
    }
};

// Whether the main store is an information center (merge) or not (append).
class SalesRuleByCenterTest : public SalesRuleTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SalesRuleByCenterTest, addsTheTransactionsThatTheLocalTableLacksAndKeepsTheLocalValues)
{
    // Transactions 1 to 3 are held locally with nets 1 to 3, and the package has 1 to 5 with nets
    // 101 to 105, all inside 1 to 5 March; the held ones keep their nets and only 4 and 5 are
    // added, counted as 2 in both modes.
    makeSite(true, QStringLiteral("HQ"), GetParam());
    for (int day = 1; day <= 5; ++day)
        sale(m_fromStk, QStringLiteral("K01"), day, March(day), 100 + day);
    for (int day = 1; day <= 3; ++day)
        sale(stock(), QStringLiteral("K01"), day, March(day), day);
    applySales();

    const QStringList expected{QStringLiteral("K01|1|03/01/2014|1"), QStringLiteral("K01|2|03/02/2014|2"),
                               QStringLiteral("K01|3|03/03/2014|3"), QStringLiteral("K01|4|03/04/2014|104"),
                               QStringLiteral("K01|5|03/05/2014|105")};
    EXPECT_EQ(sales(), expected);
    EXPECT_EQ(records(), salesRecords(2));

    // The same package again adds nothing.
    m_fromStk.close();
    applySales();
    EXPECT_EQ(sales(), expected);
    // The first run left seven records, one Pos Sales and six fixed tables, so the second run's
    // records start at index 7.
    EXPECT_EQ(records().mid(7), salesRecords(0));
}

TEST_P(SalesRuleByCenterTest, anEmptyPackageChangesNothingAndReportsNoRows)
{
    makeSite(true, QStringLiteral("HQ"), GetParam());
    sale(stock(), QStringLiteral("K01"), 1, March(1), 1);
    sale(stock(), QStringLiteral("HQ"), 1, March(1), 2);
    applySales();
    // With no package rows, the local rows of both K01 and HQ stay as they were.
    EXPECT_EQ(sales(),
              (QStringList{QStringLiteral("HQ|1|03/01/2014|2"), QStringLiteral("K01|1|03/01/2014|1")}));
    EXPECT_EQ(records(), salesRecords(0));
}

// The package's range is 1 to 5 March. Local rows on the edges keep their values; transactions 4 and 5
// are held locally under close dates outside the range, so the range does not cover them: an
// information center replaces them, another main store keeps its own and reports them.
TEST_P(SalesRuleByCenterTest, theRangeIncludesBothEdgesAndRowsOutsideItAreMergedOrSkipped)
{
    const bool center = GetParam();
    makeSite(true, QStringLiteral("HQ"), center);
    sale(m_fromStk, QStringLiteral("K01"), 1, March(1), 101);
    sale(m_fromStk, QStringLiteral("K01"), 2, March(3), 102);
    sale(m_fromStk, QStringLiteral("K01"), 3, March(5), 103);
    sale(m_fromStk, QStringLiteral("K01"), 4, March(3), 104);
    sale(m_fromStk, QStringLiteral("K01"), 5, March(2), 105);
    sale(stock(), QStringLiteral("K01"), 1, March(1), 1);
    sale(stock(), QStringLiteral("K01"), 3, March(5), 3);
    sale(stock(), QStringLiteral("K01"), 4, March(6), 4);
    sale(stock(), QStringLiteral("K01"), 5, QDate(2014, 2, 28), 5);
    applySales();

    const QStringList edges{QStringLiteral("K01|1|03/01/2014|1"), QStringLiteral("K01|2|03/03/2014|102"),
                            QStringLiteral("K01|3|03/05/2014|3")};
    if (center) {
        EXPECT_EQ(sales(), edges + QStringList({QStringLiteral("K01|4|03/03/2014|104"),
                                                QStringLiteral("K01|5|03/02/2014|105")}));
        // The count of 3 covers transaction 2, which is new, and transactions 4 and 5, whether
        // they are replaced or skipped.
        EXPECT_EQ(records(), salesRecords(3));
    } else {
        EXPECT_EQ(sales(), edges + QStringList({QStringLiteral("K01|4|03/06/2014|4"),
                                                QStringLiteral("K01|5|02/28/2014|5")}));
        EXPECT_EQ(records(),
                  salesRecords(3, {QStringLiteral("N|Pos Sales (2) already held, skipped|POS_SALES")}));
    }
}

// Close dates all empty: the range is the 3650 days up to today (5 March 2014), both included.
TEST_P(SalesRuleByCenterTest, packageRowsWithoutCloseDatesUseTheTenYearsUpToToday)
{
    const bool center = GetParam();
    makeSite(true, QStringLiteral("HQ"), center);
    const QDate today = March(5);
    for (int transNo = 1; transNo <= 4; ++transNo)
        sale(m_fromStk, QStringLiteral("K01"), transNo, QDate(), 100 + transNo);
    // Today less 3650 days is 7 March 2004, the low edge, so transaction 1 is covered; 3651 days
    // back and one day after today fall outside, so transactions 2 and 4 are not.
    sale(stock(), QStringLiteral("K01"), 1, today.addDays(-3650), 1);
    sale(stock(), QStringLiteral("K01"), 2, today.addDays(-3651), 2);
    sale(stock(), QStringLiteral("K01"), 3, today, 3);
    sale(stock(), QStringLiteral("K01"), 4, today.addDays(1), 4);
    applySales();

    const QString kept1 = QStringLiteral("K01|1|03/07/2004|1");
    const QString kept3 = QStringLiteral("K01|3|03/05/2014|3");
    // At a center the package rows replace 2 and 4 and bring their empty close dates with them.
    if (center)
        EXPECT_EQ(sales(),
                  (QStringList{kept1, QStringLiteral("K01|2||102"), kept3, QStringLiteral("K01|4||104")}));
    else
        EXPECT_EQ(sales(), (QStringList{kept1, QStringLiteral("K01|2|03/06/2004|2"), kept3,
                                        QStringLiteral("K01|4|03/06/2014|4")}));
    // The Pos Sales count is 2 in both modes, for transactions 2 and 4.
    EXPECT_EQ(records().first(), QStringLiteral("N|Pos Sales (2)|"));
}

// Names the two instances InformationCenter and MainStore.
INSTANTIATE_TEST_SUITE_P(Centers, SalesRuleByCenterTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("InformationCenter") : std::string("MainStore");
});

TEST_F(SalesRuleTest, theAddedStoresWidenTheStoreRangeWithinThePackagesDates)
{
    // An information center receives K01's package, which also carries K02, Q'S and K04; K02 and
    // Q'S are added stores, so their local rows are covered and kept; K04's is merged.
    makeSite(true, QStringLiteral("HQ"), true);
    sale(m_fromStk, QStringLiteral("K01"), 1, March(1), 101);
    sale(m_fromStk, QStringLiteral("K01"), 2, March(5), 102);
    sale(m_fromStk, QStringLiteral("K02"), 1, March(2), 201);
    sale(m_fromStk, QStringLiteral("Q'S"), 1, March(3), 301);
    sale(m_fromStk, QStringLiteral("K04"), 1, March(4), 401);
    sale(stock(), QStringLiteral("K02"), 1, March(2), 2);
    sale(stock(), QStringLiteral("Q'S"), 1, March(3), 3);
    sale(stock(), QStringLiteral("K04"), 1, March(4), 4);
    // The added stores widen the store condition to K01, K02 and Q'S, while the range of 1 to 5
    // March still applies.
    applySales({QStringLiteral("K02"), QStringLiteral("Q'S")});

    EXPECT_EQ(sales(),
              (QStringList{QStringLiteral("K01|1|03/01/2014|101"), QStringLiteral("K01|2|03/05/2014|102"),
                           QStringLiteral("K02|1|03/02/2014|2"), QStringLiteral("K04|1|03/04/2014|401"),
                           QStringLiteral("Q'S|1|03/03/2014|3")}));
    // Count 3: K01's transactions 1 and 2, which are new, and K04's replaced row.
    EXPECT_EQ(records(), salesRecords(3));

    // Without the added stores their package rows are merged too.
    m_fromStk.execute(QStringLiteral("DELETE FROM POS_SALES"));
    sale(m_fromStk, QStringLiteral("K01"), 3, March(3), 103);
    sale(m_fromStk, QStringLiteral("Q'S"), 1, March(3), 301);
    applySales();
    // Sorted by store, Q'S comes last; without the added stores its package net 301 replaces the
    // local 3.
    EXPECT_EQ(sales().last(), QStringLiteral("Q'S|1|03/03/2014|301"));
}

TEST_F(SalesRuleTest, everySalesTableIsAppliedWithItsOwnKeyStoreAndDateColumns)
{
    makeSite(true, QStringLiteral("HQ"));
    const QStringList inserts{
        QStringLiteral(
            "INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, SALES_CLOSEDATE) "
            "VALUES ('K01', 'C1', 1, 'OP', '2014-03-02')"),
        QStringLiteral(
            "INSERT INTO POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO, SDTL_CLOSEDATE) "
            "VALUES ('K01', 'C1', 1, 1, '2014-03-02')"),
        QStringLiteral(
            "INSERT INTO POS_TRANSVOID (TV_STORE, TV_CTRNO, TV_TRANSNO, TV_VBSHIFT, TV_VOIDBY, TV_SEQNO, "
            "TV_CLOSEDATE) VALUES ('K01', 'C1', 1, 'S1', 'SUP', 1, '2014-03-02')"),
        QStringLiteral("INSERT INTO POS_SUBDTL (SD_DTLLINK, SD_DTLSEQNO, SD_HMSEQNO, SD_SNSEQNO, SD_STORE, "
                       "SD_CLOSEDATE) "
                       "VALUES ('K01-C1-1', 1, 0, 1, 'K01', '2014-03-02')"),
        QStringLiteral("INSERT INTO POS_CLOSEINFO (CI_STORE, CI_CTRNO, CI_CLOSEDATE) VALUES ('K01', 'C1', "
                       "'2014-03-02')"),
        QStringLiteral(
            "INSERT INTO POS_PAYMENT (PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO, PYMT_CLOSEDATE) "
            "VALUES ('K01', 'C1', 1, 1, '2014-03-02')"),
        QStringLiteral(
            "INSERT INTO POS_PAYSUMM (PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_DATETIME, PYSUMM_CODE, PYSUMM_SEQ, "
            "PYSUMM_CLOSEDATE) VALUES ('K01', 'C1', '2014-03-02 21:00:00', 'CASH', 1, '2014-03-02')"),
    };
    // Gives the same insert for another counter: every quoted 'C1' becomes that counter, and the
    // sub detail link K01-C1 follows it.
    const auto ofCounter = [](QString insert, const QString& counter) {
        return insert.replace(QStringLiteral("'C1'"), QLatin1Char('\'') + counter + QLatin1Char('\''))
            .replace(QStringLiteral("K01-C1"), QStringLiteral("K01-") + counter);
    };
    // The package holds the rows of counters C1 and C2; the local tables hold C2's already.
    for (const QString& insert : inserts) {
        m_fromStk.execute(insert);
        m_fromStk.execute(ofCounter(insert, QStringLiteral("C2")));
        // The local tables hold only C2's rows, so each table has one new row, C1's, to take from
        // the package.
        localStock(ofCounter(insert, QStringLiteral("C2")));
    }
    applySales();

    const QStringList ones{QStringLiteral("N|Pos Sales (1)|"),
                           QStringLiteral("N|Pos Sales Detail (1)|"),
                           QStringLiteral("N|Transaction Void (1)|"),
                           QStringLiteral("N|Pos Sub Detail (1)|"),
                           QStringLiteral("N|Pos Close Information (1)|"),
                           QStringLiteral("N|Payment Details (1)|"),
                           QStringLiteral("N|Payment Sum (1)|")};
    // One record per table in a fixed order, each counting C1's single row.
    EXPECT_EQ(records(), ones);
    // Each table ends with C1 from the package and C2 as it was held.
    for (const QString& table :
         {QStringLiteral("POS_SALES"), QStringLiteral("POS_SALESDTL"), QStringLiteral("POS_TRANSVOID"),
          QStringLiteral("POS_SUBDTL"), QStringLiteral("POS_CLOSEINFO"), QStringLiteral("POS_PAYMENT"),
          QStringLiteral("POS_PAYSUMM")})
        EXPECT_EQ(rows(stock(), QStringLiteral("SELECT COUNT(*) FROM ") + table),
                  QStringList{QStringLiteral("2")})
            << table.toStdString();
}

TEST_F(SalesRuleTest, aLocalTableThatDoesNotOpenIsReportedAndTheOtherTablesFollow)
{
    makeSite(true, QStringLiteral("HQ"));
    sale(m_fromStk, QStringLiteral("K01"), 1, March(1), 101);
    // With the local detail table gone, the rule cannot open it.
    localStock(QStringLiteral("DROP TABLE POS_SALESDTL"));
    applySales();
    const QStringList all = records();
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.at(0), QStringLiteral("N|Pos Sales (1)|"));
    EXPECT_TRUE(all.at(1).startsWith(QStringLiteral("E|POS_SALESDTL.Opne()|[DataIn]")))
        << all.at(1).toStdString();
    // The open error takes the place of the Pos Sales Detail record; the other five fixed tables
    // still report, and the Pos Sales row is still added.
    EXPECT_EQ(all.mid(2), EmptyFixedTables.mid(1));
    EXPECT_EQ(sales(), QStringList{QStringLiteral("K01|1|03/01/2014|101")});
}

// Package rows of an audit roll or an activity log: "store|code|date|amount".
struct HistoryCase
{
    QString table;
    QString jobCode;
    QString description;
    QString insert; // %1 store, %2 code, %3 date, %4 amount
    QString select;
};

// Prints only the table name for a parameter in test output.
void PrintTo(const HistoryCase& c, std::ostream* out)
{
    *out << c.table.toStdString();
}

class HistoryRuleTest : public StockSalesRuleTest, public ::testing::WithParamInterface<HistoryCase>
{
protected:
    // Fills the case's insert with store, code, date (NULL if invalid) and amount, in that order.
    void add(Connection& database, const QString& store, int code, const QDate& date, int amount)
    {
        database.execute(GetParam().insert.arg(store).arg(code).arg(SqlDate(date)).arg(amount));
    }
    void apply()
    {
        // Every case runs through ProcessIn_HIS_31 with group HIS, with the case's own job code,
        // table and description.
        auto ctx = context(job(GetParam().jobCode, QStringLiteral("HIS"), GetParam().table, 31,
                               GetParam().description, QStringLiteral("A")));
        ProcessIn_HIS_31(ctx);
    }
    QStringList table() { return rows(history(), GetParam().select); }
};

TEST_P(HistoryRuleTest, addsTheRowsThatTheLocalTableLacksAndSkipsThoseOfOtherStoresItHolds)
{
    makeSite(true, QStringLiteral("HQ"));
    for (int day = 1; day <= 3; ++day)
        add(m_fromHis, QStringLiteral("K01"), day, March(day), 100 + day);
    add(m_fromHis, QStringLiteral("K02"), 1, March(2), 201);
    add(history(), QStringLiteral("K01"), 1, March(1), 1);
    add(history(), QStringLiteral("K01"), 3, March(3), 3);
    add(history(), QStringLiteral("K02"), 1, March(2), 2);
    apply();

    const QStringList expected{QStringLiteral("K01|1|03/01/2014|1"), QStringLiteral("K01|2|03/02/2014|102"),
                               QStringLiteral("K01|3|03/03/2014|3"), QStringLiteral("K02|1|03/02/2014|2")};
    EXPECT_EQ(table(), expected);
    const QString description = GetParam().description;
    // The count of 2 covers K01's new row 2 and K02's row 1; K02's is held locally, so it keeps
    // amount 2 and is reported as skipped with the table named.
    EXPECT_EQ(records(),
              (QStringList{
                  QStringLiteral("N|%1 (2)|").arg(description),
                  QStringLiteral("N|%1 (1) already held, skipped|%2").arg(description, GetParam().table)}));

    m_fromHis.close();
    apply();
    EXPECT_EQ(table(), expected);
    // The first run left two records, so index 2 is the first record of the second run.
    EXPECT_EQ(records().at(2), QStringLiteral("N|%1 (1)|").arg(description));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, HistoryRuleTest,
    ::testing::Values(
        HistoryCase{QStringLiteral("CTRAUDIT"), QStringLiteral("AUDROL"),
                    QStringLiteral("Electronic Audit Roll"),
                    QStringLiteral("INSERT INTO CTRAUDIT (AUD_STORE, AUD_CODE, AUD_CLOSEDATE, AUD_AMOUNT) "
                                   "VALUES ('%1', '%2', %3, %4)"),
                    QStringLiteral(
                        "SELECT AUD_STORE, AUD_CODE, AUD_CLOSEDATE, AUD_AMOUNT FROM CTRAUDIT ORDER BY 1, 2")},
        HistoryCase{
            QStringLiteral("pos_activities"), QStringLiteral("ACTLOG"), QStringLiteral("Pos Activities Log"),
            QStringLiteral(
                "INSERT INTO POS_ACTIVITIES (OR_STORE, OR_CODE, OR_DATE, OR_AMOUNT, OR_CTRNO, "
                "OR_STATUS, OR_OPERID, OR_SHIFT, OR_TRANSNO, OR_RCPTNO, OR_SEQNO, OR_DATETIME) "
                "VALUES ('%1', '%2', %3, %4, 'C1', 'OK', 'OP', 'S1', 0, '', 1, '2014-03-01 09:00:00')"),
            QStringLiteral(
                "SELECT OR_STORE, OR_CODE, OR_DATE, OR_AMOUNT FROM POS_ACTIVITIES ORDER BY 1, 2")}));

TEST_F(StockSalesRuleTest, aHistoryJobForAnotherTableAddsThePackageRowsWhoseKeyIsNotHeld)
{
    makeSite(true, QStringLiteral("HQ"));
    const QString insert =
        QStringLiteral("INSERT INTO POS_ATTENDANCE (S_STORE, S_EMPLOYEE, S_DATE, S_SEQNO, S_HOURS) "
                       "VALUES ('K01', '%1', '2014-03-01', 1, %2)");
    m_fromHis.execute(insert.arg(QStringLiteral("E1")).arg(8));
    m_fromHis.execute(insert.arg(QStringLiteral("E2")).arg(6));
    // E1 is held locally with 7 hours, so only E2 is added; the held row keeps its value and the
    // count is 1.
    history().execute(insert.arg(QStringLiteral("E1")).arg(7));
    auto ctx = context(job(QStringLiteral("ATTEND"), QStringLiteral("HIS"), QStringLiteral("POS_ATTENDANCE"),
                           31, QStringLiteral("Attendance"), QStringLiteral("C")));
    ProcessIn_HIS_31(ctx);
    EXPECT_EQ(rows(history(), QStringLiteral("SELECT S_EMPLOYEE, S_HOURS FROM POS_ATTENDANCE ORDER BY 1")),
              (QStringList{QStringLiteral("E1|7"), QStringLiteral("E2|6")}));
    EXPECT_EQ(records(), QStringList{QStringLiteral("N|Attendance (1)|")});
}

class CustomerLogRuleTest : public StockSalesRuleTest
{
protected:
    // Every entry is for store K01 with the same time and close date; only the code and amount
    // differ.
    static void entry(Connection& database, const QString& code, int amount)
    {
        database.execute(
            QStringLiteral("INSERT INTO SAL_CUSTOMER_LOG (CB_STORE, CB_TRANSDATE, CB_CODE, CB_CLOSEDATE, "
                           "CB_AMOUNT) VALUES ('K01', '2014-03-01 10:00:00', '%1', '2014-03-01', %2)")
                .arg(code)
                .arg(amount));
    }
    void apply()
    {
        auto ctx =
            context(job(QStringLiteral("CUSLOG"), QStringLiteral("CUS"), QStringLiteral("SAL_CUSTOMER_LOG"),
                        41, QStringLiteral("Customer Sales Log"), QStringLiteral("C")));
        ProcessIn_CUS_41(ctx);
    }
    QStringList log()
    {
        return rows(stock(),
                    QStringLiteral("SELECT CB_STORE, CB_CODE, CB_AMOUNT FROM SAL_CUSTOMER_LOG ORDER BY 2"));
    }
};

TEST_F(CustomerLogRuleTest, reapplyingChangesNothingAndAChangedRowReplacesTheLocalOne)
{
    makeSite(true, QStringLiteral("HQ"));
    entry(m_fromStk, QStringLiteral("C001"), 10);
    entry(m_fromStk, QStringLiteral("C002"), 20);
    entry(stock(), QStringLiteral("C001"), 10);
    entry(stock(), QStringLiteral("C003"), 30);
    // C001 is held with the same amount, C002 is added, and the local C003, which the package
    // lacks, stays.
    apply();
    const QStringList merged{QStringLiteral("K01|C001|10"), QStringLiteral("K01|C002|20"),
                             QStringLiteral("K01|C003|30")};
    EXPECT_EQ(log(), merged);
    apply();
    EXPECT_EQ(log(), merged);
    // Unlike with the sales and history rules, a changed amount in the package replaces the held
    // row on the next run.
    m_fromStk.execute(QStringLiteral("UPDATE SAL_CUSTOMER_LOG SET CB_AMOUNT = 99 WHERE CB_CODE = 'C001'"));
    apply();
    EXPECT_EQ(log(), (QStringList{QStringLiteral("K01|C001|99"), QStringLiteral("K01|C002|20"),
                                  QStringLiteral("K01|C003|30")}));
    // Each of the three runs reports the package's two rows, whether or not they changed anything.
    EXPECT_EQ(records(), (QStringList(3, QStringLiteral("N|Customer Sales Log (2)|"))));
}

TEST_F(CustomerLogRuleTest, aPackageWithoutTheLogIsReportedAndChangesNothing)
{
    makeSite(true, QStringLiteral("HQ"));
    entry(stock(), QStringLiteral("C001"), 10);
    // The package lacks the table, so opening it fails.
    m_fromStk.execute(QStringLiteral("DROP TABLE SAL_CUSTOMER_LOG"));
    apply();
    EXPECT_EQ(log(), QStringList{QStringLiteral("K01|C001|10")});
    // Two errors: one for opening the table and one for the job.
    const QStringList errors = errorRecords();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("E|SAL_CUSTOMER_LOG.Open()|[DataIn]")));
    EXPECT_TRUE(errors.at(1).startsWith(QStringLiteral("E|Customer Sales Log|[DataIn]")));
}

// At a remote store none of the three rules reads or writes anything.
TEST_F(StockSalesRuleTest, atARemoteStoreSalesHistoryAndCustomerJobsWriteNothing)
{
    // Here K01 is a remote store, and the package rows belong to HQ.
    makeSite(false, QStringLiteral("K01"));
    m_fromStk.execute(
        QStringLiteral("INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID) "
                       "VALUES ('HQ', 'C1', 1, 'OP')"));
    m_fromHis.execute(QStringLiteral(
        "INSERT INTO CTRAUDIT (AUD_STORE, AUD_CODE, AUD_CLOSEDATE) VALUES ('HQ', '1', '2014-03-01')"));
    m_fromStk.execute(QStringLiteral("INSERT INTO SAL_CUSTOMER_LOG (CB_STORE, CB_TRANSDATE, CB_CODE) "
                                     "VALUES ('HQ', '2014-03-01 10:00:00', 'C1')"));
    auto sales = context(job(QStringLiteral("SLSTRN"), QStringLiteral("POS"), QStringLiteral("POS_SALES"), 21,
                             QStringLiteral("Sales Transaction"), QStringLiteral("A")));
    ProcessIn_POS_SALES(sales);
    auto audit = context(job(QStringLiteral("AUDROL"), QStringLiteral("HIS"), QStringLiteral("CTRAUDIT"), 31,
                             QStringLiteral("Electronic Audit Roll"), QStringLiteral("A")));
    ProcessIn_HIS_31(audit);
    auto customers =
        context(job(QStringLiteral("CUSLOG"), QStringLiteral("CUS"), QStringLiteral("SAL_CUSTOMER_LOG"), 41,
                    QStringLiteral("Customer Sales Log"), QStringLiteral("A")));
    ProcessIn_CUS_41(customers);

    // Not even a zero count is recorded.
    EXPECT_TRUE(records().isEmpty());
    for (const QString& table : {QStringLiteral("POS_SALES"), QStringLiteral("SAL_CUSTOMER_LOG")})
        EXPECT_EQ(rows(stock(), QStringLiteral("SELECT COUNT(*) FROM ") + table),
                  QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(history(), QStringLiteral("SELECT COUNT(*) FROM CTRAUDIT")),
              QStringList{QStringLiteral("0")});
}

// A table name from the package never changes what a statement does.
TEST_F(StockSalesRuleTest, aSalesHistoryOrCustomerTableNameThatIsNoPlainIdentifierIsRefused)
{
    makeSite(true, QStringLiteral("HQ"));
    localStock(QStringLiteral("INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID) "
                              "VALUES ('K01', 'C1', 1, 'OP')"));
    // Names with an added clause, a second statement, a space, or no name at all.
    const QStringList names{QStringLiteral("POS_SALES GROUP BY 1"),
                            QStringLiteral("POS_SALES;DELETE FROM POS_SALES"), QStringLiteral("POS SALES"),
                            QString()};
    // Each of the three rules is run with each name, all under the same sales job description.
    void (*const rules[])(ImportContext&) = {ProcessIn_POS_SALES, ProcessIn_HIS_31, ProcessIn_CUS_41};
    QStringList expected;
    for (auto* rule : rules) {
        for (const QString& table : names) {
            auto ctx = context(job(QStringLiteral("SLSTRN"), QStringLiteral("POS"), table, 21,
                                   QStringLiteral("Sales"), QStringLiteral("A")));
            rule(ctx);
            // One error record per call, naming the refused table.
            expected << QStringLiteral("E|") + table +
                            QStringLiteral(
                                ".Open()|[DataIn]The table name of the job is not a plain identifier");
        }
    }
    EXPECT_EQ(records(), expected);
    // The local row is still there, so none of the names deleted or changed it.
    EXPECT_EQ(rows(stock(), QStringLiteral("SELECT COUNT(*) FROM POS_SALES")),
              QStringList{QStringLiteral("1")});
}

} // namespace
