#include "app/UnattendedJob.h"
#include "app/WidgetMessageService.h"
#include "app/frmMainMenu.h"
#include "base/AppContext.h"

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments);

    // A job word of a chain runs without any window, so also where no display exists.
    if (const std::optional<TransferChain> chain = ChainOfJobWord(commandLine.job)) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
        ProgramValues values =
            LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
        StderrMessageService messages;
        SystemClock clock;
        return RunUnattendedJob(*chain, values, messages, clock);
    }

    const bool unattended = commandLine.hasJob();

    // An unattended job must also run on a machine without a display.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (unattended && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        previousHandler = qInstallMessageHandler(dropOffscreenNoise);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));

    ProgramValues values =
        LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
    std::unique_ptr<MessageService> messages;
    if (unattended)
        messages = std::make_unique<StderrMessageService>();
    else
        messages = std::make_unique<WidgetMessageService>();
    SystemClock clock;
    AppContext context{values, *messages, clock};

    frmMainMenu mainMenu(context);
    mainMenu.show();
    const int result = application.exec();
    return unattended ? mainMenu.jobExitCode() : result;
}
