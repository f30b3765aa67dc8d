#pragma once

#include "drive/DriveRun.h"
#include "drive/DriveSettings.h"
#include "drive/FtpClient.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

class LogService;
class StoreRows;
struct ProgramValues;
struct RunContext;

// The download of Drive download: for every ticked station, one login, the walk to
// ROOT/Polling/Out/<own store>/Files, a listing, and each package whose code is the wanted one
// fetched into In/<station>/Files once it passes the package test (and, when so set, deleted on
// the server once it is here). Names starting with "." (uploads still arriving) are nobody's.
// Records go out under the log kind "Download".
class DownloadRun final : public DriveRun
{
    Q_DISABLE_COPY_MOVE(DownloadRun)

public:
    explicit DownloadRun(const ProgramValues& values);

    QString logKind() const override;

    // A main store with STOCK_EOD on fetches the stations' day files first.
    bool stockEodOffered() const override;
    // Makes the day-file folder of every listed station, ticked or not. Throws FolderError.
    void storesRead(StoreRows& stores) override;
    void runStockEod(StoreRows& rows) override;

    // Works through `rows` in order, reading each row's tick when it comes to it. A local folder
    // that cannot be made (FolderError) and a server folder that cannot be entered (FtpError) end
    // the run at once, as in UploadRun::RunUpload.
    void RunDownload(StoreRows& rows, const RunContext& context);
    void run(StoreRows& rows, const RunContext& context) override { RunDownload(rows, context); }

    // The package code that station `station` takes: the own store code at a remote store and at
    // an information center, else the station's code.
    static QString WantedCode(const ProgramValues& values, const QString& station);

    // Whether the stations may go side by side (as PARALLEL_STATIONS says): only where each takes
    // the packages of its own code (a main store that is no information center). Elsewhere every
    // station takes the own store's packages from the same folder, so they go one after the other.
    static bool SideBySide(const ProgramValues& values);

private:
    void downloadStation(const QString& store, const RunContext& context) const;
    // The lines of a listing of the client's folder; none after an error record.
    static QStringList ListServerFolder(FtpClient& client, const QString& store, LogService& log);
    void downloadLine(FtpClient& client, const QString& store, const QString& folder, const QString& line,
                      const RunContext& context) const;
};

// Fetches the server file `name` of the client's folder into `folder` + `name` by way of a hidden
// work file in the same folder, which takes the real name only once the whole file is here: a cut
// connection, or a program that ends half-way, never leaves a part of a package under its name.
// A local file of that name is replaced by the whole fetched file when `replaceExisting` is set,
// and stays as it is when the fetch fails; without it, it is an error (FtpError, Other).
// `checkFetched`, when given, sees the whole fetched work file before it takes its name; whatever it
// throws passes on to the caller, and the work file is removed.
void FetchWhole(FtpClient& client, const QString& name, const QString& folder, bool replaceExisting = false,
                const std::function<void(const QString& path)>& checkFetched = {});

} // namespace tarnwick
