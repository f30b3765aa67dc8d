#include "data/DatabaseLocation.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

ConnectionParams login(const QString& database, const QString& user = QStringLiteral("CONZWL"))
{
    ConnectionParams params;
    params.database = database;
    params.user = user;
    params.password = QStringLiteral("secret");
    return params;
}

// Whether a batch copy can run inside the destination's engine, and under which name that engine
// opens the source: never a case where the engine would need the source's password.
TEST(DatabaseLocationTest, theDestinationsEngineOpensTheSourceOnlyWhereItNeedsNoPassword)
{
    struct Case
    {
        const char* source;
        const char* destination;
        const char* sourceUser;
        const char* dataSource; // empty: through the client
    };
    const Case cases[] = {
        {"/data/In/S01/ZeroApp.FDB", "/data/DB/POSAPP.FDB", "CONZWL", "/data/In/S01/ZeroApp.FDB"},
        {"relative/ZeroApp.FDB", "/data/DB/POSAPP.FDB", "conzwl", "relative/ZeroApp.FDB"},
        {"hq:/srv/pos/POSSTK.FDB", "hq:/srv/pos/POSAPP.FDB", "CONZWL", "/srv/pos/POSSTK.FDB"},
        {"HQ/3050:/srv/pos/POSSTK.FDB", "hq:/srv/pos/POSAPP.FDB", "CONZWL", "/srv/pos/POSSTK.FDB"},
        {"hq/3051:/srv/a.fdb", "hq/3051:/srv/b.fdb", "CONZWL", "/srv/a.fdb"},
        // A package file here into a server's database: the server cannot reach this machine's file.
        {"/data/In/S01/ZeroApp.FDB", "hq:/srv/pos/POSAPP.FDB", "CONZWL", ""},
        {"hq:/srv/pos/POSAPP.FDB", "/data/DB/POSAPP.FDB", "CONZWL", ""},
        {"hq:/srv/a.fdb", "branch:/srv/b.fdb", "CONZWL", ""},
        {"hq/3051:/srv/a.fdb", "hq:/srv/b.fdb", "CONZWL", ""},
        // Another user would have to log in with a password written into the statement.
        {"hq:/srv/a.fdb", "hq:/srv/b.fdb", "AUDITOR", ""},
        {"/data/a.fdb", "/data/b.fdb", "AUDITOR", ""},
        // Forms not taken apart here go through the client.
        {"inet://hq:3050//srv/a.fdb", "inet://hq:3050//srv/b.fdb", "CONZWL", ""},
        {"\\\\hq\\srv\\a.fdb", "\\\\hq\\srv\\b.fdb", "CONZWL", ""},
    };
    for (const Case& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        EXPECT_EQ(ExternalDataSource(login(source, QString::fromUtf8(c.sourceUser)),
                                     login(QString::fromUtf8(c.destination))),
                  QString::fromUtf8(c.dataSource))
            << c.source << " into " << c.destination << " as " << c.sourceUser;
    }
}

} // namespace
