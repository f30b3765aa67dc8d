/*
 * Reads one table's description from the Firebird system catalog and answers case-blind column
 * lookups on it. ReadTableSchema checks the name, then in a single read transaction finds the
 * relation's catalog spelling, its columns by position and its primary-key segments by position.
 * It commits on success and rolls back before rethrowing any failure. The column helpers then map
 * a caller's spelling onto the catalog's, so quoted identifiers match the stored names exactly.
 */
#include "data/TableSchema.h"

#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

// Linear scan where the first case-blind match wins, so "p_store" gives back "P_STORE".
QString TableSchema::column(const QString& column) const
{
    for (const QString& name : columns) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QString TableSchema::quotedColumn(const QString& name) const
{
    // Trimmed first, so an entry such as " P_TYPE" split from an index list still matches; the
    // error shows the trimmed name.
    const QString found = column(name.trimmed());
    if (found.isEmpty())
        throw DatabaseError(
            QStringLiteral("Field '%1' not found in table %2").arg(name.trimmed(), this->name));
    return fb::quotedIdentifier(found);
}

QString TableSchema::quotedName() const
{
    return fb::quotedIdentifier(name);
}

TableSchema ReadTableSchema(IAttachment* attachment, const QString& name)
{
    const QString wanted = name.trimmed();
    // Names that are not plain identifiers are refused before any transaction starts; the name
    // reaches the catalog only as a bound parameter, upper-cased and compared with the trimmed
    // stored names.
    if (!fb::isPlainIdentifier(wanted))
        throw DatabaseError(QStringLiteral("Invalid table name: ") + name);
    fb::Ref<ITransaction> transaction = fb::startTransaction(attachment, fb::TransactionKind::Read);
    try {
        TableSchema schema;
        const auto relations = fb::run(attachment, transaction.get(),
                                       QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                      "WHERE UPPER(TRIM(RDB$RELATION_NAME)) = ?"),
                                       {wanted.toUpper()});
        if (relations.empty())
            throw DatabaseError(QStringLiteral("Table unknown: ") + wanted);
        // The two queries below compare RDB$RELATION_NAME exactly, so they are given this catalog
        // spelling rather than the caller's.
        schema.name = relations.front().at(0).toString();
        for (const QVariantList& row :
             fb::run(attachment, transaction.get(),
                     QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"),
                     {schema.name}))
            schema.columns << row.at(0).toString();
        // A table without a PRIMARY KEY constraint yields no rows here, which leaves primaryKey
        // empty.
        for (const QVariantList& row :
             fb::run(attachment, transaction.get(),
                     QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                    "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                    "ORDER BY S.RDB$FIELD_POSITION"),
                     {schema.name}))
            schema.primaryKey << row.at(0).toString();
        fb::commit(transaction);
        return schema;
    } catch (...) {
        // Any failure, including one from the commit, rolls back quietly so that the original
        // exception is the one that propagates.
        fb::rollbackQuietly(transaction);
        throw;
    }
}

} // namespace tarnwick
