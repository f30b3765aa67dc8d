/*
 * Small text helpers. SplitField turns the delimiter and every line break into "\n" before
 * splitting, one padding routine serves both pad directions, and QuotedSql doubles inner quotes.
 */
#include "base/StringUtils.h"

#include <QStringList>

namespace tarnwick {

QString SplitField(const QString& text, const QString& delimiter, int index)
{
    if (index < 0)
        return {};
    // For example, SplitField("a|b\r\nc\n", "|", 2) becomes "a\nb\r\nc\n", then "a\nb\nc\n", which
    // splits into a, b, c and "". The trailing "" is dropped, so the result is "c", and index 3
    // gives empty.
    QString lines = text;
    if (!delimiter.isEmpty())
        lines.replace(delimiter, QStringLiteral("\n"));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList fields = lines.split(QLatin1Char('\n'));
    // A text ending with a line break has no further (empty) line after it.
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return index < fields.size() ? fields.at(index) : QString();
}

static QString padded(const QString& text, int width, QChar fill, bool fillInFront)
{
    const QString trimmed = text.trimmed();
    if (width < 0)
        width = 0;
    // A width of 0 or less gives empty. For example, " ab " trimmed to "ab" with width 5 and fill
    // '0' in front gives "000ab", and "abcdef" with width 3 gives "abc".
    if (trimmed.size() >= width)
        return trimmed.left(width);
    const QString filling(width - trimmed.size(), fill);
    return fillInFront ? filling + trimmed : trimmed + filling;
}

QString PadRight(const QString& text, int width, QChar fill)
{
    return padded(text, width, fill, false);
}

QString PadLeft(const QString& text, int width, QChar fill)
{
    return padded(text, width, fill, true);
}

QString QuotedSql(const QString& value)
{
    QString inner = value;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace tarnwick
