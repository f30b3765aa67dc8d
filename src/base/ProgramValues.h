#pragma once

#include "base/CommandLine.h"
#include "base/ProfileFile.h"

#include <QString>

#include <memory>

namespace tarnwick {

inline const QString VersionText = QStringLiteral("v10.1.40.0");
inline const QString MainIniName = QStringLiteral("Tarnwick.ini");
inline const QString RegisterIniName = QStringLiteral("Register.ini");

// Values settled once at start-up and read by every part of the program.
struct ProgramValues
{
    QString startFolder;
    QString versionText = VersionText;
    CommandLine commandLine;
    std::shared_ptr<ProfileFile> mainIni;     // Tarnwick.ini, open for the whole run
    std::shared_ptr<ProfileFile> registerIni; // Register.ini, read once at start-up
    QString mainStore;
    QString stockPost;
    QString defaultStore;
    QString informationCenter = QStringLiteral("Y"); // "Y" or "N"

    bool isMainStore() const { return mainStore == QStringLiteral("Y"); }
    bool isInformationCenter() const { return informationCenter == QStringLiteral("Y"); }
};

// The start folder: TARNWICK_HOME when set, else the folder of the program file.
QString ResolveStartFolder(const QString& applicationDirPath);

// Opens both profile files in `startFolder` and reads the installation's identity.
ProgramValues LoadProgramValues(const QString& startFolder, const QStringList& arguments);

// POLLING_PATH of section GENERAL: the folder of every station's In and Out trees.
QString ReadPollingPath(const ProfileFile& mainIni);

// "[Main Store] - [v10.1.40.0]", with "[*]" in front for an information center.
QString MainWindowTitle(const ProgramValues& values);

} // namespace tarnwick
