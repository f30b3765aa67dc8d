#pragma once

#include "data/Connection.h"

namespace tarnwick {

struct NewDatabaseOptions
{
    int pageSize = 0;                         // 0: the engine's default
    QString charSet = QStringLiteral("UTF8"); // default character set of the new database
    // Off makes writes much faster but leaves the file exposed to a system crash; for work copies
    // and tests only.
    bool forcedWrites = true;
};

// Creates a new, empty database file (or, with a server connection string, a database on the
// server) as `params.user`. Fails with DatabaseError when it exists already.
void CreateDatabase(const ConnectionParams& params, const NewDatabaseOptions& options = {});

} // namespace tarnwick
