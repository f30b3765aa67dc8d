/*
 * Checks how an SQL script is split into statements and how a script is run against a new
 * database. SplitSqlScript drops comments and client-only commands and follows changes of
 * terminator, and RunSqlScript runs each statement in turn, stopping at the first one that fails.
 */
#include "DataTestDatabase.h"

#include "data/DatabaseError.h"
#include "data/DatabaseFile.h"
#include "data/Query.h"
#include "data/SqlScript.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

struct ScriptCase
{
    const char* script;
    QStringList statements;
};

class ScriptSplit : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(ScriptSplit, givesTheStatementsToRun)
{
    // Statements come back without their terminators, in script order.
    EXPECT_EQ(SplitSqlScript(QString::fromUtf8(GetParam().script)), GetParam().statements);
}

// Comments holding terminators vanish, while literals and quoted names holding them stay whole.
// Dialect, names, commit and autoddl commands and empty statements are dropped, but SET GENERATOR
// is kept. SET TERM swaps in a terminator of any length and case, so inner semicolons stay in the
// procedure body. An empty script gives no statements.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptSplit,
    ::testing::Values(
        ScriptCase{"CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);",
                   {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        ScriptCase{"-- a comment; with a terminator\nSELECT 1 FROM RDB$DATABASE; /* another; */ SELECT 2 "
                   "FROM RDB$DATABASE",
                   {"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE"}},
        ScriptCase{"INSERT INTO A VALUES ('x;y'' -- z /* w */');",
                   {"INSERT INTO A VALUES ('x;y'' -- z /* w */')"}},
        ScriptCase{"CREATE TABLE \"a;b\" (X INTEGER);", {"CREATE TABLE \"a;b\" (X INTEGER)"}},
        ScriptCase{"SET SQL DIALECT 3;\nSET NAMES UTF8;\nCOMMIT WORK;\nSET AUTODDL ON;\n;;\nCREATE TABLE B "
                   "(X INTEGER);\ncommit;",
                   {"CREATE TABLE B (X INTEGER)"}},
        ScriptCase{"SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN\n  INSERT INTO A VALUES (1);\nEND^\nSET TERM ; "
                   "^\nEXECUTE PROCEDURE P;",
                   {"CREATE PROCEDURE P AS BEGIN\n  INSERT INTO A VALUES (1);\nEND", "EXECUTE PROCEDURE P"}},
        ScriptCase{"set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ;!!\nSET GENERATOR G TO 5;",
                   {"EXECUTE BLOCK AS BEGIN END", "SET GENERATOR G TO 5"}},
        ScriptCase{"", {}}));

class ScriptRun : public DatabaseTest
{
};

TEST_F(ScriptRun, buildsProceduresAndStopsAtTheFirstFailure)
{
    const QString path = m_folder.filePath(QStringLiteral("new.fdb"));
    NewDatabaseOptions options;
    // The new file is made with forced writes off.
    options.forcedWrites = false;
    // The database file must exist before the connection below can open it.
    CreateDatabase(TestConnectionParams(path), options);
    Connection connection(QStringLiteral("QDBData"));
    connection.setParams(TestConnectionParams(path));
    RunSqlScript(connection,
                 QStringLiteral("CREATE TABLE A (X INTEGER);\n"
                                "SET TERM ^ ;\n"
                                "CREATE PROCEDURE FILL (N INTEGER) AS\n"
                                "DECLARE I INTEGER = 0;\n"
                                "BEGIN\n"
                                "  WHILE (I < N) DO BEGIN I = I + 1; INSERT INTO A VALUES (:I); END\n"
                                "END^\n"
                                "SET TERM ; ^\n"
                                "EXECUTE PROCEDURE FILL 3;\n"));
    // The procedure ran through the script, so A holds its three rows.
    Query count(connection, QStringLiteral("SELECT COUNT(*) AS N FROM A"));
    count.open();
    EXPECT_EQ(count.field(QStringLiteral("N")).asInteger(), 3);
    // Closed here so that opening it again after the next script reads the table afresh.
    count.close();

    try {
        // The middle statement names a table that does not exist.
        RunSqlScript(connection, QStringLiteral("INSERT INTO A VALUES (4);\nINSERT INTO NOWHERE VALUES (1);\n"
                                                "INSERT INTO A VALUES (5);"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NOWHERE"))) << error.what();
    }
    count.open();
    // Four rows: the insert before the failure stays, and the one after it never runs.
    EXPECT_EQ(count.field(QStringLiteral("N")).asInteger(), 4);
}

} // namespace
