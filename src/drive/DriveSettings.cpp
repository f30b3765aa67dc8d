/*
 * Turns the FTP section of the main ini into DriveSettings, hands the client its login part as
 * FtpSettings, and reads the stock end-of-day keys.
 */
#include "drive/DriveSettings.h"

#include "base/ProfileFile.h"
#include "base/ProgramValues.h"
#include "base/SetupKeys.h"

namespace tarnwick {

namespace {

// Section name used for the one key read straight from the file rather than through ReadSetting.
const QString Ftp = QStringLiteral("FTP");

} // namespace

FtpSettings DriveSettings::ftpSettings() const
{
    // Only the connection fields are copied; root, replaceLocalFile and deleteAfterReceived stay
    // with the callers, and the timeout is always DriveTimeoutSeconds, whatever the ini says.
    FtpSettings settings;
    settings.setServerName(serverName);
    settings.userName = userName;
    settings.password = password;
    settings.passive = passive;
    settings.useTls = useTls;
    settings.caFile = caFile;
    settings.timeoutSeconds = DriveTimeoutSeconds;
    return settings;
}

DriveSettings ReadDriveSettings(const ProfileFile& ini)
{
    DriveSettings settings;
    settings.serverName = ReadSetting(ini, QStringLiteral("SERVER_HOSTNAME"));
    settings.userName = ReadSetting(ini, QStringLiteral("USER_NAME"));
    settings.password = ReadSetting(ini, QStringLiteral("PASSWORD"));
    settings.root = ReadSetting(ini, QStringLiteral("ROOT"));
    settings.passive = ReadSettingFlag(ini, QStringLiteral("USED_PASSIVE"));
    settings.useTls = ReadSettingFlag(ini, QStringLiteral("USE_TLS"));
    // Not a Setup Tools key: written by hand where a private certificate authority is used.
    settings.caFile = ResolveInstallationPath(ini, ini.readString(Ftp, QStringLiteral("TLS_CA_FILE")));
    settings.replaceLocalFile = ReadSettingFlag(ini, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"));
    settings.deleteAfterReceived = ReadSettingFlag(ini, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"));
    return settings;
}

QString ReadStockEodPath(const ProfileFile& ini)
{
    // The raw value goes through ResolveInstallationPath, so a relative STOCK_EOD_PATH becomes a
    // path under the installation folder.
    return ResolveInstallationPath(ini, ReadSetting(ini, QStringLiteral("STOCK_EOD_PATH")));
}

bool ReadStockEodEnabled(const ProfileFile& ini)
{
    return ReadSettingFlag(ini, QStringLiteral("STOCK_EOD"));
}

} // namespace tarnwick
