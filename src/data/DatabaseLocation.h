#pragma once

// Where a connection string points, for the layer's own files.

#include "data/Connection.h"

#include <QString>

namespace tarnwick {

struct DatabaseLocation
{
    // "host" or "host/port" (lower case, without the default port) of a server; empty for a file
    // that the engine inside this process opens.
    QString server;
    // The database as the engine that opens it names it.
    QString path;
    // False for a form this layer does not take apart (URLs, named pipes): treated as unknown.
    bool understood = true;
};

// "path", "host:path", "host/port:path"; anything else is not understood.
DatabaseLocation LocateDatabase(const QString& database);

// The name under which the destination's engine can open the source itself: both are files of this
// process's engine, or both are databases of one server reached as the same user (the engine then
// opens the source as the current user, so no password goes into any SQL text). Empty when the
// engine cannot, e.g. a package file on this machine copied into a database on a server.
QString ExternalDataSource(const ConnectionParams& source, const ConnectionParams& destination);

} // namespace tarnwick
