#include "drive/DriveSettings.h"

#include "base/ProfileFile.h"
#include "base/ProgramValues.h"

#include <QSysInfo>

namespace tarnwick {

namespace {

const QString Ftp = QStringLiteral("FTP");
const QString General = QStringLiteral("GENERAL");

} // namespace

FtpSettings DriveSettings::ftpSettings() const
{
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
    settings.serverName = ini.readString(Ftp, QStringLiteral("SERVER_HOSTNAME"), QSysInfo::machineHostName());
    settings.userName = ini.readString(Ftp, QStringLiteral("USER_NAME"), QStringLiteral("administrator"));
    settings.password = ini.readString(Ftp, QStringLiteral("PASSWORD"), QStringLiteral("7395028461"));
    settings.root = ini.readString(Ftp, QStringLiteral("ROOT"));
    settings.passive = ini.readOneZero(Ftp, QStringLiteral("USED_PASSIVE"), true);
    settings.useTls = ini.readOneZero(Ftp, QStringLiteral("USE_TLS"), false);
    settings.caFile = ResolveInstallationPath(ini, ini.readString(Ftp, QStringLiteral("TLS_CA_FILE")));
    settings.replaceLocalFile = ini.readOneZero(Ftp, QStringLiteral("REPLACE_LOCAL_EXISTS_FILE"), true);
    settings.deleteAfterReceived =
        ini.readOneZero(Ftp, QStringLiteral("DELETE_FTP_FILE_AFTER_RECEIVED"), true);
    return settings;
}

QString ReadStockEodPath(const ProfileFile& ini)
{
    return ResolveInstallationPath(ini, ini.readString(General, QStringLiteral("STOCK_EOD_PATH")));
}

bool ReadStockEodEnabled(const ProfileFile& ini)
{
    return ini.readYesNo(General, QStringLiteral("STOCK_EOD"));
}

} // namespace tarnwick
