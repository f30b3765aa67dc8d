#pragma once

// What the benchmarks share: their clocks, their command lines, the folder they work in, the demo
// installations they measure on, and small stand-ins for the windows a run reports to.

#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "data/Connection.h"
#include "data/dmDatabase.h"
#include "demo/DemoInstallation.h"
#include "log/LogService.h"
#include "registry/StationRows.h"
#include "run/StoreRows.h"
#include "sendin/ImportContext.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tarnwick::bench {

// Processor seconds of this process (the embedded engine runs inside it).
double CpuSeconds();

// The best of the runs of one measurement: the machine may be busy with other work.
struct Timing
{
    double cpu = 1e99;
    double wall = 1e99;
};

// Runs `prepare` untimed and `work` timed (processor seconds of this process and wall seconds); keeps
// the best of the runs. Returns whether this run took the least processor time so far.
bool Measure(Timing& best, const std::function<void()>& prepare, const std::function<void()>& work);

// Times `work` with `cpu` as the processor clock (e.g. that of waited-for children) and the wall
// clock; keeps the best of the runs. Returns whether this run took the least processor time so far.
bool MeasureWithClock(Timing& best, const std::function<double()>& cpu, const std::function<void()>& work);

// A bench's command line: options that take a value ("--repeat 3") and flags ("--small"). A later
// option overrides an earlier one; unknown words are passed over.
class BenchArguments final
{
public:
    BenchArguments(const QStringList& arguments, const QStringList& valued, const QStringList& flags = {});

    bool has(const QString& flag) const;
    QString value(const QString& option, const QString& otherwise = {}) const;
    int number(const QString& option, int otherwise) const;
    // --repeat: how many runs of each measurement, at least one.
    int repeat(int otherwise) const;

private:
    QHash<QString, QString> m_values;
    QSet<QString> m_flags;
};

// The folder a bench works in: the one given (--folder, kept for the next run to use again) or a
// temporary one removed at the end. It is made, and holds the embedded engine's root ("engine").
class BenchFolder final
{
public:
    explicit BenchFolder(const QString& chosen);
    Q_DISABLE_COPY_MOVE(BenchFolder)

    const QDir& root() const { return m_root; }
    QString path() const { return m_root.path(); }
    QString filePath(const QString& name) const { return m_root.filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_scratch;
    QDir m_root;
};

// The project's schema folder.
QString SchemaFolder();

// Connection values of a database file of the benches (the program's own user).
ConnectionParams BenchConnectionParams(const QString& path);

// Makes the demo installation `options` describes unless a run before made it: the file `database`
// below its Data/DB folder tells. Prints "Making <what> ..." before the long wait.
void MakeDemoInstallationOnce(const DemoInstallationOptions& options, const QString& database,
                              const QString& what);

// The demo head office HQ and remote store S01 below one folder.
struct DemoSites
{
    QString hq;
    QString s01;
};

// Makes both demo installations below `root` unless a run before made them (see
// MakeDemoInstallationOnce).
DemoSites MakeDemoSites(const QDir& root, const QString& database);

// Runs a bench measuring on the demo installations, [--repeat R] (3) [--folder DIR]: makes the folder
// and both installations in it (see MakeDemoSites), then `bench`. Returns the exit code: 1, with the
// message on standard error, when anything throws.
int RunOnDemoSites(
    int& argc, char** argv, const QString& database,
    const std::function<void(int repeat, const BenchFolder& folder, const DemoSites& sites)>& bench);

// Replaces `to` by a copy of `from`; throws DatabaseError when it cannot.
void ReplaceFile(const QString& from, const QString& to);

// The first field of the first row of `sql`, e.g. of a SELECT COUNT(*).
int QueryCount(Connection& connection, const QString& sql);

// Copies every row of a table into a table of the same columns, by a batch copy.
void CopyTable(Connection& from, const QString& fromTable, Connection& to, const QString& toTable);

// The CREATE TABLE of `table` in the schema script of `database`, renamed to PKG_<table> (and its
// primary key to PK_PKG_...), to hold a package's rows beside the local ones.
QString PackageTableDdl(const QString& schemaFolder, const QString& database, const QString& table);

// A store list of one ticked station.
class OneStation final : public StoreRows
{
public:
    explicit OneStation(QString code);
    int storeCount() const override;
    QString storeCode(int row) const override;
    bool isTicked(int row) const override;

private:
    QString m_code;
};

// Counts error records and prints each on standard error; figures of a run that failed mean little.
class ErrorCountingLog final : public LogService
{
public:
    void AddLogRecord(const QString& store, const QString& logKind, int errorFlag, const QString& message,
                      const QString& description) override;
    void ClearLogText() override;

    int errors = 0;
};

// An installation applying packages as the send-in does: its values, its database module and the
// four package connections (dbFromApp, dbFromSys, dbFromStk, dbFromHis), not pointed at files yet.
struct SendInSite final
{
    explicit SendInSite(const QString& installation);
    Q_DISABLE_COPY_MOVE(SendInSite)

    // The context of applying a package of `fromStore` under `job`, its records going to `log`.
    ImportContext context(LogService& log, const StationJobRow& job, const QString& fromStore);

    ProgramValues values;
    SystemClock clock;
    StderrMessageService messages;
    dmDatabase database;
    Connection fromApp;
    Connection fromSys;
    Connection fromStk;
    Connection fromHis;
};

} // namespace tarnwick::bench
