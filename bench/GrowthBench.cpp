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
#include "app/UnattendedJob.h"
#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/CountingMessageService.h"
#include "base/MessageService.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "data/EmbeddedEngine.h"
#include "data/dmDatabase.h"
#include "demo/DemoInstallation.h"
#include "log/EventLogTable.h"
#include "registry/StationSql.h"
#include "sendout/TransferPackage.h"
#include "transfer_ui/TransferDialogKind.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

enum class Step { SendOut, Upload, Download };
constexpr std::array Steps{Step::SendOut, Step::Upload, Step::Download};

// One worker, or the number the program takes by itself.
enum class Workers { One, Default };
constexpr std::array BothWorkers{Workers::One, Workers::Default};

const QString ProxyAddress = QStringLiteral("127.0.0.2");
const QString ServerAddress = QStringLiteral("127.0.0.1");
const QString FtpUser = QStringLiteral("bench");
constexpr int PassivePorts = 64;
constexpr double FlatGoal = 1.2;

QString StepWord(Step step)
{
    switch (step) {
    case Step::SendOut:
        return QStringLiteral("send-out");
    case Step::Upload:
        return QStringLiteral("upload");
    case Step::Download:
        return QStringLiteral("download");
    }
    return {};
}

std::optional<Step> StepOfWord(const QString& word)
{
    for (const Step step : Steps) {
        if (StepWord(step) == word)
            return step;
    }
    return std::nullopt;
}

TransferDialogKind KindOf(Step step)
{
    switch (step) {
    case Step::SendOut:
        return TransferDialogKind::DataSendOut;
    case Step::Upload:
        return TransferDialogKind::Upload;
    case Step::Download:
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
int RunMeasuredStep(Step step, const QString& installation, const QString& engineFolder)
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
    const bool finished = RunStepUnattended(KindOf(step), context, stop);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("seconds %.6f\npeak_kb %lld\nerror_records %d\nerror_boxes %d\nfinished %d\n", seconds,
                PeakMemoryKb(), database.logTable().errorRecordsWritten(), messages.errorBoxes(),
                finished ? 1 : 0);
    return 0;
}

// What one measured process reported.
struct Measured
{
    double seconds = 0;
    qint64 peakKb = 0;
    int errorRecords = 0;
    int errorBoxes = 0;
    bool finished = false;
};

Measured RunMeasuredProcess(Step step, const QString& installation, const QString& engineFolder)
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
    result.peakKb = said.value(QStringLiteral("peak_kb")).toLongLong();
    result.errorRecords = said.value(QStringLiteral("error_records")).toInt();
    result.errorBoxes = said.value(QStringLiteral("error_boxes")).toInt();
    result.finished = said.value(QStringLiteral("finished")) == QStringLiteral("1");
    return result;
}

void Require(bool condition, const QString& what)
{
    if (!condition)
        throw std::runtime_error(what.toStdString());
}

void EmptyFolder(const QString& path)
{
    QDir folder(path);
    if (!folder.exists())
        return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        Require(folder.remove(name), QStringLiteral("cannot remove ") + folder.filePath(name));
}

QStringList FilesIn(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A head office with N branches and what the bench does around its runs: the folders it prepares
// and checks, the settings it writes.
class GrowthSite final
{
public:
    GrowthSite(int stations, QString folder, QString ftpRoot)
        : m_stations(stations), m_folder(std::move(folder)), m_ftpRoot(std::move(ftpRoot)),
          m_ini(m_folder + QStringLiteral("/Tarnwick.ini")), m_polling(ReadPollingPath(m_ini))
    {
        m_ini.setOwnerOnly(true);
    }

    const QString& folder() const { return m_folder; }
    int stations() const { return m_stations; }

    void pointAtServer(int port, const QString& password)
    {
        const QString ftp = QStringLiteral("FTP");
        m_ini.writeString(ftp, QStringLiteral("SERVER_HOSTNAME"),
                          ProxyAddress + u':' + QString::number(port));
        m_ini.writeString(ftp, QStringLiteral("USER_NAME"), FtpUser);
        m_ini.writeString(ftp, QStringLiteral("PASSWORD"), password);
        m_ini.writeString(ftp, QStringLiteral("ROOT"), QString());
        m_ini.writeString(ftp, QStringLiteral("USED_PASSIVE"), QStringLiteral("1"));
        m_ini.writeString(ftp, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), QStringLiteral("1"));
        m_ini.writeString(ftp, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), QStringLiteral("1"));
    }

    // [GENERAL] PARALLEL_STATIONS: 1 for one worker, absent for the default.
    void setWorkers(Workers workers)
    {
        const QString general = QStringLiteral("GENERAL");
        const QString key = QStringLiteral("PARALLEL_STATIONS");
        if (workers == Workers::One)
            m_ini.writeString(general, key, QStringLiteral("1"));
        else
            m_ini.eraseKey(general, key);
    }

    void prepare(Step step)
    {
        switch (step) {
        case Step::SendOut:
            // Every package in Files afterwards is this send-out's.
            for (const QString& station : outStations()) {
                EmptyFolder(out(station, QStringLiteral("Files")));
                EmptyFolder(out(station, QStringLiteral("Sent")));
            }
            break;
        case Step::Upload:
            for (const QString& station : outStations()) {
                const QString sent = out(station, QStringLiteral("Sent"));
                for (const QString& name : FilesIn(sent))
                    Require(QFile::rename(sent + u'/' + name,
                                          out(station, QStringLiteral("Files")) + u'/' + name),
                            QStringLiteral("cannot put back ") + name);
                // The station's server folders are there, as on every day but the first.
                const QString server =
                    m_ftpRoot + QStringLiteral("/Polling/Out/") + station + QStringLiteral("/Files");
                EmptyFolder(server);
                Require(QDir().mkpath(server), QStringLiteral("cannot make ") + server);
            }
            break;
        case Step::Download: {
            const QString served = storesFolder();
            EmptyFolder(served);
            Require(QDir().mkpath(served), QStringLiteral("cannot make ") + served);
            const QDate today = QDate::currentDate();
            const QMap<QString, QString> all = packages();
            for (const auto& [station, package] : all.asKeyValueRange()) {
                const QString name = TransferPackageName(false, today, {}, station, {});
                Require(QFile::copy(package, served + u'/' + name), QStringLiteral("cannot copy ") + package);
                EmptyFolder(m_polling + QStringLiteral("/In/") + station + QStringLiteral("/Files"));
            }
            break;
        }
        }
    }

    // What the run left, checked: the packages, where they are, what was fetched. Empty when all is
    // as it should be.
    QString check(Step step) const
    {
        switch (step) {
        case Step::SendOut: {
            int made = 0;
            for (const QString& station : outStations())
                made += int(FilesIn(out(station, QStringLiteral("Files"))).size());
            return made == m_stations ? QString()
                                      : QStringLiteral("the send-out made %1 packages for %2 stations")
                                            .arg(made)
                                            .arg(m_stations);
        }
        case Step::Upload: {
            int sent = 0;
            int left = 0;
            for (const QString& station : outStations()) {
                sent += int(FilesIn(out(station, QStringLiteral("Sent"))).size());
                left += int(FilesIn(out(station, QStringLiteral("Files"))).size());
            }
            return sent == m_stations && left == 0
                       ? QString()
                       : QStringLiteral("the upload sent %1 packages of %2, %3 are left")
                             .arg(sent)
                             .arg(m_stations)
                             .arg(left);
        }
        case Step::Download: {
            int fetched = 0;
            for (const QString& station : packages().keys())
                fetched += int(
                    FilesIn(m_polling + QStringLiteral("/In/") + station + QStringLiteral("/Files")).size());
            const qsizetype left = FilesIn(storesFolder()).size();
            return fetched == m_stations && left == 0
                       ? QString()
                       : QStringLiteral("the download fetched %1 packages of %2, %3 are left on the server")
                             .arg(fetched)
                             .arg(m_stations)
                             .arg(left);
        }
        }
        return {};
    }

    // The mean size of a station's package, in KiB.
    double packageKb() const
    {
        const QMap<QString, QString> all = packages();
        qint64 bytes = 0;
        for (const QString& path : all)
            bytes += QFileInfo(path).size();
        return all.isEmpty() ? 0 : double(bytes) / double(all.size()) / 1024.0;
    }

private:
    // The stations with an outgoing folder (the send-out makes one for every station).
    QStringList outStations() const
    {
        return QDir(m_polling + QStringLiteral("/Out"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString out(const QString& station, const QString& part) const
    {
        return m_polling + QStringLiteral("/Out/") + station + u'/' + part;
    }
    // The server folder the stores upload to for the head office.
    QString storesFolder() const { return m_ftpRoot + QStringLiteral("/Polling/Out/HQ/Files"); }
    // Each station's send-out package, wherever the last run left it.
    QMap<QString, QString> packages() const
    {
        QMap<QString, QString> result;
        for (const QString& station : outStations()) {
            for (const QString& part : {QStringLiteral("Files"), QStringLiteral("Sent")}) {
                for (const QString& name : FilesIn(out(station, part))) {
                    if (name.endsWith(PackageExtension))
                        result.insert(station, out(station, part) + u'/' + name);
                }
            }
        }
        return result;
    }

    int m_stations;
    QString m_folder;
    QString m_ftpRoot;
    ProfileFile m_ini;
    QString m_polling;
};

// The best of the repeats of one run.
struct Best
{
    double seconds = 1e99;
    qint64 peakKb = 0;

    void take(const Measured& measured)
    {
        seconds = std::min(seconds, measured.seconds);
        peakKb = std::max(peakKb, measured.peakKb);
    }
};

struct SiteFigures
{
    int stations = 0;
    double packageKb = 0;
    QMap<std::pair<Step, Workers>, Best> runs;

    double perStation(Step step, Workers workers) const
    {
        return runs.value({step, workers}).seconds / stations;
    }
    double peakMb(Step step, Workers workers) const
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
        for (const Step step : Steps) {
            const double one = site.perStation(step, Workers::One);
            const double automatic = site.perStation(step, Workers::Default);
            line += QStringLiteral(" %1 %2 %3 |")
                        .arg(one, 7, 'f', 3)
                        .arg(automatic, 7, 'f', 3)
                        .arg(automatic / one, 8, 'f', 2);
        }
        for (const Step step : Steps)
            line += QStringLiteral(" %1/%2")
                        .arg(site.peakMb(step, Workers::One), 6, 'f', 0)
                        .arg(site.peakMb(step, Workers::Default), -6, 'f', 0);
        std::printf("%s\n", qPrintable(line));
    }

    const SiteFigures& smallest = sites.first();
    const SiteFigures& largest = sites.last();
    std::printf("\nGoals:\n");
    if (sites.size() < 2) {
        std::printf("  flat in N: needs two station counts (--stations)\n");
    } else {
        for (const Workers workers : BothWorkers) {
            for (const Step step : Steps) {
                const double ratio = largest.perStation(step, workers) / smallest.perStation(step, workers);
                std::printf("  time per station flat in N, %-8s %-7s: %3d stations / %3d stations = %5.2f  "
                            "(goal <= %.1f) %s\n",
                            qPrintable(StepWord(step)), workers == Workers::One ? "one" : "default",
                            largest.stations, smallest.stations, ratio, FlatGoal,
                            qPrintable(Verdict(ratio, FlatGoal)));
            }
        }
    }
    // The goals of the workers speak of 50 stations: the count nearest to it stands in when 50 was
    // not measured.
    const SiteFigures& fifty =
        *std::min_element(sites.cbegin(), sites.cend(), [](const auto& a, const auto& b) {
            return std::abs(a.stations - 50) < std::abs(b.stations - 50);
        });
    for (const auto& [step, goal] :
         {std::pair{Step::SendOut, 0.6}, std::pair{Step::Upload, 0.3}, std::pair{Step::Download, 0.3}}) {
        const double ratio = fifty.perStation(step, Workers::Default) / fifty.perStation(step, Workers::One);
        std::printf("  %-8s of %3d stations%s, default / one worker: %5.2f  (goal <= %.1f) %s\n",
                    qPrintable(StepWord(step)), fifty.stations,
                    step == Step::SendOut ? "" : qPrintable(QStringLiteral(" over %1 ms").arg(delayMs)),
                    ratio, goal, qPrintable(Verdict(ratio, goal)));
    }
    if (sites.size() >= 2) {
        for (const Workers workers : BothWorkers) {
            for (const Step step : Steps) {
                const double ratio = largest.peakMb(step, workers) / smallest.peakMb(step, workers);
                std::printf(
                    "  peak memory flat in N, %-8s %-7s: %3d stations / %3d stations = %5.2f  (goal <= "
                    "%.1f) %s\n",
                    qPrintable(StepWord(step)), workers == Workers::One ? "one" : "default", largest.stations,
                    smallest.stations, ratio, FlatGoal, qPrintable(Verdict(ratio, FlatGoal)));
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

    Require(QDir().mkpath(ftpRoot), QStringLiteral("cannot make ") + ftpRoot);
    const QString password = QStringLiteral("bench-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    const ServedFtp served = StartServedFtp(ftpRoot, folder.filePath(QStringLiteral("ftp-server.log")),
                                            password, std::chrono::milliseconds(delayMs));
    std::printf("FTP server 127.0.0.1:%d behind a proxy at %s:%d adding %d ms to every round trip\n",
                served.server->port(), qPrintable(ProxyAddress), served.proxyPort, delayMs);
    std::printf("Workers: one = [GENERAL] PARALLEL_STATIONS=1, default = the key absent\n");

    QList<SiteFigures> figures;
    for (GrowthSite& site : sites) {
        site.pointAtServer(served.proxyPort, password);
        SiteFigures siteFigures;
        siteFigures.stations = site.stations();
        for (const Step step : Steps) {
            for (int round = 0; round < repeat; ++round) {
                // Turns first and second, so that other work on the machine weighs on both alike.
                std::array order = BothWorkers;
                if (round % 2 == 1)
                    std::reverse(order.begin(), order.end());
                for (const Workers workers : order) {
                    site.prepare(step);
                    site.setWorkers(workers);
                    const Measured measured =
                        RunMeasuredProcess(step, site.folder(), folder.filePath(QStringLiteral("engine")));
                    std::printf(
                        "  %3d stations %-8s %-7s %7.1f s  %5.3f s/station  peak %4.0f MB%s\n",
                        site.stations(), qPrintable(StepWord(step)),
                        workers == Workers::One ? "one" : "default", measured.seconds,
                        measured.seconds / site.stations(), double(measured.peakKb) / 1024.0,
                        measured.errorRecords || measured.errorBoxes || !measured.finished
                            ? qPrintable(QStringLiteral("  (%1 error records, %2 error boxes%3)")
                                             .arg(measured.errorRecords)
                                             .arg(measured.errorBoxes)
                                             .arg(measured.finished ? QString()
                                                                    : QStringLiteral(", an error ended it")))
                            : "");
                    std::fflush(stdout);
                    const QString fault = site.check(step);
                    Require(fault.isEmpty(),
                            QStringLiteral("%1 stations: %2").arg(site.stations()).arg(fault));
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
            const std::optional<Step> step = StepOfWord(word);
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
