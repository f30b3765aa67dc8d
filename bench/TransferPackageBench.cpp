// Packing one station's work folder into its transfer package: WriteTransferPackage against Info-ZIP's
// `zip -1 -r` on the same files, in the same run. The work folder is filled by a real send-out of
// the demo head office (a month of a real store's data) to the information-center station RC1,
// which collects every store's sales. Prints the best times of each and their ratio; the goal is a
// ratio of at most 1.1.
//
//   tarnwick_bench_transfer_package [--folder <reused folder>] [--repeat N] [--station S] [--small]

#include "BenchSupport.h"
#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "data/dmDatabase.h"
#include "demo/DemoInstallation.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/RunShowingErrors.h"
#include "sendout/SendOutRun.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

// Gives a timeval as fractional seconds; for example, tv_sec 2 and tv_usec 500000 give 2.5.
double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// CPU seconds of this process and, separately, of its waited-for children.
double ownCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added, so the figure covers all CPU time the process spent, not
    // only time in its own code.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// RUSAGE_CHILDREN counts only children that have ended and been waited for, so a zip run adds to
// it once waitForFinished has seen it finish. The total grows with every round.
double childrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Fills the work folder of `station` by a send-out over the whole demo period.
void sendOut(const QString& installation, const QString& station)
{
    ProgramValues values = LoadProgramValues(installation, {});
    SystemClock clock;
    StderrMessageService messages;
    dmDatabase database(values, clock, messages);
    database.DataModuleCreate();
    OneStation rows(station);
    ErrorCountingLog log;
    SendOutRun run(values, database, clock);
    run.setDateRange(clock.today().addDays(-40), clock.today());
    // The run gets a progress sink that shows nothing and a cancel token nobody requests, so it
    // runs to its end without interaction.
    RunProgress nobodyWatching;
    const CancelToken cancel;
    const RunContext runContext{values, database, log, clock, nobodyWatching, cancel};
    QElapsedTimer timer;
    timer.start();
    // RunShowingErrors is called only when check returns Ready. Any other start state, or a failed
    // run, becomes an exception that main prints before exiting with 1.
    if (run.check(rows, messages) != SendOutStart::Ready ||
        !RunShowingErrors(run, rows, runContext, messages))
        throw std::runtime_error("the send-out did not run");
    // Error records are reported but do not stop the benchmark; the package is still timed on
    // whatever the send-out wrote.
    std::printf("Send-out of %s: %.1f s, %d error records\n", qPrintable(station), timer.elapsed() / 1000.0,
                log.errors);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The usage line shows --repeat, --folder and --station taking a value and --small standing
    // alone.
    const BenchArguments arguments(
        QCoreApplication::arguments(),
        {QStringLiteral("--repeat"), QStringLiteral("--folder"), QStringLiteral("--station")},
        {QStringLiteral("--small")});
    const QString station = arguments.value(QStringLiteral("--station"), QStringLiteral("RC1"));
    const int repeat = arguments.repeat(5);
    const bool small = arguments.has(QStringLiteral("--small"));
    // The comparison needs Info-ZIP, so the benchmark exits with 1 when no zip is found on the
    // search path.
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        std::fprintf(stderr, "zip is not installed (Debian package zip)\n");
        return 1;
    }
    const BenchFolder folder(arguments.value(QStringLiteral("--folder")));
    const QDir& root = folder.root();

    try {
        const QString headOffice = root.filePath(QStringLiteral("HQ"));
        DemoInstallationOptions options;
        options.folder = headOffice;
        options.site = QStringLiteral("HQ");
        options.schemaFolder = SchemaFolder();
        options.small = small;
        MakeDemoInstallationOnce(options, QStringLiteral("POSSTK.FDB"),
                                 QStringLiteral("the demo head office") +
                                     (small ? QStringLiteral(" (small)") : QString()));
        // For the default station this is HQ/Data/Tarnwick/Out/RC1/Process under the bench folder.
        // The send-out fills it, and both packers read it.
        const QString work =
            headOffice + QStringLiteral("/Data/Tarnwick/Out/") + station + QStringLiteral("/Process");
        // The send-out runs on every start, even with a reused folder, so both packers always see
        // freshly written files.
        sendOut(headOffice, station);

        qint64 total = 0;
        QStringList files;
        // Only files directly in the folder, hidden ones included, are listed and summed, sorted
        // by name. zip -r below also descends into any subfolders.
        for (const QFileInfo& file : QDir(work).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            total += file.size();
            // A file of 3145728 bytes is listed as "3.0 MB".
            files << QStringLiteral("%1 %2 MB").arg(file.fileName()).arg(file.size() / 1048576.0, 0, 'f', 1);
        }
        std::printf("Work folder of %s: %.1f MB (%s)\n", qPrintable(station), total / 1048576.0,
                    qPrintable(files.join(QStringLiteral(", "))));

        const QString ours = root.filePath(QStringLiteral("libzip.zip"));
        const QString theirs = root.filePath(QStringLiteral("infozip.zip"));
        Timing writer, infoZip;
        for (int round = 0; round < repeat; ++round) {
            // Each round starts without the previous archive, because zip would otherwise update
            // the existing file instead of writing a new one.
            QFile::remove(ours);
            // WriteTransferPackage runs inside this process, so its CPU time is read with ownCpu.
            MeasureWithClock(writer, ownCpu, [&] { WriteTransferPackage(work, ours); });
            QFile::remove(theirs);
            // zip does its work in a child process, so its CPU time is read with childrenCpu.
            MeasureWithClock(infoZip, childrenCpu, [&] {
                QProcess process;
                process.setWorkingDirectory(work);
                // -1 is the fastest compression, -r recurses, -q is quiet and -X leaves out extra
                // file attributes. Giving "." inside the work folder stores entry names relative
                // to that folder.
                process.start(zip, {QStringLiteral("-1"), QStringLiteral("-r"), QStringLiteral("-q"),
                                    QStringLiteral("-X"), theirs, QStringLiteral(".")});
                // -1 waits without a time limit. A zip that does not finish or exits nonzero
                // raises an error carrying its stderr.
                if (!process.waitForFinished(-1) || process.exitCode() != 0)
                    throw std::runtime_error("zip failed: " + process.readAllStandardError().toStdString());
            });
        }
        // Ratios are ours divided by zip's: 1.2 s against 1.0 s prints 1.20, which misses the goal
        // of 1.1. Sizes come from the archives of the last round.
        std::printf(
            "Best of %d: WriteTransferPackage %.3f s wall (%.3f s cpu), %.1f MB | zip -1 -r %.3f s wall "
            "(%.3f s cpu), %.1f MB | ratio %.2f wall, %.2f cpu (goal <= 1.1)\n",
            repeat, writer.wall, writer.cpu, QFileInfo(ours).size() / 1048576.0, infoZip.wall, infoZip.cpu,
            QFileInfo(theirs).size() / 1048576.0, writer.wall / infoZip.wall, writer.cpu / infoZip.cpu);
    } catch (const std::exception& error) {
        // Setup, the send-out and zip failures all end here with exit code 1.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
