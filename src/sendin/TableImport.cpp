#include "sendin/TableImport.h"

#include "data/BatchMove.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Table.h"
#include "log/LogService.h"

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
        source->open();
        result.sourceRows = source->recordCount();
        result.sourceRead = true;
    } catch (const DatabaseError& error) {
        LogImportError(context, step.sourceAsTable ? step.table : sourceSql, DataInLabel + error.message());
        return result;
    }

    Table target(*step.target, step.table);
    try {
        target.open();
        target.close(); // the copy reads the table's columns and key itself
    } catch (const DatabaseError& error) {
        LogImportError(context, step.table + QStringLiteral(".Open()"), DataInLabel + error.message());
        return result;
    }

    const QString description = CountedDescription(context.job.description, result.sourceRows);
    LogImportNormal(context, description, step.message);

    const bool clear = step.clear == ClearTarget::Always ||
                       (step.clear == ClearTarget::WhenSourceHasRows && result.sourceRows > 0);
    if (result.sourceRows == 0 && !clear)
        return result;
    try {
        BatchMove copy(*source, target, BatchMode::AppendUpdate);
        copy.setMappings(step.columns);
        if (clear)
            copy.setStatementBefore(step.clearSql.isEmpty() ? QStringLiteral("DELETE FROM ") + step.table
                                                            : step.clearSql);
        copy.execute();
        result.applied = true;
    } catch (const DatabaseError& error) {
        LogImportError(context, description, step.copyErrorPrefix + error.message());
    }
    return result;
}

} // namespace tarnwick
