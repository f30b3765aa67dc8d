// Batch copy figures (printed, never checked against a limit).
//
//   tarnwick_bench_batch_copy [--rows N] [--repeat R] [--buffers PAGES] [--charset NAME] [--folder DIR]
//
// The ratios are of processor seconds of this process (the engine runs inside it) and of wall
// seconds; the client path works on two threads, so its wall ratio is the higher one.
//
// 1. Append copy of a stock-item-shaped table (13 columns) from one database file into another,
//    against the engine's own INSERT INTO ... SELECT within one database: inside the engine (one
//    EXECUTE BLOCK reading the other file, goal >= 0.7) and through the client (two threads, goal
//    >= 0.55), the figures side by side.
// 2. Append-update into a table that holds every second key, against MERGE within one database, on
//    both paths (goal >= 0.5).
// 3. Peak memory of a process copying 10,000 and 1,000,000 rows on each path (must stay flat).
//
// Each measurement is repeated and the best run counts, since the machine may be busy with other
// work. Times are processor seconds of this process (the engine runs inside it) and wall seconds.

#include "BenchSupport.h"
#include "data/BatchMove.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/Table.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

// Settings shared by every helper below through g_options; main fills them from the command line,
// and a memory child gets the same values again as its own arguments.
struct Options
{
    // Read only by memoryRun; the timed runs in main set each path from their PathFigures entry
    // instead. It stays Chosen unless --path is exactly "client" or "engine".
    BatchCopyPath path = BatchCopyPath::Chosen; // of a memory run
    int rows = 500000;
    int repeat = 3;
    // 0 is printed as "default" in the heading, and a memory child is given --buffers only when
    // this is above 0.
    int buffers = 0;
    QString charSet = QStringLiteral("UTF8");
    // Set from the BenchFolder in main; every database file of the parent and of the memory
    // children is made below it.
    QString folder;
};

Options g_options;

// M_PLULINKID is the primary key, so fill's keys must not repeat; the MERGE in main matches on it.
const QString Columns = QStringLiteral(
    "M_PLULINKID INTEGER NOT NULL PRIMARY KEY, M_CODE VARCHAR(20), M_DESC VARCHAR(60), M_ODESC VARCHAR(60), "
    "M_BRAND CHAR(10), M_CATEGORY CHAR(10), M_DEPARTMENT CHAR(10), M_UNITCOST NUMERIC(15,4), "
    "M_PRICE NUMERIC(15,2), M_QTY DOUBLE PRECISION, M_UPDATE DATE, M_STAMP TIMESTAMP, M_ACTIVE CHAR(1)");

// Must list the columns in the order of Columns, since fill's VALUES follow it. main splits it on
// ", " to build the MERGE lists, so that separator must stay.
const QString ColumnNames =
    QStringLiteral("M_PLULINKID, M_CODE, M_DESC, M_ODESC, M_BRAND, M_CATEGORY, M_DEPARTMENT, "
                   "M_UNITCOST, M_PRICE, M_QTY, M_UPDATE, M_STAMP, M_ACTIVE");

// Every connection here is made from this, so --buffers reaches all of them.
ConnectionParams params(const QString& path)
{
    ConnectionParams result = BenchConnectionParams(path);
    result.pageBuffers = g_options.buffers;
    return result;
}

// The old file is removed first, because with --folder a file from an earlier run may still be
// there. The 16384 page size and forced writes off are what the heading in main prints.
void createDatabase(const QString& path)
{
    QFile::remove(path);
    NewDatabaseOptions options;
    options.pageSize = 16384;
    options.forcedWrites = false;
    options.charSet = g_options.charSet;
    CreateDatabase(params(path), options);
}

// Drops the table when present, so each prepare step below starts from an empty table of the same
// 13 columns.
void recreateTable(Connection& connection, const QString& table)
{
    if (connection.tableExists(table))
        connection.execute(QStringLiteral("DROP TABLE ") + table);
    connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, Columns));
}

// Rows with keys first, first + step, ... (count of them), written by the engine itself.
void fill(Connection& connection, const QString& table, int count, int first, int step,
          const QString& flavour)
{
    // The loop runs inside the engine, so filling costs no client round trips. Example: count 3,
    // first 2, step 2 gives keys 2, 4, 6. The flavour is pasted between quotes into M_DESC, so it
    // must hold no quote.
    connection.execute(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; BEGIN "
                       "WHILE (I < %1) DO BEGIN K = %2 + I * %3; "
                       "INSERT INTO %4 (%5) VALUES (:K, 'PLU' || :K, 'Stock item number ' || :K || ' %6', "
                       "'Other description of item ' || :K, 'BR' || MOD(:K, 50), 'CA' || MOD(:K, 20), "
                       "'DP' || MOD(:K, 7), :K / 7.0, MOD(:K, 1000) + 0.99, :K * 0.5, "
                       "DATEADD(MOD(:K, 365) DAY TO DATE '2014-01-01'), "
                       "DATEADD(MOD(:K, 86400) SECOND TO TIMESTAMP '2014-01-01 00:00:00'), 'T'); "
                       "I = I + 1; END END")
            .arg(count)
            .arg(first)
            .arg(step)
            .arg(table, ColumnNames, flavour));
}

int countRows(Connection& connection, const QString& table)
{
    return QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table);
}

// Reads VmHWM, the Linux high-water mark of resident memory in kB. Example: "VmHWM:    123456 kB"
// becomes "123456" after mid(6), trimmed and the first word, so 123456. Returns -1 when the file
// cannot be opened or the line is missing.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// In a process of its own: copies `rows` rows between two files; prints the peak memory before and
// after the copy.
int memoryRun(int rows)
{
    const QString from = g_options.folder + QStringLiteral("/memory-from.fdb");
    const QString to = g_options.folder + QStringLiteral("/memory-to.fdb");
    createDatabase(from);
    createDatabase(to);
    Connection source(QStringLiteral("source"));
    source.setParams(params(from));
    recreateTable(source, QStringLiteral("MAS_STOCK"));
    fill(source, QStringLiteral("MAS_STOCK"), rows, 1, 1, QStringLiteral("a"));
    Connection target(QStringLiteral("target"));
    target.setParams(params(to));
    recreateTable(target, QStringLiteral("MAS_STOCK"));
    Table sourceTable(source, QStringLiteral("MAS_STOCK"));
    sourceTable.open();
    Table targetTable(target, QStringLiteral("MAS_STOCK"));
    // Taken after the source is filled and opened, so the difference to `after` shows what the
    // copy itself adds. A high-water mark never falls, so `after` is at least `before`.
    const long before = peakKilobytes();
    BatchMove batch(sourceTable, targetTable);
    batch.setPath(g_options.path);
    batch.execute();
    const long after = peakKilobytes();
    // The parent splits standard output on a space and wants exactly these two numbers, so nothing
    // else may be printed to standard output here.
    std::printf("%ld %ld\n", before, after);
    // A short count makes the exit code 1, which the parent reports as a failed memory run.
    const bool complete = countRows(target, QStringLiteral("MAS_STOCK")) == rows;
    sourceTable.close();
    source.close();
    target.close();
    // Removed so the next child starts from new files in the same folder.
    QFile::remove(from);
    QFile::remove(to);
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // There are no flags. --memory and --path are the options main passes to the child processes
    // it starts itself.
    const BenchArguments arguments(QCoreApplication::arguments(),
                                   {QStringLiteral("--rows"), QStringLiteral("--repeat"),
                                    QStringLiteral("--buffers"), QStringLiteral("--charset"),
                                    QStringLiteral("--folder"), QStringLiteral("--memory"),
                                    QStringLiteral("--path")});
    g_options.rows = arguments.number(QStringLiteral("--rows"), g_options.rows);
    // When given, it is at least 1; otherwise it stays 3.
    g_options.repeat = arguments.repeat(g_options.repeat);
    g_options.buffers = arguments.number(QStringLiteral("--buffers"), g_options.buffers);
    g_options.charSet = arguments.value(QStringLiteral("--charset"), g_options.charSet);
    // An empty --folder gives a temporary folder that lives as long as `folder`, which is the
    // whole of main, past all the database work below.
    const BenchFolder folder(arguments.value(QStringLiteral("--folder")));
    g_options.folder = folder.path();
    // A value above 0 means this process is a memory child: it does only memoryRun and exits with
    // its code.
    const int memoryRows = arguments.number(QStringLiteral("--memory"), 0);
    // Any other --path value leaves the path at Chosen.
    if (arguments.value(QStringLiteral("--path")) == QStringLiteral("client"))
        g_options.path = BatchCopyPath::Client;
    else if (arguments.value(QStringLiteral("--path")) == QStringLiteral("engine"))
        g_options.path = BatchCopyPath::InEngine;
    if (memoryRows > 0)
        return memoryRun(memoryRows);

    const int rows = g_options.rows;
    std::printf("Batch copy, %d rows of 13 columns, page size 16384, forced writes off, character set %s, "
                "page buffers %s, best of %d runs\n",
                rows, qPrintable(g_options.charSet),
                g_options.buffers > 0 ? qPrintable(QString::number(g_options.buffers)) : "default",
                g_options.repeat);
    // File A holds the source and the engine's own baselines (INSERT INTO ... SELECT and MERGE
    // within one file); file B receives the batch copies.
    const QString pathA = g_options.folder + QStringLiteral("/bench-a.fdb");
    const QString pathB = g_options.folder + QStringLiteral("/bench-b.fdb");
    createDatabase(pathA);
    createDatabase(pathB);
    Connection a(QStringLiteral("A"));
    a.setParams(params(pathA));
    Connection b(QStringLiteral("B"));
    b.setParams(params(pathB));
    recreateTable(a, QStringLiteral("MAS_STOCK"));
    // Filled once, with keys 1 to rows, and kept open as the source of every run of both paths.
    fill(a, QStringLiteral("MAS_STOCK"), rows, 1, 1, QStringLiteral("a"));
    Table source(a, QStringLiteral("MAS_STOCK"));
    source.open();

    // Builds "M_CODE = S.M_CODE" and "S.M_CODE" for each column, the key included.
    QStringList assignments;
    QStringList sourceValues;
    for (const QString& column : ColumnNames.split(QStringLiteral(", "))) {
        assignments << column + QStringLiteral(" = S.") + column;
        sourceValues << QStringLiteral("S.") + column;
    }
    // With rows = 10, MAS_STOCK_HALF holds keys 2, 4, 6, 8, 10. MERGE updates those 5 rows and
    // inserts the 5 odd keys, so the table ends with 10 rows.
    const QString merge =
        QStringLiteral("MERGE INTO MAS_STOCK_HALF T USING MAS_STOCK S ON T.M_PLULINKID = S.M_PLULINKID "
                       "WHEN MATCHED THEN UPDATE SET %1 WHEN NOT MATCHED THEN INSERT (%2) VALUES (%3)")
            .arg(assignments.join(QStringLiteral(", ")), ColumnNames,
                 sourceValues.join(QStringLiteral(", ")));

    // One batch-copy path: its best timings, the row counts of its last run, and whether every run
    // took the path it asked for.
    struct PathFigures
    {
        const char* name;
        BatchCopyPath path;
        double appendGoal;
        Timing append, merge;
        int appended = 0;
        int merged = 0;
        int mergedRows = 0;
        // Starts true and is ANDed each run, so a single run on another path marks the printed
        // line "NOT ON THIS PATH".
        bool expectedPath = true;
    };
    // The append and merge timings start at Timing's 1e99 defaults, so the first run always sets
    // them.
    PathFigures paths[] = {{"in the engine", BatchCopyPath::InEngine, 0.7, {}, {}},
                           {"client path  ", BatchCopyPath::Client, 0.55, {}, {}}};
    Timing engineAppend, engineMerge;
    // Each run times both baselines and then both paths. Timing keeps only the least figures
    // across the runs.
    for (int run = 0; run < g_options.repeat; ++run) {
        // Only the INSERT is timed; recreating the empty copy table is the untimed prepare step.
        Measure(
            engineAppend, [&] { recreateTable(a, QStringLiteral("MAS_STOCK_COPY")); },
            [&] { a.execute(QStringLiteral("INSERT INTO MAS_STOCK_COPY SELECT * FROM MAS_STOCK")); });
        Measure(
            engineMerge,
            [&] {
                recreateTable(a, QStringLiteral("MAS_STOCK_HALF"));
                // Each run restores the even keys with "old" text, so every MERGE finds the same
                // half of the rows to update.
                fill(a, QStringLiteral("MAS_STOCK_HALF"), rows / 2, 2, 2, QStringLiteral("old"));
            },
            [&] { a.execute(merge); });
        for (PathFigures& figures : paths) {
            // The table is named before it is recreated in the prepare step, so execute always
            // writes into the new, empty table.
            Table target(b, QStringLiteral("MAS_STOCK"));
            BatchMove append(source, target);
            append.setPath(figures.path);
            Measure(
                figures.append, [&] { recreateTable(b, QStringLiteral("MAS_STOCK")); },
                [&] { figures.appended = append.execute(); });
            Table half(b, QStringLiteral("MAS_STOCK_HALF"));
            // AppendUpdate is the batch-copy counterpart of the MERGE baseline: matching keys are
            // updated and the others appended.
            BatchMove update(source, half, BatchMode::AppendUpdate);
            update.setPath(figures.path);
            Measure(
                figures.merge,
                [&] {
                    recreateTable(b, QStringLiteral("MAS_STOCK_HALF"));
                    fill(b, QStringLiteral("MAS_STOCK_HALF"), rows / 2, 2, 2, QStringLiteral("old"));
                },
                [&] { figures.merged = update.execute(); });
            // Counted after every run; the last count is printed, and it should equal rows, as in
            // the MERGE example.
            figures.mergedRows = countRows(b, QStringLiteral("MAS_STOCK_HALF"));
            figures.expectedPath = figures.expectedPath && append.pathTaken() == figures.path &&
                                   update.pathTaken() == figures.path;
        }
    }
    // A ratio is baseline over path, so above 1 means the batch copy was faster. Example: an
    // engine figure of 2.0 s against a path figure of 4.0 s gives 0.50.
    std::printf("append:        INSERT INTO ... SELECT in one file %6.2f s cpu (%6.2f wall)\n",
                engineAppend.cpu, engineAppend.wall);
    for (const PathFigures& figures : paths) {
        std::printf("  batch copy between files, %s %6.2f s cpu (%6.2f wall) | ratio %.2f cpu, %.2f wall "
                    "(goal >= %.2f) | %d rows%s\n",
                    figures.name, figures.append.cpu, figures.append.wall,
                    engineAppend.cpu / figures.append.cpu, engineAppend.wall / figures.append.wall,
                    figures.appendGoal, figures.appended, figures.expectedPath ? "" : " | NOT ON THIS PATH");
    }
    std::printf("append-update: MERGE in one file                  %6.2f s cpu (%6.2f wall)\n",
                engineMerge.cpu, engineMerge.wall);
    for (const PathFigures& figures : paths) {
        std::printf("  batch copy between files, %s %6.2f s cpu (%6.2f wall) | ratio %.2f cpu, %.2f wall "
                    "(goal >= 0.50) | %d rows, %d in the table\n",
                    figures.name, figures.merge.cpu, figures.merge.wall, engineMerge.cpu / figures.merge.cpu,
                    engineMerge.wall / figures.merge.wall, figures.merged, figures.mergedRows);
    }
    // The connections are closed before their files are removed.
    source.close();
    a.close();
    b.close();
    QFile::remove(pathA);
    QFile::remove(pathB);

    // Each memory run is a fresh child process, because VmHWM never falls. A run in this process
    // would report the peak of the timed runs above.
    const std::pair<const char*, const char*> memoryPaths[] = {{"in the engine", "engine"},
                                                               {"client path", "client"}};
    for (const auto& [pathName, pathWord] : memoryPaths) {
        for (const int size : {10000, 1000000}) {
            // The child works in the same folder with the same character set, and the word after
            // --path picks its copy path as in the parsing above.
            QStringList childArguments{QStringLiteral("--memory"),  QString::number(size),
                                       QStringLiteral("--folder"),  g_options.folder,
                                       QStringLiteral("--charset"), g_options.charSet,
                                       QStringLiteral("--path"),    QString::fromLatin1(pathWord)};
            if (g_options.buffers > 0)
                childArguments << QStringLiteral("--buffers") << QString::number(g_options.buffers);
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), childArguments);
            // -1 waits with no time limit, even for the 1,000,000-row run.
            child.waitForFinished(-1);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            // A nonzero exit or anything other than two numbers counts as failure: the child's
            // standard error is printed and main returns 1 without the remaining runs.
            if (child.exitCode() != 0 || figures.size() != 2) {
                std::printf("memory run of %d rows failed: %s\n", size,
                            child.readAllStandardError().constData());
                return 1;
            }
            std::printf("peak memory, %-13s: %7d rows copied: %6ld kB before the copy, %6ld kB after it\n",
                        pathName, size, figures.at(0).toLong(), figures.at(1).toLong());
        }
    }
    return 0;
}
