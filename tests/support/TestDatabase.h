#pragma once

#include "data/Connection.h"

#include <QString>

namespace tarnwick::test {

// The engine root that every test process shares (chosen by the test main).
QString TestEngineFolder();

// Login of test databases: opened in-process, so no password is checked.
ConnectionParams TestConnectionParams(const QString& database);

// Copies a database made from `script` to `path` and returns `path`. The database is built once
// and kept in the temporary folder under a name taken from the script, so every test process
// after the first only copies a file.
QString CopyTemplateDatabase(const QString& script, const QString& path);

} // namespace tarnwick::test
