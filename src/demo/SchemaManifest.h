#pragma once

#include "data/Connection.h"
#include "data/DatabaseFile.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

// The point-of-sale database definitions (the project's schema folder): manifest.txt names, per
// database (POSAPP, POSSTK, POSSYS, POSHIS and the zero templates ZeroApp, ZeroStk, ZeroSys,
// ZeroHis), the scripts that build it, in order.

// Paths of the scripts that build `database`; DatabaseError when the manifest does not name it.
QStringList SchemaScriptFiles(const QString& schemaFolder, const QString& database);

// The scripts of `database` as one text.
QString SchemaScriptText(const QString& schemaFolder, const QString& database);

// Creates the database file of `params` and builds `database` in it.
void CreateDatabaseFromSchema(const ConnectionParams& params, const QString& schemaFolder, const QString& database,
                              const NewDatabaseOptions& options = {});

} // namespace tarnwick
