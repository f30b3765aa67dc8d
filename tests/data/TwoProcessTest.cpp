/*
 * Checks that a second process can write to the same database file while this process keeps a
 * connection and an open Table on it. The helper program gets the engine folder, the database path
 * and the ID to insert, and must exit with 0 and print that ID. Afterwards this process inserts
 * again and refreshes the Table, which must then see all three rows.
 */
#include "DataTestDatabase.h"

#include "data/EmbeddedEngine.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QProcess>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Only DatabaseTest's connect() is needed; the fixture adds nothing.
class TwoProcessTest : public DatabaseTest
{
};

TEST_F(TwoProcessTest, aSecondProcessWritesWhileTheFirstHoldsTheDatabaseOpen)
{
    auto connection = connect(QStringLiteral("stock.fdb"), QStringLiteral("QDBStock"));
    // Row 1 is written before the second process starts, so the Table opened next counts 1.
    connection->execute(QStringLiteral("INSERT INTO NARROW (ID, CODE) VALUES (1, 'first')"));
    Table narrow(*connection, QStringLiteral("NARROW"));
    narrow.open();
    ASSERT_EQ(narrow.recordCount(), 1);

    QProcess second;
    // Arguments: the engine folder, the database file path and "2", the ID the helper writes. The
    // helper prints that ID on success.
    second.start(QStringLiteral(TARNWICK_SECOND_PROCESS),
                 {EmbeddedEngineFolder(), connection->params().database, QStringLiteral("2")});
    // Waits for the helper for up to 30,000 ms.
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("2"));

    // Both processes keep using the file.
    connection->execute(QStringLiteral("INSERT INTO NARROW (ID, CODE) VALUES (3, 'again')"));
    // refresh() reads the file again, so the count takes in row 2 from the other process and row 3
    // from this one, and locate() finds the row with CODE "second".
    narrow.refresh();
    EXPECT_EQ(narrow.recordCount(), 3);
    EXPECT_TRUE(narrow.locate(QStringLiteral("CODE"), QStringLiteral("second")));
}

} // namespace
