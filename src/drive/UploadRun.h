#pragma once

#include "drive/DriveRun.h"
#include "drive/DriveSettings.h"
#include "drive/FtpClient.h"

#include <QDate>

#include <QString>
#include <QStringList>

namespace tarnwick {

class FtpClient;
class StoreRows;
struct ProgramValues;
struct RunContext;

// The upload of Drive upload: for every ticked station, one login, the walk to
// ROOT/Polling/Out/<station>/Files, one StoreWhole per package of Out/<station>/Files, and each
// package the server holds under its name moved to Out/<station>/Sent. Records go out under the
// log kind "Upload". Stations go side by side as PARALLEL_STATIONS says (each has its own server
// folder), each with its own login.
class UploadRun final : public DriveRun
{
    Q_DISABLE_COPY_MOVE(UploadRun)

public:
    explicit UploadRun(const ProgramValues& values);

    QString logKind() const override;

    // A remote store with STOCK_EOD on sends its day files first.
    bool stockEodOffered() const override;
    // The day whose files the stock end-of-day upload sends; the run takes its today when none is set.
    void setStockEodDate(const QDate& day) { m_stockEodDate = day; }
    void runStockEod(StoreRows& rows) override;

    // Works through `rows` in order, reading each row's tick when it comes to it. A local folder
    // that cannot be made (FolderError) and a server folder that cannot be entered (FtpError) end
    // the run at once: the connection is closed and logged first, the station's P_Connect is not
    // written and the exception passes to the caller, who shows it.
    void RunUpload(StoreRows& rows, const RunContext& context);
    void run(StoreRows& rows, const RunContext& context) override { RunUpload(rows, context); }

    // The packages of `folder` in the order they are sent: ordinary files only (no folders, links
    // or hidden files), by name without regard to case.
    static QStringList UploadList(const QString& folder);

private:
    void uploadStation(const QString& store, const RunContext& context) const;

    QDate m_stockEodDate;
};

// The name a package travels under on the server until it is whole: ".<name>.up". Nobody takes it
// for a package: the code cut from a name starting with "." is empty, and plain listings leave it out.
QString UploadWorkName(const QString& name);

// Stores the local file `localPath` as `name` in the client's current folder so that the name never
// stands for a part of it: the bytes go to UploadWorkName(name) and take `name` once the server has
// confirmed all of them (an older file of that name is replaced). A failure throws FtpError; no part
// of the file is then under `name`, and the work file is removed when the session still allows it.
void StoreWhole(FtpClient& client, const QString& localPath, const QString& name);

} // namespace tarnwick
