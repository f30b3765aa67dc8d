#pragma once

#include "drive/FtpSettings.h"

#include <QString>

namespace tarnwick {

class ProfileFile;

// How long an unattended run waits for a server that has stopped answering, or for a transfer
// that has stopped moving, before it gives up on that connection. Long enough for a slow line or
// a busy server, short enough that a stalled server cannot hold a scheduled job for good.
inline constexpr int DriveTimeoutSeconds = 120;

// Section FTP of Tarnwick.ini as the upload, the download and the stock end-of-day transfer read
// it at the start of every run.
struct DriveSettings
{
    QString serverName; // SERVER_HOSTNAME as written: "name" or "name:port"
    QString userName;
    QString password;
    QString root;
    bool passive = true;
    bool useTls = false;
    // PEM certificates the server's certificate must chain to (TLS_CA_FILE, relative to the
    // installation folder when not absolute); empty: the system's.
    QString caFile;
    bool replaceLocalFile = true;
    bool deleteAfterReceived = true;

    // Login settings for the FTP client, with DriveTimeoutSeconds.
    FtpSettings ftpSettings() const;
};

DriveSettings ReadDriveSettings(const ProfileFile& ini);

// STOCK_EOD_PATH (relative to the installation folder when not absolute) and STOCK_EOD of section
// GENERAL.
QString ReadStockEodPath(const ProfileFile& ini);
bool ReadStockEodEnabled(const ProfileFile& ini);

} // namespace tarnwick
