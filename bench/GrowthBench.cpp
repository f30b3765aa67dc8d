// Growth: how Data Send Out, Upload and Download of a head office grow with its number of stations.
//
// For each N (10, 50 and 200 unless --stations says otherwise) the small demo head office with N
// added branches (tarnwick-demo --stations N: B001, B002, ... in the region BRANCH, stations with the
// status and job rows of S01 and rows of their own) is made once in the bench folder. Each run is
// then measured as an unattended job runs it with -RBRANCH (RunStepUnattended: the store list of the
// region, the run, the event log), in a process of its own, so that the peak memory (VmHWM) is that
// run's alone and comparable between the Ns:
//   - Data Send Out of the N branches (`-Jupload_data -RBRANCH`, first step);
//   - Upload of their N packages (its second step);
//   - Download at the head office of what N stores have put into its server folder
//     /Polling/Out/HQ/Files (`-Jdownload_data -RBRANCH`, first step). Standing for the stores'
//     uploads, each branch's own send-out package is copied there under the name a store's
//     send-out gives its package (R-<date>-<branch>.#CG): the count, names and sizes a real day
//     would bring. Each station lists that folder, fetches and checks its package and deletes the
//     server copy.
// Each run goes once with one worker ([GENERAL] PARALLEL_STATIONS=1 in the installation's
// Tarnwick.ini) and once with the default (the key absent); a program that does not read the key
// runs both alike. The FTP server (pyftpdlib on 127.0.0.1) is reached through DelayProxy on
// 127.0.0.2, which adds a round trip (--delay, 50 ms) to the control and the data connections.
//
// Prints per N the seconds per station, the package size and the peak memory of each run, then each
// figure beside its goal:
//   - time per station flat in N: seconds per station at the largest N over those at the smallest,
//     beside it the same for processor seconds (which other work on a shared machine changes less),
//     goal <= 1.2 (what the network and the package size let vary; a step that scans a table of all
//     stations once per station shows as a ratio far above it);
//   - Data Send Out of 50 stations with the default workers <= 0.6 of one worker;
//   - Upload and Download of 50 stations through the proxy with the default workers <= 0.3 of one;
//   - peak memory flat in N: largest N over smallest, goal <= 1.2.
//
//   tarnwick_bench_growth [--stations 10,50,200] [--folder DIR] [--delay MS] [--repeat R]
//
// --folder keeps the installations for the next run (delete it after changing schema/); --repeat
// runs every measurement R times (default 1) and keeps the fastest.

#include "BenchSupport.h"
#include "DelayProxy.h"
#include "FtpServerProcess.h"
#include "GrowthSite.h"
#include "app/UnattendedJob.h"
#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/CountingMessageService.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "data/EmbeddedEngine.h"
#include "data/dmDatabase.h"
#include "demo/DemoInstallation.h"
#include "log/EventLogTable.h"
#include "registry/StationSql.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

const QString ProxyAddress = QStringLiteral("127.0.0.2");
const QString ServerAddress = QStringLiteral("127.0.0.1");
const QString FtpUser = QStringLiteral("bench");
constexpr int PassivePorts = 64;
constexpr double FlatGoal = 1.2;

QString StepWord(GrowthStep step)
{
    switch (step) {
    case GrowthStep::SendOut:
        return QStringLiteral("send-out");
    case GrowthStep::Upload:
        return QStringLiteral("upload");
    case GrowthStep::Download:
        return QStringLiteral("download");
    }
    return {};
}

std::optional<GrowthStep> StepOfWord(const QString& word)
{
    for (const GrowthStep step : GrowthSteps) {
        if (StepWord(step) == word)
            return step;
    }
    return std::nullopt;
}

TransferDialogKind KindOf(GrowthStep step)
{
    switch (step) {
    case GrowthStep::SendOut:
        return TransferDialogKind::DataSendOut;
    case GrowthStep::Upload:
        return TransferDialogKind::Upload;
    case GrowthStep::Download:
        return TransferDialogKind::Download;
    }
    return TransferDialogKind::DataSendOut;
}

// The peak resident memory of this process so far, in KiB.
qint64 PeakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+)\\s+kB"));
    return peak.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The measured process: one step of the unattended job over the region BRANCH, as
// `tarnwick -J... -RBRANCH` runs it after its start-up. Prints what it measured, a "word value" per
// line, for the bench that started it.
int RunMeasuredStep(GrowthStep step, const QString& installation, const QString& engineFolder)
{
    ChooseEmbeddedEngineFolder(engineFolder);
    ProgramValues values = LoadProgramValues(installation, {});
    values.commandLine.regions = {DemoBranchRegion};
    SystemClock clock;
    StderrMessageService shown;
    CountingMessageService messages(shown);
    dmDatabase database(values, clock, messages);
    database.DataModuleCreate();
    database.MakePollingFolders(StationCodesQuery());
    AppContext context{values, messages, clock, &database};
    const CancelToken stop;

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    const bool finished = RunStepUnattended(KindOf(step), context, stop);
    const double cpu = CpuSeconds() - cpuStart;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf(
        "seconds %.6f\ncpu_seconds %.6f\npeak_kb %lld\nerror_records %d\nerror_boxes %d\nfinished %d\n",
        seconds, cpu, PeakMemoryKb(), database.logTable().errorRecordsWritten(), messages.errorBoxes(),
        finished ? 1 : 0);
    return 0;
}

// What one measured process reported.
struct Measured
{
    double seconds = 0;
    double cpuSeconds = 0; // of all the process's threads
    qint64 peakKb = 0;
    int errorRecords = 0;
    int errorBoxes = 0;
    bool finished = false;
};

Measured RunMeasuredProcess(GrowthStep step, const QString& installation, const QString& engineFolder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--measure"), StepWord(step), QStringLiteral("--installation"),
                   installation, QStringLiteral("--engine"), engineFolder});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("the measured " + StepWord(step).toStdString() + " process failed");
    QHash<QString, QString> said;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const qsizetype blank = line.indexOf(u' ');
        if (blank > 0)
            said.insert(line.left(blank), line.mid(blank + 1).trimmed());
    }
    if (!said.contains(QStringLiteral("seconds")))
        throw std::runtime_error("the measured " + StepWord(step).toStdString() + " process said nothing");
    Measured result;
    result.seconds = said.value(QStringLiteral("seconds")).toDouble();
    result.cpuSeconds = said.value(QStringLiteral("cpu_seconds")).toDouble();
    result.peakKb = said.value(QStringLiteral("peak_kb")).toLongLong();
    result.errorRecords = said.value(QStringLiteral("error_records")).toInt();
    result.errorBoxes = said.value(QStringLiteral("error_boxes")).toInt();
    result.finished = said.value(QStringLiteral("finished")) == QStringLiteral("1");
    return result;
}

// The best of the repeats of one run.
struct Best
{
    double seconds = 1e99;
    double cpuSeconds = 1e99;
    qint64 peakKb = 0;

    void take(const Measured& measured)
    {
        seconds = std::min(seconds, measured.seconds);
        cpuSeconds = std::min(cpuSeconds, measured.cpuSeconds);
        peakKb = std::max(peakKb, measured.peakKb);
    }
};

struct SiteFigures
{
    int stations = 0;
    double packageKb = 0;
    QMap<std::pair<GrowthStep, GrowthWorkers>, Best> runs;

    double perStation(GrowthStep step, GrowthWorkers workers) const
    {
        return runs.value({step, workers}).seconds / stations;
    }
    // Processor seconds per station: what other work on the machine changes least.
    double cpuPerStation(GrowthStep step, GrowthWorkers workers) const
    {
        return runs.value({step, workers}).cpuSeconds / stations;
    }
    double peakMb(GrowthStep step, GrowthWorkers workers) const
    {
        return double(runs.value({step, workers}).peakKb) / 1024.0;
    }
};

// The FTP server with the proxy in front: pyftpdlib gets a passive port range and the proxy's
// address as its NAT address; the proxy listens at the same passive ports on its own address.
struct ServedFtp
{
    std::unique_ptr<FtpServerProcess> server;
    std::unique_ptr<DelayProxy> proxy;
    int proxyPort = 0;
};

ServedFtp StartServedFtp(const QString& root, const QString& logPath, const QString& password,
                         std::chrono::milliseconds roundTrip)
{
    // A range another program holds on one of the two addresses is taken again elsewhere.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int first = 20000 + int(QRandomGenerator::global()->bounded(40000 - PassivePorts));
        const int last = first + PassivePorts - 1;
        ServedFtp served;
        served.server = std::make_unique<FtpServerProcess>(
            root, logPath, FtpUser, password,
            QStringList{QStringLiteral("-r"), QStringLiteral("%1-%2").arg(first).arg(last),
                        QStringLiteral("-n"), ProxyAddress});
        QList<DelayProxy::Route> routes{{0, served.server->port()}};
        for (int port = first; port <= last; ++port)
            routes.append({port, port});
        try {
            served.proxy = std::make_unique<DelayProxy>(ProxyAddress, ServerAddress, routes, roundTrip);
        } catch (const std::runtime_error&) {
            continue;
        }
        served.proxyPort = served.proxy->listenPort(served.server->port());
        return served;
    }
    throw std::runtime_error("no passive port range was free for the proxy");
}

QList<int> StationCounts(const QString& text)
{
    QList<int> counts;
    for (const QString& word : text.split(u',', Qt::SkipEmptyParts)) {
        bool number = false;
        const int count = word.trimmed().toInt(&number);
        if (!number || count < 1 || count > MaxDemoStations)
            throw std::runtime_error("--stations takes numbers from 1 to " + std::to_string(MaxDemoStations));
        counts.append(count);
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    if (counts.isEmpty())
        throw std::runtime_error("--stations names no number");
    return counts;
}

QString Verdict(double value, double goal)
{
    return value <= goal ? QStringLiteral("met") : QStringLiteral("missed");
}

void PrintFigures(const QList<SiteFigures>& sites, int delayMs)
{
    std::printf("\nSeconds per station (one worker / default workers, and their ratio), mean package size, "
                "peak memory of the run's process (MB, one / default):\n");
    std::printf("%8s %9s | %-24s | %-24s | %-24s | %-13s %-13s %-13s\n", "stations", "pkg KB", "send-out",
                "upload", "download", "mem send-out", "mem upload", "mem download");
    for (const SiteFigures& site : sites) {
        QString line = QStringLiteral("%1 %2 |").arg(site.stations, 8).arg(site.packageKb, 9, 'f', 1);
        for (const GrowthStep step : GrowthSteps) {
            const double one = site.perStation(step, GrowthWorkers::One);
            const double automatic = site.perStation(step, GrowthWorkers::Default);
            line += QStringLiteral(" %1 %2 %3 |")
                        .arg(one, 7, 'f', 3)
                        .arg(automatic, 7, 'f', 3)
                        .arg(automatic / one, 8, 'f', 2);
        }
        for (const GrowthStep step : GrowthSteps)
            line += QStringLiteral(" %1/%2")
                        .arg(site.peakMb(step, GrowthWorkers::One), 6, 'f', 0)
                        .arg(site.peakMb(step, GrowthWorkers::Default), -6, 'f', 0);
        std::printf("%s\n", qPrintable(line));
    }

    const SiteFigures& smallest = sites.first();
    const SiteFigures& largest = sites.last();
    std::printf("\nGoals:\n");
    if (sites.size() < 2) {
        std::printf("  flat in N: needs two station counts (--stations)\n");
    } else {
        for (const GrowthWorkers workers : BothGrowthWorkers) {
            for (const GrowthStep step : GrowthSteps) {
                const double ratio = largest.perStation(step, workers) / smallest.perStation(step, workers);
                const double cpuRatio =
                    largest.cpuPerStation(step, workers) / smallest.cpuPerStation(step, workers);
                std::printf("  time per station flat in N, %-8s %-7s: %3d stations / %3d stations = %5.2f  "
                            "(goal <= %.1f) %s   processor time %5.2f\n",
                            qPrintable(StepWord(step)), workers == GrowthWorkers::One ? "one" : "default",
                            largest.stations, smallest.stations, ratio, FlatGoal,
                            qPrintable(Verdict(ratio, FlatGoal)), cpuRatio);
            }
        }
    }
    // The goals of the workers speak of 50 stations: the count nearest to it stands in when 50 was
    // not measured.
    const SiteFigures& fifty =
        *std::min_element(sites.cbegin(), sites.cend(), [](const auto& a, const auto& b) {
            return std::abs(a.stations - 50) < std::abs(b.stations - 50);
        });
    for (const auto& [step, goal] : {std::pair{GrowthStep::SendOut, 0.6}, std::pair{GrowthStep::Upload, 0.3},
                                     std::pair{GrowthStep::Download, 0.3}}) {
        const double ratio =
            fifty.perStation(step, GrowthWorkers::Default) / fifty.perStation(step, GrowthWorkers::One);
        std::printf("  %-8s of %3d stations%s, default / one worker: %5.2f  (goal <= %.1f) %s\n",
                    qPrintable(StepWord(step)), fifty.stations,
                    step == GrowthStep::SendOut ? "" : qPrintable(QStringLiteral(" over %1 ms").arg(delayMs)),
                    ratio, goal, qPrintable(Verdict(ratio, goal)));
    }
    if (sites.size() >= 2) {
        for (const GrowthWorkers workers : BothGrowthWorkers) {
            for (const GrowthStep step : GrowthSteps) {
                const double ratio = largest.peakMb(step, workers) / smallest.peakMb(step, workers);
                std::printf(
                    "  peak memory flat in N, %-8s %-7s: %3d stations / %3d stations = %5.2f  (goal <= "
                    "%.1f) %s\n",
                    qPrintable(StepWord(step)), workers == GrowthWorkers::One ? "one" : "default",
                    largest.stations, smallest.stations, ratio, FlatGoal,
                    qPrintable(Verdict(ratio, FlatGoal)));
            }
        }
    }
}

int Bench(const BenchArguments& arguments)
{
    QElapsedTimer whole;
    whole.start();
    const QList<int> counts =
        StationCounts(arguments.value(QStringLiteral("--stations"), QStringLiteral("10,50,200")));
    const int delayMs = std::max(0, arguments.number(QStringLiteral("--delay"), 50));
    const int repeat = arguments.repeat(1);
    const BenchFolder folder(arguments.value(QStringLiteral("--folder")));

    std::vector<GrowthSite> sites;
    const QString ftpRoot = folder.filePath(QStringLiteral("ftp-root"));
    for (const int count : counts) {
        DemoInstallationOptions options;
        options.folder = folder.filePath(QStringLiteral("HQ-%1").arg(count));
        options.site = QStringLiteral("HQ");
        options.schemaFolder = SchemaFolder();
        options.small = true;
        options.stations = count;
        QElapsedTimer made;
        made.start();
        MakeDemoInstallationOnce(options, QStringLiteral("POSHIS.FDB"),
                                 QStringLiteral("the small demo head office with %1 branches").arg(count));
        if (made.elapsed() > 1000)
            std::printf("  made in %.0f s\n", double(made.elapsed()) / 1000.0);
        sites.emplace_back(count, options.folder, ftpRoot);
    }

    if (!QDir().mkpath(ftpRoot))
        throw std::runtime_error("cannot make " + ftpRoot.toStdString());
    const QString password = QStringLiteral("bench-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    const ServedFtp served = StartServedFtp(ftpRoot, folder.filePath(QStringLiteral("ftp-server.log")),
                                            password, std::chrono::milliseconds(delayMs));
    std::printf("FTP server 127.0.0.1:%d behind a proxy at %s:%d adding %d ms to every round trip\n",
                served.server->port(), qPrintable(ProxyAddress), served.proxyPort, delayMs);
    std::printf("Workers: one = [GENERAL] PARALLEL_STATIONS=1, default = the key absent\n");

    QList<SiteFigures> figures;
    for (GrowthSite& site : sites) {
        site.pointAtServer(ProxyAddress + u':' + QString::number(served.proxyPort), FtpUser, password);
        SiteFigures siteFigures;
        siteFigures.stations = site.stations();
        for (const GrowthStep step : GrowthSteps) {
            for (int round = 0; round < repeat; ++round) {
                // Turns first and second, so that other work on the machine weighs on both alike.
                std::array order = BothGrowthWorkers;
                if (round % 2 == 1)
                    std::reverse(order.begin(), order.end());
                for (const GrowthWorkers workers : order) {
                    site.prepare(step);
                    site.setWorkers(workers);
                    const Measured measured =
                        RunMeasuredProcess(step, site.folder(), folder.filePath(QStringLiteral("engine")));
                    std::printf(
                        "  %3d stations %-8s %-7s %7.1f s  %5.3f s/station  %5.3f cpu s/station  peak %4.0f "
                        "MB%s\n",
                        site.stations(), qPrintable(StepWord(step)),
                        workers == GrowthWorkers::One ? "one" : "default", measured.seconds,
                        measured.seconds / site.stations(), measured.cpuSeconds / site.stations(),
                        double(measured.peakKb) / 1024.0,
                        measured.errorRecords || measured.errorBoxes || !measured.finished
                            ? qPrintable(QStringLiteral("  (%1 error records, %2 error boxes%3)")
                                             .arg(measured.errorRecords)
                                             .arg(measured.errorBoxes)
                                             .arg(measured.finished ? QString()
                                                                    : QStringLiteral(", an error ended it")))
                            : "");
                    std::fflush(stdout);
                    if (const QString fault = site.check(step); !fault.isEmpty())
                        throw std::runtime_error(
                            QStringLiteral("%1 stations: %2").arg(site.stations()).arg(fault).toStdString());
                    siteFigures.runs[{step, workers}].take(measured);
                }
            }
        }
        siteFigures.packageKb = site.packageKb();
        figures.append(siteFigures);
    }
    std::printf("\nProxy connections: %d\n", served.proxy->connections());
    PrintFigures(figures, delayMs);
    std::printf("\nWhole bench: %.1f min\n", double(whole.elapsed()) / 60000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const BenchArguments arguments(QCoreApplication::arguments(),
                                   {QStringLiteral("--stations"), QStringLiteral("--folder"),
                                    QStringLiteral("--delay"), QStringLiteral("--repeat"),
                                    QStringLiteral("--measure"), QStringLiteral("--installation"),
                                    QStringLiteral("--engine")});
    try {
        if (const QString word = arguments.value(QStringLiteral("--measure")); !word.isEmpty()) {
            const std::optional<GrowthStep> step = StepOfWord(word);
            if (!step)
                throw std::runtime_error("no step " + word.toStdString());
            return RunMeasuredStep(*step, arguments.value(QStringLiteral("--installation")),
                                   arguments.value(QStringLiteral("--engine")));
        }
        return Bench(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "growth bench failed: %s\n", error.what());
        return 1;
    }
}
