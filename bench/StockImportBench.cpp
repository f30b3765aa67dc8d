// Stock send-in figures (printed, never checked against a limit).
//
//   tarnwick_bench_stock_import [--repeat R] [--folder DIR]
//
// A STOCKX package of the demo's stock items with all their child tables, mode "C": the demo head
// office HQ's items (MAS_STOCK and the seven child tables) in a package database made from the zero
// template, applied with ProcessIn_APP_Plu at the demo remote store S01, from which every second
// item (and its child rows) has been deleted first, so half of the package's items are new. Two
// local settings: CLEAR_CHILD as the demo leaves it (off), and CLEAR_CHILD "Y".
// Against: the engine's own MERGE INTO <table> USING <package table> of the same rows and columns,
// each package table copied into the local database beforehand (not timed) (target ratio >= 0.5).
// Both sides must end with the same rows in the columns the rule copies; the rows still holding a
// value in a column it never copies (M_PROMDESC) are counted. The rule's processor time is split by
// step (the times between its normal records), the engine's by table.
//
// With --folder, the demo installations and prepared databases made there by an earlier run are
// used again. Each measurement is repeated on a fresh copy of the local database and the best run
// counts. Times are processor seconds of this process (the engine runs inside it) and wall seconds.

#include "BenchSupport.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "data/Connection.h"
#include "data/DatabaseSettings.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "sendin/ImportContext.h"
#include "sendin/SystemAppImportRules.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

const QString StockTable = QStringLiteral("MAS_STOCK");

// The columns the rule never copies, per table.
QStringList NeverCopied(const QString& table)
{
    if (table == StockTable || table == QStringLiteral("MAS_STOCK_PRICE"))
        return {QStringLiteral("M_PROMDESC")};
    return {};
}

QStringList StockTables()
{
    QStringList tables{StockTable};
    tables << StockChildTables();
    return tables;
}

// Processor seconds of each named step, in order.
using Split = QList<std::pair<QString, double>>;

QString SplitText(const Split& split)
{
    QStringList parts;
    for (const auto& [step, seconds] : split)
        parts << step + QLatin1Char(' ') + QString::number(seconds, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

// The row count of each stock table, "MAS_STOCK 20000, MAS_STOCK_CS 0, ...".
QString TableSizes(Connection& connection, int* total = nullptr)
{
    QStringList sizes;
    int sum = 0;
    for (const QString& table : StockTables()) {
        const int rows = QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        sum += rows;
        sizes << table + QLatin1Char(' ') + QString::number(rows);
    }
    if (total)
        *total = sum;
    return sizes.join(QStringLiteral(", "));
}

// A fingerprint of each stock table's contents in the columns the rule copies (the sum of a hash of
// every row), and the number of rows that hold a value in a column it never copies.
QString TableSums(Connection& connection)
{
    QStringList sums;
    for (const QString& table : StockTables()) {
        Table local(connection, table);
        QStringList values;
        for (const QString& column : local.schema().columns) {
            if (!NeverCopied(table).contains(column))
                values << QStringLiteral("COALESCE(CAST(") + column +
                              QStringLiteral(" AS VARCHAR(64)), '~')");
        }
        Query sum(connection, QStringLiteral("SELECT SUM(MOD(HASH(") +
                                  values.join(QStringLiteral(" || '|' || ")) +
                                  QStringLiteral("), 1000000007)) FROM ") + table);
        sum.open();
        sums << sum.field(0).asString();
    }
    return sums.join(QLatin1Char(' '));
}

QString NeverCopiedKept(Connection& connection)
{
    QStringList kept;
    for (const QString& table : StockTables()) {
        for (const QString& column : NeverCopied(table))
            kept << table + QLatin1Char('.') + column + QLatin1Char(' ') +
                        QString::number(QueryCount(connection, QStringLiteral("SELECT COUNT(*) FROM ") +
                                                                   table + QStringLiteral(" WHERE ") +
                                                                   column + QStringLiteral(" IS NOT NULL")));
    }
    return kept.join(QStringLiteral(", "));
}

// Keeps the errors, and the processor time at each normal record: the rule writes one for each
// table just before it copies it, so the times between them split the rule by table.
class TimingLog final : public LogService
{
public:
    void AddLogRecord(const QString&, const QString&, int errorFlag, const QString& message,
                      const QString& description) override
    {
        if (errorFlag == LogError)
            errors << description + QStringLiteral(": ") + message;
        else
            marks.append(
                {message.isEmpty() ? StockTable : message, CpuSeconds()}); // the main table's has none
    }
    void ClearLogText() override {}

    void start()
    {
        errors.clear();
        marks.clear();
        marks.append({QStringLiteral("column list"), CpuSeconds()});
    }
    Split split() const
    {
        Split result;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const double end = i + 1 < marks.size() ? marks.at(i + 1).second : finished;
            result.append({marks.at(i).first, end - marks.at(i).second});
        }
        return result;
    }

    QStringList errors;
    Split marks; // step and the processor time it started
    double finished = 0;
};

// MERGE INTO <table> L USING PKG_<table> P ON <key> WHEN MATCHED THEN UPDATE ... WHEN NOT MATCHED
// THEN INSERT ..., with the columns the rule copies.
QString EngineMerge(Connection& connection, const QString& table)
{
    Table local(connection, table);
    const QStringList keys = local.keyFields();
    QStringList columns;
    for (const QString& column : local.schema().columns) {
        if (!NeverCopied(table).contains(column))
            columns << column;
    }
    QStringList match, update, values;
    for (const QString& key : keys)
        match << QStringLiteral("L.") + key + QStringLiteral(" = P.") + key;
    for (const QString& column : columns) {
        values << QStringLiteral("P.") + column;
        if (!keys.contains(column))
            update << column + QStringLiteral(" = P.") + column;
    }
    QString sql = QStringLiteral("MERGE INTO ") + table + QStringLiteral(" L USING PKG_") + table +
                  QStringLiteral(" P ON ") + match.join(QStringLiteral(" AND "));
    if (!update.isEmpty())
        sql += QStringLiteral(" WHEN MATCHED THEN UPDATE SET ") + update.join(QStringLiteral(", "));
    return sql + QStringLiteral(" WHEN NOT MATCHED THEN INSERT (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void Bench(int repeat, const BenchFolder& folder, const DemoSites& sites)
{

    // The package as the send-out makes it: the zero template holding HQ's stock tables.
    const QString package = folder.filePath(QStringLiteral("package-app.fdb"));
    if (!QFile::exists(package)) {
        const QString building = package + QStringLiteral(".part");
        ReplaceFile(sites.hq + QStringLiteral("/Data/Tarnwick/ZeroApp.FDB"), building);
        Connection hq(QStringLiteral("hq"));
        hq.setParams(BenchConnectionParams(sites.hq + QStringLiteral("/Data/DB/POSAPP.FDB")));
        Connection filling(QStringLiteral("filling"));
        filling.setParams(BenchConnectionParams(building));
        for (const QString& table : StockTables())
            CopyTable(hq, table, filling, table);
        filling.close();
        QFile::rename(building, package);
    }
    const QString workCopy = folder.filePath(QStringLiteral("Process/ZeroApp.FDB"));
    QDir().mkpath(folder.filePath(QStringLiteral("Process")));
    ReplaceFile(package, workCopy);

    // S01 without every second item: half of the package's items are new to it.
    const QString localApp = sites.s01 + QStringLiteral("/Data/DB/POSAPP.FDB");
    const QString original = folder.filePath(QStringLiteral("s01-app.fdb"));
    const QString halfTemplate = folder.filePath(QStringLiteral("s01-half.fdb"));
    if (!QFile::exists(original))
        ReplaceFile(localApp, original);
    if (!QFile::exists(halfTemplate)) {
        const QString building = halfTemplate + QStringLiteral(".part");
        ReplaceFile(original, building);
        Connection half(QStringLiteral("half"));
        half.setParams(BenchConnectionParams(building));
        for (const QString& table : StockChildTables())
            half.execute(QStringLiteral("DELETE FROM ") + table +
                         QStringLiteral(" WHERE MOD(M_PLULINKID, 2) = 0"));
        half.execute(QStringLiteral("DELETE FROM MAS_STOCK WHERE MOD(M_PLULINKID, 2) = 0"));
        half.close();
        QFile::rename(building, halfTemplate);
    }

    // The reference: the half database with each package table beside it as PKG_<table>.
    const QString referenceTemplate = folder.filePath(QStringLiteral("s01-half-with-package.fdb"));
    if (!QFile::exists(referenceTemplate)) {
        const QString building = referenceTemplate + QStringLiteral(".part");
        ReplaceFile(halfTemplate, building);
        Connection withPackage(QStringLiteral("withPackage"));
        withPackage.setParams(BenchConnectionParams(building));
        Connection source(QStringLiteral("source"));
        source.setParams(BenchConnectionParams(package));
        for (const QString& table : StockTables()) {
            withPackage.execute(PackageTableDdl(SchemaFolder(), AliasApplication, table));
            CopyTable(source, table, withPackage, QStringLiteral("PKG_") + table);
        }
        withPackage.close();
        QFile::rename(building, referenceTemplate);
    }
    const QString reference = folder.filePath(QStringLiteral("reference.fdb"));

    {
        Connection packageConnection(QStringLiteral("package"));
        packageConnection.setParams(BenchConnectionParams(package));
        int packageRows = 0;
        const QString packageSizes = TableSizes(packageConnection, &packageRows);
        Connection halfConnection(QStringLiteral("halfLocal"));
        halfConnection.setParams(BenchConnectionParams(halfTemplate));
        int localRows = 0;
        const QString localSizes = TableSizes(halfConnection, &localRows);
        std::printf("Package: %d rows (%s)\nLocal before: %d rows (%s)\nBest of %d runs\n", packageRows,
                    qPrintable(packageSizes), localRows, qPrintable(localSizes), repeat);
    }

    SendInSite site(sites.s01);
    dmDatabase& database = site.database;
    ProgramValues& values = site.values;
    Connection& fromApp = site.fromApp;
    fromApp.setParams(BenchConnectionParams(workCopy));
    const StationJobRow job{values.defaultStore,
                            QStringLiteral("STOCKX"),
                            QStringLiteral("APP"),
                            StockTable,
                            3,
                            QStringLiteral("Stock Maintenance"),
                            QStringLiteral("C")};
    const QString clearChildBefore =
        values.mainIni->readString(QStringLiteral("GENERAL"), QStringLiteral("CLEAR_CHILD"));

    // Both sides are checked to end with the same number of rows in each table.
    Connection engineConnection(QStringLiteral("reference"));
    Timing engine;
    QString engineSizes;
    Split split, engineSplit;
    QString engineSums, engineKept;
    for (int run = 0; run < repeat; ++run) {
        const bool fastest = Measure(
            engine,
            [&] {
                engineConnection.close();
                ReplaceFile(referenceTemplate, reference);
                engineConnection.setParams(BenchConnectionParams(reference));
                engineConnection.open();
            },
            [&] {
                split.clear();
                for (const QString& table : StockTables()) {
                    const double start = CpuSeconds();
                    engineConnection.execute(EngineMerge(engineConnection, table));
                    split.append({table, CpuSeconds() - start});
                }
            });
        if (fastest)
            engineSplit = split;
        engineSizes = TableSizes(engineConnection);
        engineSums = TableSums(engineConnection);
        engineKept = NeverCopiedKept(engineConnection);
    }
    engineConnection.close();
    std::printf("engine MERGE   : %6.2f s cpu (%6.2f wall) | afterwards %s | values kept in never copied "
                "columns: %s\n  cpu by table: %s\n",
                engine.cpu, engine.wall, qPrintable(engineSizes), qPrintable(engineKept),
                qPrintable(SplitText(engineSplit)));

    for (const auto& [name, clearChild] : {std::pair{QStringLiteral("CLEAR_CHILD off"), QString()},
                                           std::pair{QStringLiteral("CLEAR_CHILD Y"), QStringLiteral("Y")}}) {
        values.mainIni->writeString(QStringLiteral("GENERAL"), QStringLiteral("CLEAR_CHILD"), clearChild);
        Timing rule;
        TimingLog log;
        QString ruleSizes, ruleSums, ruleKept;
        Split ruleSplit;
        for (int run = 0; run < repeat; ++run) {
            const bool fastest = Measure(
                rule,
                [&] {
                    database.QDBData().close();
                    fromApp.close();
                    ReplaceFile(halfTemplate, localApp);
                    database.QDBData().open();
                    fromApp.open();
                    log.start();
                },
                [&] {
                    ImportContext context = site.context(log, job, QStringLiteral("HQ"));
                    ProcessIn_APP_Plu(context);
                    log.finished = CpuSeconds();
                });
            if (fastest)
                ruleSplit = log.split();
            ruleSizes = TableSizes(database.QDBData());
            ruleSums = TableSums(database.QDBData());
            ruleKept = NeverCopiedKept(database.QDBData());
        }
        std::printf("%-15s: rule %6.2f s cpu (%6.2f wall) | ratio %.2f cpu, %.2f wall (target >= 0.5) | "
                    "afterwards %s | values kept in never copied columns: %s\n  cpu by step: %s\n",
                    qPrintable(name), rule.cpu, rule.wall, engine.cpu / rule.cpu, engine.wall / rule.wall,
                    ruleSizes == engineSizes && ruleSums == engineSums
                        ? "the same rows as the engine"
                        : qPrintable(QStringLiteral("DIFFERENT: ") + ruleSizes + QStringLiteral(" | ") +
                                     ruleSums + QStringLiteral(" | engine ") + engineSums),
                    qPrintable(ruleKept), qPrintable(SplitText(ruleSplit)));
        for (const QString& error : log.errors)
            std::printf("  error record: %s\n", qPrintable(error));
    }
    values.mainIni->writeString(QStringLiteral("GENERAL"), QStringLiteral("CLEAR_CHILD"), clearChildBefore);
    database.QDBData().close();
    fromApp.close();
    ReplaceFile(original, localApp);
}

} // namespace

int main(int argc, char** argv)
{
    return RunOnDemoSites(argc, argv, QStringLiteral("POSAPP.FDB"), Bench);
}
