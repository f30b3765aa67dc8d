/*
 * Builds the callbacks that tie a drive run's FTP client to its RunContext, and finds or makes a
 * station's local folder.
 */
#include "drive/DriveRunContext.h"

#include "base/CancelToken.h"
#include "data/PollingTree.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"

#include <QElapsedTimer>

#include <memory>

namespace tarnwick {

FtpClient::ProgressHandler TransferProgressHandler(const RunContext& context)
{
    // The timer is shared, so every copy of the handler keeps one clock; it starts invalid, so the
    // first report always passes.
    auto sinceEvents = std::make_shared<QElapsedTimer>();
    return [&context, sinceEvents](qint64 done, qint64 total) {
        // With 10 ms, reports at 0, 4 and 12 ms: 0 passes, 4 is skipped, 12 passes and restarts
        // the clock.
        if (!sinceEvents->isValid() || sinceEvents->elapsed() >= ProgressEventsIntervalMs) {
            sinceEvents->start();
            context.progress.bytesMoved(done, total);
            context.progress.idle();
        }
        // The stop is checked on every report, including skipped ones; context is held by
        // reference and must outlive the handler.
        return !context.cancel.requested();
    };
}

FtpClient::StopQuery TransferStopQuery(const RunContext& context)
{
    return [&context] { return context.cancel.requested(); };
}

QString EnsureStationFolder(const QString& pollingPath, const QString& direction, const QString& station,
                            const QString& leaf)
{
    return PollingTree(pollingPath).ensure(direction, station, leaf);
}

} // namespace tarnwick
