#include "DataTestDatabase.h"

#include "base/CancelToken.h"
#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// What only the copy inside the engine needs: its one statement is stopped from outside, and the
// source it opens itself is let go as soon as the statement is done.
class EngineBatchCopyTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        m_local = connect(QStringLiteral("local.fdb"), QStringLiteral("QDBData"));
        m_package = connect(QStringLiteral("ZeroApp.FDB"), QStringLiteral("dbFromApp"));
    }

    static int count(Connection& connection, const QString& sql)
    {
        Query query(connection, sql);
        query.open();
        return query.field(0).asInteger();
    }

    // Descriptors of this process open on `path`: the engine runs inside the process.
    static int openDescriptors(const QString& path)
    {
        const QString file = QFileInfo(path).canonicalFilePath();
        int open = 0;
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QString& name :
             descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(descriptors.filePath(name)).symLinkTarget() == file)
                ++open;
        }
        return open;
    }

    std::unique_ptr<Connection> m_local;
    std::unique_ptr<Connection> m_package;
};

// The destination waits on a row another transaction holds, so the statement is surely running when
// the stop comes: the stop ends it at once (not at the lock timeout), nothing of it stays, and the
// cancel does not linger on the destination's connection.
TEST_F(EngineBatchCopyTest, aStopEndsTheStatementWhileItRuns)
{
    m_package->execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 10010) DO "
                                      "BEGIN INSERT INTO ITEMS (ID, CODE) VALUES (:I, 'X' || :I); I = I + 1; "
                                      "END END"));
    Connection holder(QStringLiteral("holder"));
    holder.setParams(m_local->params());
    auto held = std::make_unique<TransactionScope>(holder);
    holder.execute(QStringLiteral("INSERT INTO ITEMS_COPY (ID, CODE) VALUES (5000, 'held')"));

    CancelToken stop;
    std::atomic<bool> seenRunning{false};
    std::thread stopper([&] {
        Connection watcher(QStringLiteral("watcher"));
        watcher.setParams(m_local->params());
        for (int look = 0; look < 3000 && !seenRunning; ++look) {
            seenRunning =
                count(watcher, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                              "AND MON$SQL_TEXT STARTING WITH 'EXECUTE BLOCK'")) > 0;
            if (!seenRunning)
                QThread::msleep(10);
        }
        stop.request(QStringLiteral("Stopped by signal 15"));
    });
    Table source(*m_package, QStringLiteral("ITEMS"));
    Table target(*m_local, QStringLiteral("ITEMS_COPY"));
    BatchMove batch(source, target);
    batch.setPath(BatchCopyPath::InEngine);
    batch.setCancel(&stop);
    try {
        batch.execute();
        ADD_FAILURE() << "the batch did not stop";
    } catch (const RunCancelled& stopped) {
        EXPECT_STREQ(stopped.what(), "Stopped by signal 15");
    } catch (const DatabaseError& error) {
        ADD_FAILURE() << "the statement ran on to an error: " << error.what();
    }
    stopper.join();
    EXPECT_TRUE(seenRunning);
    EXPECT_EQ(batch.pathTaken(), BatchCopyPath::InEngine);
    held.reset();
    EXPECT_EQ(count(*m_local, QStringLiteral("SELECT COUNT(*) FROM ITEMS_COPY")), 0);

    const CancelToken going;
    batch.setCancel(&going);
    EXPECT_EQ(batch.execute(), 10003);
    EXPECT_EQ(batch.pathTaken(), BatchCopyPath::InEngine);
}

// Inside a longer unit the source file is free once the copy is done: it can be closed, deleted and
// replaced by another file of the same name, whose rows the next copy reads.
TEST_F(EngineBatchCopyTest, theSourceIsLetGoAsSoonAsTheCopyIsDone)
{
    const QString packagePath = m_package->params().database;
    TransactionScope unit(*m_local);
    {
        Table source(*m_package, QStringLiteral("ITEMS"));
        Table target(*m_local, QStringLiteral("ITEMS_COPY"));
        BatchMove batch(source, target);
        batch.setPath(BatchCopyPath::InEngine);
        EXPECT_EQ(batch.execute(), 3);
        EXPECT_EQ(batch.pathTaken(), BatchCopyPath::InEngine);
        EXPECT_GT(openDescriptors(packagePath), 0); // the package's own connection
    }
    m_package->close();
    EXPECT_EQ(openDescriptors(packagePath), 0);

    ASSERT_TRUE(QFile::remove(packagePath));
    auto replacement = connect(QStringLiteral("ZeroApp.FDB"), QStringLiteral("dbFromApp"));
    ASSERT_EQ(replacement->params().database, packagePath);
    replacement->execute(QStringLiteral("UPDATE ITEMS SET ID = ID + 10"));
    {
        Table source(*replacement, QStringLiteral("ITEMS"));
        Table target(*m_local, QStringLiteral("ITEMS_COPY"));
        BatchMove batch(source, target);
        batch.setPath(BatchCopyPath::InEngine);
        EXPECT_EQ(batch.execute(), 3);
        EXPECT_EQ(batch.pathTaken(), BatchCopyPath::InEngine);
    }
    unit.commit();
    Query copied(*m_local,
                 QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM ITEMS_COPY ORDER BY ID)"));
    copied.open();
    EXPECT_EQ(copied.field(0).asString(), QStringLiteral("1,2,3,11,12,13"));
}

} // namespace
