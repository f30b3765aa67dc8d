#pragma once

#include "drive/FtpClient.h"

#include <QString>

namespace tarnwick {

struct RunContext;

// How often a transfer lets whoever watches the run in: libcurl reports progress after every block
// it moves, thousands of times a second on a fast line, and letting a window in on each of them
// costs a fifth of the transfer rate. Once per interval keeps it just as responsive.
inline constexpr qint64 ProgressEventsIntervalMs = 10;

// The progress handler of a drive run's FTP client: the bytes moved and an idle turn for the
// run's watcher at most once per interval (the first time at the first report), and the end of
// the transfer (as a cut connection) once a stop is requested.
FtpClient::ProgressHandler TransferProgressHandler(const RunContext& context);
// The stop query of a drive run's FTP client: whether a stop is requested.
FtpClient::StopQuery TransferStopQuery(const RunContext& context);

// The local folder of station `station` under the polling folder: `<polling>/<direction>/<station>/<leaf>/`
// (direction "In" or "Out"). Throws FolderError naming it when the station code could lead outside
// the polling folder or POLLING_PATH is empty; makes it (and its parents) when missing, else throws
// FolderError ("Cannot create " and the folder).
QString EnsureStationFolder(const QString& pollingPath, const QString& direction, const QString& station,
                            const QString& leaf);

} // namespace tarnwick
