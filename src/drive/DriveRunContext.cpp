#include "drive/DriveRunContext.h"

#include "base/CancelToken.h"
#include "data/FolderError.h"
#include "data/PollingFolders.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"

#include <QElapsedTimer>

#include <memory>

namespace tarnwick {

FtpClient::ProgressHandler TransferProgressHandler(const RunContext& context)
{
    auto sinceEvents = std::make_shared<QElapsedTimer>();
    return [&context, sinceEvents](qint64 done, qint64 total) {
        if (!sinceEvents->isValid() || sinceEvents->elapsed() >= ProgressEventsIntervalMs) {
            sinceEvents->start();
            context.progress.bytesMoved(done, total);
            context.progress.idle();
        }
        return !context.cancel.requested();
    };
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
