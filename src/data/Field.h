#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tarnwick {

class Dataset;

// One column of the current row of a table or query, found by name (without regard to case).
// Reads give the value of the current row, or of the row being edited or appended.
class Field final
{
public:
    Field(Dataset& dataset, int index) : m_dataset(&dataset), m_index(index) {}

    QString name() const;
    int index() const { return m_index; }

    // Null, or the value: QString (CHAR without its filling blanks), int, qlonglong, double (scaled
    // numbers and floats), QDate, QTime, QDateTime, bool, QByteArray (binary).
    QVariant value() const;
    bool isNull() const { return value().isNull(); }

    // Texts: dates as "mm/dd/yyyy" (with " hh:mm:ss" when a timestamp has a time of day), times as
    // "hh:mm:ss", numbers in their shortest form; null gives "".
    QString asString() const;
    // Null gives 0 / an invalid date; a text that is not a number or date throws DatabaseError.
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;

    // Only while the table is being edited or appended to; throws DatabaseError otherwise.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

private:
    Dataset* m_dataset;
    int m_index;
};

// The text form of a value that Field::asString gives.
QString DisplayText(const QVariant& value);
// A date from a QDate, a QDateTime or a text "mm/dd/yyyy" or "yyyy-mm-dd"; invalid when it is none.
QDate DateFromValue(const QVariant& value);

} // namespace tarnwick
