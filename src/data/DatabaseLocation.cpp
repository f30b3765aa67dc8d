/*
 * Splits a connection string into server and path, and decides from two such locations whether the
 * destination's engine can open the source by name.
 */
#include "data/DatabaseLocation.h"

namespace tarnwick {

DatabaseLocation LocateDatabase(const QString& database)
{
    const QString text = database.trimmed();
    DatabaseLocation location;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // "C:/db/a.fdb" or "C:\db\a.fdb" is a local drive path, not host "C"; a bare "C:" is not.
    const bool drivePath =
        colon == 1 && text.size() > 2 && (text.at(2) == QLatin1Char('/') || text.at(2) == QLatin1Char('\\'));
    if (text.startsWith(QStringLiteral("\\\\")) ||
        (colon >= 0 && text.indexOf(QStringLiteral("://")) == colon) || colon == 0) {
        location.understood = false;
        return location;
    }
    if (text.startsWith(QLatin1Char('/')) || colon < 0 || drivePath) {
        location.path = text;
        return location;
    }
    // Example: "Srv/3050:/data/a.fdb" gives server "srv/3050", then "srv" because 3050 is the
    // default port, and path "/data/a.fdb"; "srv/3051:x" keeps server "srv/3051".
    QString server = text.left(colon).toLower();
    const qsizetype slash = server.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString port = server.mid(slash + 1);
        server = server.left(slash);
        if (port != QStringLiteral("3050") && port != QStringLiteral("gds_db"))
            server += QLatin1Char('/') + port;
    }
    location.server = server;
    location.path = text.mid(colon + 1);
    // "srv:" with no path, or ":x", yields an unusable location.
    location.understood = !server.isEmpty() && !location.path.isEmpty();
    return location;
}

QString ExternalDataSource(const ConnectionParams& source, const ConnectionParams& destination)
{
    const DatabaseLocation from = LocateDatabase(source.database);
    const DatabaseLocation to = LocateDatabase(destination.database);
    // Equal servers include both empty, i.e. two local files of this process's engine.
    if (!from.understood || !to.understood || from.path.isEmpty() || from.server != to.server)
        return {};
    // Without AS USER the engine opens the source as the destination's user; another user would
    // need a password in the statement.
    if (source.user.trimmed().compare(destination.user.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    return from.path;
}

} // namespace tarnwick
