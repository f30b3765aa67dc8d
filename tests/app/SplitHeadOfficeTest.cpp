#include "DemoHeadOffice.h"

#include "data/DatabaseSettings.h"
#include "data/TransactionScope.h"
#include "sendout/SendOutSql.h"

#include "support/FirebirdServerFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

const QStringList PosAliases{AliasApplication, AliasStock, AliasSystem, AliasHistory};
constexpr int WaitForJobsMs = 240000;

QString DatabasePath(const QString& folder, const QString& alias)
{
    return folder + u'/' + alias + QStringLiteral(".FDB");
}

// The set-up README gives for an installation whose databases live on a server: the database files
// go to the server's machine (moved there from the first installation; a further installation's
// own copies are dropped), and section DATABASE names them by "host/port:path" with the server's
// login.
void UseServerDatabases(const DemoHeadOffice& office, const FirebirdServerFixture& server,
                        const QString& databaseFolder, bool moveOwnCopies)
{
    ProfileFile ini = office.ini();
    for (const QString& alias : PosAliases) {
        const QString own = DatabasePath(office.startFolder() + QStringLiteral("/Data/DB"), alias);
        if (moveOwnCopies)
            ASSERT_TRUE(QFile::rename(own, DatabasePath(databaseFolder, alias))) << own.toStdString();
        else
            ASSERT_TRUE(QFile::remove(own)) << own.toStdString();
        ini.writeString(DatabaseSection, alias, server.connectionString(DatabasePath(databaseFolder, alias)));
    }
    ini.writeString(DatabaseSection, DatabaseUserKey, server.userName());
    ini.writeString(DatabaseSection, DatabasePasswordKey, server.password());
}

QStringList Rows(Connection& connection, const QString& sql)
{
    Query query(connection, sql);
    QStringList rows;
    for (query.open(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values << query.field(i).asString();
        rows << values.join(u'|');
    }
    return rows;
}

// What the send-outs leave in the shared databases: every station row, and the promotion fields
// that Fix_PromoIsNull blanks.
QStringList SharedRowsAfterwards(const FirebirdServerFixture& server, const QString& databaseFolder)
{
    Connection stock;
    stock.setParams(server.connectionParams(DatabasePath(databaseFolder, AliasStock)));
    Connection application;
    application.setParams(server.connectionParams(DatabasePath(databaseFolder, AliasApplication)));
    return Rows(stock, QStringLiteral("SELECT * FROM POL_STATION ORDER BY P_STORE")) +
           Rows(application,
                QStringLiteral("SELECT 'MAS_STOCK', COUNT(*) FROM MAS_STOCK WHERE M_PROMTYPE IS NULL "
                               "OR M_PROMCODE IS NULL")) +
           Rows(application, QStringLiteral("SELECT 'MAS_STOCK_PRICE', COUNT(*) FROM MAS_STOCK_PRICE WHERE "
                                            "M_PROMTYPE IS NULL OR M_PROMCODE IS NULL"));
}

// Every package on the installations' FTP servers with what it holds ("<package> <database> <table>
// <rows>"), by name; a package two installations both made appears twice.
QStringList Packages(const QList<const DemoHeadOffice*>& offices)
{
    QStringList packages;
    for (const DemoHeadOffice* office : offices) {
        for (const QString& file : office->serverFiles()) {
            packages << file;
            for (const QString& content : office->packageContents(file))
                packages << file + u' ' + content;
        }
    }
    packages.sort();
    return packages;
}

// The attachments whose statement `sql` is running now, as the server's monitoring shows them: a
// single-table UPDATE that stays running is waiting for another transaction's lock.
int RunningStatements(Connection& monitor, const QString& sql)
{
    Query statements(monitor,
                     QStringLiteral("SELECT MON$ATTACHMENT_ID, MON$SQL_TEXT FROM MON$STATEMENTS "
                                    "WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    int running = 0;
    for (statements.open(); !statements.eof(); statements.next())
        running += statements.field(1).asString() == sql ? 1 : 0;
    return running;
}

bool FilesHold(const QString& folder, const QByteArray& text)
{
    for (const QString& file : DemoHeadOffice::filesUnder(folder)) {
        QFile contents(folder + u'/' + file);
        if (contents.open(QIODevice::ReadOnly) && contents.readAll().contains(text))
            return true;
    }
    return false;
}

// A head office split by region across two installations whose databases are the same ones on a
// Firebird server: run at once on disjoint regions, both send out and upload what one installation
// doing every region does, and both stations' rows end as that one leaves them. Their send-outs meet:
// each runs Fix_PromoIsNull over MAS_STOCK; here a third transaction holds those rows until both
// wait for it, so both meet a committed change of the rows they were about to update.
TEST(SplitHeadOfficeTest, twoInstallationsOnDisjointRegionsDoWhatOneDoesForAll)
{
    if (!FirebirdServerFixture::isInstalled())
        GTEST_SKIP() << "The Firebird server " << FirebirdServerFixture::serverProgram().toStdString()
                     << " is not installed (Debian firebird3.0-server; scripts/setup.sh installs it)";
    FirebirdServerFixture server;
    const TempFolder databaseMachine;
    const QString wholeDatabases = databaseMachine.filePath(QStringLiteral("whole"));
    const QString splitDatabases = databaseMachine.filePath(QStringLiteral("split"));
    QDir().mkpath(wholeDatabases);
    QDir().mkpath(splitDatabases);

    // One installation for every region.
    DemoHeadOffice whole;
    ASSERT_NO_FATAL_FAILURE(UseServerDatabases(whole, server, wholeDatabases, true));
    const int wholeExit =
        whole.run({QStringLiteral("-Jupload_data"), QStringLiteral("-RCENTRAL,NORTH,SOUTH,EAST,WEST")});

    // Two installations, each with its own folder, polling tree, zero databases, keys, event log
    // and FTP server, and the same databases.
    DemoHeadOffice north;
    DemoHeadOffice south;
    ASSERT_NO_FATAL_FAILURE(UseServerDatabases(north, server, splitDatabases, true));
    ASSERT_NO_FATAL_FAILURE(UseServerDatabases(south, server, splitDatabases, false));
    const QString fixPromo = FixPromoIsNullStatements().first();
    Connection holder;
    holder.setParams(server.connectionParams(DatabasePath(splitDatabases, AliasApplication)));
    TransactionScope hold(holder);
    ASSERT_GT(
        holder.execute(QStringLiteral("UPDATE MAS_STOCK SET M_PROMTYPE = NULL WHERE M_PROMTYPE IS NULL")), 0)
        << "the demo has no item without a promotion type, so the send-outs would not meet";

    const auto northJob = north.start({QStringLiteral("-Jupload_data"), QStringLiteral("-RCENTRAL,NORTH")});
    const auto southJob = south.start({QStringLiteral("-Jupload_data"), QStringLiteral("-RSOUTH,EAST,WEST")});
    Connection monitor;
    monitor.setParams(server.connectionParams(DatabasePath(splitDatabases, AliasApplication)));
    // Both waiting, and still waiting at the next look.
    int seenWaiting = 0;
    QDeadlineTimer deadline(WaitForJobsMs);
    while (seenWaiting < 2 && !deadline.hasExpired()) {
        if (northJob->state() == QProcess::NotRunning || southJob->state() == QProcess::NotRunning)
            break;
        seenWaiting = RunningStatements(monitor, fixPromo) >= 2 ? seenWaiting + 1 : 0;
        QThread::msleep(50);
    }
    EXPECT_EQ(seenWaiting, 2) << "both send-outs should wait for the held rows at \""
                              << fixPromo.toStdString() << '"';
    hold.commit();
    const int northExit = DemoHeadOffice::exitCodeOf(*northJob);
    const int southExit = DemoHeadOffice::exitCodeOf(*southJob);
    monitor.close();
    holder.close();

    EXPECT_EQ(wholeExit, 0);
    EXPECT_EQ(northExit, wholeExit);
    EXPECT_EQ(southExit, wholeExit);
    static const QRegularExpression errorRecord(QStringLiteral(" T$"));
    EXPECT_EQ(north.logLines().filter(errorRecord).join(u'\n').toStdString(), "");
    EXPECT_EQ(south.logLines().filter(errorRecord).join(u'\n').toStdString(), "");

    const QStringList wholePackages = Packages({&whole});
    EXPECT_FALSE(wholePackages.isEmpty());
    EXPECT_FALSE(north.serverFiles().isEmpty());
    EXPECT_FALSE(south.serverFiles().isEmpty());
    EXPECT_EQ(Packages({&north, &south}).join(u'\n').toStdString(), wholePackages.join(u'\n').toStdString());
    const QStringList wholeRows = SharedRowsAfterwards(server, wholeDatabases);
    EXPECT_TRUE(wholeRows.contains(QStringLiteral("MAS_STOCK|0"))) << wholeRows.join(u'\n').toStdString();
    EXPECT_EQ(SharedRowsAfterwards(server, splitDatabases).join(u'\n').toStdString(),
              wholeRows.join(u'\n').toStdString());

    // The server's login stays in Tarnwick.ini: no event log holds it.
    for (const DemoHeadOffice* office : {&whole, &north, &south})
        EXPECT_FALSE(
            FilesHold(office->startFolder() + QStringLiteral("/Data/Log"), server.password().toUtf8()));
}

} // namespace
