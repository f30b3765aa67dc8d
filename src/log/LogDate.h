#pragma once

#include <QDate>
#include <QString>

namespace tarnwick {

// The stored form of a record's day: "mm/dd/yyyy", month first.
QString LogDateText(const QDate& day);

// The day of a stored "mm/dd/yyyy" text; invalid when the text is not one.
QDate LogDateFromText(const QString& text);

// The "Date" column: the stored text, trimmed, with day and month swapped ("mm/dd/yyyy" becomes
// "dd/mm/yyyy"); empty stays empty.
QString CalcDate(const QString& pdxDate);

} // namespace tarnwick
