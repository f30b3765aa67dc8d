#include "drive/DriveRunContext.h"

#include "data/FolderError.h"
#include "data/PollingFolders.h"

#include <QCoreApplication>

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
        hooks.progress = [events = hooks.processEvents](qint64, qint64) {
            events();
            return true;
        };
    }
    return hooks;
}

QString EnsureStationFolder(const QString& pollingPath, const QString& direction, const QString& station,
                            const QString& leaf)
{
    const QString folder = pollingPath + u'/' + direction + u'/' + station + u'/' + leaf + u'/';
    if (!IsSafeStationCode(station) || pollingPath.trimmed().isEmpty())
        throw FolderError(folder);
    EnsureFolder(folder);
    return folder;
}

} // namespace tarnwick
