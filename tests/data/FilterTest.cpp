/*
 * Checks the filter text that narrows a table or query: how it is parsed into an SQL condition,
 * which texts it refuses, and how switching it on changes what row operations see. Parsing is
 * tested on its own through Filter::parse, with column names marked by a callback. The row tests
 * open real test databases, set the text with setFilter, switch it on with setFiltered, and then
 * walk, count, locate and edit rows.
 */
#include "DataTestDatabase.h"

#include "data/DatabaseError.h"
#include "data/Filter.h"
#include "data/Query.h"
#include "data/Table.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The callback wraps every column name in angle brackets, so the expected text shows which tokens
// were taken as columns and which stayed values.
QString asSql(const QString& text)
{
    return Filter::parse(text).toSql(
        [](const QString& name) -> QString { return QLatin1Char('<') + name + QLatin1Char('>'); });
}

TEST(FilterText, becomesACheckedSqlCondition)
{
    EXPECT_EQ(asSql(QStringLiteral("P_ACTIVE = 'T' or P_ACTIVE = 'O'")),
              QStringLiteral("(<P_ACTIVE> = 'T') OR (<P_ACTIVE> = 'O')"));
    // "and" binds before "or"; parentheses group.
    EXPECT_EQ(asSql(QStringLiteral("a='1' or b='2' and c='3'")),
              QStringLiteral("(<a> = '1') OR ((<b> = '2') AND (<c> = '3'))"));
    // Keywords match whatever their case, and "<>" passes through as an operator.
    EXPECT_EQ(asSql(QStringLiteral("(a='1' OR b='2') AnD c<>'3'")),
              QStringLiteral("((<a> = '1') OR (<b> = '2')) AND (<c> <> '3')"));
    // Inner quotes stay doubled; nothing in a text can end it early.
    EXPECT_EQ(asSql(QStringLiteral("NAME='it''s'")), QStringLiteral("<NAME> = 'it''s'"));
    // The quote after x is doubled, so the OR and the comment marks stay inside the one literal.
    EXPECT_EQ(asSql(QStringLiteral("NAME='x'' OR 1=1 --'")), QStringLiteral("<NAME> = 'x'' OR 1=1 --'"));
    // A bare number, even a negative one, is a value and is written without quotes.
    EXPECT_EQ(asSql(QStringLiteral("P_FILENO>=-3")), QStringLiteral("<P_FILENO> >= -3"));
    // Text of only blanks is an empty filter, not an error.
    EXPECT_TRUE(Filter::parse(QStringLiteral("   ")).isEmpty());
    // columns() lists every column reference in the order met, keeping repeats: here a appears
    // twice.
    EXPECT_EQ(Filter::parse(QStringLiteral("(a='1' or b='2') and a<='3'")).columns(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
}

class BadFilterText : public ::testing::TestWithParam<const char*>
{
};

TEST_P(BadFilterText, isRefused)
{
    // Each refused text throws DatabaseError from parse itself, before any SQL is built.
    EXPECT_THROW(Filter::parse(QString::fromUtf8(GetParam())), DatabaseError);
}

// Refused: an unclosed literal, a missing operator, a missing column, a missing value, unbalanced
// parentheses, a dangling or, a second statement after a semicolon, a column compared to a column,
// a doubled operator, a doubled and, a number on the left, a double-quoted value and LIKE.
INSTANTIATE_TEST_SUITE_P(Grammar, BadFilterText,
                         ::testing::Values("P_STORE = 'S001", "P_STORE 'S001'", "= 'S001'", "P_STORE = ",
                                           "(P_STORE = 'S001'", "P_STORE = 'S001')", "P_STORE = 'S001' or",
                                           "P_STORE = 'x'; DROP TABLE POL_STATION", "P_STORE = P_ACTIVE",
                                           "P_STORE == 'x'", "P_STORE = 'x' and and P_ACTIVE = 'T'", "1 = 1",
                                           "P_STORE = \"x\"", "P_STORE like 'S%'"));

TEST(FilterText, nestedTooDeeplyIsRefusedNotRecursedInto)
{
    // Sixty-four levels of parentheses still parse down to the single column.
    const QString nested = QString(64, u'(') + QStringLiteral("a='1'") + QString(64, u')');
    EXPECT_EQ(Filter::parse(nested).columns(), QStringList{QStringLiteral("a")});
    // One hundred thousand levels must throw DatabaseError instead of running the parser that
    // deep.
    const QString deep = QString(100000, u'(') + QStringLiteral("a='1'") + QString(100000, u')');
    EXPECT_THROW(Filter::parse(deep), DatabaseError);
}

struct FilteredCase
{
    const char* filter;
    QStringList expected; // S_STORE/S_NO of the rows left, in key order
};

class FilteredSales : public DatabaseTest, public ::testing::WithParamInterface<FilteredCase>
{
};

TEST_P(FilteredSales, seeOnlyTheRowsThatMatch)
{
    auto connection = connect(QStringLiteral("stock.fdb"));
    Table sales(*connection, QStringLiteral("SALES"));
    // The filter text is set and switched on before open, so the first reading is already
    // filtered.
    sales.setFilter(QString::fromUtf8(GetParam().filter));
    sales.setFiltered(true);
    sales.open();
    QStringList rows;
    for (sales.first(); !sales.eof(); sales.next())
        rows << sales.field(QStringLiteral("S_STORE")).asString() + QLatin1Char('/') +
                    sales.field(QStringLiteral("S_NO")).asString();
    EXPECT_EQ(rows, GetParam().expected);
    // The row count and the empty test count only the rows that pass the filter.
    EXPECT_EQ(sales.recordCount(), GetParam().expected.size());
    EXPECT_EQ(sales.isEmpty(), GetParam().expected.isEmpty());
}

// Month-first dates compare as dates even without leading zeros, as in 3/1/2014; the S_AMOUNT case
// shows and binding before or; an empty filter leaves all four rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, FilteredSales,
    ::testing::Values(
        FilteredCase{"S_STORE='K01'", {"K01/1", "K01/2", "K01/3"}},
        FilteredCase{"s_store = 'k01'", {}}, // values compare with their case
        FilteredCase{"S_STORE<>'K01'", {"K02/1"}},
        // Dates compare as dates, written month first.
        FilteredCase{
            "(S_STORE='K01' or S_STORE='K02') and S_CloseDate>='03/02/2014' and S_CloseDate<='03/03/2014'",
            {"K01/2", "K02/1"}},
        FilteredCase{"S_CLOSEDATE >= '12/25/2013' and S_CLOSEDATE <= '01/05/2014'", {}},
        FilteredCase{"S_CLOSEDATE <= '3/1/2014'", {"K01/1"}},
        FilteredCase{"S_AMOUNT >= '25' or S_NO = '1' and S_STORE = 'K02'", {"K01/3", "K02/1"}},
        FilteredCase{"", {"K01/1", "K01/2", "K01/3", "K02/1"}}));

class FilterSwitch : public DatabaseTest
{
};

TEST_F(FilterSwitch, rowOperationsSeeOnlyMatchingRowsWhileItIsOn)
{
    auto connection = connect(QStringLiteral("stock.fdb"));
    Table stations(*connection, QStringLiteral("POL_STATION"));
    stations.open();
    stations.setFilter(QStringLiteral("P_ACTIVE = 'T' or P_ACTIVE = 'O'"));
    // Setting the text alone changes nothing until the filter is switched on.
    EXPECT_EQ(stations.recordCount(), 4); // not switched on yet
    stations.setFiltered(true);
    EXPECT_EQ(stations.recordCount(), 2);
    // Hidden rows are out of reach for locate, and lookup gives a null value for them.
    EXPECT_FALSE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S003")));
    EXPECT_TRUE(stations.lookup(QStringLiteral("P_STORE"), QStringLiteral("S003"), QStringLiteral("P_ACTIVE"))
                    .isNull());
    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S002")));

    // A row edited out of the filter leaves the view.
    stations.edit();
    stations.field(QStringLiteral("P_ACTIVE")).setValue(QStringLiteral("F"));
    stations.post();
    // After post the edited row no longer matches, so the count drops from 2 to 1 at once.
    EXPECT_EQ(stations.recordCount(), 1);

    stations.setFiltered(false);
    EXPECT_EQ(stations.recordCount(), 4);
    EXPECT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S003")));

    // A bad filter is refused before it replaces the good one.
    stations.setFiltered(true);
    EXPECT_THROW(stations.setFilter(QStringLiteral("P_ACTIVE = ")), DatabaseError);
    // The rejected text leaves the earlier filter in force, so the count stays at 1.
    EXPECT_EQ(stations.recordCount(), 1);
    // A column the table does not have fails the reading, which leaves the table closed.
    EXPECT_THROW(stations.setFilter(QStringLiteral("P_NOTHING = 'x'")), DatabaseError);
    // This text parses, but the table has no such column, so the failure only comes when the rows
    // are read again.
    EXPECT_FALSE(stations.isOpen());
}

TEST_F(FilterSwitch, aQueryCanBeFilteredOnItsOwnColumns)
{
    auto connection = connect(QStringLiteral("stock.fdb"));
    Query query(*connection, QStringLiteral("SELECT S_STORE AS STORE, S_NO, S_CLOSEDATE FROM SALES ORDER BY "
                                            "S_NO DESC, S_STORE -- newest first"));
    // The filter names the alias STORE, not the base column S_STORE, and it applies even though
    // the statement ends in a line comment.
    query.setFilter(QStringLiteral("STORE = 'K01' and S_CLOSEDATE >= '03/03/2014'"));
    query.setFiltered(true);
    query.open();
    QStringList numbers;
    for (; !query.eof(); query.next())
        numbers << query.field(QStringLiteral("S_NO")).asString();
    // The rows keep the query's own descending order, so 3 comes before 2.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("3"), QStringLiteral("2")}));
    EXPECT_EQ(query.recordCount(), 2);
}

} // namespace
