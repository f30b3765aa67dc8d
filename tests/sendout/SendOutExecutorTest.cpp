/*
 * Runs SendOutExecutor over small SendOutPlans against a test installation and the zero databases
 * of station S001. It checks what each kind of step writes to the log and to the databases. A copy
 * step reads rows at the source and appends them to a zero table. An unguarded-statements step
 * runs SQL directly. A setup-file step copies a file into the work folder. A record step logs a
 * given record.
 */
#include "sendout/SendOutExecutor.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "sendout/SendOutPackager.h"
#include "sendout/ZeroDatabases.h"

#include "support/RecordingLogService.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Converts a UTF-8 literal to a QString.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The zero databases of station S001, freshly prepared and open, and two regions at the source.
class SendOutExecutorTest : public ::testing::Test
{
protected:
    // Packager records go to the local log "opening", so m_log holds only what the executor
    // writes. The order matters: PrepareSendOut copies the templates into the work folder before
    // OpenZeroDatabases opens all four.
    SendOutExecutorTest()
    {
        RecordingLogService opening;
        SendOutPackager packager(m_zero, m_installation.database(), opening, m_installation.pollingFolder());
        m_work = packager.processFolder(q("S001"));
        QDir().mkpath(m_work);
        packager.PrepareSendOut(q("S001"));
        EXPECT_EQ(packager.OpenZeroDatabases(q("S001")), 4);
        // Two source regions; this is where the "(2)" in the expected descriptions comes from.
        for (const char* region : {"NORTH", "SOUTH"})
            m_installation.execute(q("QDBStore"),
                                   q("INSERT INTO MAS_REGION (M_CODE) VALUES ('%1')").arg(q(region)));
    }

    // Builds a copy step from and to the System database. The log description is countedBefore
    // plus the row count, so two rows give "Region Maintenance (2)". The labels prefix the error
    // messages.
    static CopyStep regionCopy(const QString& table, const QString& sql)
    {
        CopyStep step;
        step.source = PosDatabase::System;
        step.sql = sql;
        step.target = PosDatabase::System;
        step.table = table;
        step.queryLabel = q("[ProcessOut_SYS_1]");
        step.targetLabel = q("ProcessOut_SYS_1:");
        step.targetFailureDescription = q("wwTableTgt.TableName:") + table;
        step.countedBefore = q("Region Maintenance");
        step.message = table;
        return step;
    }

    // Wraps the steps in a plan for store S001 and runs it in the prepared work folder.
    void execute(const QList<SendOutStep>& steps)
    {
        SendOutPlan plan;
        plan.store = q("S001");
        plan.steps = steps;
        m_executor.execute(plan, m_work);
    }

    // Counts the rows of a table in the zero System database, not at the installation.
    int zeroRows(const char* table)
    {
        Query query(m_zero.dbToSys(), q("SELECT COUNT(*) FROM ") + q(table));
        query.open();
        return query.field(0).asInteger();
    }

    TestInstallation m_installation;
    RecordingLogService m_log;
    ZeroDatabases m_zero;
    QString m_work;
    // Members are built in declaration order, so the installation and zero databases exist before
    // the executor is constructed from them.
    SendOutExecutor m_executor{m_installation.database(), m_zero, m_log, m_installation.startFolder()};
};

// A successful copy writes one non-error record. Its message is the step's message, and its store
// and log kind come from the plan.
TEST_F(SendOutExecutorTest, aCopyStepLogsItsCountAndAppendsTheRows)
{
    execute({regionCopy(q("MAS_REGION"), q("SELECT * From MAS_REGION"))});
    ASSERT_EQ(m_log.entries().size(), 1);
    const auto& entry = m_log.entries().first();
    EXPECT_EQ(entry.store, q("S001"));
    EXPECT_EQ(entry.logKind, q("DataOut"));
    EXPECT_FALSE(entry.isError());
    EXPECT_EQ(entry.description, q("Region Maintenance (2)"));
    EXPECT_EQ(entry.message, q("MAS_REGION"));
    EXPECT_EQ(zeroRows("MAS_REGION"), 2);
}

// Each failure is one error record with the routine's label, and the next step still runs.
TEST_F(SendOutExecutorTest, everyFailureOfACopyStepIsAnErrorRecordAndTheNextStepRuns)
{
    // Four steps give five records, because the last copy logs its count and then its append
    // error. A failed query logs the SQL as the description. A failed target logs
    // "wwTableTgt.TableName:" plus the table.
    execute({regionCopy(q("MAS_REGION"), q("SELECT * From NO_SUCH_TABLE")),
             // MAS_DATE_UPDATE stays at the installation: no zero database holds it.
             regionCopy(q("MAS_DATE_UPDATE"), q("SELECT * From MAS_REGION")),
             regionCopy(q("MAS_REGION"), q("SELECT * From MAS_REGION")),
             // The same rows again break the zero table's key.
             regionCopy(q("MAS_REGION"), q("SELECT * From MAS_REGION"))});

    const auto& entries = m_log.entries();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_TRUE(entries[0].isError());
    EXPECT_EQ(entries[0].description, q("SELECT * From NO_SUCH_TABLE"));
    EXPECT_TRUE(entries[0].message.startsWith(q("[ProcessOut_SYS_1]"))) << entries[0].message.toStdString();
    EXPECT_GT(entries[0].message.size(), q("[ProcessOut_SYS_1]").size());

    EXPECT_TRUE(entries[1].isError());
    EXPECT_EQ(entries[1].description, q("wwTableTgt.TableName:MAS_DATE_UPDATE"));
    EXPECT_TRUE(entries[1].message.startsWith(q("ProcessOut_SYS_1:"))) << entries[1].message.toStdString();

    EXPECT_EQ(entries[2].description, q("Region Maintenance (2)"));
    EXPECT_FALSE(entries[2].isError());
    EXPECT_EQ(entries[3].description, q("Region Maintenance (2)"));
    EXPECT_FALSE(entries[3].isError());
    EXPECT_TRUE(entries[4].isError());
    EXPECT_EQ(entries[4].description, q("Region Maintenance (2)"));
    EXPECT_TRUE(entries[4].message.startsWith(q("[ProcessOut_SYS_1]"))) << entries[4].message.toStdString();
    // The rows of the first copy stay.
    EXPECT_EQ(zeroRows("MAS_REGION"), 2);
}

// Statements run on the installation database named by the step (QDBStore here), updating both
// region rows, and the step's record is logged. A failing statement throws DatabaseError out of
// execute. The following RecordStep never runs, so the log still holds one entry.
TEST_F(SendOutExecutorTest, unguardedStatementsRunOnTheNamedDatabaseAndTheirFailurePropagates)
{
    const SendOutRecord done{false, q("done"), q("MAS_REGION")};
    execute({UnguardedStatementsStep{PosDatabase::System, {q("UPDATE MAS_REGION SET M_DESC='x'")}, done}});
    ASSERT_EQ(m_log.entries().size(), 1);
    EXPECT_EQ(m_log.entries().first().description, q("done"));
    EXPECT_EQ(
        m_installation.scalar(q("QDBStore"), q("SELECT COUNT(*) FROM MAS_REGION WHERE M_DESC='x'")).toInt(),
        2);

    EXPECT_THROW(
        execute({UnguardedStatementsStep{PosDatabase::System, {q("UPDATE NO_SUCH_TABLE SET X=1")}, done},
                 RecordStep{{false, q("after"), {}}}}),
        DatabaseError);
    EXPECT_EQ(m_log.entries().size(), 1);
}

// The found file is copied and logged with its destination path as the message. The missing
// Scale.ini gives an error record and no file. A RecordStep logs its record as given, so the flag
// true makes it an error.
TEST_F(SendOutExecutorTest, aSetupFileIsCopiedFromTheStartFolderIntoTheWorkFolder)
{
    QFile setup(m_installation.filePath(q("Setup.ini")));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("[SETUP]\n");
    setup.close();

    execute({SetupFileStep{q("Setup.ini")}, SetupFileStep{q("Scale.ini")},
             RecordStep{{true, q("a record"), q("m")}}});

    const auto& entries = m_log.entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[0].isError());
    EXPECT_EQ(entries[0].description, q("Copying file Setup.ini"));
    EXPECT_EQ(entries[0].message, m_work + q("/Setup.ini"));
    EXPECT_TRUE(QFileInfo(m_work + q("/Setup.ini")).isFile());
    // A missing setup file is said, not passed over.
    EXPECT_TRUE(entries[1].isError());
    EXPECT_EQ(entries[1].description, q("Copying file Scale.ini"));
    EXPECT_FALSE(QFileInfo::exists(m_work + q("/Scale.ini")));
    EXPECT_TRUE(entries[2].isError());
    EXPECT_EQ(entries[2].description, q("a record"));
}

} // namespace
