/*
 * Checks the SQL text that the range merge helpers build from a table description, and how a
 * package's store and date range become a condition on the local table. Each RangeMergeTable names
 * the table, its key columns separated by semicolons, the store column, the date column that the
 * range query takes MIN and MAX of, and the date column that the key query and the filter use. The
 * tests follow one chain: RangeQuery finds each store's dates in the package, WithDefaultDates
 * fills empty bounds, and StoreCondition and RangeFilter turn the result into the condition.
 */
#include "sendin/RangeMerge.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

const RangeMergeTable Sales{
    QStringLiteral("POS_SALES"), QStringLiteral("SALES_STORE;SALES_CTRNO;SALES_TRANSNO;SALES_OPERID"),
    QStringLiteral("SALES_STORE"), QStringLiteral("SALES_CLOSEDATE"), QStringLiteral("SALES_CloseDate")};
const RangeMergeTable Audit{QStringLiteral("CTRAUDIT"), QStringLiteral("AUD_CLOSEDATE;AUD_STORE;AUD_CODE"),
                            QStringLiteral("AUD_STORE"), QStringLiteral("AUD_CLOSEDATE"),
                            QStringLiteral("AUD_CloseDate")};

// A range as the range query would find it for one store; the first member marks that a row was
// found, and low and high are the bounds as text.
PackageRange Found(const QString& store, const QString& low, const QString& high)
{
    return {true, store, low, high};
}

TEST(RangeMergeTest, rangeQueryGroupsThePackageTableByStore)
{
    EXPECT_EQ(RangeQuery(Sales),
              QStringLiteral("SELECT SALES_STORE, MIN(SALES_CLOSEDATE), MAX(SALES_CLOSEDATE) FROM "
                             "POS_SALES GROUP BY SALES_STORE"));
    EXPECT_EQ(RangeQuery(Audit),
              QStringLiteral("SELECT AUD_STORE, MIN(AUD_CLOSEDATE), MAX(AUD_CLOSEDATE) FROM CTRAUDIT "
                             "GROUP BY AUD_STORE"));
}

TEST(RangeMergeTest, localKeyQueryReadsTheKeyAndTheFilteredColumnsOnce)
{
    EXPECT_EQ(LocalKeyQuery(Sales),
              QStringLiteral("SELECT SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, "
                             "SALES_CloseDate FROM POS_SALES"));
    // CTRAUDIT's key already holds AUD_CLOSEDATE, so the filter column AUD_CloseDate, which
    // differs only in case, is not read a second time.
    EXPECT_EQ(LocalKeyQuery(Audit),
              QStringLiteral("SELECT AUD_CLOSEDATE, AUD_STORE, AUD_CODE FROM CTRAUDIT"));
    EXPECT_EQ(KeyFieldList(Audit), (QStringList{QStringLiteral("AUD_CLOSEDATE"), QStringLiteral("AUD_STORE"),
                                                QStringLiteral("AUD_CODE")}));
}

TEST(RangeMergeTest, emptyBoundsBecomeTheTenYearsUpToToday)
{
    const QDate today(2014, 3, 5);
    const PackageRange empty = WithDefaultDates(Found(QStringLiteral("K01"), QString(), QString()), today);
    // Bounds are written month first, as 03/05/2014.
    EXPECT_EQ(empty.low, QStringLiteral("03/07/2004"));
    EXPECT_EQ(empty.high, QStringLiteral("03/05/2014"));
    // From 7 March 2004 to 7 March 2014 is 3652 days, counting the leap days of 2008 and 2012; two
    // days less gives the 3650.
    EXPECT_EQ(QDate(2004, 3, 7).daysTo(today), DefaultRangeDays);
    // A low bound of blanks counts as empty; a range with dates stays.
    EXPECT_EQ(WithDefaultDates(Found(QStringLiteral("K01"), QStringLiteral("  "), QString()), today).high,
              QStringLiteral("03/05/2014"));
    const PackageRange dated = WithDefaultDates(
        Found(QStringLiteral("K01"), QStringLiteral("03/01/2014"), QStringLiteral("03/05/2014")), today);
    EXPECT_EQ(dated.low, QStringLiteral("03/01/2014"));
    // No row at all: the dates are set too, but the filter does not use them.
    EXPECT_EQ(WithDefaultDates(PackageRange{}, today).low, QStringLiteral("03/07/2004"));
}

TEST(RangeMergeTest, storeConditionTakesThePackagesStoreElseTheOwnAndThenTheAddedStoresQuoted)
{
    const QStringList added{QStringLiteral("K02"), QStringLiteral("O'HARA")};
    // The package's own store K01 comes first, each added store follows joined by or, and
    // apostrophes are doubled, as in O''HARA.
    EXPECT_EQ(StoreCondition(QStringLiteral("SALES_STORE"), Found(QStringLiteral("K01"), {}, {}),
                             QStringLiteral("HQ"), added),
              QStringLiteral("SALES_STORE='K01' or SALES_STORE='K02' or SALES_STORE='O''HARA'"));
    // A package row with an empty store, or no row at all, falls back to the own store given.
    EXPECT_EQ(StoreCondition(QStringLiteral("AUD_STORE"), Found(QString(), {}, {}), QStringLiteral("HQ"), {}),
              QStringLiteral("AUD_STORE='HQ'"));
    EXPECT_EQ(StoreCondition(QStringLiteral("AUD_STORE"), PackageRange{}, QStringLiteral("H'Q"), {}),
              QStringLiteral("AUD_STORE='H''Q'"));
}

TEST(RangeMergeTest, filterAddsTheDateRangeOnlyWhenThePackageHasRows)
{
    const QString condition = QStringLiteral("SALES_STORE='K01' or SALES_STORE='K02'");
    // The store condition is put in brackets so its or terms do not bind with the date terms; both
    // bounds are included.
    EXPECT_EQ(
        RangeFilter(Sales, condition,
                    Found(QStringLiteral("K01"), QStringLiteral("03/01/2014"), QStringLiteral("03/05/2014"))),
        QStringLiteral("(SALES_STORE='K01' or SALES_STORE='K02') and SALES_CloseDate>='03/01/2014' and "
                       "SALES_CloseDate<='03/05/2014'"));
    // With no row found the condition comes back unchanged, with no date terms.
    EXPECT_EQ(RangeFilter(Sales, condition, PackageRange{}), condition);
    // Bound text is quoted as it stands with apostrophes doubled, without any check that it is a
    // date.
    EXPECT_EQ(RangeFilter(Audit, QStringLiteral("AUD_STORE='K01'"),
                          Found(QStringLiteral("K01"), QStringLiteral("1'/2"), QStringLiteral("x"))),
              QStringLiteral("(AUD_STORE='K01') and AUD_CloseDate>='1''/2' and AUD_CloseDate<='x'"));
}

} // namespace
