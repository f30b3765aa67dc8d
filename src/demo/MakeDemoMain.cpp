// tarnwick-demo: makes a demo head office and remote store that exchange data through one FTP server.
//
//   tarnwick-demo <folder> [--small] [--stations N] [--schema <schema folder>]
//                 [--ftp <host[:port]> <user> <password>] [--tls] [--unsigned]
//   tarnwick-demo --summary <installation folder>...
//
// Makes <folder>/headoffice (store HQ) and <folder>/store-s01 (remote store S01), which trust each
// other's signing key and apply signed packages only (--unsigned: neither). --stations adds N
// branches B001, B002, ... (region BRANCH) to the head office, stations shaped like S01 with rows of
// their own, for measuring how the runs grow with the number of stations. --summary prints
// what the runs of each installation did this month: packages, rows applied, error records.

#include "base/ProgramValues.h"
#include "demo/DemoInstallation.h"
#include "demo/ExchangeSummary.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

using namespace tarnwick;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 2 && arguments.first() == QStringLiteral("--summary")) {
        for (const QString& installation : arguments.mid(1)) {
            const ExchangeSummary summary = ReadExchangeSummary(QDir(installation).absolutePath(), QDate::currentDate());
            std::printf("%s", FormatExchangeSummary(summary).toLocal8Bit().constData());
        }
        return 0;
    }
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: tarnwick-demo <folder> [--small] [--stations N] [--schema <folder>] "
                             "[--ftp <host[:port]> <user> <password>] [--tls] [--unsigned]\n"
                             "       tarnwick-demo --summary <installation folder>...\n");
        return 2;
    }
    DemoInstallationOptions options;
    const QString folder = QDir(arguments.takeFirst()).absolutePath();
    // Installed, the schema lies under the prefix's share folder; in the build folder, in the sources.
    const QString installedShare = InstalledShareFolder(QCoreApplication::applicationDirPath());
    options.schemaFolder =
        installedShare.isEmpty() ? QStringLiteral(TARNWICK_SCHEMA_DIR) : installedShare + QStringLiteral("/schema");
    options.ftpServer = QStringLiteral("127.0.0.1");
    options.ftpUser = QStringLiteral("tarnwick");
    options.requireSignedPackages = true;
    int stations = 0;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (option == QStringLiteral("--small")) {
            options.small = true;
        } else if (option == QStringLiteral("--tls")) {
            options.ftpTls = true;
        } else if (option == QStringLiteral("--unsigned")) {
            options.requireSignedPackages = false;
        } else if (option == QStringLiteral("--stations") && !arguments.isEmpty()) {
            bool number = false;
            stations = arguments.takeFirst().toInt(&number);
            if (!number || stations < 0 || stations > MaxDemoStations) {
                std::fprintf(stderr, "tarnwick-demo: --stations takes a number from 0 to %d\n",
                             MaxDemoStations);
                return 2;
            }
        } else if (option == QStringLiteral("--schema") && !arguments.isEmpty()) {
            options.schemaFolder = arguments.takeFirst();
        } else if (option == QStringLiteral("--ftp") && arguments.size() >= 3) {
            options.ftpServer = arguments.takeFirst();
            options.ftpUser = arguments.takeFirst();
            options.ftpPassword = arguments.takeFirst();
        } else {
            std::fprintf(stderr, "tarnwick-demo: unknown option %s\n", option.toLocal8Bit().constData());
            return 2;
        }
    }

    try {
        for (const auto& [site, name] : {std::pair{"HQ", "headoffice"}, std::pair{"S01", "store-s01"}}) {
            QElapsedTimer timer;
            timer.start();
            options.site = QString::fromLatin1(site);
            options.folder = folder + QLatin1Char('/') + QString::fromLatin1(name);
            options.stations = options.site == QStringLiteral("HQ") ? stations : 0;
            if (QDir(options.folder + QStringLiteral("/Data/DB")).exists()) {
                std::fprintf(stderr, "tarnwick-demo: %s already holds an installation\n",
                             options.folder.toLocal8Bit().constData());
                return 1;
            }
            MakeDemoInstallation(options);
            std::printf("%s: %s (%.1f s)\n", site, options.folder.toLocal8Bit().constData(), timer.elapsed() / 1000.0);
        }
        if (options.requireSignedPackages) {
            ExchangeDemoKeys(folder + QStringLiteral("/headoffice"), folder + QStringLiteral("/store-s01"));
            std::printf("HQ and S01 trust each other's key; both apply signed packages only\n");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnwick-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
