#pragma once

#include "drive/FtpClient.h"

#include <QString>

#include <functional>

namespace tarnwick {

class Clock;
class Connection;
class LogService;
struct ProgramValues;

// What the upload and the download need of the installation: its values and Tarnwick.ini, the
// stock database that holds POL_STATION, the log window (or a stand-in) and the clock.
struct DriveRunContext
{
    const ProgramValues& values;
    Connection& stock;
    LogService& log;
    const Clock& clock;
};

// How a drive run keeps the windows responsive: `processEvents` runs before each row and after each
// file, `progress` while a transfer moves (returning false cancels the transfer). By default the
// first lets Qt process pending events and the second calls the first, at most once every
// ProgressEventsIntervalMs milliseconds (the first time at the first progress report).
inline constexpr qint64 ProgressEventsIntervalMs = 10;

struct DriveRunHooks
{
    std::function<void()> processEvents;
    FtpClient::ProgressHandler progress;

    // The defaults filled in where a hook is empty.
    DriveRunHooks completed() const;
};

// The local folder of station `station` under the polling folder: `<polling>/<direction>/<station>/<leaf>/`
// (direction "In" or "Out"). Throws FolderError naming it when the station code could lead outside
// the polling folder or POLLING_PATH is empty; makes it (and its parents) when missing, else throws
// FolderError ("Cannot create " and the folder).
QString EnsureStationFolder(const QString& pollingPath, const QString& direction, const QString& station,
                            const QString& leaf);

} // namespace tarnwick
