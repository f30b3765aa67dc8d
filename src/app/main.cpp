#include "app/UnattendedJob.h"
#include "app/WidgetMessageService.h"
#include "app/frmMainMenu.h"
#include "base/AppContext.h"
#include "base/CancelToken.h"
#include "base/CountingMessageService.h"
#include "base/Ed25519.h"
#include "base/ExitCodes.h"
#include "data/InstallationKeys.h"
#include "base/StopSignalWatcher.h"
#include "data/dmDatabase.h"
#include "registry/InstallationStatus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace tarnwick;

namespace {

QtMessageHandler previousHandler = nullptr;

// On the offscreen platform every window of an unattended job would report that it cannot be
// raised or sized; those lines would bury the job's own messages on standard error.
void dropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}

void printTo(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// --status: the stations of the installation without a window; the exit code is for a monitor.
int runStatus(int argc, char** argv, const QStringList& arguments)
{
    // It only reads: stopped, it has nothing to leave half done.
    const StopSignalWatcher stopSignals([](int) { std::_Exit(ExitStoppedBySignal); });
    QCoreApplication application(argc, argv);
    ProgramValues values =
        LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
    StderrMessageService messages;
    SystemClock clock;
    dmDatabase database(values, clock, messages);
    const InstallationReport report = ReadInstallationStatus(database, values, clock);
    if (values.commandLine.json)
        printTo(stdout, QString::fromUtf8(report.json()));
    else
        printTo(stdout, report.text());
    return report.exitCode();
}

// --public-key and --trust-key: the key exchange a person does between two installations.
int runKeyCommand(int argc, char** argv, const CommandLine& commandLine)
{
    QCoreApplication application(argc, argv);
    const InstallationKeys keys(ResolveStartFolder(QCoreApplication::applicationDirPath()));
    try {
        if (commandLine.publicKey) {
            printTo(stdout, Ed25519::PublicKeyText(keys.ownPublicKey()) + QLatin1Char('\n'));
            return ExitClean;
        }
        if (commandLine.trustStation.isEmpty() || commandLine.trustFile.isEmpty()) {
            printTo(stderr, QStringLiteral("tarnwick: --trust-key needs a station code and a key file\n"));
            return ExitRunFailed;
        }
        const QString fingerprint = keys.trustKeyFile(commandLine.trustStation, commandLine.trustFile);
        printTo(stdout, QStringLiteral("Trusted for %1: %2\n").arg(commandLine.trustStation, fingerprint));
        return ExitClean;
    } catch (const KeyError& error) {
        printTo(stderr, QStringLiteral("tarnwick: ") + QString::fromUtf8(error.what()) + QLatin1Char('\n'));
        return ExitRunFailed;
    }
}

// -J with a chain's job word: start-up and the chain without any window.
int runJob(TransferChain chain, int argc, char** argv, const QStringList& arguments)
{
    // Before any other thread and the database engine start (see StopSignalWatcher). SIGTERM,
    // SIGINT and SIGHUP end the job at the next safe point of its run.
    CancelToken stop;
    const StopSignalWatcher stopSignals(
        [&stop](int signal) { stop.request(StopSignalWatcher::StopReason(signal)); });
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    ProgramValues values =
        LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
    const QStringList problems = InstallationProblems(values);
    if (!problems.isEmpty()) {
        // Run as nobody knows which store would send the wrong data under an empty store code.
        for (const QString& problem : problems)
            printTo(stderr, QStringLiteral("tarnwick error: ") + problem + QStringLiteral(" No job was run.\n"));
        return ExitRunFailed;
    }
    StderrMessageService messages;
    SystemClock clock;
    return RunUnattendedJob(chain, values, messages, clock, stop);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments);

    if (commandLine.help) {
        printTo(stdout, UsageText());
        return ExitClean;
    }
    if (commandLine.version) {
        printTo(stdout, QStringLiteral("tarnwick %1\n").arg(VersionText));
        return ExitClean;
    }
    if (commandLine.status)
        return runStatus(argc, argv, arguments);
    if (commandLine.publicKey || commandLine.trustKey)
        return runKeyCommand(argc, argv, commandLine);

    const bool unattended = commandLine.hasJob();
    const bool unknownJob = unattended && !commandLine.hasKnownJob();
    if (unknownJob) {
        printTo(stderr, UnknownJobText(commandLine.job) + QLatin1Char('\n'));
        // A mistyped task-planner line must not pass for a good night; with a display the main
        // window still shows for its second, as for any job word.
        if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            return ExitRunFailed;
    }

    // A job word of a chain runs without any window, so also where no display exists.
    if (const std::optional<TransferChain> chain = ChainOfJobWord(commandLine.job))
        return runJob(*chain, argc, argv, arguments);

    // What remains unattended is an unknown job word's second of the main window; it must also
    // come up on a machine without a display.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (unattended && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        previousHandler = qInstallMessageHandler(dropOffscreenNoise);

    // Made before any other thread and the engine start (see StopSignalWatcher); until the window
    // exists a signal only marks the program as stopped.
    QPointer<frmMainMenu> window;
    CancelToken stoppedEarly;
    const StopSignalWatcher stopSignals([&window, &stoppedEarly](int signal) {
        const QString reason = StopSignalWatcher::StopReason(signal);
        stoppedEarly.request(reason);
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [&window, reason] {
                    if (window)
                        window->stopBySignal(reason);
                },
                Qt::QueuedConnection);
    });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));

    ProgramValues values = LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
    const QStringList problems = InstallationProblems(values);
    std::unique_ptr<MessageService> shown;
    if (unattended)
        shown = std::make_unique<StderrMessageService>();
    else
        shown = std::make_unique<WidgetMessageService>();
    CountingMessageService messages(*shown);
    SystemClock clock;
    AppContext context{values, messages, clock};
    for (const QString& problem : problems)
        messages.error(problem);

    frmMainMenu mainMenu(context);
    window = &mainMenu;
    if (stoppedEarly.requested()) {
        mainMenu.stopBySignal(stoppedEarly.reason());
        return ExitStoppedBySignal;
    }
    mainMenu.show();
    const int result = application.exec();
    window = nullptr;
    if (mainMenu.stoppedBySignal())
        return ExitStoppedBySignal;
    if (!unattended)
        return result;
    // Only an unknown job word comes this far unattended.
    return ExitRunFailed;
}
