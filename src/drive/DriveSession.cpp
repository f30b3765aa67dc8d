#include "drive/DriveSession.h"

#include "drive/FtpClient.h"
#include "log/LogService.h"

namespace tarnwick {

QString DriveFailureText(FtpErrorKind kind, const QString& otherText)
{
    switch (kind) {
    case FtpErrorKind::Socket:
        // The same fixed text whatever the system's error number was.
        return QStringLiteral(" Socket Error # 10053");
    case FtpErrorKind::ClosedByServer:
        return QStringLiteral(" Connection Closed Gracefully");
    case FtpErrorKind::Cancelled:
    case FtpErrorKind::Other:
        break;
    }
    return otherText;
}

DriveSession::DriveSession(FtpClient& client, LogService& log, const DriveSettings& settings,
                           const QString& logKind)
    : m_client(client), m_log(log), m_settings(settings), m_logKind(logKind)
{
}

bool DriveSession::OpenConnection(const QString& store)
{
    try {
        m_client.connectToServer(m_settings.ftpSettings());
    } catch (const FtpError& error) {
        m_log.AddLogRecord(store, m_logKind, LogError, error.message(),
                           m_settings.serverName +
                               DriveFailureText(error.kind(), QStringLiteral(" connection error")));
        return false;
    }
    m_log.AddLogRecord(store, m_logKind, LogNormal, QString(),
                       m_settings.serverName + QStringLiteral(" connected."));
    return true;
}

void DriveSession::EnterRemoteFolder(const QString& store, const QStringList& levels)
{
    // An empty ROOT means the login folder: a CWD without a folder would only earn a refusal.
    if (!m_settings.root.trimmed().isEmpty()) {
        try {
            m_client.changeFolder(m_settings.root);
        } catch (const FtpError& error) {
            m_log.AddLogRecord(store, m_logKind, LogError, error.message(),
                               QStringLiteral("Drive ChangeDir error"));
        }
    }
    // A station code from the database names one folder; ".." or "a/b" would lead elsewhere.
    for (const QString& level : levels)
        FtpFolder::checkName(level);
    // Usually every level is there already: one walk instead of a refused MKD and a CWD per level.
    try {
        m_client.changeFolder(levels.join(u'/'));
        return;
    } catch (const FtpError&) {
        if (!m_client.isConnected())
            throw;
    }
    for (const QString& level : levels) {
        try {
            m_client.makeFolder(level);
        } catch (const FtpError&) {
            // usually there already; entering it below tells whether it is usable
        }
        m_client.changeFolder(level);
    }
}

void DriveSession::CloseConnection(const QString& store)
{
    if (m_client.isConnected())
        m_client.disconnectFromServer();
    m_log.AddLogRecord(store, m_logKind, LogNormal, QString(),
                       m_settings.serverName + QStringLiteral(" disconnected."));
}

} // namespace tarnwick
