/*
 * Checks server folder paths and entry names and turns them into client-side folder state.
 * changedTo builds a new folder from the current one, text gives the form shown to people, and
 * urlPath gives the percent-encoded path a curl URL needs. A path or name holding a control
 * character throws before it is ever sent, because a line break would end an FTP command early.
 */
#include "drive/FtpFolder.h"

#include "drive/FtpError.h"

#include <QUrl>

namespace tarnwick {

namespace {

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// A name as an error message may show it: control characters become "?".
QString Printable(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return result;
}

} // namespace

FtpFolder FtpFolder::changedTo(const QString& path) const
{
    if (HasControlCharacter(path))
        throw FtpError(
            FtpErrorKind::Other,
            QStringLiteral("The server folder \"%1\" holds a control character").arg(Printable(path)));
    // Works on a copy, so a throw further down leaves this folder as it was.
    FtpFolder result = *this;
    if (path.startsWith(u'/')) {
        result.m_absolute = true;
        result.m_parts.clear();
    }
    // Only "/" or at least one non-empty part names a folder: "" throws, "///" becomes the root
    // and "." stays in the same folder.
    bool namesAFolder = path.startsWith(u'/');
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        namesAFolder = true;
        if (part == u".")
            continue;
        // Going up removes a real part, but never a "..". Above the login folder it keeps ".." as
        // a part, while at the root it stays put. From "a/b", "../../.." gives ".."; from "/x",
        // "../.." gives "/".
        if (part == u"..") {
            if (!result.m_parts.isEmpty() && result.m_parts.last() != u"..")
                result.m_parts.removeLast();
            else if (!result.m_absolute)
                result.m_parts.append(part);
            continue;
        }
        result.m_parts.append(part);
    }
    if (!namesAFolder)
        throw FtpError(FtpErrorKind::Other, QStringLiteral("No server folder name was given"));
    return result;
}

QString FtpFolder::text() const
{
    const QString joined = m_parts.join(u'/');
    return m_absolute ? u'/' + joined : joined;
}

QByteArray FtpFolder::urlPath(const QString& name) const
{
    // "%2F" makes curl's first CWD go to "/"; every part is encoded whole, so "#", "?", "%" and
    // ";type=" in a name stay part of the name.
    QByteArray result = m_absolute ? QByteArrayLiteral("/%2F/") : QByteArrayLiteral("/");
    for (const QString& part : m_parts)
        result += QUrl::toPercentEncoding(part) + '/';
    // With an empty name the path ends in "/", which names the folder itself.
    if (!name.isEmpty())
        result += QUrl::toPercentEncoding(name);
    return result;
}

void FtpFolder::checkName(const QString& name)
{
    if (name.isEmpty())
        throw FtpError(FtpErrorKind::Other, QStringLiteral("No server file or folder name was given"));
    if (HasControlCharacter(name))
        throw FtpError(
            FtpErrorKind::Other,
            QStringLiteral("The server name \"%1\" holds a control character").arg(Printable(name)));
    // A backslash is refused along with "/", so a name never reaches past one folder.
    if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        throw FtpError(FtpErrorKind::Other,
                       QStringLiteral("\"%1\" is not the name of one server file or folder").arg(name));
}

} // namespace tarnwick
