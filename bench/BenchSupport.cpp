#include "BenchSupport.h"

#include "data/BatchMove.h"
#include "data/DatabaseError.h"
#include "data/EmbeddedEngine.h"
#include "data/Query.h"
#include "demo/SchemaManifest.h"
#include "data/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tarnwick::bench {

// CLOCK_PROCESS_CPUTIME_ID sums every thread of this process, so the embedded engine's work and
// that of any client threads are counted.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool Measure(Timing& best, const std::function<void()>& prepare, const std::function<void()>& work)
{
    prepare();
    return MeasureWithClock(best, CpuSeconds, work);
}

// The least cpu and the least wall figures are kept separately, so they may come from different
// runs. Example: runs of (2.0 s, 3.0 s) and then (2.5 s, 2.8 s) keep cpu 2.0 and wall 2.8, and the
// second call returns false.
bool MeasureWithClock(Timing& best, const std::function<double()>& cpu, const std::function<void()>& work)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpu();
    work();
    const double taken = cpu() - cpuStart;
    const bool fastest = taken < best.cpu;
    best.cpu = std::min(best.cpu, taken);
    best.wall = std::min(best.wall, double(wall.nsecsElapsed()) / 1e9);
    return fastest;
}

// Skips the program name at index 0. A valued option takes the next word and advances past it, so
// the value is not read as an option. A valued option in last place is ignored, and QHash::insert
// lets a later repeat override an earlier one.
BenchArguments::BenchArguments(const QStringList& arguments, const QStringList& valued,
                               const QStringList& flags)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (flags.contains(word))
            m_flags.insert(word);
        else if (valued.contains(word) && i + 1 < arguments.size())
            m_values.insert(word, arguments.at(++i));
    }
}

bool BenchArguments::has(const QString& flag) const
{
    return m_flags.contains(flag);
}

QString BenchArguments::value(const QString& option, const QString& otherwise) const
{
    return m_values.value(option, otherwise);
}

int BenchArguments::number(const QString& option, int otherwise) const
{
    // A value that is not a number gives 0, not `otherwise`.
    return m_values.contains(option) ? m_values.value(option).toInt() : otherwise;
}

int BenchArguments::repeat(int otherwise) const
{
    // "--repeat 0" or a non-number gives 1.
    return m_values.contains(QStringLiteral("--repeat"))
               ? std::max(1, m_values.value(QStringLiteral("--repeat")).toInt())
               : otherwise;
}

// With nothing chosen, the QTemporaryDir held in m_scratch owns the folder, and it is removed when
// the BenchFolder goes.
BenchFolder::BenchFolder(const QString& chosen)
{
    if (chosen.isEmpty()) {
        m_scratch = std::make_unique<QTemporaryDir>();
        m_root = QDir(m_scratch->path());
    } else {
        m_root = QDir(chosen);
    }
    // The folder is created before the engine folder below it is chosen, so a fresh --folder path
    // works.
    QDir().mkpath(m_root.path());
    ChooseEmbeddedEngineFolder(m_root.filePath(QStringLiteral("engine")));
}

QString SchemaFolder()
{
    // TARNWICK_SOURCE_DIR must be defined by the build as a string literal, since it is pasted
    // next to "/schema".
    return QStringLiteral(TARNWICK_SOURCE_DIR "/schema");
}

ConnectionParams BenchConnectionParams(const QString& path)
{
    ConnectionParams result;
    result.database = path;
    result.user = QStringLiteral("CONZWL");
    return result;
}

void MakeDemoInstallationOnce(const DemoInstallationOptions& options, const QString& database,
                              const QString& what)
{
    // The database file alone decides whether the installation exists; a partly made one that
    // already has this file is not made again.
    if (QFile::exists(options.folder + QStringLiteral("/Data/DB/") + database))
        return;
    std::printf("Making %s ...\n", qPrintable(what));
    // Flushed so the message shows before the long wait, even when standard output goes to a pipe.
    std::fflush(stdout);
    MakeDemoInstallation(options);
}

DemoSites MakeDemoSites(const QDir& root, const QString& database)
{
    const DemoSites sites{root.filePath(QStringLiteral("HQ")), root.filePath(QStringLiteral("S01"))};
    for (const auto& [site, siteFolder] :
         {std::pair{QStringLiteral("HQ"), sites.hq}, std::pair{QStringLiteral("S01"), sites.s01}}) {
        DemoInstallationOptions options;
        options.folder = siteFolder;
        options.site = site;
        options.schemaFolder = SchemaFolder();
        MakeDemoInstallationOnce(options, database, QStringLiteral("the demo installation ") + site);
    }
    return sites;
}

int RunOnDemoSites(
    int& argc, char** argv, const QString& database,
    const std::function<void(int repeat, const BenchFolder& folder, const DemoSites& sites)>& bench)
{
    // The folder is made before MakeDemoSites, so the engine folder is set before any installation
    // is built.
    QCoreApplication application(argc, argv);
    const BenchArguments arguments(QCoreApplication::arguments(),
                                   {QStringLiteral("--repeat"), QStringLiteral("--folder")});
    const int repeat = arguments.repeat(3);
    const BenchFolder folder(arguments.value(QStringLiteral("--folder")));
    try {
        bench(repeat, folder, MakeDemoSites(folder.root(), database));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

void ReplaceFile(const QString& from, const QString& to)
{
    // The old file is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw DatabaseError(QStringLiteral("Cannot copy ") + from + QStringLiteral(" to ") + to);
}

int QueryCount(Connection& connection, const QString& sql)
{
    // Reads field 0 of the first row right after open.
    Query query(connection, sql);
    query.open();
    return query.field(0).asInteger();
}

void CopyTable(Connection& from, const QString& fromTable, Connection& to, const QString& toTable)
{
    Table source(from, fromTable);
    Table target(to, toTable);
    BatchMove(source, target).execute();
}

// Matches lazily from "CREATE TABLE <table> (" to the first ")" that starts a line and is followed
// by ";". Example: "CREATE TABLE X (\n A INT,\n CONSTRAINT PK_X PRIMARY KEY (A)\n);" becomes
// "CREATE TABLE PKG_X (\n A INT,\n CONSTRAINT PK_PKG_X PRIMARY KEY (A))". The required " (" keeps
// X from matching X_Y.
QString PackageTableDdl(const QString& schemaFolder, const QString& database, const QString& table)
{
    const QString script = SchemaScriptText(schemaFolder, database);
    const QRegularExpression create(QStringLiteral("CREATE TABLE ") + table +
                                        QStringLiteral(" \\((.*?)\\n\\);"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = create.match(script);
    if (!match.hasMatch())
        throw DatabaseError(QStringLiteral("No CREATE TABLE for ") + table);
    QString columns = match.captured(1);
    // Every PK_ constraint name in the body is renamed, so the package table's key gets a name of
    // its own beside the local table's.
    columns.replace(QStringLiteral("CONSTRAINT PK_"), QStringLiteral("CONSTRAINT PK_PKG_"));
    return QStringLiteral("CREATE TABLE PKG_") + table + QStringLiteral(" (") + columns + QStringLiteral(")");
}

OneStation::OneStation(QString code) : m_code(std::move(code)) {}

int OneStation::storeCount() const
{
    return 1;
}

// The same code is returned for any row index.
QString OneStation::storeCode(int) const
{
    return m_code;
}

bool OneStation::isTicked(int) const
{
    return true;
}

void ErrorCountingLog::AddLogRecord(const QString&, const QString&, int errorFlag, const QString& message,
                                    const QString& description)
{
    // Only LogError records are counted and printed; all others are dropped.
    if (errorFlag == LogError) {
        ++errors;
        std::fprintf(stderr, "error record: %s: %s\n", qPrintable(description), qPrintable(message));
    }
}

void ErrorCountingLog::ClearLogText() {}

// The members are built in their declared order (values, clock, messages, database), and database
// takes the three before it, so that order in the header must stay.
SendInSite::SendInSite(const QString& installation)
    : values(LoadProgramValues(installation, {})), database(values, clock, messages),
      fromApp(QStringLiteral("dbFromApp")), fromSys(QStringLiteral("dbFromSys")),
      fromStk(QStringLiteral("dbFromStk")), fromHis(QStringLiteral("dbFromHis"))
{
}

ImportContext SendInSite::context(LogService& log, const StationJobRow& job, const QString& fromStore)
{
    // Aggregate initialisation is by position, so these values must follow ImportContext's member
    // order.
    return ImportContext{database, fromApp, fromSys, fromStk, fromHis, log,      values,
                         clock,    job,     {},      false,   {},      fromStore};
}

} // namespace tarnwick::bench
