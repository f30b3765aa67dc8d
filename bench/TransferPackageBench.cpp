// Packing one station's work folder into its transfer package: WriteTransferPackage against Info-ZIP's
// `zip -1 -r` on the same files, in the same run. The work folder is filled by a real send-out of
// the demo head office (a month of a real store's data) to the information-center station RC1,
// which collects every store's sales. Prints the best times of each and their ratio; the goal is a
// ratio of at most 1.1.
//
//   tarnwick_bench_transfer_package [--folder <reused folder>] [--repeat N] [--station S] [--small]

#include "app/AppContext.h"
#include "app/Clock.h"
#include "app/MessageService.h"
#include "app/ProgramValues.h"
#include "data/DemoInstallation.h"
#include "data/EmbeddedEngine.h"
#include "data/dmDatabase.h"
#include "log/LogService.h"
#include "sendout/SendOutRun.h"
#include "sendout/TransferPackage.h"
#include "sendout/ZeroDatabases.h"
#include "transfer_ui/StoreRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>

using namespace tarnwick;

namespace {

class OneStation final : public StoreRows
{
public:
    explicit OneStation(QString code) : m_code(std::move(code)) {}
    int storeCount() const override { return 1; }
    QString storeCode(int) const override { return m_code; }
    bool isTicked(int) const override { return true; }

private:
    QString m_code;
};

// Counts error records; a package of a send-out that failed means little.
class CountingLog final : public LogService
{
public:
    void AddLogRecord(const QString&, const QString&, int errorFlag, const QString& message,
                      const QString& description) override
    {
        if (errorFlag == LogError) {
            ++errors;
            std::fprintf(stderr, "error record: %s: %s\n", qPrintable(description), qPrintable(message));
        }
    }
    void ClearLogText() override {}
    int errors = 0;
};

double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// CPU seconds of this process and, separately, of its waited-for children.
double ownCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double childrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing
{
    double cpu = 1e99;
    double wall = 1e99;
};

void measure(Timing& best, const std::function<double()>& cpu, const std::function<void()>& work)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpu();
    work();
    best.cpu = std::min(best.cpu, cpu() - cpuStart);
    best.wall = std::min(best.wall, double(wall.nsecsElapsed()) / 1e9);
}

// Fills the work folder of `station` by a send-out over the whole demo period.
void sendOut(const QString& installation, const QString& station)
{
    ProgramValues values = LoadProgramValues(installation, {});
    SystemClock clock;
    StderrMessageService messages;
    AppContext context{values, messages, clock};
    dmDatabase database(values, clock, messages);
    context.database = &database;
    database.DataModuleCreate();
    ZeroDatabases zero;
    OneStation rows(station);
    CountingLog log;
    SendOutRun run(context, zero, rows);
    run.setDateRange(clock.today().addDays(-40), clock.today());
    QElapsedTimer timer;
    timer.start();
    if (run.check() != SendOutStart::Ready || !run.run(log))
        throw std::runtime_error("the send-out did not run");
    std::printf("Send-out of %s: %.1f s, %d error records\n", qPrintable(station), timer.elapsed() / 1000.0,
                log.errors);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTemporaryDir scratch;
    QString folder = scratch.path();
    QString station = QStringLiteral("RC1");
    int repeat = 5;
    bool small = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--small"))
            small = true;
        else if (i + 1 < arguments.size() && option == QLatin1String("--repeat"))
            repeat = std::max(1, arguments.at(++i).toInt());
        else if (i + 1 < arguments.size() && option == QLatin1String("--folder"))
            folder = arguments.at(++i);
        else if (i + 1 < arguments.size() && option == QLatin1String("--station"))
            station = arguments.at(++i);
    }
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        std::fprintf(stderr, "zip is not installed (Debian package zip)\n");
        return 1;
    }
    const QDir root(folder);
    QDir().mkpath(folder);
    ChooseEmbeddedEngineFolder(root.filePath(QStringLiteral("engine")));

    try {
        const QString headOffice = root.filePath(QStringLiteral("HQ"));
        if (!QFile::exists(headOffice + QStringLiteral("/Data/DB/POSSTK.FDB"))) {
            std::printf("Making the demo head office%s ...\n", small ? " (small)" : "");
            std::fflush(stdout);
            DemoInstallationOptions options;
            options.folder = headOffice;
            options.site = QStringLiteral("HQ");
            options.schemaFolder = QStringLiteral(TARNWICK_SOURCE_DIR "/schema");
            options.small = small;
            MakeDemoInstallation(options);
        }
        const QString work =
            headOffice + QStringLiteral("/Data/Tarnwick/Out/") + station + QStringLiteral("/Process");
        sendOut(headOffice, station);

        qint64 total = 0;
        QStringList files;
        for (const QFileInfo& file : QDir(work).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            total += file.size();
            files << QStringLiteral("%1 %2 MB").arg(file.fileName()).arg(file.size() / 1048576.0, 0, 'f', 1);
        }
        std::printf("Work folder of %s: %.1f MB (%s)\n", qPrintable(station), total / 1048576.0,
                    qPrintable(files.join(QStringLiteral(", "))));

        const QString ours = root.filePath(QStringLiteral("libzip.zip"));
        const QString theirs = root.filePath(QStringLiteral("infozip.zip"));
        Timing writer, infoZip;
        for (int round = 0; round < repeat; ++round) {
            QFile::remove(ours);
            measure(writer, ownCpu, [&] { WriteTransferPackage(work, ours); });
            QFile::remove(theirs);
            measure(infoZip, childrenCpu, [&] {
                QProcess process;
                process.setWorkingDirectory(work);
                process.start(zip, {QStringLiteral("-1"), QStringLiteral("-r"), QStringLiteral("-q"),
                                    QStringLiteral("-X"), theirs, QStringLiteral(".")});
                if (!process.waitForFinished(-1) || process.exitCode() != 0)
                    throw std::runtime_error("zip failed: " + process.readAllStandardError().toStdString());
            });
        }
        std::printf(
            "Best of %d: WriteTransferPackage %.3f s wall (%.3f s cpu), %.1f MB | zip -1 -r %.3f s wall "
            "(%.3f s cpu), %.1f MB | ratio %.2f wall, %.2f cpu (goal <= 1.1)\n",
            repeat, writer.wall, writer.cpu, QFileInfo(ours).size() / 1048576.0, infoZip.wall, infoZip.cpu,
            QFileInfo(theirs).size() / 1048576.0, writer.wall / infoZip.wall, writer.cpu / infoZip.cpu);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
