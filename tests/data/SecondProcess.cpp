// A second process of the same installation: opens a database that the test process holds open,
// writes a row and reads it back. Arguments: engine folder, database file, row id.

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/EmbeddedEngine.h"
#include "data/Query.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    tarnwick::ChooseEmbeddedEngineFolder(arguments.at(1));
    try {
        tarnwick::Connection connection(QStringLiteral("QDBStock"));
        tarnwick::ConnectionParams params;
        params.database = arguments.at(2);
        params.user = QStringLiteral("CONZWL");
        connection.setParams(params);
        connection.execute(QStringLiteral("INSERT INTO NARROW (ID, CODE) VALUES (%1, 'second')")
                               .arg(arguments.at(3).toInt()));
        tarnwick::Query rows(connection, QStringLiteral("SELECT COUNT(*) AS N FROM NARROW"));
        rows.open();
        std::printf("%d\n", rows.field(QStringLiteral("N")).asInteger());
        return 0;
    } catch (const tarnwick::DatabaseError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
