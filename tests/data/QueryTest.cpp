/*
 * Checks Query against the history test database: reading a select row by row, the field names it
 * gives, running statements that are not selects with execSql, and the errors either way gives.
 * Each test opens its own connection in SetUp.
 */
#include "DataTestDatabase.h"

#include "data/DatabaseError.h"
#include "data/Query.h"

#include <QDate>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class QueryTest : public DatabaseTest
{
protected:
    void SetUp() override { m_connection = connect(QStringLiteral("his.fdb")); }
    std::unique_ptr<Connection> m_connection;
};

TEST_F(QueryTest, aSelectIsWalkedAndCounted)
{
    Query query(*m_connection, QStringLiteral("Select P_STORE From POL_STATION Order By P_STORE"));
    query.open();
    QStringList stores;
    for (; !query.eof(); query.next())
        stores << query.field(QStringLiteral("p_store")).asString();
    // The lowercase code sorts after every uppercase one.
    EXPECT_EQ(stores, (QStringList{QStringLiteral("S001"), QStringLiteral("S002"), QStringLiteral("S003"),
                                   QStringLiteral("s001")}));
    EXPECT_EQ(query.recordCount(), 4);
}

TEST_F(QueryTest, unaliasedMinAndMaxAreReadUnderTheirNames)
{
    Query range(
        *m_connection,
        QStringLiteral("SELECT S_STORE, MIN(S_CLOSEDATE), MAX(S_CLOSEDATE) FROM SALES GROUP BY S_STORE"));
    range.open();
    // Unaliased MIN and MAX columns are found under the function's name.
    EXPECT_EQ(range.fieldNames(),
              (QStringList{QStringLiteral("S_STORE"), QStringLiteral("MIN"), QStringLiteral("MAX")}));
    // A date read as text comes out month first.
    EXPECT_EQ(range.field(QStringLiteral("MIN")).asString(), QStringLiteral("03/01/2014"));
    EXPECT_EQ(range.field(QStringLiteral("MAX")).asDate(), QDate(2014, 3, 5));
    EXPECT_EQ(range.recordCount(), 2);
}

TEST_F(QueryTest, theCatalogListsATablesColumnsInOrder)
{
    // Joining the catalog tables leaves out views and system tables, skips the NOTE and PICTURE
    // columns, and gives the rest in the order they were declared.
    Query columns(
        *m_connection,
        QStringLiteral("SELECT f.rdb$field_name FROM rdb$relation_fields f JOIN rdb$relations r on "
                       "f.rdb$relation_name = r.rdb$relation_name and r.rdb$view_blr is null and "
                       "(r.rdb$system_flag is null or r.rdb$system_flag = 0) and f.rdb$relation_name='ITEMS' "
                       "and f.rdb$field_name not in ('NOTE','PICTURE') order by f.rdb$field_position"));
    columns.open();
    QStringList names;
    for (; !columns.eof(); columns.next())
        names << columns.field(QStringLiteral("RDB$FIELD_NAME")).asString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                                  QStringLiteral("PRICE"), QStringLiteral("QTY"), QStringLiteral("UPDATED"),
                                  QStringLiteral("STAMP")}));
}

TEST_F(QueryTest, otherStatementsAreExecutedAndCommitted)
{
    Query change(*m_connection, QStringLiteral("DELETE FROM SALES WHERE S_STORE = 'K01';"));
    // open refuses a statement that returns no rows; execSql runs it and gives the number of rows
    // it changed: 3, then 0, since the rows are already gone.
    EXPECT_THROW(change.open(), DatabaseError);
    EXPECT_EQ(change.execSql(), 3);
    EXPECT_EQ(change.execSql(), 0);

    Query upsert(*m_connection,
                 QStringLiteral("UPDATE OR INSERT INTO POL_STATION_JOB "
                                "(P_STORE,P_FILE,P_TYPE,P_TABLE,P_FILENO,P_DESC,P_STATUS) VALUES "
                                "('S001','REGION','SYS','MAS_REGION',1,'Region Maintenance','I')"));
    // UPDATE OR INSERT counts its one row whether it updated or inserted.
    EXPECT_EQ(upsert.execSql(), 1);
    Query job(
        *m_connection,
        QStringLiteral("SELECT P_STATUS FROM POL_STATION_JOB WHERE P_STORE='S001' AND P_FILE='REGION'"));
    job.open();
    EXPECT_EQ(job.recordCount(), 1);
    EXPECT_EQ(job.field(QStringLiteral("P_STATUS")).asString(), QStringLiteral("I"));
}

TEST_F(QueryTest, aFailingStatementGivesTheEnginesMessage)
{
    Query query(*m_connection, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    try {
        query.open();
        FAIL();
    } catch (const DatabaseError& error) {
        // The error carries the engine's own message, which names the missing table.
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.what();
    }
    // A failed open leaves the query closed.
    EXPECT_FALSE(query.isOpen());
    Query empty(*m_connection);
    // A query with no statement refuses execSql.
    EXPECT_THROW(empty.execSql(), DatabaseError);
}

} // namespace
