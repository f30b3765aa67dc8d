#include "drive/UploadRun.h"

#include "base/ProgramValues.h"
#include "drive/DriveSession.h"
#include "drive/StationConnect.h"
#include "log/LogService.h"
#include "transfer_ui/StoreRows.h"

#include <QDir>
#include <QFile>

namespace tarnwick {

UploadRun::UploadRun(const DriveRunContext& context, const DriveRunHooks& hooks)
    : m_context(context), m_hooks(hooks.completed())
{
}

QStringList UploadRun::UploadList(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

void UploadRun::RunUpload(StoreRows& rows)
{
    m_settings = ReadDriveSettings(*m_context.values.mainIni);
    m_pollingPath = ReadPollingPath(*m_context.values.mainIni);
    for (int row = 0; row < rows.storeCount(); ++row) {
        m_hooks.processEvents();
        if (rows.isTicked(row))
            uploadStation(rows.storeCode(row));
    }
}

void UploadRun::uploadStation(const QString& store)
{
    LogService& log = m_context.log;
    const QString source =
        EnsureStationFolder(m_pollingPath, QStringLiteral("Out"), store, QStringLiteral("Files"));
    const QStringList names = UploadList(source);
    const QString sent =
        EnsureStationFolder(m_pollingPath, QStringLiteral("Out"), store, QStringLiteral("Sent"));
    log.AddLogRecord(store, LogKindUpload, LogNormal, source,
                     QStringLiteral("Start upload %1(%2)").arg(store).arg(names.size()));

    FtpClient client;
    client.setProgressHandler(m_hooks.progress);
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
                log.AddLogRecord(store, LogKindUpload, LogNormal, source + name,
                                 QStringLiteral("Uploading ") + name);
                bool stored = false;
                try {
                    client.setTransferMode(FtpTransferMode::Binary);
                    client.storeFile(source + name, name);
                    stored = true;
                } catch (const FtpError& error) {
                    log.AddLogRecord(store, LogKindUpload, LogError, error.message(),
                                     QStringLiteral("Uploading ") + name);
                }
                // Only a package the server took goes to Sent; the others wait in Files for the next run.
                if (stored && QFile::exists(source + name)) {
                    QFile::remove(sent + name);
                    log.AddLogRecord(store, LogKindUpload, LogNormal, QString(),
                                     QStringLiteral("File move to ") + sent);
                    QFile::rename(source + name, sent + name); // a failed move leaves the package in Files
                }
                m_hooks.processEvents();
            }
        }
    } catch (...) {
        session.CloseConnection(store);
        throw;
    }
    session.CloseConnection(store);
    RecordLastConnect(m_context, store, LogKindUpload, QStringLiteral("RunUpload"));
}

} // namespace tarnwick
