#pragma once

#include "sendout/SendOutPlan.h"

#include <QString>

#include <mutex>

// Carries out a send-out plan through the database layer and reports every step through the log.
namespace tarnwick {

class CancelToken;
class Connection;
class LogService;
class RunProgress;
class ZeroDatabases;
class dmDatabase;

class SendOutExecutor final
{
public:
    // Setup files are taken from `startFolder`. A stop requested on `cancel` ends the plan between two
    // steps, or a copy within it, with RunCancelled.
    SendOutExecutor(dmDatabase& database, ZeroDatabases& zero, LogService& log, QString startFolder,
                    const CancelToken* cancel = nullptr);
    // Who watches the run: let in after every step.
    void setProgress(RunProgress* progress) { m_progress = progress; }
    // Held while an unguarded statement changes a source database, when several executors work
    // side by side on one installation.
    void setSourceWriteLock(std::mutex* lock) { m_sourceWrites = lock; }

    // Runs the plan's steps in order into the zero databases and the work folder `processFolder`,
    // letting pending events be processed after each. A database error of a copy step is an error
    // record and the next step follows; one of an unguarded statement propagates and ends the run.
    void execute(const SendOutPlan& plan, const QString& processFolder);

    // The named database a plan reads: QDBData, QDBStore, QDBStock or QDBCtrLog.
    Connection& source(PosDatabase database);

private:
    void record(const QString& store, const SendOutRecord& record);
    void copy(const QString& store, const CopyStep& step);
    void runStatements(const QString& store, const UnguardedStatementsStep& step);
    void copySetupFile(const QString& store, const SetupFileStep& step, const QString& processFolder);

    dmDatabase& m_database;
    ZeroDatabases& m_zero;
    LogService& m_log;
    QString m_startFolder;
    const CancelToken* m_cancel;
    RunProgress* m_progress = nullptr;
    std::mutex* m_sourceWrites = nullptr;
};

} // namespace tarnwick
