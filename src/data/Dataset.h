#pragma once

#include "data/Field.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick {

class Connection;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// The rows of a table or a query on a connection, walked from the first to the last:
//
//   table.open();
//   for (table.first(); !table.eof(); table.next())
//       use(table.field("P_STORE").asString());
//
// Rows are fetched as the walk reaches them. A filter restricts the rows to those that match it
// (see Filter.h) while filtering is on.
class Dataset
{
    Q_DISABLE_COPY_MOVE(Dataset)

public:
    virtual ~Dataset();

    // Null after the connection has been destroyed.
    Connection* connection() const { return m_connection; }
    // Closes the dataset first.
    void setConnection(Connection& connection);

    // Opens the connection when needed. A failure closes the dataset and throws DatabaseError.
    void open();
    // Drops rows not yet posted.
    void close();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    // Reads the rows again; stays on the same row when it is still there.
    void refresh();

    void first();
    void next();
    // True past the last row, for an empty dataset and for a closed one.
    bool eof() const;
    // Number of rows (those matching the filter while it is on). Throws DatabaseError when closed.
    int recordCount();
    // A closed dataset is empty.
    bool isEmpty();

    int fieldCount() const { return int(m_columns.size()); }
    QStringList fieldNames() const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // Throws DatabaseError when the dataset is closed or has no such column.
    Field field(const QString& name);
    Field field(int index);

    // Moves to the first row whose `column` equals `value` exactly (texts case-sensitive); a miss
    // leaves the current row and gives false.
    bool locate(const QString& column, const QVariant& value);
    // `resultColumn` of the first row whose `keyColumn` equals `keyValue`, or null on a miss; the
    // current row does not move.
    QVariant lookup(const QString& keyColumn, const QVariant& keyValue, const QString& resultColumn);

    // Changing the filter or switching it while the dataset is open reads the rows again.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

protected:
    explicit Dataset(Connection& connection);

    // Called before the statement is prepared (a table reads the catalog here).
    virtual void prepareOpen() {}
    // The SELECT that the dataset walks, filter and order included. Its last hiddenColumns()
    // columns are the dataset's own (a table's row key).
    virtual QString walkStatement() = 0;
    virtual int hiddenColumns() const { return 0; }
    // SELECT COUNT(*) of the rows the dataset walks.
    virtual QString countStatement();
    // The SELECT of the dataset's columns and rows in any order, for a batch copy.
    virtual QString sourceStatement() = 0;
    // Posts a row being edited before the dataset moves (a table overrides it).
    virtual void checkBrowse() {}

    // The filter condition for the SQL text, empty when none applies.
    QString filterCondition(const std::function<QString(const QString&)>& column) const;
    bool filterApplies() const;

    void requireOpen() const;
    int fieldIndex(const QString& name) const;
    int requireField(const QString& name) const;
    // Fetches rows until `index` is held; false when there are fewer rows.
    bool ensureRow(std::size_t index);
    // Opens again and moves to the row whose key is `key`, else to row `index` (or the last row).
    void reopenAt(const QByteArray& key, std::size_t index);

    const QVariantList& currentRow() const;
    QByteArray currentKey() const;
    std::size_t currentIndex() const { return m_index; }
    QVariant currentValue(int index) const;
    virtual void setEditValue(int index, const QVariant& value);

    DatasetState m_state = DatasetState::Inactive;
    QVariantList m_editValues;
    std::vector<bool> m_assigned;
    std::vector<int> m_columnTypes; // SQL_* type of each column

private:
    friend class Field;
    friend class Connection;
    friend class BatchMove;

    struct Cursor;
    bool fetchRow();
    void releaseCursor() noexcept;

    Connection* m_connection;
    QString m_filterText;
    bool m_filtered = false;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    std::vector<QByteArray> m_keys;
    std::size_t m_index = 0;
    bool m_eof = true;
    bool m_exhausted = true;
    std::unique_ptr<Cursor> m_cursor;
};

} // namespace tarnwick
