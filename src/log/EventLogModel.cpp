/*
 * Presents log records as a read-only five-column table for Qt views. A fixed column list gives
 * each column's label and width, setRecords swaps the whole list inside a model reset, and data()
 * maps each cell and role to text, red text for error records, or an alternating band.
 */
#include "log/EventLogModel.h"

#include "log/LogDate.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace tarnwick {

namespace {

struct ColumnInfo
{
    const char* label;
    int widthChars;
};

// One entry per Column enumerator, in enum order; the array size is ColumnCount, so a new column
// needs an entry here.
constexpr std::array<ColumnInfo, EventLogModel::ColumnCount> Columns = {{
    {"Date", 10},
    {"Time", 12},
    {"StoreProc", 12},
    {"Log activ", 12},
    {"Description", 72},
}};

} // namespace

QString EventLogModel::columnLabel(int column)
{
    // at() checks the index, so a column outside 0 to ColumnCount-1 throws std::out_of_range
    // rather than reading past the array.
    return QString::fromLatin1(Columns.at(column).label);
}

int EventLogModel::columnWidthChars(int column)
{
    return Columns.at(column).widthChars;
}

EventLogModel::EventLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventLogModel::setRecords(QList<LogRecord> records)
{
    // The reset makes attached views drop and re-read all rows at once; the list taken by value is
    // moved in, not copied again.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int EventLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int EventLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const LogRecord& record = m_records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            // Stored dates are month first; CalcDate shows them day first, so mm/dd/yyyy appears
            // as dd/mm/yyyy.
            return CalcDate(record.pdxDate);
        case TimeColumn:
            return record.pdxTime.toString(QStringLiteral("HH:mm:ss"));
        case StoreColumn:
            return record.pdxStore;
        case LogKindColumn:
            return record.pdxLogActive;
        case DescriptionColumn:
            return record.pdxDesc;
        default:
            return {};
        }
    case Qt::ForegroundRole:
        if (record.isError())
            return QBrush(Qt::red);
        return {};
    case Qt::BackgroundRole:
        // Odd rows (the second, fourth, and so on) get the palette's button brush, and even rows
        // keep the view's default background.
        if (index.row() % 2 == 1)
            return QGuiApplication::palette().brush(QPalette::Button);
        return {};
    default:
        return {};
    }
}

QVariant EventLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return columnLabel(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tarnwick
