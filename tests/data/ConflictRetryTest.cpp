#include "DataTestDatabase.h"

#include "data/ConflictRetry.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"

#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <functional>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Two attachments to one database file, as two installations have through one server: `m_holder`
// changes a row in a transaction it keeps open, while `m_writer` runs into the same row on a
// thread of its own.
class ConflictRetryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        m_holder = connect(QStringLiteral("shared.fdb"), QStringLiteral("Holder"));
        m_writer = std::make_unique<Connection>(QStringLiteral("Writer"));
        m_writer->setParams(m_holder->params());
        m_monitor = std::make_unique<Connection>(QStringLiteral("Monitor"));
        m_monitor->setParams(m_holder->params());
    }

    // Runs `write` on the writer's thread while the holder keeps item 1 changed, lets the holder
    // commit once the writer waits for it, and returns the writer's error, if any.
    std::exception_ptr writeAgainstHeldRow(const std::function<void()>& write, const QString& waitingSql)
    {
        TransactionScope hold(*m_holder);
        EXPECT_EQ(m_holder->execute(QStringLiteral("UPDATE ITEMS SET NAME = 'Held' WHERE ID = 1")), 1);
        std::exception_ptr failure;
        std::thread writer([&] {
            try {
                write();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        EXPECT_TRUE(waitsFor(waitingSql)) << "the writer never waited for the held row";
        hold.commit();
        writer.join();
        return failure;
    }

    // Whether a statement with the text `sql` shows as running in two looks in a row: an UPDATE of
    // one row by its key that keeps running is waiting for the row's lock.
    bool waitsFor(const QString& sql)
    {
        int seen = 0;
        QDeadlineTimer deadline(60000);
        while (seen < 2 && !deadline.hasExpired()) {
            Query running(*m_monitor,
                          QStringLiteral("SELECT MON$SQL_TEXT FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                         "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
            bool found = false;
            for (running.open(); !running.eof(); running.next())
                found = found || running.field(0).asString() == sql;
            seen = found ? seen + 1 : 0;
            QThread::msleep(20);
        }
        return seen == 2;
    }

    QString item1()
    {
        Query item(*m_monitor, QStringLiteral("SELECT NAME, QTY FROM ITEMS WHERE ID = 1"));
        item.open();
        return item.field(0).asString() + u'|' + item.field(1).asString();
    }

    std::unique_ptr<Connection> m_holder;
    std::unique_ptr<Connection> m_writer;
    std::unique_ptr<Connection> m_monitor;
};

// A statement and a table row committed at once are their own units: when the row they change
// was changed meanwhile by a transaction that then commits, the engine refuses them (an update
// conflict), and they run again on the committed row, so both changes are kept.
TEST_F(ConflictRetryTest, aWriteCommittedAtOnceRunsAgainOnTheRowTheOtherCommitted)
{
    struct Case
    {
        const char* name;
        QString waitingSql;
        std::function<void(Connection&)> write;
    };
    const QString executed = QStringLiteral("UPDATE ITEMS SET QTY = 99 WHERE ID = 1");
    const QList<Case> cases{
        {"Connection::execute", executed,
         [&](Connection& writer) { EXPECT_EQ(writer.execute(executed), 1); }},
        {"Table::post", QStringLiteral("UPDATE \"ITEMS\" SET \"QTY\" = ? WHERE RDB$DB_KEY = ?"),
         [](Connection& writer) {
             Table items(writer, QStringLiteral("ITEMS"));
             items.open();
             ASSERT_TRUE(items.locate(QStringLiteral("ID"), 1));
             items.edit();
             items.field(QStringLiteral("QTY")).setValue(99);
             items.post();
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        m_holder->execute(QStringLiteral("UPDATE ITEMS SET NAME = 'Apple', QTY = 10 WHERE ID = 1"));
        const std::exception_ptr failure =
            writeAgainstHeldRow([&] { each.write(*m_writer); }, each.waitingSql);
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const DatabaseError& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        EXPECT_EQ(item1().toStdString(), "Held|99");
    }
}

// Inside a TransactionScope only the whole unit may run again: the conflict reaches its owner,
// marked as one, and RetryOnConflict runs the unit again from its start, its first attempt undone.
TEST_F(ConflictRetryTest, aUnitMeetsTheConflictAndRunsAgainWhole)
{
    const QString update = QStringLiteral("UPDATE ITEMS SET QTY = QTY + 1 WHERE ID = 1");
    int attempts = 0;
    bool firstWasConflict = false;
    const std::exception_ptr failure = writeAgainstHeldRow(
        [&] {
            attempts = RetryOnConflict([&] {
                TransactionScope unit(*m_writer);
                m_writer->execute(
                    QStringLiteral("INSERT INTO NARROW (ID, CODE) SELECT COALESCE(MAX(ID), 0) + 1, "
                                   "'unit' FROM NARROW"));
                try {
                    m_writer->execute(update);
                } catch (const DatabaseError& error) {
                    firstWasConflict = error.isConflict();
                    throw;
                }
                unit.commit();
            });
        },
        update);
    EXPECT_FALSE(failure);
    EXPECT_TRUE(firstWasConflict);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(item1().toStdString(), "Held|11");
    Query narrow(*m_monitor, QStringLiteral("SELECT COUNT(*) FROM NARROW"));
    narrow.open();
    EXPECT_EQ(narrow.field(0).asString().toStdString(), "1");
}

// Only a conflict runs a unit again, and only so often.
TEST(ConflictRetry, runsAgainOnlyOnAConflictAndGivesUpAfterTheLastAttempt)
{
    struct Case
    {
        const char* name;
        bool conflict;
        int expectedCalls;
    };
    for (const Case& each : {Case{"any other error", false, 1}, Case{"a conflict every time", true, 3}}) {
        SCOPED_TRACE(each.name);
        int calls = 0;
        try {
            RetryOnConflict(
                [&] {
                    ++calls;
                    throw DatabaseError(QStringLiteral("refused"), each.conflict);
                },
                3);
            ADD_FAILURE() << "the last error should be thrown";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.isConflict(), each.conflict);
        }
        EXPECT_EQ(calls, each.expectedCalls);
    }
}

} // namespace
