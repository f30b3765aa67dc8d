/*
 * Tests Connection against fresh copies of the shared test database, made per test by
 * DatabaseTest::connect, and against files made in the test's folder with CreateDatabase. The
 * tests cover a connection that attaches only on first use by a Table or Query, and a statement
 * from execute being visible to a second attachment. They also cover close ending its tables and
 * letting the file be swapped, and attachment parameters reaching the engine. Failures arrive as
 * DatabaseError carrying the engine's message but not the password, and the last test checks the
 * embedded engine folder that opening sets up.
 */
#include "DataTestDatabase.h"

#include "data/DatabaseError.h"
#include "data/DatabaseFile.h"
#include "data/EmbeddedEngine.h"
#include "data/Query.h"
#include "data/Table.h"

#include <QFile>
#include <QFileInfo>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

class ConnectionTest : public DatabaseTest
{
};

TEST_F(ConnectionTest, opensOnFirstUseAndMatchesNamesWithoutCase)
{
    auto connection = connect(QStringLiteral("a.fdb"), QStringLiteral("QDBStock"));
    // Names are compared without case, so "qdbstock" matches "QDBStock", while "QDBStore" differs
    // in letters and must not match.
    EXPECT_TRUE(connection->hasName(QStringLiteral("qdbstock")));
    EXPECT_FALSE(connection->hasName(QStringLiteral("QDBStore")));
    // connect only sets the params; nothing is attached yet.
    EXPECT_FALSE(connection->isOpen());

    Table stations(*connection, QStringLiteral("POL_STATION"));
    // Opening a table on a closed connection is what attaches it.
    stations.open();
    EXPECT_TRUE(connection->isOpen());
}

TEST_F(ConnectionTest, aStatementIsCommittedAtOnce)
{
    auto writer = connect(QStringLiteral("a.fdb"));
    Connection reader(QStringLiteral("Reader"));
    // Same params but a separate attachment, so the reader sees 'Pear' only if the writer's single
    // statement was committed when execute returned.
    reader.setParams(writer->params());

    EXPECT_EQ(writer->execute(QStringLiteral("UPDATE ITEMS SET NAME = 'Pear' WHERE ID = 1")), 1);

    Query query(reader, QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = 1"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("NAME")).asString(), QStringLiteral("Pear"));
}

TEST_F(ConnectionTest, closingClosesItsTablesAndReleasesTheFile)
{
    auto connection = connect(QStringLiteral("a.fdb"));
    Table items(*connection, QStringLiteral("ITEMS"));
    items.open();
    connection->close();
    // close must also close tables opened on it, not just detach.
    EXPECT_FALSE(items.isOpen());
    EXPECT_FALSE(connection->isOpen());

    // The file can be moved away and another put in its place; the connection then opens that one.
    const QString path = connection->params().database;
    // The rename succeeds only if the closed connection no longer holds the file.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".old")));
    NewDatabaseOptions options;
    options.forcedWrites = false;
    CreateDatabase(TestConnectionParams(path), options);
    // The connection kept its params, so this call reopens by path and finds the new, empty
    // database rather than the renamed copy with ITEMS.
    EXPECT_FALSE(connection->tableExists(QStringLiteral("ITEMS")));
}

// Whether the attachment cleans up the record versions that deletes leave, as the engine reports it.
TEST_F(ConnectionTest, garbageCollectionIsLeftOutOnlyWhenAsked)
{
    auto collecting = connect(QStringLiteral("a.fdb"));
    Connection leaving(QStringLiteral("Leaving"));
    ConnectionParams params = collecting->params();
    // This flag is the only difference between the two attachments: MON$GARBAGE_COLLECTION must
    // read 1 for `collecting` and 0 for `leaving`.
    params.noGarbageCollection = true;
    leaving.setParams(params);
    const QString sql = QStringLiteral(
        "SELECT MON$GARBAGE_COLLECTION FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    // Each query runs on its own connection, so CURRENT_CONNECTION selects that attachment's own
    // row.
    for (auto [connection, expected] : {std::pair{collecting.get(), 1}, std::pair{&leaving, 0}}) {
        Query query(*connection, sql);
        query.open();
        EXPECT_EQ(query.field(0).asInteger(), expected) << connection->name().toStdString();
    }
}

TEST_F(ConnectionTest, aMissingFileGivesTheEnginesMessage)
{
    Connection connection(QStringLiteral("dbToApp"));
    // Nothing ever creates this file in the folder, so open must fail, and the engine's message
    // must name the file.
    connection.setParams(TestConnectionParams(m_folder.filePath(QStringLiteral("ZeroApp.FDB"))));
    try {
        connection.open();
        FAIL() << "opened a missing file";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("ZeroApp.FDB"))) << error.what();
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(ConnectionTest, thePasswordNeverAppearsInAMessage)
{
    Connection connection(QStringLiteral("QDBData"));
    ConnectionParams params;
    // Port 1 on the local host, which the test expects to refuse, so open fails after the password
    // has been set.
    params.database = QStringLiteral("127.0.0.1/1:/nowhere/POSAPP.FDB");
    params.user = QStringLiteral("CONZWL");
    params.password = QStringLiteral("s3cr3t-Pw");
    connection.setParams(params);
    try {
        connection.open();
        FAIL() << "connected to a closed port";
    } catch (const DatabaseError& error) {
        EXPECT_FALSE(error.message().contains(params.password)) << error.what();
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST_F(ConnectionTest, aNewDatabaseHasThePageSizeAskedFor)
{
    const QString path = m_folder.filePath(QStringLiteral("ZeroSys.FDB"));
    NewDatabaseOptions options;
    options.pageSize = 16384;
    options.forcedWrites = false;
    CreateDatabase(TestConnectionParams(path), options);
    // A second create on an existing path must throw rather than overwrite the first file.
    EXPECT_THROW(CreateDatabase(TestConnectionParams(path), options), DatabaseError);

    Connection connection(QStringLiteral("dbToSys"));
    connection.setParams(TestConnectionParams(path));
    Query query(connection, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
    query.open();
    EXPECT_EQ(query.field(QStringLiteral("MON$PAGE_SIZE")).asInteger(), 16384);
    // A freshly created database has no user tables.
    EXPECT_TRUE(connection.tableNames().isEmpty());
}

TEST_F(ConnectionTest, theEngineRootRunsSuperClassicWithItsOwnLockFolder)
{
    auto connection = connect(QStringLiteral("a.fdb"));
    // Opened explicitly so the embedded engine has started before its folder is inspected.
    connection->open();
    ASSERT_TRUE(EmbeddedEngineStarted());
    const QString root = EmbeddedEngineFolder();
    EXPECT_EQ(root, TestEngineFolder());
    QFile config(root + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("ServerMode = SuperClassic"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/plugins")).isSymLink());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/lock")).isDir());
    // The engine is pointed at the lock folder inside the root through the FIREBIRD_LOCK
    // environment variable.
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    // Only the first choice of a process holds.
    EXPECT_FALSE(ChooseEmbeddedEngineFolder(m_folder.path()));
}

} // namespace
