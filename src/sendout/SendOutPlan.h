#pragma once

#include "registry/DatabaseKind.h"
#include "sendout/SendOutRoutine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What one job row of a station makes the send-out do: an ordered list of steps, built without a
// database, that the run carries out through the database layer and reports through the log.
namespace tarnwick {

// One record for `AddLogRecord` (log kind "DataOut", store: the plan's store).
struct SendOutRecord
{
    bool error = false;
    QString description; // `PdxDesc` and the screen line
    QString message;     // `PdxMessage`

    friend bool operator==(const SendOutRecord&, const SendOutRecord&) = default;
};

// The copy step: the source query on a named database, appended in one batch (columns matched by
// position) into the table of the same name in a zero database. The run:
//   1. opens `sql` on `source`; on a database error logs queryFailed(error) and ends the step;
//   2. opens `table` in the zero connection `target`; on a database error logs targetFailed(error)
//      and ends the step;
//   3. counts the query's rows and logs copied(rows);
//   4. appends the rows when there is at least one.
// A database error in 3 or 4 is logged as copyFailed(rows, error) (rows: none when the count was
// not taken). The run then goes on with the next step.
struct CopyStep
{
    PosDatabase source = PosDatabase::Application; // QDBData, QDBStore, QDBStock, QDBCtrLog
    QString sql;
    PosDatabase target = PosDatabase::Application; // dbToApp, dbToSys, dbToStk, dbToHis
    QString table;
    QString queryLabel;               // "[ProcessOut_SYS_1]"
    QString targetLabel;              // "ProcessOut_SYS_1:"
    QString targetFailureDescription; // "wwTableTgt.TableName:MAS_REGION"
    // The normal record: description countedBefore + " (" + rows + ")" + countedAfter.
    QString countedBefore;
    QString countedAfter;
    QString message;
    // Rows whose key the zero table already holds are replaced instead of failing the copy: for a
    // table that two jobs of one station both send whole.
    bool replaceHeldKeys = false;

    QString description(int rows) const;
    SendOutRecord queryFailed(const QString& error) const;
    SendOutRecord targetFailed(const QString& error) const;
    SendOutRecord copied(int rows) const;
    SendOutRecord copyFailed(std::optional<int> rows, const QString& error) const;

    friend bool operator==(const CopyStep&, const CopyStep&) = default;
};

// Statements run one after the other on a named database itself (not on a zero database), with no
// error handling of their own: a database error here ends the whole run, as any error that is not
// a copy step's does. After the last statement the run logs `done`.
struct UnguardedStatementsStep
{
    PosDatabase database = PosDatabase::Application;
    QStringList statements;
    SendOutRecord done;

    friend bool operator==(const UnguardedStatementsStep&, const UnguardedStatementsStep&) = default;
};

// A setup file of the installation folder copied into the station's work folder under the same
// name, replacing a file there. The run resolves `fileName` against the start folder; it logs
// copied(target path) when the copy succeeds, copyFailed(target path) when it does not.
struct SetupFileStep
{
    QString fileName; // a bare file name (checked)

    SendOutRecord copied(const QString& targetPath) const;
    SendOutRecord copyFailed(const QString& targetPath) const;

    friend bool operator==(const SetupFileStep&, const SetupFileStep&) = default;
};

// A record to write as it stands, at its place among the steps.
struct RecordStep
{
    SendOutRecord record;

    friend bool operator==(const RecordStep&, const RecordStep&) = default;
};

using SendOutStep = std::variant<CopyStep, UnguardedStatementsStep, SetupFileStep, RecordStep>;

// Why a plan sends nothing. Every reason but the last three is silent: the plan has no step.
enum class SendOutSkip {
    None,               // the plan runs its steps (which may be none, as a sales job with every
                        // table switched off)
    NoRoutine,          // the job row matches no line of the dispatch table
    CopyFrom,           // an application routine while the station has a COPY_FROM value
    NotMainStore,       // a routine that runs only at the main store
    InformationCenter,  // a routine that does not run at a main store that is an information center
    NotSalesStation,    // sales: the station is not of type "3" and this is no remote store that is
                        // not an information center
    NoStockPosting,     // stock movement at a remote store that does not post inventory
    DateUpdateEmpty,    // MAS_DATE_UPDATE holds no row
    NoDateUpdateRow,    // MAS_DATE_UPDATE holds no row for the job code
    NotChanged,         // mode "I" and the data set has not changed since Date From
    NoJobRows,          // station tables of a station without job rows
    UnsafeName,         // P_TABLE is not a plain identifier (or not a bare file name): one error record
    UnknownJournal,     // a journal job whose code selects no document kind: one error record
    UnknownHistoryTable // a history job for a table the routine has no query for: one error record
};

struct SendOutPlan
{
    std::optional<SendOutRoutine> routine;
    QString store; // the store code of every record: the job's `P_STORE`
    SendOutSkip skip = SendOutSkip::None;
    QList<SendOutStep> steps;

    bool sends() const { return skip == SendOutSkip::None; }
    // The copy steps only, in order.
    QList<CopyStep> copySteps() const;
};

} // namespace tarnwick
