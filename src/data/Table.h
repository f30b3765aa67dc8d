#pragma once

#include "data/Dataset.h"
#include "data/TableSchema.h"

#include <functional>

namespace tarnwick {

// A table of a connection, opened by name and walked in the order of its index fields (a list such
// as "P_STORE;P_TYPE"), or of its primary key when none are given. Rows are changed with
// append/insert or edit, field values, and post; every post and delete is committed at once, and
// run again when it meets another transaction's change of the same row (inside a TransactionScope
// on the connection, with the scope's unit, once).
class Table final : public Dataset
{
public:
    explicit Table(Connection& connection, QString tableName = {});

    // A plain identifier, matched without regard to case; closes the table first.
    void setTableName(const QString& name);
    const QString& tableName() const { return m_tableName; }
    void setIndexFieldNames(const QString& fields);
    const QString& indexFieldNames() const { return m_indexFieldNames; }

    // The key a batch copy into this table matches on: the index fields, else the primary key
    // (catalog spelling). Reads the catalog; throws DatabaseError for an unknown table or field.
    QStringList keyFields();
    // The catalog's view of the table (read when the table opens, or now when it is closed).
    TableSchema schema();

    // A new row (all fields null); columns never set are left to their defaults when it is posted.
    void append();
    // The same as append(): the row takes its place in the table's order when it is posted.
    void insert();
    // Edits the current row; on an empty table, starts a new row instead.
    void edit();
    // Writes the row being edited or appended and commits; nothing to do otherwise. The table then
    // stands on the written row when it still matches the filter.
    void post();
    void cancel();
    // Deletes the current row (or drops a new one not yet posted) and commits; the table stands on
    // the row that followed it.
    void deleteRow();

protected:
    void prepareOpen() override;
    QString walkStatement() override;
    int hiddenColumns() const override { return 1; }
    QString countStatement() override;
    QString sourceStatement() override;
    void checkBrowse() override;
    void setEditValue(int index, const QVariant& value) override;

private:
    QString columnList() const;
    QString whereClause() const;
    QStringList resolvedIndexFields() const;
    // Runs one committed-at-once write, again on a conflict (RetryOnConflict); in a scope's unit once.
    void runWrite(const std::function<void()>& write);

    QString m_tableName;
    QString m_indexFieldNames;
    TableSchema m_schema;
    bool m_schemaRead = false;
};

} // namespace tarnwick
