/*
 * Tests reading drive settings from the ini file: the defaults of an empty file, which text
 * switches a flag on, the split of the server name into FTP host and port, and relative paths
 * resolved against the ini's folder.
 */
#include "drive/DriveSettings.h"

#include "base/ProfileFile.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace tarnwick;
using tarnwick::test::TempFolder;

// The ini file is never written, so every value comes from defaults: this machine's host name as
// server, passive mode on, replace and delete on, TLS off, and DriveTimeoutSeconds as the FTP
// timeout.
TEST(DriveSettingsTest, anEmptySectionGivesTheDefaults)
{
    TempFolder folder;
    const ProfileFile ini(folder.filePath(QStringLiteral("Tarnwick.ini")));
    const DriveSettings settings = ReadDriveSettings(ini);
    EXPECT_EQ(settings.serverName, QSysInfo::machineHostName());
    EXPECT_EQ(settings.userName, QStringLiteral("administrator"));
    EXPECT_EQ(settings.password, QStringLiteral("7395028461"));
    EXPECT_TRUE(settings.root.isEmpty());
    EXPECT_TRUE(settings.passive);
    EXPECT_FALSE(settings.useTls);
    EXPECT_TRUE(settings.replaceLocalFile);
    EXPECT_TRUE(settings.deleteAfterReceived);
    EXPECT_EQ(settings.ftpSettings().timeoutSeconds, DriveTimeoutSeconds);
    EXPECT_GT(DriveTimeoutSeconds, 0);
}

// Only "1" switches a flag on: USED_PASSIVE=Y, REPLACE=yes and DELETE=0 all read as off.
// "ftp.example.com:2121" splits into host "ftp.example.com" and port 2121, while serverName keeps
// the text as written.
TEST(DriveSettingsTest, flagsAreOnOnlyForExactlyOne)
{
    TempFolder folder;
    const QString path =
        folder.write(QStringLiteral("Tarnwick.ini"),
                     "[FTP]\nSERVER_HOSTNAME=ftp.example.com:2121\nUSED_PASSIVE=Y\nUSE_TLS=1\n"
                     "REPLACE_LOCAL_EXISTS_FILE=yes\nDELETE_FTP_FILE_AFTER_RECEIVED=0\n"
                     "TLS_CA_FILE=/etc/ca.pem\n");
    const DriveSettings settings = ReadDriveSettings(ProfileFile(path));
    EXPECT_FALSE(settings.passive);
    EXPECT_TRUE(settings.useTls);
    EXPECT_FALSE(settings.replaceLocalFile);
    EXPECT_FALSE(settings.deleteAfterReceived);

    const FtpSettings ftp = settings.ftpSettings();
    EXPECT_EQ(ftp.host, QStringLiteral("ftp.example.com"));
    EXPECT_EQ(ftp.port, 2121);
    EXPECT_FALSE(ftp.passive);
    EXPECT_TRUE(ftp.useTls);
    EXPECT_EQ(ftp.caFile, QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(settings.serverName, QStringLiteral("ftp.example.com:2121")); // records show it as written
}

// The end-of-day folders are made and the client's script is written from ReadStockEodPath: a
// relative setting means the installation folder for both, whatever the current folder.
TEST(DriveSettingsTest, relativePathsMeanTheInstallationFolder)
{
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("Tarnwick.ini"),
                                      "[GENERAL]\nSTOCK_EOD_PATH=Stock_EOD\n[FTP]\nTLS_CA_FILE=certs/ca.pem\n");
    const QString before = QDir::currentPath();
    // Moving the current folder to the temporary folder shows that relative paths follow the ini
    // file's folder, not the current one. The old folder is restored at the end, because EXPECT
    // failures do not return early.
    QDir::setCurrent(QDir::tempPath());
    const ProfileFile ini(path);
    EXPECT_EQ(ReadStockEodPath(ini), folder.filePath(QStringLiteral("Stock_EOD")));
    EXPECT_EQ(ReadDriveSettings(ini).caFile, folder.filePath(QStringLiteral("certs/ca.pem")));
    QDir::setCurrent(before);
}
