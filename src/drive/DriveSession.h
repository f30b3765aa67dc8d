#pragma once

#include "drive/DriveSettings.h"
#include "drive/FtpError.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

class FtpClient;
class LogService;

// " Socket Error # 10053", " Connection Closed Gracefully", or `otherText` for any other failure:
// the end of the description of a failed drive step.
QString DriveFailureText(FtpErrorKind kind, const QString& otherText);

// The connection steps that the upload and the download share, with their event-log records under
// the calling run's log kind: log in, walk to the station's server folder, log out.
class DriveSession final
{
    Q_DISABLE_COPY_MOVE(DriveSession)

public:
    DriveSession(FtpClient& client, LogService& log, const DriveSettings& settings, const QString& logKind);

    // Logs in (ending any earlier session) and writes "<server> connected.", or an error record
    // whose description tells a socket error, a connection the server closed and any other failure
    // apart. Never throws: the caller skips the transfers when the answer is false.
    bool OpenConnection(const QString& store);

    // Changes into ROOT (a failure is an error record "Drive ChangeDir error" and the walk starts
    // from the login folder; an empty ROOT stays in the login folder), then into `levels`. When
    // they are not all there, it goes level by level: makes the folder (one that is there already
    // is no error) and changes into it. A level that cannot be entered, or that is not one plain
    // folder name, throws FtpError: the run ends.
    void EnterRemoteFolder(const QString& store, const QStringList& levels);

    // Logs out when connected and writes "<server> disconnected." in any case. Never throws.
    void CloseConnection(const QString& store);

private:
    FtpClient& m_client;
    LogService& m_log;
    const DriveSettings& m_settings;
    QString m_logKind;
};

} // namespace tarnwick
