#pragma once

#include "log/LogRecord.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

namespace tarnwick {

// The viewer's grid over the listed records: Date, Time, StoreProc, Log activ, Description. An
// error record has red text; every other record has the button-face background, so the bands
// stay with their records when the grid scrolls.
class EventLogModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogModel)

public:
    enum Column { DateColumn, TimeColumn, StoreColumn, LogKindColumn, DescriptionColumn, ColumnCount };

    // Label and display width (in characters) of a column.
    static QString columnLabel(int column);
    static int columnWidthChars(int column);

    explicit EventLogModel(QObject* parent = nullptr);

    void setRecords(QList<LogRecord> records);
    const LogRecord& record(int row) const { return m_records.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<LogRecord> m_records;
};

} // namespace tarnwick
