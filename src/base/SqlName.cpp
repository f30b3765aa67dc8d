/*
 * Checks each character of a name from the station job table and refuses the name at the first one
 * outside the allowed set.
 */
#include "base/SqlName.h"

namespace tarnwick {

namespace {

// Only ASCII ranges count, so accented letters are refused.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > MaxIdentifierLength || !isAsciiLetter(name.front()))
        return false;
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('_') && c != QLatin1Char('$'))
            return false;
    }
    return true;
}

bool IsBareFileName(const QString& name)
{
    // Only the exact names "." and ".." are refused, so names such as "a..b" or " x" pass.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
    }
    return true;
}

} // namespace tarnwick
