/*
 * Tests TransactionScope on the m_local connection, with m_package as a second connection to
 * another file. While a scope is active, plain statements, Table posts and BatchMove copies on its
 * connection form one unit that other connections see only after commit(). Leaving the scope
 * without commit(), calling rollback(), or closing the connection undoes the unit. Statements
 * outside a scope, or on another connection, are committed at once. committedRows() reads through
 * its own connection, so it shows only committed data.
 */
#include "DataTestDatabase.h"

#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class TransactionScopeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // local.fdb holds the unit under test. package.fdb is the source for the batch copies.
        m_local = connect(QStringLiteral("local.fdb"), QStringLiteral("QDBData"));
        m_package = connect(QStringLiteral("package.fdb"), QStringLiteral("dbFromApp"));
    }

    // What another connection to the same file sees: only committed rows.
    QStringList committedRows(const QString& sql)
    {
        Connection reader(QStringLiteral("Reader"));
        reader.setParams(m_local->params());
        Query query(reader, sql);
        query.open();
        QStringList result;
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString();
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    // Deletes item 1, changes item 2 through a table and appends two rows by a batch copy, all
    // within `unit`.
    void changeEverything()
    {
        // Each local change happens inside the caller's scope. execute() returns the count of
        // affected rows, here the one row with ID 1.
        EXPECT_EQ(m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 1")), 1);
        Table items(*m_local, QStringLiteral("ITEMS"));
        items.open();
        ASSERT_TRUE(items.locate(QStringLiteral("ID"), 2));
        items.edit();
        items.field(QStringLiteral("NAME")).setValue(QStringLiteral("Plantain"));
        items.post();
        // The package changes run on m_package, outside any scope, so they commit at once. They
        // leave the package with only items 7 (CODE G07, NAME kept from Cherry) and 8 (H08, no
        // NAME), which is why m_after ends with "7|Cherry" and "8|".
        m_package->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID < 3"));
        m_package->execute(QStringLiteral("UPDATE ITEMS SET ID = 7, CODE = 'G07' WHERE ID = 3"));
        m_package->execute(QStringLiteral("INSERT INTO ITEMS (ID, CODE) VALUES (8, 'H08')"));
        Query source(*m_package, QStringLiteral("SELECT * FROM ITEMS"));
        Table target(*m_local, QStringLiteral("ITEMS"));
        // BatchMove copies the package's two rows into the local ITEMS and returns 2, the number
        // copied.
        EXPECT_EQ(BatchMove(source, target).execute(), 2);
    }

    const QString m_itemsSql = QStringLiteral("SELECT ID, NAME FROM ITEMS ORDER BY ID");
    // Local items before any change, as committedRows() shows them.
    const QStringList m_before{QStringLiteral("1|Apple"), QStringLiteral("2|Banana"),
                               QStringLiteral("3|Cherry")};
    // After changeEverything() is committed: item 1 gone, item 2 renamed, items 7 and 8 copied in.
    const QStringList m_after{QStringLiteral("2|Plantain"), QStringLiteral("3|Cherry"),
                              QStringLiteral("7|Cherry"), QStringLiteral("8|")};
    std::unique_ptr<Connection> m_local;
    std::unique_ptr<Connection> m_package;
};

TEST_F(TransactionScopeTest, commitKeepsStatementsPostsAndBatchCopiesTogether)
{
    TransactionScope unit(*m_local);
    EXPECT_TRUE(unit.isActive());
    changeEverything();
    // Nothing is visible to others before the commit.
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
    unit.commit();
    EXPECT_FALSE(unit.isActive());
    EXPECT_EQ(committedRows(m_itemsSql), m_after);
}

// The scope is destroyed at the closing brace without commit(), which rolls back every kind of
// change made inside it.
TEST_F(TransactionScopeTest, aScopeLeftWithoutCommitUndoesEveryChange)
{
    {
        TransactionScope unit(*m_local);
        changeEverything();
    }
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
    // Without a scope every statement is committed at once again.
    m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 3"));
    EXPECT_EQ(committedRows(m_itemsSql),
              (QStringList{QStringLiteral("1|Apple"), QStringLiteral("2|Banana")}));
}

// The package still holds items 1 to 3. With items 2 and 3 still present locally, the copy breaks
// the primary key. The DatabaseError leaves the try block, the scope's destructor rolls back, and
// so the local delete of item 1 is undone as well.
TEST_F(TransactionScopeTest, aFailingBatchCopyAfterADeleteUndoesTheDeleteWhenTheUnitRollsBack)
{
    try {
        TransactionScope unit(*m_local);
        m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 1"));
        // The package's items 2 and 3 are still held locally: the append breaks the key.
        Query source(*m_package, QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
        Table target(*m_local, QStringLiteral("ITEMS"));
        BatchMove(source, target).execute();
        unit.commit();
        FAIL() << "the copy did not fail";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
            << error.what();
    }
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
}

// A failing statement inside a unit undoes only itself. The delete before it stays, the unit stays
// open, and a later insert of item 1 goes through and is committed with the rest.
TEST_F(TransactionScopeTest, aFailingStatementUndoesOnlyItselfAndTheUnitGoesOn)
{
    TransactionScope unit(*m_local);
    m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 1"));
    EXPECT_THROW(m_local->execute(QStringLiteral("INSERT INTO ITEMS (ID, CODE) VALUES (2, 'X')")),
                 DatabaseError);
    m_local->execute(QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME) VALUES (1, 'A01', 'Quince')"));
    unit.commit();
    EXPECT_EQ(committedRows(m_itemsSql), (QStringList{QStringLiteral("1|Quince"), QStringLiteral("2|Banana"),
                                                      QStringLiteral("3|Cherry")}));
}

// rollback() ends the scope, and commit() on an ended scope throws.
TEST_F(TransactionScopeTest, explicitRollbackEndsTheUnitAndACommitAfterItFails)
{
    TransactionScope unit(*m_local);
    m_local->execute(QStringLiteral("DELETE FROM ITEMS"));
    unit.rollback();
    EXPECT_FALSE(unit.isActive());
    EXPECT_THROW(unit.commit(), DatabaseError);
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
}

// While a scope is active, a second scope on the same connection throws when it is built. The
// delete on m_package is not undone by the rollback: the count of 0 below shows it was committed.
TEST_F(TransactionScopeTest, onlyOneScopeAtATimeAndOnlyOnItsOwnConnection)
{
    TransactionScope unit(*m_local);
    EXPECT_THROW(TransactionScope second(*m_local), DatabaseError);
    // The other connection is not part of the unit: its statement is committed at once.
    m_package->execute(QStringLiteral("DELETE FROM ITEMS"));
    m_local->execute(QStringLiteral("DELETE FROM ITEMS"));
    unit.rollback();
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
    Query package(*m_package, QStringLiteral("SELECT COUNT(*) FROM ITEMS"));
    package.open();
    EXPECT_EQ(package.field(0).asInteger(), 0);
    // After the scope has ended a new one can start.
    TransactionScope next(*m_local);
    EXPECT_TRUE(next.isActive());
}

// Closing the connection undoes the unit and ends the scope. The old scope still cannot commit
// after a new scope starts on the reopened connection. Its rollback() does not throw and does not
// touch the new unit, which then commits on its own.
TEST_F(TransactionScopeTest, closingTheConnectionUndoesTheUnitAndTheScopeCannotCommitIt)
{
    TransactionScope unit(*m_local);
    m_local->execute(QStringLiteral("DELETE FROM ITEMS"));
    m_local->close();
    EXPECT_FALSE(unit.isActive());
    EXPECT_EQ(committedRows(m_itemsSql), m_before);
    // A later unit on the reopened connection belongs to its own scope only.
    TransactionScope next(*m_local);
    EXPECT_THROW(unit.commit(), DatabaseError);
    unit.rollback();
    EXPECT_TRUE(next.isActive());
    m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 3"));
    next.commit();
    EXPECT_EQ(committedRows(m_itemsSql),
              (QStringList{QStringLiteral("1|Apple"), QStringLiteral("2|Banana")}));
}

} // namespace
