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

#include "BenchSupport.h"
#include "data/Connection.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "sendin/ImportContext.h"
#include "sendin/SalesImportRules.h"
#include "sendin/PackageWorkspace.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

// Describes one sales table for both sides: key gives the NOT EXISTS match of the engine insert,
// and storeColumn selects S01's rows when the whole-month template is built.
struct SalesTableKey
{
    QString table;
    QStringList key;
    QString storeColumn;
    QString dateColumn;
};

// POS_SUBDTL's key holds no store column, so its match does not use SD_STORE, though its deletion
// does.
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

// Only printed; the queries and the import context spell S01 out themselves.
const QString PackageStore = QStringLiteral("S01");

// Counts the records and keeps the errors.
class CountingLog final : public LogService
{
public:
    // Every call is counted. Error records keep description and message across all runs, while the
    // descriptions of the other records go to lastRun, which each run's setup empties.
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

// For POS_CLOSEINFO this gives INSERT INTO POS_CLOSEINFO SELECT * FROM PKG_POS_CLOSEINFO P WHERE
// NOT EXISTS (SELECT 1 FROM POS_CLOSEINFO L WHERE L.CI_STORE = P.CI_STORE AND L.CI_CTRNO =
// P.CI_CTRNO AND L.CI_CLOSEDATE = P.CI_CLOSEDATE).
QString EngineInsert(const SalesTableKey& table)
{
    QStringList match;
    for (const QString& column : table.key)
        match << QStringLiteral("L.") + column + QStringLiteral(" = P.") + column;
    return QStringLiteral("INSERT INTO ") + table.table + QStringLiteral(" SELECT * FROM PKG_") +
           table.table + QStringLiteral(" P WHERE NOT EXISTS (SELECT 1 FROM ") + table.table +
           QStringLiteral(" L WHERE ") + match.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

void Bench(int repeat, const BenchFolder& folder, const DemoSites& sites)
{
    // S01's own stock database is the package. It is copied to workCopy before each run, so the
    // rule always reads a fresh copy and S01's file is left as it is.
    const QString package = sites.s01 + QStringLiteral("/Data/DB/POSSTK.FDB");
    const QString workCopy = folder.filePath(QStringLiteral("Process/ZeroStk.FDB"));
    QDir().mkpath(folder.filePath(QStringLiteral("Process")));
    const QString localStock = sites.hq + QStringLiteral("/Data/DB/POSSTK.FDB");
    const QString lastDaysTemplate = folder.filePath(QStringLiteral("hq-last-days.fdb"));
    const QString wholeMonthTemplate = folder.filePath(QStringLiteral("hq-whole-month.fdb"));
    const QString reference = folder.filePath(QStringLiteral("reference.fdb"));
    // The templates are made only when missing, which is what lets a folder from an earlier run be
    // used again; the last-days one is HQ's stock database as found.
    if (!QFile::exists(lastDaysTemplate))
        ReplaceFile(localStock, lastDaysTemplate);
    if (!QFile::exists(wholeMonthTemplate)) {
        // Built from the last-days copy, then S01's rows are deleted from each of the seven tables
        // by its store column.
        ReplaceFile(lastDaysTemplate, wholeMonthTemplate);
        Connection whole(QStringLiteral("whole"));
        whole.setParams(BenchConnectionParams(wholeMonthTemplate));
        for (const SalesTableKey& table : Tables)
            whole.execute(QStringLiteral("DELETE FROM ") + table.table + QStringLiteral(" WHERE ") +
                          table.storeColumn + QStringLiteral(" = 'S01'"));
    }

    Connection packageConnection(QStringLiteral("package"));
    packageConnection.setParams(BenchConnectionParams(package));
    int packageRows = 0;
    QStringList sizes;
    // Counted once from the package itself, for the printed header only.
    for (const SalesTableKey& table : Tables) {
        const int rows = QueryCount(packageConnection, QStringLiteral("SELECT COUNT(*) FROM ") + table.table);
        packageRows += rows;
        sizes << table.table + QLatin1Char(' ') + QString::number(rows);
    }
    packageConnection.close();
    std::printf("Package: %d rows of store %s (%s), best of %d runs\n", packageRows, qPrintable(PackageStore),
                qPrintable(sizes.join(QStringLiteral(", "))), repeat);

    SendInSite site(sites.hq);
    dmDatabase& database = site.database;
    // The rule's package connection is pointed at workCopy with the parameters the package
    // workspace gives for this database.
    site.fromStk.setParams(PackageWorkspace::ConnectionParamsFor(database, workCopy));
    const StationJobRow job{site.values.defaultStore,
                            QStringLiteral("SLSTRN"),
                            QStringLiteral("POS"),
                            QStringLiteral("POS_SALES"),
                            21,
                            QStringLiteral("Sales Transaction"),
                            QStringLiteral("C")};

    // The two local states run one after the other, each with its own best times and log.
    for (const auto& [name, localTemplate] : {std::pair{QStringLiteral("last days"), lastDaysTemplate},
                                              std::pair{QStringLiteral("whole month"), wholeMonthTemplate}}) {
        Timing rule, engine;
        CountingLog log;
        int added = 0;
        for (int run = 0; run < repeat; ++run) {
            Measure(
                rule,
                [&] {
                    // Both connections are closed first so that ReplaceFile can overwrite the
                    // files they use.
                    database.QDBStock().close();
                    site.fromStk.close();
                    ReplaceFile(localTemplate, localStock);
                    ReplaceFile(package, workCopy);
                    log.lastRun.clear();
                },
                [&] {
                    ImportContext context = site.context(log, job, QStringLiteral("S01"));
                    ProcessIn_POS_SALES(context);
                });
            // Counted after each run, so the printed figure is from the last run. It includes S01
            // rows already present in the last-days state, so it is a total, not the number
            // inserted.
            added = QueryCount(database.QDBStock(), QStringLiteral("SELECT COUNT(*) FROM POS_SALES WHERE "
                                                                   "SALES_STORE = 'S01'"));

            // A new reference connection is made for each run and closed below, before the next
            // run copies the template over its file again.
            Connection engineConnection(QStringLiteral("reference"));
            Measure(
                engine,
                [&] {
                    // The reference is reset from the same local template, then each table gets a
                    // PKG_ twin with the package's schema, filled from S01's database.
                    ReplaceFile(localTemplate, reference);
                    engineConnection.setParams(BenchConnectionParams(reference));
                    Connection source(QStringLiteral("source"));
                    source.setParams(BenchConnectionParams(package));
                    for (const SalesTableKey& table : Tables) {
                        engineConnection.execute(
                            PackageTableDdl(SchemaFolder(), QStringLiteral("ZeroStk"), table.table));
                        CopyTable(source, table.table, engineConnection,
                                  QStringLiteral("PKG_") + table.table);
                    }
                },
                [&] {
                    // One statement per table, in the order of Tables.
                    for (const SalesTableKey& table : Tables)
                        engineConnection.execute(EngineInsert(table));
                });
            engineConnection.close();
        }
        // The ratio is engine over rule: an engine time of 1.2 s against a rule time of 3.0 s
        // prints 0.40, under the 0.5 target, but nothing checks it.
        std::printf(
            "%-11s: rule %6.2f s cpu (%6.2f wall) | engine INSERT ... WHERE NOT EXISTS %6.2f s cpu "
            "(%6.2f wall) | ratio %.2f cpu, %.2f wall (target >= 0.5) | S01 sales afterwards %d | %s\n",
            qPrintable(name), rule.cpu, rule.wall, engine.cpu, engine.wall, engine.cpu / rule.cpu,
            engine.wall / rule.wall, added, qPrintable(log.lastRun.join(QStringLiteral(", "))));
        // log.errors is never cleared between runs, so errors from every run of this state are
        // listed.
        for (const QString& error : log.errors)
            std::printf("  error record: %s\n", qPrintable(error));
    }
    // HQ is put back to the last-days state after both states, so the demo installation ends as it
    // was made.
    database.QDBStock().close();
    site.fromStk.close();
    ReplaceFile(lastDaysTemplate, localStock);
}

} // namespace

// The database file name and Bench go to RunOnDemoSites along with the command-line arguments.
int main(int argc, char** argv)
{
    return RunOnDemoSites(argc, argv, QStringLiteral("POSSTK.FDB"), Bench);
}
