/*
 * Converts the values of a dataset's current row to text, numbers and dates for Field, which names
 * one column of a Dataset by index. Each accessor reads currentValue from the dataset at the time
 * of the call, so its result follows the row the dataset is on, and setValue hands the value to
 * the dataset's setEditValue. Null reads as empty text, 0 or an invalid date. A value that cannot
 * be converted throws DatabaseError naming the field.
 */
#include "data/Field.h"

#include "data/DatabaseError.h"
#include "data/Dataset.h"

namespace tarnwick {

namespace {

// Gives messages such as 'abc' is not a valid integer value for field QTY.
[[noreturn]] void notConvertible(const QString& field, const QVariant& value, const char* kind)
{
    throw DatabaseError(QStringLiteral("'%1' is not a valid %2 value for field %3")
                            .arg(DisplayText(value), QLatin1String(kind), field));
}

} // namespace

QString DisplayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        // These formats are fixed and do not follow the locale: month/day/year with two-digit
        // month and day.
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        // A timestamp at exactly midnight shows as a date alone.
        if (stamp.time() == QTime(0, 0))
            return stamp.toString(QStringLiteral("MM/dd/yyyy"));
        return stamp.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
        // 'g' with 15 digits shows 0.1 as "0.1" rather than its full binary expansion.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QDate DateFromValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    // A timestamp text keeps its date part.
    const QString text = value.toString().trimmed().section(QLatin1Char(' '), 0, 0);
    // Month/day/year is tried before year-month-day; M and d accept one or two digits.
    for (const QString& format : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString Field::name() const
{
    return m_dataset->fieldNames().at(m_index);
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

QString Field::asString() const
{
    return DisplayText(value());
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    qlonglong result = 0;
    // Text is trimmed first, so " 42 " gives 42, while "4.5" fails and throws.
    if (v.typeId() == QMetaType::QString) {
        result = v.toString().trimmed().toLongLong(&ok);
    } else if (v.typeId() == QMetaType::Double) {
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        result = qRound64(v.toDouble());
        ok = true;
    } else {
        result = v.toLongLong(&ok);
    }
    if (!ok)
        notConvertible(name(), v, "integer");
    return result;
}

int Field::asInteger() const
{
    return int(asLargeInt());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double result =
        v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        notConvertible(name(), v, "floating point");
    return result;
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // Blank text counts as null and gives an invalid date without throwing.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return {};
    const QDate date = DateFromValue(v);
    if (!date.isValid())
        notConvertible(name(), v, "date");
    return date;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // Only a QDateTime keeps its time; date text and dates come back at midnight.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QDate date = asDate();
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

void Field::setValue(const QVariant& value)
{
    m_dataset->setEditValue(m_index, value);
}

} // namespace tarnwick
