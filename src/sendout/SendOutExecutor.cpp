/*
 * Carries out a send-out plan step by step. execute checks for a stop before each step, hands the
 * step to the handler for its kind, and lets the progress watcher in afterwards. Copy steps read a
 * source database chosen by source and append into a zero-database table. Statement steps change a
 * source database under an optional shared lock. Setup-file steps copy a file from the start
 * folder into the work folder. The handlers report through log records for the plan's store.
 */
#include "sendout/SendOutExecutor.h"

#include "base/CancelToken.h"
#include "base/SqlName.h"
#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "run/RunProgress.h"
#include "sendout/ZeroDatabases.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tarnwick {

SendOutExecutor::SendOutExecutor(dmDatabase& database, ZeroDatabases& zero, LogService& log,
                                 QString startFolder, const CancelToken* cancel)
    : m_database(database), m_zero(zero), m_log(log), m_startFolder(std::move(startFolder)), m_cancel(cancel)
{
}

Connection& SendOutExecutor::source(PosDatabase database)
{
    switch (database) {
    case PosDatabase::Application:
        return m_database.QDBData();
    case PosDatabase::System:
        return m_database.QDBStore();
    case PosDatabase::Stock:
        return m_database.QDBStock();
    case PosDatabase::History:
        return m_database.QDBCtrLog();
    }
    // Reached only with a value outside the four named databases; the application database is then
    // used.
    return m_database.QDBData();
}

void SendOutExecutor::execute(const SendOutPlan& plan, const QString& processFolder)
{
    for (const SendOutStep& step : plan.steps) {
        if (m_cancel)
            m_cancel->throwIfRequested();
        if (const auto* copyStep = std::get_if<CopyStep>(&step))
            copy(plan.store, *copyStep);
        else if (const auto* statements = std::get_if<UnguardedStatementsStep>(&step))
            runStatements(plan.store, *statements);
        else if (const auto* setupFile = std::get_if<SetupFileStep>(&step))
            copySetupFile(plan.store, *setupFile, processFolder);
        else if (const auto* recordStep = std::get_if<RecordStep>(&step))
            record(plan.store, recordStep->record);
        if (m_progress)
            m_progress->idle();
    }
}

void SendOutExecutor::record(const QString& store, const SendOutRecord& record)
{
    m_log.AddLogRecord(store, LogKindDataOut, record.error ? LogError : LogNormal, record.message,
                       record.description);
}

void SendOutExecutor::copy(const QString& store, const CopyStep& step)
{
    Query query(source(step.source), step.sql);
    try {
        query.open();
    } catch (const DatabaseError& error) {
        record(store, step.queryFailed(error.message()));
        return;
    }
    Table target(m_zero.connection(step.target), step.table);
    try {
        target.open();
        // Only opened to learn that the zero database has the table; an open destination would be
        // read again after the batch.
        target.close();
    } catch (const DatabaseError& error) {
        record(store, step.targetFailed(error.message()));
        return;
    }
    // rows stays empty when the count itself fails, so copyFailed can tell a failure before
    // counting from one during the batch.
    std::optional<int> rows;
    try {
        rows = query.recordCount();
        // The copied record is written before the batch runs, so a batch failure adds a second
        // record after it.
        record(store, step.copied(*rows));
        // With zero rows the batch is skipped, and the record still says none were copied.
        if (*rows > 0) {
            BatchMove batch(query, target,
                            step.replaceHeldKeys ? BatchMode::AppendUpdate : BatchMode::Append);
            batch.setCancel(m_cancel);
            batch.execute();
        }
    } catch (const DatabaseError& error) {
        record(store, step.copyFailed(rows, error.message()));
    }
}

void SendOutExecutor::runStatements(const QString& store, const UnguardedStatementsStep& step)
{
    Connection& connection = source(step.database);
    {
        // An empty lock holds nothing, so without a shared mutex the statements run unlocked; the
        // lock ends with the block, before the log record is written.
        std::unique_lock<std::mutex> held;
        if (m_sourceWrites)
            held = std::unique_lock(*m_sourceWrites);
        for (const QString& statement : step.statements)
            connection.execute(statement);
    }
    // The done record follows only when every statement ran; a failing one throws past it.
    record(store, step.done);
}

void SendOutExecutor::copySetupFile(const QString& store, const SetupFileStep& step,
                                    const QString& processFolder)
{
    const QString target = processFolder + QLatin1Char('/') + step.fileName;
    bool copied = false;
    // The plan refuses any name with a folder part; checked again because the path is built here.
    if (IsBareFileName(step.fileName)) {
        const QString from = m_startFolder + QLatin1Char('/') + step.fileName;
        if (QFileInfo(from).isFile()) {
            // An existing target is removed first, because QFile::copy does not overwrite.
            if (QFileInfo::exists(target))
                QFile::remove(target);
            copied = QFile::copy(from, target);
        }
    }
    // A non-bare name, a missing source file or a failed copy all end in copyFailed with the
    // target path.
    record(store, copied ? step.copied(target) : step.copyFailed(target));
}

} // namespace tarnwick
