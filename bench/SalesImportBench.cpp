// Sales send-in figures (printed, never checked against a limit).
//
//   tarnwick_bench_sales_import [--repeat R] [--folder DIR]
//
// A month of sales of one store, the demo's size, in all seven sales tables: the demo remote store
// S01's stock database serves as the package, the demo head office HQ as the main store applying it
// (ProcessIn_POS_SALES, not an information center). Two local states:
//   - "last days": HQ as the demo makes it, holding S01's sales up to two days ago;
//   - "whole month": HQ without any of S01's sales.
// Against: the engine's own INSERT INTO ... SELECT ... WHERE NOT EXISTS of the same package rows
// from tables within the local database (target ratio >= 0.5).
//
// With --folder, the demo installations made there by an earlier run are used again. Each
// measurement is repeated and the best run counts. Times are processor seconds of this process (the
// engine runs inside it) and wall seconds.

#include "app/Clock.h"
#include "app/MessageService.h"
#include "app/ProgramValues.h"
#include "data/BatchMove.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/DatabaseSettings.h"
#include "data/DemoInstallation.h"
#include "data/EmbeddedEngine.h"
#include "data/Query.h"
#include "data/SchemaManifest.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "sendin/ImportContext.h"
#include "sendin/SalesImportRules.h"
#include "sendin/SendInRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace tarnwick;

namespace {

struct SalesTableKey
{
    QString table;
    QStringList key;
    QString storeColumn;
    QString dateColumn;
};

const QList<SalesTableKey> Tables{
    {QStringLiteral("POS_SALES"),
     {QStringLiteral("SALES_STORE"), QStringLiteral("SALES_CTRNO"), QStringLiteral("SALES_TRANSNO"),
      QStringLiteral("SALES_OPERID")},
     QStringLiteral("SALES_STORE"),
     QStringLiteral("SALES_CLOSEDATE")},
    {QStringLiteral("POS_SALESDTL"),
     {QStringLiteral("SDTL_STORE"), QStringLiteral("SDTL_CTRNO"), QStringLiteral("SDTL_TRANSNO"),
      QStringLiteral("SDTL_SEQNO")},
     QStringLiteral("SDTL_STORE"),
     QStringLiteral("SDTL_CLOSEDATE")},
    {QStringLiteral("POS_TRANSVOID"),
     {QStringLiteral("TV_STORE"), QStringLiteral("TV_CTRNO"), QStringLiteral("TV_TRANSNO"),
      QStringLiteral("TV_VBSHIFT"), QStringLiteral("TV_VOIDBY"), QStringLiteral("TV_SEQNO")},
     QStringLiteral("TV_STORE"),
     QStringLiteral("TV_CLOSEDATE")},
    {QStringLiteral("POS_SUBDTL"),
     {QStringLiteral("SD_DTLLINK"), QStringLiteral("SD_DTLSEQNO"), QStringLiteral("SD_HMSEQNO"),
      QStringLiteral("SD_SNSEQNO")},
     QStringLiteral("SD_STORE"),
     QStringLiteral("SD_CLOSEDATE")},
    {QStringLiteral("POS_CLOSEINFO"),
     {QStringLiteral("CI_STORE"), QStringLiteral("CI_CTRNO"), QStringLiteral("CI_CLOSEDATE")},
     QStringLiteral("CI_STORE"),
     QStringLiteral("CI_CLOSEDATE")},
    {QStringLiteral("POS_PAYMENT"),
     {QStringLiteral("PYMT_STORE"), QStringLiteral("PYMT_CTRNO"), QStringLiteral("PYMT_TRANSNO"),
      QStringLiteral("PYMT_SEQNO")},
     QStringLiteral("PYMT_STORE"),
     QStringLiteral("PYMT_CLOSEDATE")},
    {QStringLiteral("POS_PAYSUMM"),
     {QStringLiteral("PYSUMM_STORE"), QStringLiteral("PYSUMM_CTRNO"), QStringLiteral("PYSUMM_DATETIME"),
      QStringLiteral("PYSUMM_CODE"), QStringLiteral("PYSUMM_SEQ")},
     QStringLiteral("PYSUMM_STORE"),
     QStringLiteral("PYSUMM_CLOSEDATE")},
};

const QString PackageStore = QStringLiteral("S01");

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Timing
{
    double cpu = 1e99;
    double wall = 1e99;
};

void measure(Timing& best, const std::function<void()>& prepare, const std::function<void()>& work)
{
    prepare();
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    work();
    best.cpu = std::min(best.cpu, cpuSeconds() - cpuStart);
    best.wall = std::min(best.wall, double(wall.nsecsElapsed()) / 1e9);
}

ConnectionParams params(const QString& path)
{
    ConnectionParams result;
    result.database = path;
    result.user = QStringLiteral("CONZWL");
    return result;
}

void replaceFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw DatabaseError(QStringLiteral("Cannot copy ") + from + QStringLiteral(" to ") + to);
}

int count(Connection& connection, const QString& sql)
{
    Query query(connection, sql);
    query.open();
    return query.field(0).asInteger();
}

// Counts the records and keeps the errors.
class CountingLog final : public LogService
{
public:
    void AddLogRecord(const QString&, const QString&, int errorFlag, const QString& message,
                      const QString& description) override
    {
        ++records;
        if (errorFlag == LogError)
            errors << description + QStringLiteral(": ") + message;
        else
            lastRun << description;
    }
    void ClearLogText() override {}

    int records = 0;
    QStringList errors;
    QStringList lastRun;
};

// The CREATE TABLE of each sales table from the schema, renamed to PKG_<table>.
QString PackageTableDdl(const QString& schemaFolder, const QString& table)
{
    const QString script = SchemaScriptText(schemaFolder, QStringLiteral("ZeroStk"));
    const QRegularExpression create(QStringLiteral("CREATE TABLE ") + table +
                                        QStringLiteral(" \\((.*?)\\n\\);"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = create.match(script);
    if (!match.hasMatch())
        throw DatabaseError(QStringLiteral("No CREATE TABLE for ") + table);
    QString columns = match.captured(1);
    columns.replace(QStringLiteral("CONSTRAINT PK_"), QStringLiteral("CONSTRAINT PK_PKG_"));
    return QStringLiteral("CREATE TABLE PKG_") + table + QStringLiteral(" (") + columns + QStringLiteral(")");
}

QString EngineInsert(const SalesTableKey& table)
{
    QStringList match;
    for (const QString& column : table.key)
        match << QStringLiteral("L.") + column + QStringLiteral(" = P.") + column;
    return QStringLiteral("INSERT INTO ") + table.table + QStringLiteral(" SELECT * FROM PKG_") +
           table.table + QStringLiteral(" P WHERE NOT EXISTS (SELECT 1 FROM ") + table.table +
           QStringLiteral(" L WHERE ") + match.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTemporaryDir scratch;
    QString folder = scratch.path();
    int repeat = 3;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--repeat"))
            repeat = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--folder"))
            folder = arguments.at(i + 1);
    }
    const QDir root(folder);
    QDir().mkpath(folder);
    ChooseEmbeddedEngineFolder(root.filePath(QStringLiteral("engine")));
    const QString schemaFolder = QStringLiteral(TARNWICK_SOURCE_DIR "/schema");

    try {
        const QString hqFolder = root.filePath(QStringLiteral("HQ"));
        const QString s01Folder = root.filePath(QStringLiteral("S01"));
        for (const auto& [site, siteFolder] :
             {std::pair{QStringLiteral("HQ"), hqFolder}, std::pair{QStringLiteral("S01"), s01Folder}}) {
            if (QFile::exists(siteFolder + QStringLiteral("/Data/DB/POSSTK.FDB")))
                continue;
            std::printf("Making the demo installation %s ...\n", qPrintable(site));
            std::fflush(stdout);
            DemoInstallationOptions options;
            options.folder = siteFolder;
            options.site = site;
            options.schemaFolder = schemaFolder;
            MakeDemoInstallation(options);
        }
        const QString package = s01Folder + QStringLiteral("/Data/DB/POSSTK.FDB");
        const QString workCopy = root.filePath(QStringLiteral("Process/ZeroStk.FDB"));
        QDir().mkpath(root.filePath(QStringLiteral("Process")));
        const QString localStock = hqFolder + QStringLiteral("/Data/DB/POSSTK.FDB");
        const QString lastDaysTemplate = root.filePath(QStringLiteral("hq-last-days.fdb"));
        const QString wholeMonthTemplate = root.filePath(QStringLiteral("hq-whole-month.fdb"));
        const QString reference = root.filePath(QStringLiteral("reference.fdb"));
        if (!QFile::exists(lastDaysTemplate))
            replaceFile(localStock, lastDaysTemplate);
        if (!QFile::exists(wholeMonthTemplate)) {
            replaceFile(lastDaysTemplate, wholeMonthTemplate);
            Connection whole(QStringLiteral("whole"));
            whole.setParams(params(wholeMonthTemplate));
            for (const SalesTableKey& table : Tables)
                whole.execute(QStringLiteral("DELETE FROM ") + table.table + QStringLiteral(" WHERE ") +
                              table.storeColumn + QStringLiteral(" = 'S01'"));
        }

        Connection packageConnection(QStringLiteral("package"));
        packageConnection.setParams(params(package));
        int packageRows = 0;
        QStringList sizes;
        for (const SalesTableKey& table : Tables) {
            const int rows = count(packageConnection, QStringLiteral("SELECT COUNT(*) FROM ") + table.table);
            packageRows += rows;
            sizes << table.table + QLatin1Char(' ') + QString::number(rows);
        }
        packageConnection.close();
        std::printf("Package: %d rows of store %s (%s), best of %d runs\n", packageRows,
                    qPrintable(PackageStore), qPrintable(sizes.join(QStringLiteral(", "))), repeat);

        ProgramValues values = LoadProgramValues(hqFolder, {});
        SystemClock clock;
        StderrMessageService messages;
        dmDatabase database(values, clock, messages);
        Connection fromApp(QStringLiteral("dbFromApp"));
        Connection fromSys(QStringLiteral("dbFromSys"));
        Connection fromStk(QStringLiteral("dbFromStk"));
        Connection fromHis(QStringLiteral("dbFromHis"));
        fromStk.setParams(SendInRun::PackageConnectionParams(database, workCopy));
        const StationJobRow job{values.defaultStore,
                                QStringLiteral("SLSTRN"),
                                QStringLiteral("POS"),
                                QStringLiteral("POS_SALES"),
                                21,
                                QStringLiteral("Sales Transaction"),
                                QStringLiteral("C")};

        for (const auto& [name, localTemplate] :
             {std::pair{QStringLiteral("last days"), lastDaysTemplate},
              std::pair{QStringLiteral("whole month"), wholeMonthTemplate}}) {
            Timing rule, engine;
            CountingLog log;
            int added = 0;
            for (int run = 0; run < repeat; ++run) {
                measure(
                    rule,
                    [&] {
                        database.QDBStock().close();
                        fromStk.close();
                        replaceFile(localTemplate, localStock);
                        replaceFile(package, workCopy);
                        log.lastRun.clear();
                    },
                    [&] {
                        ImportContext context{database,
                                              fromApp,
                                              fromSys,
                                              fromStk,
                                              fromHis,
                                              log,
                                              values,
                                              clock,
                                              job,
                                              {},
                                              false,
                                              {},
                                              QStringLiteral("S01")};
                        ProcessIn_POS_SALES(context);
                    });
                added = count(database.QDBStock(), QStringLiteral("SELECT COUNT(*) FROM POS_SALES WHERE "
                                                                  "SALES_STORE = 'S01'"));

                Connection engineConnection(QStringLiteral("reference"));
                measure(
                    engine,
                    [&] {
                        replaceFile(localTemplate, reference);
                        engineConnection.setParams(params(reference));
                        Connection source(QStringLiteral("source"));
                        source.setParams(params(package));
                        for (const SalesTableKey& table : Tables) {
                            engineConnection.execute(PackageTableDdl(schemaFolder, table.table));
                            Table from(source, table.table);
                            Table to(engineConnection, QStringLiteral("PKG_") + table.table);
                            BatchMove(from, to).execute();
                        }
                    },
                    [&] {
                        for (const SalesTableKey& table : Tables)
                            engineConnection.execute(EngineInsert(table));
                    });
                engineConnection.close();
            }
            std::printf(
                "%-11s: rule %6.2f s cpu (%6.2f wall) | engine INSERT ... WHERE NOT EXISTS %6.2f s cpu "
                "(%6.2f wall) | ratio %.2f cpu, %.2f wall (target >= 0.5) | S01 sales afterwards %d | %s\n",
                qPrintable(name), rule.cpu, rule.wall, engine.cpu, engine.wall, engine.cpu / rule.cpu,
                engine.wall / rule.wall, added, qPrintable(log.lastRun.join(QStringLiteral(", "))));
            for (const QString& error : log.errors)
                std::printf("  error record: %s\n", qPrintable(error));
        }
        database.QDBStock().close();
        fromStk.close();
        replaceFile(lastDaysTemplate, localStock);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
