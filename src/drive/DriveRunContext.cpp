#include "drive/DriveRunContext.h"

#include "data/PollingTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace tarnwick {

DriveRunHooks DriveRunHooks::completed() const
{
    DriveRunHooks hooks = *this;
    if (!hooks.processEvents) {
        hooks.processEvents = [] {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        };
    }
    if (!hooks.progress) {
        // libcurl reports progress after every block it moves, thousands of times a second on a
        // fast line; letting the window in on each of them costs a fifth of the transfer rate.
        // Once per interval keeps it just as responsive.
        auto sinceEvents = std::make_shared<QElapsedTimer>();
        hooks.progress = [events = hooks.processEvents, sinceEvents](qint64, qint64) {
            if (!sinceEvents->isValid() || sinceEvents->elapsed() >= ProgressEventsIntervalMs) {
                sinceEvents->start();
                events();
            }
            return true;
        };
    }
    return hooks;
}

QString EnsureStationFolder(const QString& pollingPath, const QString& direction, const QString& station,
                            const QString& leaf)
{
    return PollingTree(pollingPath).ensure(direction, station, leaf);
}

} // namespace tarnwick
