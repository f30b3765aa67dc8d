/*
 * Turns a destination table, its key and the source's columns into a plan of which source column
 * feeds each destination column, then writes each batch mode's per-row SQL from that plan.
 * MakeBatchPlan checks the match once, before anything is written. rowStatement and its parts only
 * build text. They ask the caller's callback for the text of each source value in the order the
 * values appear, so one plan serves both parameter markers and variables.
 */
#include "data/BatchPlan.h"

#include "data/DatabaseError.h"
#include "data/FirebirdClient.h"

namespace tarnwick {

// Linear search by exact catalog spelling. A key with no copied column throws, which MakeBatchPlan
// relies on as its check.
int BatchPlan::sourceOf(const QString& destination) const
{
    for (const Column& column : columns) {
        if (column.destination == destination)
            return column.source;
    }
    throw DatabaseError(QStringLiteral("Key field '%1' of table %2 is not copied").arg(destination, table));
}

QString BatchPlan::keyCondition(const QString& alias, const std::function<QString(int source)>& value) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList conditions;
    // IS NOT DISTINCT FROM makes a NULL key match a NULL key, which = would not. With alias D and
    // keys ID and NAME, the result is D.ID IS NOT DISTINCT FROM v1 AND D.NAME IS NOT DISTINCT FROM
    // v2 (quoted), where each v is value(sourceOf(key)).
    for (const QString& key : keys)
        conditions << prefix + fb::quotedIdentifier(key) + QStringLiteral(" IS NOT DISTINCT FROM ") +
                          value(sourceOf(key));
    return conditions.join(QStringLiteral(" AND "));
}

namespace {

QString columnList(const BatchPlan& plan)
{
    QStringList names;
    for (const BatchPlan::Column& column : plan.columns)
        names << fb::quotedIdentifier(column.destination);
    return names.join(QStringLiteral(", "));
}

QString valueList(const BatchPlan& plan, const std::function<QString(int source)>& value)
{
    QStringList values;
    for (const BatchPlan::Column& column : plan.columns)
        values << value(column.source);
    return values.join(QStringLiteral(", "));
}

} // namespace

QString BatchPlan::insertStatement(const std::function<QString(int source)>& value) const
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(fb::quotedIdentifier(table), columnList(*this), valueList(*this, value));
}

QString BatchPlan::rowStatement(const std::function<QString(int source)>& value) const
{
    const QString quotedTable = fb::quotedIdentifier(table);
    switch (mode) {
    case BatchMode::Append:
        return insertStatement(value);
    case BatchMode::AppendUpdate: {
        QStringList quotedKeys;
        for (const QString& key : keys)
            quotedKeys << fb::quotedIdentifier(key);
        // MATCHING names only the key columns, so each value appears once, in column order.
        return QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (").arg(quotedTable, columnList(*this)) +
               valueList(*this, value) + QStringLiteral(") MATCHING (") +
               quotedKeys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case BatchMode::AppendNew: {
        // One source row against the destination: inserted only when no row holds its key.
        const QString on = keyCondition(QStringLiteral("D"), value);
        // The key values come first, in the ON condition, and the column values follow. A key
        // column's source index is therefore passed to value twice.
        return QStringLiteral("MERGE INTO %1 D USING RDB$DATABASE ON (").arg(quotedTable) + on +
               QStringLiteral(") WHEN NOT MATCHED THEN INSERT (") + columnList(*this) +
               QStringLiteral(") VALUES (") + valueList(*this, value) + QLatin1Char(')');
    }
    case BatchMode::Delete:
        // Only key values appear in the text, but the key columns must still be among the plan's
        // columns.
        return QStringLiteral("DELETE FROM ") + quotedTable + QStringLiteral(" WHERE ") +
               keyCondition({}, value);
    }
    // Reached only with a value outside the four modes; the statement is then empty.
    return {};
}

BatchPlan MakeBatchPlan(BatchMode mode, const TableSchema& destination, const QStringList& keys,
                        const QStringList& sourceColumns, const QStringList& mappings)
{
    BatchPlan plan;
    plan.mode = mode;
    plan.table = destination.name;
    plan.keys = keys;
    plan.sourceColumnCount = int(sourceColumns.size());
    if (mappings.isEmpty()) {
        if (sourceColumns.size() > destination.columns.size())
            throw DatabaseError(QStringLiteral("The source has %1 columns, table %2 only %3")
                                    .arg(sourceColumns.size())
                                    .arg(destination.name)
                                    .arg(destination.columns.size()));
        // Without mappings, source column i feeds destination column i. A 3-column source into a
        // 5-column table writes the first three columns and leaves the other two unwritten; a
        // 6-column source has already thrown above.
        for (int i = 0; i < sourceColumns.size(); ++i)
            plan.columns.push_back({destination.columns.at(i), i});
    } else {
        for (const QString& listed : mappings) {
            // Blanks around a listed name are dropped. The destination gives its catalog spelling,
            // or an empty string when it has no such column.
            const QString name = listed.trimmed();
            const QString column = destination.column(name);
            if (column.isEmpty())
                throw DatabaseError(
                    QStringLiteral("Field '%1' not found in table %2").arg(name, destination.name));
            int source = -1;
            for (int i = 0; i < sourceColumns.size(); ++i) {
                // The source name matches case-insensitively, and the first match wins.
                if (sourceColumns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                    source = i;
                    break;
                }
            }
            if (source < 0)
                throw DatabaseError(QStringLiteral("Field '%1' not found in the source").arg(name));
            // Names are compared by the destination's spelling, so two listings that resolve to
            // one column throw.
            for (const BatchPlan::Column& held : plan.columns) {
                if (held.destination == column)
                    throw DatabaseError(QStringLiteral("Field '%1' is listed twice").arg(column));
            }
            plan.columns.push_back({column, source});
        }
    }
    // Called only for its throw: every key field must be a copied column. Append has no keys, so
    // nothing is checked.
    for (const QString& key : keys)
        plan.sourceOf(key);
    return plan;
}

} // namespace tarnwick
