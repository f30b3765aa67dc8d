/*
 * Provides the log records and messages shared by the import rules, and the table copy step they
 * run. Every record goes to the context's log with the job row's store and the DataIn kind.
 * ImportTable opens the package table and the local table, records the package row count, then
 * merges the rows with an append-update batch move. Each database error along the way becomes an
 * error record instead of leaving the function.
 */
#include "sendin/ImportRuleSteps.h"

#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "log/LogService.h"
#include "sendin/ImportContext.h"
#include "sendout/SqlName.h"

#include <QDate>

namespace tarnwick::importsteps {

QString DataInMessage(const DatabaseError& error)
{
    return QStringLiteral("[DataIn]") + error.message();
}

QString CountDescription(const QString& description, int count)
{
    return description + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString SqlDateText(const QDate& date)
{
    // Month and day take two digits each, with leading zeros, and the year takes four, separated
    // by slashes.
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

void NormalRecord(ImportContext& context, const QString& description, const QString& message)
{
    context.log.AddLogRecord(context.job.store, LogKindDataIn, LogNormal, message, description);
}

void ErrorRecord(ImportContext& context, const QString& description, const QString& message)
{
    context.log.AddLogRecord(context.job.store, LogKindDataIn, LogError, message, description);
}

bool CheckTableName(ImportContext& context, const QString& table)
{
    // Called before a name from the package is placed in SQL text; on false the caller has its
    // error record and should not build the query.
    if (IsPlainIdentifier(table))
        return true;
    ErrorRecord(context, table + QStringLiteral(".Open()"),
                QStringLiteral("[DataIn]The table name of the job is not a plain identifier"));
    return false;
}

void NotAppliedRecord(ImportContext& context)
{
    // The description is the job's own P_DESC, without a row count.
    ErrorRecord(context, context.job.description,
                QStringLiteral("[DataIn]Not applied: the local rows are left as they were"));
}

bool ImportTable(ImportContext& context, Connection& from, Connection& to, const QString& table,
                 const QString& message)
{
    // Cleared by any failed step, but the later steps still run, so one call can write up to three
    // error records.
    bool whole = true;
    const QString sql = QStringLiteral("SELECT * From ") + table;
    Query source(from, sql);
    try {
        // If the source fails to open, the error is recorded and the target and count steps are
        // still tried.
        source.open();
    } catch (const DatabaseError& error) {
        ErrorRecord(context, sql, DataInMessage(error));
        whole = false;
    }
    Table target(to, table);
    try {
        // Opened only so that a missing or unreadable local table gets an error record of its own,
        // naming the table.
        target.open();
        // The copy does not need it open; closed, it is not read again after the copy.
        target.close();
    } catch (const DatabaseError& error) {
        ErrorRecord(context, table + QStringLiteral(".Open()"), DataInMessage(error));
        whole = false;
    }
    // Stays the bare job description if the count cannot be read, so the error record still names
    // the job.
    QString description = context.job.description;
    try {
        const int count = source.recordCount();
        description = CountDescription(context.job.description, count);
        // The normal record is written before the copy and carries the count. A table of 12 rows
        // logs "Stock Movement (12)" even if the copy then fails.
        NormalRecord(context, description, message);
        // An empty package table copies nothing but still counts as read whole.
        if (count > 0)
            BatchMove(source, target, BatchMode::AppendUpdate).execute();
    } catch (const DatabaseError& error) {
        ErrorRecord(context, description, DataInMessage(error));
        whole = false;
    }
    // True only when none of the three steps raised a database error.
    return whole;
}

} // namespace tarnwick::importsteps
