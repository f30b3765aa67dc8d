#include "log/LogDate.h"

namespace tarnwick {

namespace {
const QString StoredFormat = QStringLiteral("MM/dd/yyyy");
}

QString LogDateText(const QDate& day)
{
    return day.toString(StoredFormat);
}

QDate LogDateFromText(const QString& text)
{
    return QDate::fromString(text.trimmed(), StoredFormat);
}

QString CalcDate(const QString& pdxDate)
{
    const QString date = pdxDate.trimmed();
    if (date.isEmpty())
        return {};
    // Positions 4-5, 1-2 and 7-10 counted from 1; mid() keeps a short text from reading past its end.
    return date.mid(3, 2) + QLatin1Char('/') + date.mid(0, 2) + QLatin1Char('/') + date.mid(6, 4);
}

} // namespace tarnwick
