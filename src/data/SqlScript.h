#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

class Connection;

// The statements of an isql-style script: separated by the terminator (";" until a
// "SET TERM <new> <current>" changes it, as scripts with EXECUTE BLOCK and procedures do); comments
// ("--" to the end of the line, "/* ... */") are left out; quoted texts and identifiers are kept
// whole. Commands that only isql knows (SET TERM, SET SQL DIALECT, SET NAMES, SET AUTODDL, SET ECHO,
// SET LIST, SET BAIL, SET WARNINGS, SET STATS, SET HEADING, COMMIT, ROLLBACK) are left out too.
QStringList SplitSqlScript(const QString& script);

// Runs each statement of the script on `connection`, each committed at once. A failing statement
// stops the script with DatabaseError: the engine's message, then the statement.
void RunSqlScript(Connection& connection, const QString& script);

} // namespace tarnwick
