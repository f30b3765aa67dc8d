#include "DataTestDatabase.h"

#include "base/CancelToken.h"
#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"

#include <QDate>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Every behaviour of the batch copy holds on each way the rows can go.
class BatchMoveTest : public DatabaseTest, public ::testing::WithParamInterface<BatchCopyPath>
{
protected:
    BatchCopyPath path() const { return GetParam(); }
    // Where a batch of a few rows goes: the chosen path leaves them to the client.
    BatchCopyPath pathForFewRows() const
    {
        return path() == BatchCopyPath::InEngine ? BatchCopyPath::InEngine : BatchCopyPath::Client;
    }
    // Where a batch of many rows goes: the chosen path leaves them to the engine.
    BatchCopyPath pathForManyRows() const
    {
        return path() == BatchCopyPath::Client ? BatchCopyPath::Client : BatchCopyPath::InEngine;
    }

    // Runs a batch on the path under test.
    int execute(BatchMove& batch)
    {
        batch.setPath(path());
        return batch.execute();
    }
    int execute(BatchMove&& batch) { return execute(batch); }

    void SetUp() override
    {
        m_local = connect(QStringLiteral("local.fdb"), QStringLiteral("QDBData"));
        m_package = connect(QStringLiteral("ZeroApp.FDB"), QStringLiteral("dbFromApp"));
    }

    static QStringList rows(Connection& connection, const QString& sql)
    {
        Query query(connection, sql);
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

    std::unique_ptr<Connection> m_local;
    std::unique_ptr<Connection> m_package;
};

TEST_P(BatchMoveTest, appendCopiesEveryRowBetweenDatabasesWithBlobContents)
{
    const QByteArray picture = QByteArray(100000, 'p') + QByteArray("\x00\x01\xfe", 3);
    Table source(*m_local, QStringLiteral("ITEMS"));
    source.open();
    ASSERT_TRUE(source.locate(QStringLiteral("ID"), 2));
    source.edit();
    source.field(QStringLiteral("PICTURE")).setValue(picture);
    source.post();

    m_package->execute(QStringLiteral("DELETE FROM ITEMS"));
    Table target(*m_package, QStringLiteral("ITEMS"));
    BatchMove batch(source, target);
    EXPECT_EQ(execute(batch), 3);
    EXPECT_EQ(batch.pathTaken(), pathForFewRows());

    const QString columns =
        QStringLiteral("SELECT ID, CODE, NAME, PRICE, QTY, UPDATED, STAMP, NOTE FROM ITEMS ORDER BY ID");
    EXPECT_EQ(rows(*m_package, columns), rows(*m_local, columns));
    Query copied(*m_package, QStringLiteral("SELECT PICTURE FROM ITEMS WHERE ID = 2"));
    copied.open();
    EXPECT_EQ(copied.field(QStringLiteral("PICTURE")).value().toByteArray(), picture);
}

TEST_P(BatchMoveTest, aQuerySourceIsCopiedAsItSelects)
{
    Query source(*m_local, QStringLiteral("SELECT * From ITEMS Where UPDATED >= '03/01/2014'"));
    source.open();
    EXPECT_EQ(source.recordCount(), 2);
    Table target(*m_package, QStringLiteral("ITEMS_COPY"));
    EXPECT_EQ(execute(BatchMove(source, target)), 2);
    EXPECT_EQ(rows(*m_package, QStringLiteral("SELECT ID, NOTE FROM ITEMS_COPY ORDER BY ID")),
              (QStringList{QStringLiteral("1|crisp"), QStringLiteral("2|")}));
}

TEST_P(BatchMoveTest, aKeyViolationEndsTheBatchAndTheRowsBeforeItStay)
{
    // The package holds items 1 to 3; the local table gets item 2 only, so copying stops at item 2.
    m_local->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID <> 2"));
    Table source(*m_package, QStringLiteral("ITEMS"));
    source.open();
    Table target(*m_local, QStringLiteral("ITEMS"));
    target.open();
    BatchMove batch(source, target);
    try {
        execute(batch);
        FAIL() << "the batch did not stop";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
            << error.what();
    }
    EXPECT_EQ(batch.movedCount(), 1);
    // The engine's statement is all or nothing: the client copies again up to the failing row.
    EXPECT_EQ(batch.pathTaken(), BatchCopyPath::Client);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The open destination shows the rows that stayed.
    EXPECT_EQ(target.recordCount(), 2);
}

TEST_P(BatchMoveTest, aValueThatCannotBeConvertedEndsTheBatch)
{
    m_package->execute(QStringLiteral("INSERT INTO LOOSE VALUES ('7', 1, 5)"));
    m_package->execute(QStringLiteral("INSERT INTO LOOSE VALUES ('K01', 2, 6)"));
    m_package->execute(QStringLiteral("INSERT INTO LOOSE VALUES ('8', 3, 7)"));
    Query source(*m_package, QStringLiteral("SELECT S_STORE, S_NO FROM LOOSE ORDER BY S_NO"));
    Table target(*m_local, QStringLiteral("NARROW"));
    BatchMove batch(source, target);
    try {
        execute(batch);
        FAIL() << "K01 went into an integer column";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("conversion error"))) << error.what();
    }
    EXPECT_EQ(batch.movedCount(), 1);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID, CODE FROM NARROW")),
              QStringList{QStringLiteral("7|1")});
}

TEST_P(BatchMoveTest, appendUpdateMatchesOnTheIndexFieldsOfTheDestination)
{
    // Match by CODE, which is not the primary key: A01 changes its name, Z99 is new.
    m_package->execute(QStringLiteral("DELETE FROM ITEMS"));
    m_package->execute(
        QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME, PRICE) VALUES (11, 'A01', 'Green apple', 2)"));
    m_package->execute(
        QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME, PRICE) VALUES (12, 'Z99', 'Zucchini', 3)"));
    Query source(*m_package, QStringLiteral("SELECT * FROM ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS"));
    target.setIndexFieldNames(QStringLiteral("CODE"));
    EXPECT_EQ(execute(BatchMove(source, target, BatchMode::AppendUpdate)), 2);
    EXPECT_EQ(
        rows(*m_local, QStringLiteral("SELECT ID, CODE, NAME, PRICE, NOTE FROM ITEMS ORDER BY CODE")),
        (QStringList{QStringLiteral("11|A01|Green apple|2|"), QStringLiteral("2|B02|Banana|0.25|"),
                     QStringLiteral("3|C03|Cherry|12|it's red"), QStringLiteral("12|Z99|Zucchini|3|")}));
}

TEST_P(BatchMoveTest, appendUpdateByPrimaryKeyWritesOnlyTheListedColumns)
{
    m_package->execute(QStringLiteral("UPDATE ITEMS SET NAME = 'Red apple', PRICE = 9 WHERE ID = 1"));
    m_package->execute(
        QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME, PRICE) VALUES (4, 'D04', 'Date', 8)"));
    m_local->execute(QStringLiteral("UPDATE ITEMS SET NOTE = 'kept' WHERE ID = 1"));
    Query source(*m_package, QStringLiteral("SELECT ID, CODE, NAME FROM ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS"));
    BatchMove batch(source, target, BatchMode::AppendUpdate);
    batch.setMappings({QStringLiteral("ID"), QStringLiteral("code"), QStringLiteral("NAME")});
    EXPECT_EQ(execute(batch), 4);
    EXPECT_EQ(batch.pathTaken(), pathForFewRows());
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID, NAME, PRICE, NOTE FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1|Red apple|1.5|kept"), QStringLiteral("2|Banana|0.25|"),
                           QStringLiteral("3|Cherry|12|it's red"), QStringLiteral("4|Date||")}));
}

TEST_P(BatchMoveTest, deleteRemovesTheDestinationRowsWhoseKeyTheFilteredSourceHolds)
{
    // The package's sales rows that the local table already holds for K01 from 2 to 5 March go.
    m_package->execute(QStringLiteral("INSERT INTO SALES VALUES ('K01', 4, '2014-03-06', 50)"));
    m_local->execute(QStringLiteral("DELETE FROM SALES WHERE S_NO = 3"));
    Table local(*m_local, QStringLiteral("SALES"));
    local.setIndexFieldNames(QStringLiteral("S_STORE;S_NO"));
    local.setFilter(
        QStringLiteral("(S_STORE='K01') and S_CloseDate>='03/02/2014' and S_CloseDate<='03/05/2014'"));
    local.setFiltered(true);
    local.open();
    Table package(*m_package, QStringLiteral("SALES"));
    package.setIndexFieldNames(QStringLiteral("S_STORE;S_NO"));
    package.open();
    EXPECT_EQ(package.recordCount(), 5);

    BatchMove removal(local, package, BatchMode::Delete);
    EXPECT_EQ(execute(removal), 1);
    EXPECT_EQ(removal.pathTaken(), pathForFewRows());
    EXPECT_EQ(package.recordCount(), 4);
    EXPECT_EQ(rows(*m_package, QStringLiteral("SELECT S_STORE, S_NO FROM SALES ORDER BY S_STORE, S_NO")),
              (QStringList{QStringLiteral("K01|1"), QStringLiteral("K01|3"), QStringLiteral("K01|4"),
                           QStringLiteral("K02|1")}));

    // The rows left are added to the local table.
    local.setFiltered(false);
    EXPECT_EQ(execute(BatchMove(package, local, BatchMode::AppendUpdate)), 4);
    EXPECT_EQ(local.recordCount(), 5);
}

TEST_P(BatchMoveTest, appendNewSkipsTheRowsWhoseKeyTheDestinationHoldsAndCountsThem)
{
    // The package holds K01 1 to 3 and K02 1 with other amounts, and a new K01 7;
    // the local table holds K01 1 and K02 1 only.
    m_package->execute(QStringLiteral("UPDATE SALES SET S_AMOUNT = S_AMOUNT + 1"));
    m_package->execute(QStringLiteral("INSERT INTO SALES VALUES ('K01', 7, '2014-03-07', 70)"));
    m_local->execute(QStringLiteral("DELETE FROM SALES WHERE S_STORE = 'K01' AND S_NO > 1"));
    Table package(*m_package, QStringLiteral("SALES"));
    Table local(*m_local, QStringLiteral("SALES"));
    BatchMove batch(package, local, BatchMode::AppendNew);
    EXPECT_EQ(execute(batch), 3);
    EXPECT_EQ(batch.skippedCount(), 2);
    EXPECT_EQ(batch.pathTaken(), pathForFewRows());
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT S_STORE, S_NO, S_CLOSEDATE, S_AMOUNT FROM SALES "
                                            "ORDER BY S_STORE, S_NO")),
              (QStringList{QStringLiteral("K01|1|03/01/2014|10"), QStringLiteral("K01|2|03/03/2014|21"),
                           QStringLiteral("K01|3|03/05/2014|31"), QStringLiteral("K01|7|03/07/2014|70"),
                           QStringLiteral("K02|1|03/02/2014|40")}));

    // Again: everything is held now.
    EXPECT_EQ(execute(batch), 0);
    EXPECT_EQ(batch.skippedCount(), 5);
}

TEST_P(BatchMoveTest, appendNewMatchesOnTheIndexFieldsAndCopiesBlobs)
{
    // CODE is the match: A01 is held (under another ID), Z99 is new and carries a note.
    m_package->execute(QStringLiteral("DELETE FROM ITEMS"));
    m_package->execute(
        QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME) VALUES (11, 'A01', 'Green apple')"));
    m_package->execute(
        QStringLiteral("INSERT INTO ITEMS (ID, CODE, NAME, NOTE) VALUES (12, 'Z99', 'Zucchini', 'long')"));
    Query source(*m_package, QStringLiteral("SELECT * FROM ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS"));
    target.setIndexFieldNames(QStringLiteral("CODE"));
    BatchMove batch(source, target, BatchMode::AppendNew);
    EXPECT_EQ(execute(batch), 1);
    EXPECT_EQ(batch.skippedCount(), 1);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID, CODE, NAME, NOTE FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1|A01|Apple|crisp"), QStringLiteral("2|B02|Banana|"),
                           QStringLiteral("3|C03|Cherry|it's red"), QStringLiteral("12|Z99|Zucchini|long")}));
}

TEST_P(BatchMoveTest, keysAndColumnsThatDoNotFitAreRefusedBeforeAnythingIsWritten)
{
    Table items(*m_local, QStringLiteral("ITEMS"));
    Table narrow(*m_package, QStringLiteral("NARROW"));
    EXPECT_THROW(execute(BatchMove(items, narrow)), DatabaseError); // more source than target columns

    Table loose(*m_package, QStringLiteral("LOOSE"));
    Table sales(*m_local, QStringLiteral("SALES"));
    EXPECT_THROW(execute(BatchMove(sales, loose, BatchMode::AppendUpdate)), DatabaseError); // no key
    EXPECT_THROW(execute(BatchMove(sales, loose, BatchMode::AppendNew)), DatabaseError);

    BatchMove listed(items, narrow, BatchMode::AppendUpdate);
    listed.setMappings({QStringLiteral("CODE")}); // the key ID is not copied
    EXPECT_THROW(execute(listed), DatabaseError);
    listed.setMappings({QStringLiteral("ID"), QStringLiteral("NOPE")});
    EXPECT_THROW(execute(listed), DatabaseError);
    listed.setMappings({QStringLiteral("ID"), QStringLiteral("CODE")});
    EXPECT_EQ(execute(listed), 3);
    EXPECT_EQ(listed.pathTaken(), pathForFewRows()); // two of the source's nine columns
    EXPECT_EQ(rows(*m_package, QStringLiteral("SELECT ID, CODE FROM NARROW ORDER BY ID")),
              (QStringList{QStringLiteral("1|A01"), QStringLiteral("2|B02"), QStringLiteral("3|C03")}));
}

TEST_P(BatchMoveTest, anEmptySourceCopiesNothing)
{
    Query source(*m_local, QStringLiteral("SELECT * FROM ITEMS WHERE ID < 0"));
    Table target(*m_package, QStringLiteral("ITEMS_COPY"));
    EXPECT_EQ(execute(BatchMove(source, target, BatchMode::Append)), 0);
    EXPECT_EQ(execute(BatchMove(source, target, BatchMode::Delete)), 0);
}

TEST_P(BatchMoveTest, aStatementBeforeTheRowsIsUndoneWithThemWhenARowFails)
{
    // Local items 1 to 3; the statement keeps item 2 only, so appending the package's 1 to 3
    // stops at item 2 and the whole unit is undone.
    Table source(*m_package, QStringLiteral("ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS"));
    target.open();
    BatchMove batch(source, target);
    batch.setStatementBefore(QStringLiteral("DELETE FROM ITEMS WHERE ID <> 2"));
    EXPECT_THROW(execute(batch), DatabaseError);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID, NOTE FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1|crisp"), QStringLiteral("2|"), QStringLiteral("3|it's red")}));
    EXPECT_EQ(target.recordCount(), 3);

    // A failing statement leaves the destination as it was too.
    batch.setStatementBefore(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    EXPECT_THROW(execute(batch), DatabaseError);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS")), QStringList{QStringLiteral("3")});

    // When every row goes in, the statement and the rows stay.
    m_package->execute(QStringLiteral("DELETE FROM ITEMS WHERE ID = 3"));
    batch.setStatementBefore(QStringLiteral("DELETE FROM ITEMS"));
    EXPECT_EQ(execute(batch), 2);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_P(BatchMoveTest, aStatementAfterTheRowsRunsInTheirTransactionAndFailsWithThem)
{
    // The package holds items 1 to 3 as the local table does; item 4 exists only locally.
    m_local->execute(QStringLiteral("INSERT INTO ITEMS (ID, CODE) VALUES (4, 'D04')"));
    Table source(*m_package, QStringLiteral("ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS"));
    target.setIndexFieldNames(QStringLiteral("ID"));

    // A failing statement after the rows undoes them too.
    m_package->execute(QStringLiteral("UPDATE ITEMS SET NOTE = 'from package'"));
    BatchMove failing(source, target, BatchMode::AppendUpdate);
    failing.setStatementAfter(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    EXPECT_THROW(execute(failing), DatabaseError);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE NOTE = 'from package'")),
              QStringList{QStringLiteral("0")});

    // The rows this batch wrote carry its transaction: the statement removes only the others.
    BatchMove batch(source, target, BatchMode::AppendUpdate);
    batch.setStatementAfter(
        QStringLiteral("DELETE FROM ITEMS WHERE RDB$RECORD_VERSION <> CURRENT_TRANSACTION"));
    EXPECT_EQ(execute(batch), 3);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT ID, NOTE FROM ITEMS ORDER BY ID")),
              (QStringList{QStringLiteral("1|from package"), QStringLiteral("2|from package"),
                           QStringLiteral("3|from package")}));
}

} // namespace

namespace {

// A stop requested on the run's token ends a long copy within a few thousand rows: nothing of the
// batch stays, and inside a unit the unit's earlier work is undone with it as the scope ends.
TEST_P(BatchMoveTest, aStopEndsTheCopyAndNothingOfItStays)
{
    m_package->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 10010) DO "
                                      "BEGIN INSERT INTO ITEMS (ID, CODE) VALUES (:I, 'X' || :I); I = I + 1; "
                                      "END END"));
    Table source(*m_package, QStringLiteral("ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS_COPY"));
    CancelToken stop;
    stop.request(QStringLiteral("Stopped by signal 15"));
    BatchMove batch(source, target);
    batch.setCancel(&stop);
    try {
        execute(batch);
        FAIL() << "the batch did not stop";
    } catch (const RunCancelled& stopped) {
        EXPECT_STREQ(stopped.what(), "Stopped by signal 15");
    }
    if (path() == BatchCopyPath::Client)
        EXPECT_GT(batch.movedCount(), 0); // it stopped during the rows, not before them
    else // a stop reaches the engine's single statement through the attachment (see EngineBatchCopyTest)
        EXPECT_EQ(batch.pathTaken(), BatchCopyPath::InEngine);
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS_COPY")),
              QStringList{QStringLiteral("0")});

    {
        TransactionScope unit(*m_local);
        m_local->execute(QStringLiteral("DELETE FROM ITEMS"));
        EXPECT_THROW(execute(batch), RunCancelled);
    }
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS_COPY")),
              QStringList{QStringLiteral("0")});

    // A token nobody asked copies every row.
    const CancelToken going;
    batch.setCancel(&going);
    EXPECT_EQ(execute(batch), 10003);
    EXPECT_EQ(batch.pathTaken(), pathForManyRows());
}

// Many rows with blobs of many sizes cross the client path's queue in many chunks; a row that fails
// late keeps exactly the rows before it, with their blobs.
TEST_P(BatchMoveTest, manyRowsWithBlobsArriveWholeAndALateFailureKeepsTheRowsBeforeIt)
{
    m_package->execute(QStringLiteral("DELETE FROM ITEMS"));
    m_package->execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 700) DO BEGIN "
        "INSERT INTO ITEMS (ID, CODE, NAME, NOTE, PICTURE) VALUES (:I, 'X' || :I, 'Item ' || :I, "
        "IIF(MOD(:I, 3) = 0, NULL, 'note ' || :I), IIF(MOD(:I, 5) = 0, NULL, "
        "LPAD(CAST('' AS VARCHAR(1) CHARACTER SET OCTETS), 20000 + :I, "
        "CAST('p' || :I AS VARCHAR(12) CHARACTER SET OCTETS)))); I = I + 1; END END"));
    const QString copied = QStringLiteral(
        "SELECT ID, CODE, NAME, NOTE, HASH(PICTURE), OCTET_LENGTH(PICTURE) FROM %1 ORDER BY ID");
    Table source(*m_package, QStringLiteral("ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS_COPY"));
    BatchMove batch(source, target);
    EXPECT_EQ(execute(batch), 700);
    const QStringList expected = rows(*m_package, copied.arg(QStringLiteral("ITEMS")));
    ASSERT_EQ(expected.size(), 700);
    EXPECT_EQ(rows(*m_local, copied.arg(QStringLiteral("ITEMS_COPY"))), expected);

    m_local->execute(QStringLiteral("DELETE FROM ITEMS_COPY"));
    m_local->execute(QStringLiteral("INSERT INTO ITEMS_COPY (ID, CODE) VALUES (650, 'held')"));
    try {
        execute(batch);
        FAIL() << "item 650 went in twice";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
            << error.what();
    }
    EXPECT_EQ(batch.movedCount(), 649);
    EXPECT_EQ(rows(*m_local, copied.arg(QStringLiteral("ITEMS_COPY WHERE ID < 650"))), expected.mid(0, 649));
}

} // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(Paths, BatchMoveTest,
                         ::testing::Values(BatchCopyPath::Client, BatchCopyPath::InEngine,
                                           BatchCopyPath::Chosen),
                         [](const ::testing::TestParamInfo<BatchCopyPath>& info) {
                             switch (info.param) {
                             case BatchCopyPath::Client:
                                 return "Client";
                             case BatchCopyPath::InEngine:
                                 return "InEngine";
                             case BatchCopyPath::Chosen:
                                 break;
                             }
                             return "Chosen";
                         });

} // namespace
