/*
 * Shared pieces of the send-in's import rules: their log records, the table-name check, the end of
 * a transactional unit, and RunTableImport, which moves one package table into the local table of
 * the same name. RunTableImport works in a fixed order: the source, then the local table, then the
 * counted normal record, then clearing and copy through one BatchMove. It stops at the first
 * failure with that failure's single error record. FinishImportUnit commits or rolls back a rule's
 * unit and adds NotAppliedRecord whenever the job did not go in.
 */
#include "sendin/TableImport.h"

#include "data/BatchMove.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/TransactionScope.h"
#include "log/LogService.h"
#include "base/SqlName.h"

#include <memory>

namespace tarnwick {

void LogImportNormal(ImportContext& context, const QString& description, const QString& message)
{
    context.log.AddLogRecord(context.job.store, LogKindDataIn, LogNormal, message, description);
}

void LogImportError(ImportContext& context, const QString& description, const QString& message)
{
    context.log.AddLogRecord(context.job.store, LogKindDataIn, LogError, message, description);
}

QString CountedDescription(const QString& description, int rows)
{
    return description + QStringLiteral(" (") + QString::number(rows) + QLatin1Char(')');
}

QString DataInMessage(const DatabaseError& error)
{
    return DataInLabel + error.message();
}

// Anything but a plain identifier is refused, because the name is pasted into SQL texts such as
// the clearing DELETE.
bool CheckTableName(ImportContext& context, const QString& table)
{
    if (IsPlainIdentifier(table))
        return true;
    LogImportError(context, table + QStringLiteral(".Open()"),
                   DataInLabel + QStringLiteral("The table name of the job is not a plain identifier"));
    return false;
}

void NotAppliedRecord(ImportContext& context)
{
    LogImportError(context, context.job.description,
                   DataInLabel + QStringLiteral("Not applied: the local rows are left as they were"));
}

// A failed commit gives two records, the database error and then the not-applied record; a false
// `applied` gives only the not-applied record.
bool FinishImportUnit(ImportContext& context, TransactionScope& unit, bool applied)
{
    if (!applied) {
        unit.rollback();
        NotAppliedRecord(context);
        return false;
    }
    try {
        unit.commit();
        return true;
    } catch (const DatabaseError& error) {
        LogImportError(context, context.job.description, DataInMessage(error));
        NotAppliedRecord(context);
        return false;
    }
}

QString SelectAllFrom(const QString& table)
{
    return QStringLiteral("SELECT * From ") + table;
}

TableImportResult RunTableImport(ImportContext& context, const TableImportStep& step)
{
    TableImportResult result;
    const QString sourceSql = step.sourceSql.isEmpty() ? SelectAllFrom(step.table) : step.sourceSql;

    std::unique_ptr<Dataset> source;
    try {
        if (step.sourceAsTable)
            source = std::make_unique<Table>(*step.source, step.table);
        else
            source = std::make_unique<Query>(*step.source, sourceSql);
        if (!step.sourceFilter.isEmpty()) {
            source->setFilter(step.sourceFilter);
            source->setFiltered(true);
        }
        source->open();
        result.sourceRows = source->recordCount();
        result.sourceRead = true;
    } catch (const DatabaseError& error) {
        LogImportError(context, step.sourceAsTable ? step.table : sourceSql, DataInLabel + error.message());
        return result;
    }

    Table target(*step.target, step.table);
    try {
        // Opening the table first lets a missing or unreadable local table stop the step before
        // the normal record is written.
        target.open();
        target.close(); // the copy reads the table's columns and key itself
    } catch (const DatabaseError& error) {
        LogImportError(context, step.table + QStringLiteral(".Open()"), DataInLabel + error.message());
        return result;
    }

    const QString description = CountedDescription(context.job.description, result.sourceRows);
    LogImportNormal(context, description, step.message);

    // Example: with WhenSourceHasRows, 0 source rows means no clearing, while 125 source rows
    // means the local table is cleared first.
    const bool clear = step.clear == ClearTarget::Always ||
                       (step.clear == ClearTarget::WhenSourceHasRows && result.sourceRows > 0);
    // With nothing to copy, clear or clean up, the step counts as complete without a copy, but
    // `applied` stays false.
    if (result.sourceRows == 0 && !clear && step.cleanupSql.isEmpty()) {
        result.complete = true;
        return result;
    }
    try {
        BatchMove copy(*source, target, BatchMode::AppendUpdate);
        copy.setMappings(step.columns);
        copy.setCancel(context.cancel);
        // An empty `clearSql` removes every local row before the package rows are merged in.
        if (clear)
            copy.setStatementBefore(step.clearSql.isEmpty() ? QStringLiteral("DELETE FROM ") + step.table
                                                            : step.clearSql);
        copy.setStatementAfter(step.cleanupSql);
        copy.execute();
        // Both flags are set only after execute returns; a thrown copy error leaves `complete`
        // false while `sourceRead` stays true.
        result.applied = true;
        result.complete = true;
    } catch (const DatabaseError& error) {
        LogImportError(context, description, step.copyErrorPrefix + error.message());
    }
    return result;
}

} // namespace tarnwick
