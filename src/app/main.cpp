#include "app/AppContext.h"
#include "app/WidgetMessageService.h"
#include "app/frmMainMenu.h"

#include <QApplication>

#include <memory>

using namespace tarnwick;

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool unattended = ParseCommandLine(arguments).hasJob();

    // An unattended job must also run on a machine without a display.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));

    ProgramValues values = LoadProgramValues(ResolveStartFolder(QCoreApplication::applicationDirPath()), arguments);
    std::unique_ptr<MessageService> messages;
    if (unattended)
        messages = std::make_unique<StderrMessageService>();
    else
        messages = std::make_unique<WidgetMessageService>();
    SystemClock clock;
    AppContext context{values, *messages, clock};

    frmMainMenu mainMenu(context);
    mainMenu.show();
    return application.exec();
}
