// Saves a picture of every window of an installation, as a clerk would meet it, so that a change to
// a window can be looked at. For developers; scripts/screenshots.sh runs it on a copy of the demo.
//
//   tarnwick-screenshots <installation folder> <picture folder>
//
// Each window is shown over the main window, drawn to <name>.png, and closed again; the transfer
// dialogs are drawn a second time with their file panels open. On a real display (Xvfb) the whole
// screen is drawn too, as screen-<name>.png, so edges and positions show.

#include "app/dlgSetupTools.h"
#include "app/frmMainMenu.h"
#include "base/AppContext.h"
#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/ProgramValues.h"
#include "data/dmDatabase.h"
#include "drive/dlgDownload.h"
#include "drive/dlgUpload.h"
#include "log/LogService.h"
#include "log/dlgEvents.h"
#include "log/dlgMessage.h"
#include "registry/StationStore.h"
#include "registry/dlgSelectStore.h"
#include "registry/dlgStoreOptions.h"
#include "registry/dlgStoreProperties.h"
#include "sendin/dlgProcessIn.h"
#include "sendout/dlgProcessOut.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace tarnwick;

namespace {

class Pictures
{
public:
    explicit Pictures(const QString& folder) : m_folder(folder) {}

    void save(QWidget& window, const QString& name)
    {
        settle(300);
        write(window.grab(), name);
        if (QScreen* screen = window.screen(); screen != nullptr && QGuiApplication::platformName() == QLatin1String("xcb"))
            write(screen->grabWindow(0), QStringLiteral("screen-") + name);
    }

    // Lets animations, layouts and paints finish.
    static void settle(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    void write(const QPixmap& picture, const QString& name)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (picture.isNull() || !picture.save(path))
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

    QString m_folder;
};

// Shows a dialog without waiting in it, draws it, and with `panels` also with its file panels open.
void Picture(Pictures& pictures, QDialog& dialog, const QString& name, bool panels = false)
{
    dialog.show();
    pictures.save(dialog, name);
    if (panels) {
        if (auto* details = dialog.findChild<QPushButton*>(QStringLiteral("btnDetails"))) {
            details->click();
            pictures.save(dialog, name + QStringLiteral("-files"));
        }
    }
    dialog.hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tarnwick-screenshots <installation folder> <picture folder>\n");
        return 2;
    }
    QDir().mkpath(arguments.at(1));
    Pictures pictures(arguments.at(1));

    ProgramValues values = LoadProgramValues(arguments.at(0), {});
    StderrMessageService messages;
    SystemClock clock;
    AppContext context{values, messages, clock};

    frmMainMenu mainMenu(context);
    mainMenu.show();
    pictures.save(mainMenu, QStringLiteral("main-window"));
    mainMenu.slideSideMenu();
    pictures.save(mainMenu, QStringLiteral("main-window-menu"));
    mainMenu.slideSchedulerPanel();
    pictures.save(mainMenu, QStringLiteral("main-window-scheduler"));
    mainMenu.slideSchedulerPanel();
    if (context.database == nullptr)
        return 1;

    {
        dlgSetupTools dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("setup-tools"));
    }
    {
        dlgStoreOptions dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("store-options"));
    }
    if (values.isMainStore()) {
        QString station;
        try {
            StationStore stations(context.database->QDBStock());
            const QList<StationRow> rows = stations.stations();
            if (!rows.isEmpty())
                station = rows.first().store;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        if (!station.isEmpty()) {
            dlgStoreProperties dialog(context, station, {}, &mainMenu);
            Picture(pictures, dialog, QStringLiteral("store-properties"));
        }
        dlgSelectStore select(context, &mainMenu);
        Picture(pictures, select, QStringLiteral("select-store"));
    }
    {
        dlgProcessOut dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("data-send-out"), true);
    }
    {
        dlgProcessIn dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("data-send-in"), true);
    }
    {
        dlgUpload dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("upload"), true);

        // The log window of a run, beside its dialog; the record goes to this copy's event log.
        dialog.show();
        dlgMessage log(context.database->logTable(), clock, messages, &dialog);
        log.AddLogRecord(values.defaultStore, LogKindUpload, 1, QString(), QStringLiteral("A sample error line"));
        log.AddLogRecord(values.defaultStore, LogKindUpload, 0, QString(), QStringLiteral("A sample line"));
        pictures.save(log, QStringLiteral("log-window"));
        log.hide();
        dialog.hide();
    }
    {
        dlgDownload dialog(context, &mainMenu);
        Picture(pictures, dialog, QStringLiteral("download"), true);
    }
    {
        dlgEvents viewer(context.database->logTable(), clock, messages, &mainMenu);
        viewer.setLogKind(LogKindUpload);
        Picture(pictures, viewer, QStringLiteral("event-viewer"));
    }
    return 0;
}
