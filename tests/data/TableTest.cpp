/*
 * Tests for Table against a fresh copy of the stock database that the fixture opens for each test.
 * Each test opens a Table on the fixture's connection, then moves through it, finds rows, reads
 * fields and changes rows. Reading needs an open table, and a change runs append or edit, then
 * setValue, then post, cancel or a move. Changes are checked through committed(), which reads on a
 * second connection, so a test sees only what the engine has committed and not what the Table
 * holds in memory.
 */
#include "DataTestDatabase.h"

#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QDate>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class TableTest : public DatabaseTest
{
protected:
    // Each test starts with a new connection to its own copy of stock.fdb under the connection
    // name QDBStock, held in m_connection for the test's whole run.
    void SetUp() override { m_connection = connect(QStringLiteral("stock.fdb"), QStringLiteral("QDBStock")); }

    // Reads one column by walking from first() until eof(). This moves the dataset's current row:
    // afterwards the dataset is at its end, which by the next-past-the-last-row test means it
    // stands on the last row.
    static QStringList column(Dataset& dataset, const QString& name)
    {
        QStringList values;
        for (dataset.first(); !dataset.eof(); dataset.next())
            values << dataset.field(name).asString();
        return values;
    }

    // What another connection sees, so only committed rows count.
    QStringList committed(const QString& sql)
    {
        // A separate connection with the same parameters reads the same file. Rows posted on
        // m_connection show up here only once they are committed. Each row comes back as its
        // fields joined by '|', for example "S000|T|12/31/2014".
        Connection other(QStringLiteral("Other"));
        other.setParams(m_connection->params());
        Query query(other, sql);
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Owned by the fixture and set again in every SetUp.
    std::unique_ptr<Connection> m_connection;
};

// With index field names set, rows come in the order of those fields; without them, in the order
// of the key. In the second expected list the lowercase "s001" comes after "S003", so the order is
// case-sensitive.
TEST_F(TableTest, walksInTheOrderOfItsIndexFieldsOrElseItsKey)
{
    Table jobs(*m_connection, QStringLiteral("pol_station_job"));
    // Field names are separated by ';' and are set before open(). The refusal test shows that
    // open() checks them.
    jobs.setIndexFieldNames(QStringLiteral("P_TYPE;P_STORE"));
    jobs.open();
    EXPECT_EQ(column(jobs, QStringLiteral("P_TYPE")),
              (QStringList{QStringLiteral("APP"), QStringLiteral("POS"), QStringLiteral("SYS")}));
    EXPECT_EQ(jobs.recordCount(), 3);

    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    EXPECT_EQ(column(stations, QStringLiteral("P_STORE")),
              (QStringList{QStringLiteral("S001"), QStringLiteral("S002"), QStringLiteral("S003"),
                           QStringLiteral("s001")}));
}

// Field names are matched without regard to case, since "code" finds CODE. Values from CHAR
// columns come back with their trailing blanks removed, as "A01" and "crisp" show.
TEST_F(TableTest, fieldsAreFoundByNameAndCharColumnsLoseTheirFillingBlanks)
{
    Table items(*m_connection, QStringLiteral("ITEMS"));
    items.open();
    EXPECT_EQ(items.field(QStringLiteral("code")).value(), QVariant(QStringLiteral("A01")));
    EXPECT_EQ(items.field(QStringLiteral("PRICE")).asString(), QStringLiteral("1.5"));
    EXPECT_EQ(items.field(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(items.field(QStringLiteral("UPDATED")).asDate(), QDate(2014, 3, 1));
    // asString on a date gives month/day/year: 1 March 2014 becomes "03/01/2014". A timestamp adds
    // the time, as in "03/01/2014 08:30:00".
    EXPECT_EQ(items.field(QStringLiteral("UPDATED")).asString(), QStringLiteral("03/01/2014"));
    EXPECT_EQ(items.field(QStringLiteral("STAMP")).asString(), QStringLiteral("03/01/2014 08:30:00"));
    EXPECT_EQ(items.field(QStringLiteral("NOTE")).asString(), QStringLiteral("crisp"));
    EXPECT_TRUE(items.field(QStringLiteral("PICTURE")).isNull());
    EXPECT_EQ(items.fieldNames().size(), 9);
    // An unknown field name throws, and so does turning non-numeric text into an integer.
    EXPECT_THROW(items.field(QStringLiteral("NO_SUCH")), DatabaseError);
    EXPECT_THROW(items.field(QStringLiteral("NAME")).asInteger(), DatabaseError);
}

// Before open(), a table reports itself empty and at its end, but recordCount() and first() throw.
// An opened table with no rows gives a count of 0.
TEST_F(TableTest, aClosedTableIsEmptyButHasNoRowCount)
{
    Table items(*m_connection, QStringLiteral("ITEMS"));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(items.eof());
    EXPECT_THROW(items.recordCount(), DatabaseError);
    EXPECT_THROW(items.first(), DatabaseError);

    Table empty(*m_connection, QStringLiteral("ITEMS_COPY"));
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
}

// ITEMS has three rows. Two next() calls go from row 1 to row 3 with no end flag. A third sets the
// end flag but keeps row 3 current. first() clears the flag and goes back to row 1.
TEST_F(TableTest, nextPastTheLastRowSetsTheEndAndStaysOnTheLastRow)
{
    Table items(*m_connection, QStringLiteral("ITEMS"));
    items.open();
    items.next();
    items.next();
    EXPECT_FALSE(items.eof());
    items.next();
    EXPECT_TRUE(items.eof());
    EXPECT_EQ(items.field(QStringLiteral("ID")).asInteger(), 3);
    items.first();
    EXPECT_FALSE(items.eof());
    EXPECT_EQ(items.field(QStringLiteral("ID")).asInteger(), 1);
}

TEST_F(TableTest, unknownOrMalformedTableNamesAreRefused)
{
    // Refused names: an unknown table, a table name followed by a second statement, a quoted name
    // and the empty string. Each must fail in open() and leave the table closed.
    for (const QString& name : {QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("ITEMS; DROP TABLE ITEMS"),
                                QStringLiteral("\"ITEMS\""), QString()}) {
        Table table(*m_connection, name);
        EXPECT_THROW(table.open(), DatabaseError) << name.toStdString();
        EXPECT_FALSE(table.isOpen());
    }
    Table items(*m_connection, QStringLiteral("ITEMS"));
    // An index field the table does not have also makes open() fail. The next check shows that
    // ITEMS is still there after the name that carried a DROP statement.
    items.setIndexFieldNames(QStringLiteral("CODE;NOPE"));
    EXPECT_THROW(items.open(), DatabaseError);
    EXPECT_TRUE(m_connection->tableExists(QStringLiteral("ITEMS")));
}

// locate() needs the whole value and the same case. A value that is only a prefix misses, and
// "s001" finds a different row from "S001". A date value works too, and an unknown field name
// throws.
TEST_F(TableTest, locateIsExactAndCaseSensitiveAndAMissKeepsTheRow)
{
    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S002")));
    EXPECT_EQ(stations.field(QStringLiteral("P_ACTIVE")).asString(), QStringLiteral("O"));

    // A failed locate() returns false and leaves the current row where it was, here S002.
    EXPECT_FALSE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S00")));
    EXPECT_FALSE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S9")));
    EXPECT_EQ(stations.field(QStringLiteral("P_STORE")).asString(), QStringLiteral("S002"));

    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("s001")));
    EXPECT_EQ(stations.field(QStringLiteral("P_ACTIVE")).asString(), QStringLiteral("F"));
    ASSERT_TRUE(stations.locate(QStringLiteral("P_CONNECT"), QDate(2014, 1, 5)));
    EXPECT_EQ(stations.field(QStringLiteral("P_STORE")).asString(), QStringLiteral("S001"));
    EXPECT_THROW(stations.locate(QStringLiteral("P_NOTHING"), QStringLiteral("x")), DatabaseError);
}

// lookup() returns another column of the row that matches, or a null QVariant when no row matches.
// In both cases the current row stays the one next() moved to (S002).
TEST_F(TableTest, lookupGivesAnotherColumnOrNullAndDoesNotMove)
{
    Table stores(*m_connection, QStringLiteral("MAS_STORE"));
    stores.open();
    stores.next();
    EXPECT_EQ(stores.lookup(QStringLiteral("M_CODE"), QStringLiteral("S001"), QStringLiteral("M_DESC")),
              QVariant(QStringLiteral("First store")));
    EXPECT_TRUE(
        stores.lookup(QStringLiteral("M_CODE"), QStringLiteral("S009"), QStringLiteral("M_DESC")).isNull());
    EXPECT_EQ(stores.field(QStringLiteral("M_CODE")).asString(), QStringLiteral("S002"));
}

// After append() the table is in Insert state. post() writes the row, which another connection can
// see at once, and goes back to Browse on the new row. The count goes from 4 stations to 5.
TEST_F(TableTest, appendPostsAtOnceAndStandsOnTheNewRow)
{
    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    stations.append();
    stations.field(QStringLiteral("P_STORE")).setValue(QStringLiteral("S000"));
    stations.field(QStringLiteral("P_ACTIVE")).setValue(QStringLiteral("T"));
    // Twenty '0' characters.
    stations.field(QStringLiteral("P_STATUS")).setValue(QString(20, QLatin1Char('0')));
    stations.field(QStringLiteral("P_CONNECT")).setValue(QDate(2014, 12, 31));
    EXPECT_EQ(stations.state(), DatasetState::Insert);
    stations.post();
    EXPECT_EQ(stations.state(), DatasetState::Browse);
    EXPECT_EQ(stations.field(QStringLiteral("P_STORE")).asString(), QStringLiteral("S000"));
    EXPECT_EQ(stations.recordCount(), 5);
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT P_STORE, P_ACTIVE, P_CONNECT FROM POL_STATION WHERE P_STORE = 'S000'")),
              QStringList{QStringLiteral("S000|T|12/31/2014")});
}

// edit() then a move: next() posts the change. Only P_PROCESS_OUT changes and P_ACTIVE keeps its
// "O". Then cancel() throws away an unposted change, and with the table back in browse mode
// setValue throws.
TEST_F(TableTest, editChangesOnlyTheFieldsSetAndAMoveWritesThem)
{
    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S002")));
    stations.edit();
    stations.field(QStringLiteral("P_PROCESS_OUT")).setValue(QDate(2014, 3, 5));
    stations.next(); // posts, as a move does
    EXPECT_EQ(committed(QStringLiteral(
                  "SELECT P_STORE, P_ACTIVE, P_PROCESS_OUT FROM POL_STATION WHERE P_STORE = 'S002'")),
              QStringList{QStringLiteral("S002|O|03/05/2014")});

    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S003")));
    stations.edit();
    stations.field(QStringLiteral("P_ACTIVE")).setValue(QStringLiteral("O"));
    stations.cancel();
    EXPECT_EQ(stations.field(QStringLiteral("P_ACTIVE")).asString(), QStringLiteral("I"));
    EXPECT_THROW(stations.field(QStringLiteral("P_ACTIVE")).setValue(QStringLiteral("O")), DatabaseError);
}

// Posting a second S001 breaks the key and throws. The table stays in Insert state with the values
// already set, so correcting only P_STORE and posting again works.
TEST_F(TableTest, aFailedPostKeepsTheRowForCorrection)
{
    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    stations.append();
    stations.field(QStringLiteral("P_STORE")).setValue(QStringLiteral("S001"));
    EXPECT_THROW(stations.post(), DatabaseError);
    EXPECT_EQ(stations.state(), DatasetState::Insert);
    stations.field(QStringLiteral("P_STORE")).setValue(QStringLiteral("S004"));
    stations.post();
    EXPECT_EQ(stations.recordCount(), 5);
}

// On an empty table, edit() starts a new row (Insert state). A field never set is written as
// empty: CODE reads back as "" in "7|".
TEST_F(TableTest, editOnAnEmptyTableStartsANewRow)
{
    Table copy(*m_connection, QStringLiteral("NARROW"));
    copy.open();
    copy.edit();
    EXPECT_EQ(copy.state(), DatasetState::Insert);
    copy.field(QStringLiteral("ID")).setValue(7);
    copy.post();
    EXPECT_EQ(committed(QStringLiteral("SELECT ID, CODE FROM NARROW")), QStringList{QStringLiteral("7|")});
}

// deleteRow() removes the current row at once and moves to the next one, here from S002 to S003.
// On a table with no rows it throws.
TEST_F(TableTest, deleteRemovesTheCurrentRowAndMovesToTheNext)
{
    Table stations(*m_connection, QStringLiteral("POL_STATION"));
    stations.open();
    ASSERT_TRUE(stations.locate(QStringLiteral("P_STORE"), QStringLiteral("S002")));
    stations.deleteRow();
    EXPECT_EQ(stations.field(QStringLiteral("P_STORE")).asString(), QStringLiteral("S003"));
    EXPECT_EQ(committed(QStringLiteral("SELECT P_STORE FROM POL_STATION ORDER BY P_STORE")),
              (QStringList{QStringLiteral("S001"), QStringLiteral("S003"), QStringLiteral("s001")}));

    Table empty(*m_connection, QStringLiteral("NARROW"));
    empty.open();
    EXPECT_THROW(empty.deleteRow(), DatabaseError);
}

// NOTE gets 50,000 characters (10 times 5000). PICTURE gets 70,002 bytes ending in a zero byte and
// a 0xff byte. Both read back unchanged after post().
TEST_F(TableTest, blobFieldsAreWrittenWithTheirContents)
{
    Table items(*m_connection, QStringLiteral("ITEMS"));
    items.open();
    items.append();
    items.field(QStringLiteral("ID")).setValue(9);
    items.field(QStringLiteral("CODE")).setValue(QStringLiteral("Z09"));
    items.field(QStringLiteral("NOTE")).setValue(QStringLiteral("long text ").repeated(5000));
    const QByteArray picture = QByteArray(70000, '\x01') + QByteArray("\x00\xff", 2);
    items.field(QStringLiteral("PICTURE")).setValue(picture);
    items.post();
    EXPECT_EQ(items.field(QStringLiteral("NOTE")).asString(), QStringLiteral("long text ").repeated(5000));
    EXPECT_EQ(items.field(QStringLiteral("PICTURE")).value().toByteArray(), picture);
}

} // namespace
