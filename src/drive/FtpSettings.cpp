/*
 * Parses a server name into the host and port of FtpSettings and formats them back. A host holding
 * ":" is written in brackets, so setServerName reads a name from serverName() back as the same
 * host and port. A bracketed host is taken as an IPv6 address, and a port is kept only when
 * PortAfterColon accepts it.
 */
#include "drive/FtpSettings.h"

namespace tarnwick {

namespace {

// A port written after the last ":", or 0 when the text there is not one.
int PortAfterColon(const QString& text, qsizetype colon)
{
    const QString digits = text.mid(colon + 1);
    // Five digits is the most a port can have, and the limit also keeps toInt() from overflowing:
    // "99999" passes here and is turned away by the range check below.
    if (digits.isEmpty() || digits.size() > 5)
        return 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    const int port = digits.toInt();
    return port >= 1 && port <= 65535 ? port : 0;
}

} // namespace

void FtpSettings::setServerName(const QString& serverName)
{
    const QString name = serverName.trimmed();
    host = name;
    // Both are reset first, so a name without a usable port gets the default rather than the port
    // of an earlier call.
    port = FtpDefaultPort;
    if (name.startsWith(u'[')) {
        const qsizetype close = name.indexOf(u']');
        if (close < 0)
            return;
        host = name.mid(1, close - 1);
        // "[::1]:2121" gives host "::1" and port 2121, while "[::1]x" and "[::1]:abc" keep host
        // "::1" with port 21.
        if (close + 1 < name.size() && name.at(close + 1) == u':') {
            if (const int given = PortAfterColon(name, close + 1))
                port = given;
        }
        return;
    }
    const qsizetype colon = name.indexOf(u':');
    if (colon < 0 || colon != name.lastIndexOf(u':'))
        return; // no port, or an IPv6 address without brackets
    // "host:abc" has no usable port, so the host stays the whole name, colon included.
    if (const int given = PortAfterColon(name, colon)) {
        host = name.left(colon);
        port = given;
    }
}

QString FtpSettings::serverName() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    if (port == FtpDefaultPort)
        return shownHost;
    return shownHost + u':' + QString::number(port);
}

} // namespace tarnwick
