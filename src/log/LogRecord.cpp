/*
 * Cuts text to a field width in UTF-16 units; when the cut would split a surrogate pair, it keeps
 * one unit less.
 */
#include "log/LogRecord.h"

namespace tarnwick {

QString CutToWidth(const QString& text, int width)
{
    if (text.size() <= width)
        return text;
    int length = width;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace tarnwick
