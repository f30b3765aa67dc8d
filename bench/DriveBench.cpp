// Upload and download of one 100 MB package to a local FTP server (pyftpdlib): the drive runs
// against the curl command-line tool, the same server, the same file, in the same run. Prints
// the rates and their ratio; the goal is a ratio of at least 0.9 in both directions.
//
//   tarnwick_bench_drive [megabytes] [rounds]

#include "BenchSupport.h"
#include "FtpServerProcess.h"
#include "base/CancelToken.h"
#include "base/MessageService.h"
#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "data/Connection.h"
#include "data/dmDatabase.h"
#include "demo/SchemaManifest.h"
#include "drive/DownloadRun.h"
#include "drive/FtpClient.h"
#include "drive/UploadRun.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "sendout/TransferPackage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "base/Clock.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace tarnwick;
using namespace tarnwick::bench;

namespace {

// The package's file name in the Files, Sent and fetched folders; the curl URL spells the same
// name with '#' escaped as %23, so the two must change together.
const QString Package = QStringLiteral("M-140305-0001.#CG");

// A clock that always returns the same moment, so every run in every round sees the same day
// whatever the wall time is.
class FixedDay final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2014, 3, 5), QTime(10, 0)); }
};

// Wall time of `work` in seconds, from the nanosecond count of a started QElapsedTimer; an
// exception from `work` passes straight through without a time.
double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs curl with -s -S, which silences progress but still reports errors, sends its output to the
// null device and forwards its errors to ours. It waits without a time limit and throws unless
// curl exited normally with code 0, so a failed transfer ends the bench instead of being timed.
void Curl(const QStringList& arguments)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    curl.setStandardOutputFile(QProcess::nullDevice());
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-S")} + arguments);
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        throw std::runtime_error("curl failed");
}

void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// Lets Qt in as a window's run does, counting how often.
class EventLoopProgress final : public RunProgress
{
public:
    // Incremented once per idle() across all runs; the report divides it by the number of timed
    // upload and download runs.
    long calls = 0;
    void idle() override
    {
        ++calls;
        QCoreApplication::processEvents();
    }
};

// Builds a temporary installation: a database, an ini file pointing at a local pyftpdlib server,
// and one package of `megabytes` MiB of random data. It then times `rounds` rounds of four pairs
// (the upload and download runs, then FtpClient store and fetch), each against curl, and prints
// the medians. It returns 0; any failed Require throws, and main reports the exception.
int Bench(int megabytes, int rounds)
{
    QTemporaryDir work;
    Require(work.isValid(), "no temporary folder");
    // A fresh random password each time, in hex after "bench-". The server, the ini, curl's -u and
    // FtpClient all share it.
    const QString password = QStringLiteral("bench-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    const QString served = work.filePath(QStringLiteral("served"));
    QDir().mkpath(served);
    const FtpServerProcess server(served, work.filePath(QStringLiteral("server.log")),
                                  QStringLiteral("bench"), password);
    // The address the ini, curl's URL and FtpClient use, built from the port the server process
    // read from its own log.
    const QString serverName = QStringLiteral("127.0.0.1:%1").arg(server.port());

    const ConnectionParams params = BenchConnectionParams(work.filePath(QStringLiteral("POSSTK.FDB")));
    NewDatabaseOptions options;
    options.forcedWrites = false;
    CreateDatabaseFromSchema(params, SchemaFolder(), QStringLiteral("POSSTK"), options);

    ProgramValues values;
    values.startFolder = work.path();
    values.mainStore = QStringLiteral("N"); // the download side: a remote store 0001 fetching from HQ
    values.defaultStore = QStringLiteral("0001");
    values.mainIni = std::make_shared<ProfileFile>(work.filePath(QStringLiteral("Tarnwick.ini")));
    ProfileFile& ini = *values.mainIni;
    ini.writeString(QStringLiteral("GENERAL"), QStringLiteral("POLLING_PATH"),
                    work.filePath(QStringLiteral("Polling")));
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("SERVER_HOSTNAME"), serverName);
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("USER_NAME"), QStringLiteral("bench"));
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("PASSWORD"), password);
    ini.writeString(QStringLiteral("FTP"), QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"),
                    QStringLiteral("0"));

    // The upload run takes the package from `files` and leaves it in `sent`, which runUpload
    // checks. The download run for HQ writes its copy to `fetched`.
    const QString files = work.filePath(QStringLiteral("Polling/Out/0001/Files/"));
    const QString sent = work.filePath(QStringLiteral("Polling/Out/0001/Sent/"));
    const QString fetched = work.filePath(QStringLiteral("Polling/In/HQ/Files/")) + Package;
    QDir().mkpath(files);
    {
        // A real package (the download tests every one it fetches): random data packs to about its size.
        const QString content = work.filePath(QStringLiteral("content"));
        QDir().mkpath(content);
        QFile data(content + QStringLiteral("/Data.bin"));
        Require(data.open(QIODevice::WriteOnly), "cannot write the package contents");
        // One 1 MiB block refilled for each megabyte. Seed 42 gives the same contents every time.
        // fillRange fills size/4 32-bit values, so 1048576 / 4 = 262144.
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(42);
        for (int i = 0; i < megabytes; ++i) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            data.write(block);
        }
        data.close();
        WriteTransferPackage(content, files + Package);
        Require(QDir(content).removeRecursively(), "cannot remove the package contents");
    }
    // The size after packing; runDownload accepts a fetched file only if it has exactly this size.
    const qint64 packageSize = QFileInfo(files + Package).size();
    const QString source = work.filePath(QStringLiteral("package.#CG"));
    // curl and FtpClient upload from this copy, so the upload run's moves between `files` and
    // `sent` never take their source away.
    Require(QFile::copy(files + Package, source), "cannot copy the package");

    ErrorCountingLog log;
    FixedDay clock;
    StderrMessageService messages;
    // The station table that the runs write the last connect into.
    dmDatabase database(values, clock, messages);
    Connection& stock = database.QDBStock();
    stock.setParams(params);
    // Two station rows: 0001 is the store the upload run sends for (values.defaultStore), and HQ
    // is the station the download run fetches from, matching the In/HQ path of `fetched`.
    stock.execute(QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('0001', 'T')"));
    stock.execute(QStringLiteral("INSERT INTO POL_STATION (P_STORE, P_ACTIVE) VALUES ('HQ', 'T')"));
    // The runs let Qt in the way a window's run does; counted, to show how often a transfer stops for it.
    EventLoopProgress progress;
    const CancelToken cancel;
    const RunContext context{values, database, log, clock, progress, cancel};
    // The file the upload run puts on the server. curlUpload overwrites it and curlDownload
    // fetches it.
    const QString url = QStringLiteral("ftp://%1/Polling/Out/0001/Files/M-140305-0001.%23CG").arg(serverName);
    const QString user = QStringLiteral("bench:") + password;
    const QString curlTarget = work.filePath(QStringLiteral("curl.#CG"));

    FtpSettings login;
    login.setServerName(serverName);
    login.userName = QStringLiteral("bench");
    login.password = password;
    const QString clientTarget = work.filePath(QStringLiteral("client.#CG"));

    const auto runUpload = [&] {
        // The package that went to Sent comes back: no fresh copy whose writing would weigh on the read.
        if (!QFile::exists(files + Package))
            Require(QFile::rename(sent + Package, files + Package), "cannot put the package back");
        const double seconds = Seconds([&] {
            UploadRun upload(values);
            OneStation station(QStringLiteral("0001"));
            upload.run(station, context);
        });
        Require(QFile::exists(sent + Package), "the upload did not finish");
        return seconds;
    };
    const auto curlUpload = [&] {
        return Seconds([&] { Curl({QStringLiteral("-u"), user, QStringLiteral("-T"), source, url}); });
    };
    const auto runDownload = [&] {
        QFile::remove(fetched);
        const double seconds = Seconds([&] {
            DownloadRun download(values);
            OneStation station(QStringLiteral("HQ"));
            download.run(station, context);
        });
        // The download is judged by size alone: a missing file reports size 0 and fails here.
        Require(QFileInfo(fetched).size() == packageSize, "the download did not finish");
        return seconds;
    };
    const auto curlDownload = [&] {
        QFile::remove(curlTarget);
        return Seconds([&] { Curl({QStringLiteral("-u"), user, QStringLiteral("-o"), curlTarget, url}); });
    };
    // The FTP client alone: one login and one transfer, no folder walk, no records, no database.
    const auto clientUpload = [&] {
        return Seconds([&] {
            FtpClient client;
            client.connectToServer(login);
            // Stores under a bare name at the login's starting folder. clientDownload fetches that
            // same name, so it relies on clientUpload running before it in the round loop.
            client.storeFile(source, QStringLiteral("client.#CG"));
        });
    };
    const auto clientDownload = [&] {
        QFile::remove(clientTarget);
        return Seconds([&] {
            FtpClient client;
            client.connectToServer(login);
            client.fetchFile(QStringLiteral("client.#CG"), clientTarget);
        });
    };

    // Each round times both sides back to back, in turns first and second, so that other work on
    // the machine weighs on both alike; a round's ratio compares the two of that round.
    struct Series
    {
        std::vector<double> ours, curl, ratios;
    };
    // Even rounds time ours first and odd rounds time curl first. The ratio is curl's seconds over
    // ours, which equals our rate over curl's. For example, curl 2.0 s and ours 2.5 s gives 0.8,
    // below the 0.9 goal in the header.
    const auto pair = [&](Series& series, int round, const std::function<double()>& ours,
                          const std::function<double()>& theirs) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = ours();
            b = theirs();
        } else {
            b = theirs();
            a = ours();
        }
        series.ours.push_back(a);
        series.curl.push_back(b);
        series.ratios.push_back(b / a);
    };
    Series up, down, clientUp, clientDown;
    // Each round's upload pairs come before its download pairs, so curlDownload finds the file at
    // `url` that this round's uploads put there.
    for (int round = 0; round < rounds; ++round) {
        pair(up, round, runUpload, curlUpload);
        pair(down, round, runDownload, curlDownload);
        pair(clientUp, round, clientUpload, curlUpload);
        pair(clientDown, round, clientDownload, curlDownload);
    }
    // The log counts error records across every run of every round, so one error anywhere fails
    // the whole bench after timing.
    Require(log.errors == 0, "a run wrote error records");

    // The median works on a sorted copy. An odd count picks the middle value; an even count
    // averages the two middle ones. With 6 values, middle is 3, giving (v[2] + v[3]) / 2.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    // MiB per second of the package's raw contents, not its packed size: 100 in 2.5 s gives 40.
    const auto rate = [&](double seconds) { return double(megabytes) / seconds; };
    std::printf(
        "drive bench: %d MB package, %d rounds, pyftpdlib on 127.0.0.1, passive mode; median rate of each "
        "side, median of the rounds' ratios (runs / curl)\n",
        megabytes, rounds);
    const auto line = [&](const char* what, const Series& series) {
        std::printf("  %-22s %8.1f MB/s   curl %8.1f MB/s   ratio %.2f\n", what, rate(median(series.ours)),
                    rate(median(series.curl)), median(series.ratios));
    };
    std::printf("  event-loop calls per run (upload and download): %ld\n",
                progress.calls / long(std::max<std::size_t>(1, up.ours.size() + down.ours.size())));
    line("upload run", up);
    line("download run", down);
    line("FTP client store", clientUp);
    line("FTP client fetch", clientDown);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The defaults are 100 MiB and 6 rounds. Text that is not a number converts to 0, and the
    // clamp below raises it to 1.
    const int megabytes = arguments.size() > 1 ? arguments.at(1).toInt() : 100;
    const int rounds = arguments.size() > 2 ? arguments.at(2).toInt() : 6;
    try {
        return Bench(std::max(1, megabytes), std::max(1, rounds));
    } catch (const std::exception& error) {
        // Any std::exception from setup, a transfer or a check ends here with a message and exit
        // code 1.
        std::fprintf(stderr, "drive bench failed: %s\n", error.what());
        return 1;
    }
}
