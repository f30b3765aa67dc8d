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

// The folder an installed program keeps its installations' data in when TARNWICK_HOME is not set.
QString DefaultDataFolder();

// <prefix>/share/tarnwick for a program installed as <prefix>/bin/<program>; empty when the
// program runs from elsewhere (its build folder).
QString InstalledShareFolder(const QString& applicationDirPath);

// The start folder (the installation folder): TARNWICK_HOME when set; else DefaultDataFolder() for
// an installed program, whose own folder (/usr/bin) holds no installation; else the folder of the
// program file.
QString ResolveStartFolder(const QString& applicationDirPath);

// A path setting of the installation: a relative `path` is taken from the folder of `mainIni` (the
// installation folder), whatever the current folder; an empty one stays empty.
QString ResolveInstallationPath(const ProfileFile& mainIni, const QString& path);

// Opens both profile files in `startFolder` and reads the installation's identity.
ProgramValues LoadProgramValues(const QString& startFolder, const QStringList& arguments);

// POLLING_PATH of section GENERAL: the folder of every station's In and Out trees, relative to the
// installation folder when not absolute; empty when not set.
QString ReadPollingPath(const ProfileFile& mainIni);

// What keeps the installation from running a job, one text per fault naming the file, the key and
// what to do: Register.ini missing or without DEFAULT_STORE, Tarnwick.ini missing.
QStringList InstallationProblems(const ProgramValues& values);

// "[Main Store] - [v10.1.40.0]", with "[*]" in front for an information center.
QString MainWindowTitle(const ProgramValues& values);

} // namespace tarnwick
