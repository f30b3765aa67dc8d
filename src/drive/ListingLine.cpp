#include "drive/ListingLine.h"

namespace tarnwick {

QString ListingName(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.mid(trimmed.lastIndexOf(u' ') + 1);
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
