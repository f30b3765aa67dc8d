#include "drive/UploadRun.h"

#include "base/CancelToken.h"
#include "base/Clock.h"
#include "base/ProgramValues.h"
#include "base/RunLock.h"
#include "drive/DriveRunContext.h"
#include "drive/DriveSession.h"
#include "drive/FtpClient.h"
#include "drive/StationConnect.h"
#include "drive/StockEodTransfer.h"
#include "log/LogService.h"
#include "run/ParallelStations.h"
#include "run/RunContext.h"
#include "run/RunProgress.h"
#include "run/StoreRows.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tarnwick {

namespace {

// Removes a work file a failed upload left, when the session still allows it; a leftover is
// harmless (nobody takes a dot-name, the next upload of the package overwrites it).
void DropWorkFile(FtpClient& client, const QString& workName)
{
    if (!client.isConnected())
        return;
    try {
        client.deleteFile(workName);
    } catch (const FtpError&) {
    }
}

} // namespace

QString UploadWorkName(const QString& name)
{
    return u'.' + name + QStringLiteral(".up");
}

void StoreWhole(FtpClient& client, const QString& localPath, const QString& name)
{
    FtpFolder::checkName(name);
    const QString work = UploadWorkName(name);
    try {
        client.storeFile(localPath, work);
    } catch (const FtpError&) {
        DropWorkFile(client, work);
        throw;
    }
    try {
        client.renameFile(work, name);
    } catch (const FtpError&) {
        if (!client.isConnected())
            throw;
        // Some servers refuse to rename onto an existing name (the same package sent again the
        // same day): the old one goes, then the rename is tried once more. When there is nothing
        // to delete, the refusal had another reason.
        bool deleted = false;
        try {
            client.deleteFile(name);
            deleted = true;
        } catch (const FtpError&) {
        }
        if (!deleted) {
            DropWorkFile(client, work);
            throw;
        }
        try {
            client.renameFile(work, name);
        } catch (const FtpError&) {
            DropWorkFile(client, work);
            throw;
        }
    }
}

UploadRun::UploadRun(const ProgramValues& values) : DriveRun(values) {}

bool UploadRun::stockEodOffered() const
{
    return !m_values.isMainStore() && ReadStockEodEnabled(*m_values.mainIni);
}

void UploadRun::runStockEod(StoreRows& rows)
{
    (void)rows;
    StockEodTransfer transfer(m_values, m_stockEodClient);
    transfer.RunStockEodUpload(m_stockEodDate);
}

QString UploadRun::logKind() const
{
    return LogKindUpload;
}

QStringList UploadRun::UploadList(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

void UploadRun::RunUpload(StoreRows& rows, const RunContext& context)
{
    if (stockEodOffered() && !m_stockEodDate.isValid())
        m_stockEodDate = context.clock.today();
    // Every station has a server folder of its own.
    runStations(rows, context, ReadParallelStations(*m_values.mainIni),
                [this](const QString& store, const RunContext& stationContext) {
                    uploadStation(store, stationContext);
                });
}

void UploadRun::uploadStation(const QString& store, const RunContext& context) const
{
    LogService& log = context.log;
    const QString source =
        EnsureStationFolder(m_pollingPath, QStringLiteral("Out"), store, QStringLiteral("Files"));
    const QStringList names = UploadList(source);
    const QString sent =
        EnsureStationFolder(m_pollingPath, QStringLiteral("Out"), store, QStringLiteral("Sent"));
    log.AddLogRecord(store, LogKindUpload, LogNormal, source,
                     QStringLiteral("Start upload %1(%2)").arg(store).arg(names.size()));

    FtpClient client;
    client.setProgressHandler(TransferProgressHandler(context));
    DriveSession session(client, log, m_settings, LogKindUpload);
    const bool connected = session.OpenConnection(store);
    try {
        if (connected) {
            log.AddLogRecord(store, LogKindUpload, LogNormal,
                             QStringLiteral("/Polling/Out/") + store + QStringLiteral("/Files"),
                             QStringLiteral("Drive ChangeDir"));
            session.EnterRemoteFolder(
                store, {QStringLiteral("Polling"), QStringLiteral("Out"), store, QStringLiteral("Files")});
            for (const QString& name : names) {
                context.cancel.throwIfRequested();
                log.AddLogRecord(store, LogKindUpload, LogNormal, source + name,
                                 QStringLiteral("Uploading ") + name);
                bool stored = false;
                try {
                    client.setTransferMode(FtpTransferMode::Binary);
                    StoreWhole(client, source + name, name);
                    stored = true;
                } catch (const FtpError& error) {
                    log.AddLogRecord(store, LogKindUpload, LogError, error.message(),
                                     QStringLiteral("Uploading ") + name);
                }
                // Only a package the server holds under its name goes to Sent; the others wait in
                // Files for the next run.
                if (stored && QFile::exists(source + name)) {
                    QFile::remove(sent + name);
                    log.AddLogRecord(store, LogKindUpload, LogNormal, QString(),
                                     QStringLiteral("File move to ") + sent);
                    QFile::rename(source + name, sent + name); // a failed move leaves the package in Files
                }
                context.progress.idle();
            }
        }
    } catch (...) {
        session.CloseConnection(store);
        throw;
    }
    session.CloseConnection(store);
    RecordLastConnect(context, store, LogKindUpload, QStringLiteral("RunUpload"));
}

} // namespace tarnwick
