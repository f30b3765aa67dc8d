/*
 * Edits one database table through Dataset. It opens a SELECT of every column plus RDB$DB_KEY,
 * ordered by the index fields or else the primary key. Rows are written back by that key, each
 * write in its own write transaction. The schema is read again on each open and cached while the
 * table is open. Edits fill a value list with an assigned flag per field. post turns them into an
 * INSERT or UPDATE of the assigned columns only, then reopens at the row.
 */
#include "data/Table.h"

#include "data/ConflictRetry.h"
#include "data/Connection.h"
#include "data/FirebirdClient.h"

using namespace Firebird;

namespace tarnwick {

Table::Table(Connection& connection, QString tableName)
    : Dataset(connection), m_tableName(std::move(tableName))
{
}

void Table::setTableName(const QString& name)
{
    // The table is closed and its schema marked stale, so the next schema() reads the new table.
    close();
    m_tableName = name;
    m_schemaRead = false;
}

void Table::setIndexFieldNames(const QString& fields)
{
    // Setting the same names again does nothing; new names reorder an open table at once.
    if (fields == m_indexFieldNames)
        return;
    m_indexFieldNames = fields;
    if (isOpen())
        refresh();
}

TableSchema Table::schema()
{
    // While open, the schema read at open is reused; when closed, it is read on every call.
    if (!isOpen() || !m_schemaRead) {
        if (!connection())
            throw DatabaseError(QStringLiteral("The table has no connection"));
        m_schema = ReadTableSchema(connection()->attachment(), m_tableName);
        m_schemaRead = true;
    }
    return m_schema;
}

void Table::prepareOpen()
{
    // Each open reads the schema afresh, so columns changed since the last open are seen.
    m_schemaRead = false;
    schema();
    resolvedIndexFields(); // an unknown index field fails the open
}

QStringList Table::resolvedIndexFields() const
{
    QStringList fields;
    // Names are split at ";" and trimmed, so "NAME; ID" gives the columns NAME and ID as the
    // schema spells them.
    for (const QString& name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (name.trimmed().isEmpty())
            continue;
        // The quoted name is dropped; the call is there for its check of the name.
        m_schema.quotedColumn(name);
        fields << m_schema.column(name.trimmed());
    }
    return fields;
}

QStringList Table::keyFields()
{
    const TableSchema current = schema();
    const QStringList index = resolvedIndexFields();
    // Without index fields, the primary key identifies rows.
    return index.isEmpty() ? current.primaryKey : index;
}

QString Table::columnList() const
{
    QStringList columns;
    for (const QString& column : m_schema.columns)
        columns << fb::quotedIdentifier(column);
    return columns.join(QStringLiteral(", "));
}

QString Table::whereClause() const
{
    const QString condition =
        filterCondition([this](const QString& name) { return m_schema.quotedColumn(name); });
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

QString Table::walkStatement()
{
    QStringList order;
    const QStringList index = resolvedIndexFields();
    // The index fields, else the primary key, give the order; with neither, no ORDER BY is added.
    for (const QString& column : index.isEmpty() ? m_schema.primaryKey : index)
        order << fb::quotedIdentifier(column);
    // RDB$DB_KEY follows the table's own columns; post and deleteRow address rows by it.
    QString sql = QStringLiteral("SELECT ") + columnList() + QStringLiteral(", RDB$DB_KEY FROM ") +
                  m_schema.quotedName() + whereClause();
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

QString Table::countStatement()
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + m_schema.quotedName() + whereClause();
}

QString Table::sourceStatement()
{
    // The schema is read here because this may run while the table is not open. The statement has
    // no RDB$DB_KEY and no order.
    schema();
    return QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM ") + m_schema.quotedName() +
           whereClause();
}

void Table::append()
{
    requireOpen();
    // A pending edit is posted before the new row starts.
    checkBrowse();
    // Every field starts unassigned, so the INSERT names only fields that were set and the others
    // take their defaults.
    m_editValues = QVariantList(fieldCount());
    m_assigned.assign(std::size_t(fieldCount()), false);
    m_state = DatasetState::Insert;
}

void Table::insert()
{
    append();
}

void Table::edit()
{
    requireOpen();
    // Calling edit again while editing or inserting keeps the values already set.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // Editing an empty table starts a new row instead.
    if (isEmpty()) {
        append();
        return;
    }
    m_editValues = currentRow();
    m_assigned.assign(std::size_t(fieldCount()), false);
    m_state = DatasetState::Edit;
}

void Table::setEditValue(int index, const QVariant& value)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        Dataset::setEditValue(index, value);
    m_editValues[index] = value;
    m_assigned[std::size_t(index)] = true;
}

// The value buffers are cleared in every state, not only after an edit.
void Table::cancel()
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        m_state = DatasetState::Browse;
    m_editValues.clear();
    m_assigned.clear();
}

void Table::checkBrowse()
{
    post();
}

void Table::runWrite(const std::function<void()>& write)
{
    // A row committed at once runs again when it met another transaction's change of that row (a
    // second installation on the same server); within a scope the whole unit would have to.
    if (connection()->unitTransaction())
        write();
    else
        RetryOnConflict(write);
}

void Table::post()
{
    requireOpen();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < fieldCount(); ++i) {
        // Only fields assigned since edit or append are written. With fields A, B and C and only B
        // set, an edit becomes "UPDATE T SET "B" = ? WHERE RDB$DB_KEY = ?".
        if (m_assigned.at(std::size_t(i))) {
            columns << fb::quotedIdentifier(m_schema.columns.at(i));
            values << m_editValues.at(i);
        }
    }
    QString sql;
    if (m_state == DatasetState::Insert) {
        if (columns.isEmpty()) {
            // An insert with no field set still adds a row of defaults.
            sql = QStringLiteral("INSERT INTO ") + m_schema.quotedName() + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + m_schema.quotedName() + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // The new row's key is returned so the table can reopen on it.
        sql += QStringLiteral(" RETURNING RDB$DB_KEY");
    } else {
        if (columns.isEmpty()) {
            // An edit that set nothing sends no statement.
            cancel();
            return;
        }
        for (QString& column : columns)
            column += QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + m_schema.quotedName() + QStringLiteral(" SET ") +
              columns.join(QStringLiteral(", ")) + QStringLiteral(" WHERE RDB$DB_KEY = ?");
        // The key is the last parameter, matching the WHERE clause's mark.
        values << currentKey();
    }
    // For an insert, the key is replaced by the one RETURNING gives.
    QByteArray key = currentKey();
    // Under RetryOnConflict this may run more than once, each time with a new transaction.
    runWrite([&] {
        IAttachment* attachment = connection()->attachment();
        fb::WriteTransaction transaction(*connection(), fb::TransactionKind::Write);
        quint64 changed = 0;
        const auto rows = fb::run(attachment, transaction.get(), sql, values, &changed);
        if (m_state == DatasetState::Insert && !rows.empty())
            key = rows.front().at(0).toByteArray();
        // No changed row means the key no longer finds the row; the throw comes before the commit.
        if (m_state == DatasetState::Edit && changed == 0)
            throw DatabaseError(QStringLiteral("Record not found or changed by another user"));
        transaction.commit();
    });
    // The position is taken before the state is reset, so reopenAt can fall back to it when the
    // key is not found.
    const std::size_t index = currentIndex();
    m_state = DatasetState::Browse;
    m_editValues.clear();
    m_assigned.clear();
    reopenAt(key, index);
}

void Table::deleteRow()
{
    requireOpen();
    // Deleting a row not yet inserted only drops it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    // Unposted changes are dropped; the row is then deleted as it stands in the table.
    if (m_state == DatasetState::Edit)
        cancel();
    if (isEmpty())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    runWrite([&] {
        IAttachment* attachment = connection()->attachment();
        fb::WriteTransaction transaction(*connection(), fb::TransactionKind::Write);
        quint64 changed = 0;
        fb::run(attachment, transaction.get(),
                QStringLiteral("DELETE FROM ") + m_schema.quotedName() +
                    QStringLiteral(" WHERE RDB$DB_KEY = ?"),
                {currentKey()}, &changed);
        if (changed == 0)
            throw DatabaseError(QStringLiteral("Record not found or changed by another user"));
        transaction.commit();
    });
    // With no key, reopening falls back to the old position, which now holds the next row.
    reopenAt({}, currentIndex());
}

} // namespace tarnwick
