#pragma once

#include <QString>

// Field helpers shared by the registry, the runs and the drive listings.
namespace tarnwick {

// Field `index` (from 0) of `text` cut at every `delimiter`; line breaks separate fields too,
// and an empty last field does not count. Empty when there are not that many fields.
QString SplitField(const QString& text, const QString& delimiter, int index);

// Trims `text`, then fills it up to `width` with `fill` or cuts it to its first `width` characters.
QString PadRight(const QString& text, int width, QChar fill);
QString PadLeft(const QString& text, int width, QChar fill);

// A value for SQL text or a filter: single quotes, inner quotes doubled.
QString QuotedSql(const QString& value);

} // namespace tarnwick
