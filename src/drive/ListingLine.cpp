#include "drive/ListingLine.h"

namespace tarnwick {

QString ListingName(const QString& line)
{
    // Any blank ends a field, not only the ASCII one: trimmed() takes them all off a line's ends, and
    // a name must read back as itself.
    const QString trimmed = line.trimmed();
    qsizetype start = trimmed.size();
    while (start > 0 && !trimmed.at(start - 1).isSpace())
        --start;
    return trimmed.mid(start);
}

QString ListingCode(const QString& line)
{
    // Work files of a transfer (".<package>.up" on the server) are nobody's package.
    if (ListingName(line).startsWith(u'.'))
        return {};
    const qsizetype dot = line.indexOf(u'.');
    const QString beforeDot = dot < 0 ? line : line.left(dot);
    return beforeDot.mid(beforeDot.lastIndexOf(u'-') + 1);
}

bool IsPlainListingName(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace tarnwick
