/*
 * Works out where an installation's files live and gathers the values every start needs.
 * ResolveStartFolder picks the folder, LoadProgramValues opens both ini files there and copies the
 * store keys from the register file, and InstallationProblems then turns a missing file or store
 * code into texts for the user. Relative setting paths are resolved against the main ini's folder,
 * not the working directory.
 */
#include "base/ProgramValues.h"

#include "base/SetupKeys.h"

#include <QDir>
#include <QFileInfo>

#ifndef TARNWICK_DATA_DIR
// The build can define TARNWICK_DATA_DIR to move the default data folder.
#define TARNWICK_DATA_DIR "/var/lib/tarnwick"
#endif

namespace tarnwick {

QString DefaultDataFolder()
{
    return QStringLiteral(TARNWICK_DATA_DIR);
}

QString InstalledShareFolder(const QString& applicationDirPath)
{
    const QDir programFolder(applicationDirPath);
    // Only a program inside a folder named "bin" with a sibling share/tarnwick folder counts as
    // installed, e.g. /usr/bin with /usr/share/tarnwick.
    if (programFolder.dirName() != QStringLiteral("bin"))
        return {};
    const QString share = QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral("../share/tarnwick")));
    return QFileInfo(share).isDir() ? share : QString();
}

QString ResolveStartFolder(const QString& applicationDirPath)
{
    QString folder = qEnvironmentVariable("TARNWICK_HOME");
    // TARNWICK_HOME wins when set and non-empty; a relative value is taken against the working
    // directory by absolutePath.
    if (folder.isEmpty())
        folder = InstalledShareFolder(applicationDirPath).isEmpty() ? applicationDirPath : DefaultDataFolder();
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString ResolveInstallationPath(const ProfileFile& mainIni, const QString& path)
{
    // Blank and absolute paths come back unchanged; "Data/Poll" under an ini in /srv/shop becomes
    // /srv/shop/Data/Poll.
    if (path.trimmed().isEmpty() || QDir::isAbsolutePath(path))
        return path;
    const QString installation = QFileInfo(mainIni.path()).absolutePath();
    return QDir::cleanPath(QDir(installation).absoluteFilePath(path));
}

ProgramValues LoadProgramValues(const QString& startFolder, const QStringList& arguments)
{
    ProgramValues values;
    values.startFolder = startFolder;
    values.commandLine = ParseCommandLine(arguments);
    values.mainIni = std::make_shared<ProfileFile>(QDir(startFolder).filePath(MainIniName));
    values.mainIni->setOwnerOnly(true); // holds the FTP and database passwords
    values.registerIni = std::make_shared<ProfileFile>(QDir(startFolder).filePath(RegisterIniName));

    const QString store = QStringLiteral("STORE");
    values.mainStore = values.registerIni->readString(store, QStringLiteral("MAIN_STORE"));
    values.stockPost = values.registerIni->readString(store, QStringLiteral("STOCK_POST"));
    values.defaultStore = values.registerIni->readString(store, QStringLiteral("DEFAULT_STORE"));
    // Read as an integer with default true, so only a value such as "0" gives "N"; a missing key
    // or any non-integer gives "Y".
    values.informationCenter =
        values.registerIni->readBool(store, QStringLiteral("INFORMATION_CENTER"), true) ? QStringLiteral("Y")
                                                                                         : QStringLiteral("N");
    return values;
}

QString ReadPollingPath(const ProfileFile& mainIni)
{
    return ResolveInstallationPath(mainIni, ReadSetting(mainIni, QStringLiteral("POLLING_PATH")));
}

QStringList InstallationProblems(const ProgramValues& values)
{
    QStringList problems;
    const QString registerPath = QDir::toNativeSeparators(values.registerIni->path());
    // The two register-file problems exclude each other: a missing file is reported instead of the
    // empty store code it implies.
    if (!QFileInfo(values.registerIni->path()).isFile()) {
        problems << QStringLiteral("%1 is missing, so this installation does not know which store it is. Create it "
                                   "with section [STORE] and the keys DEFAULT_STORE (the own store code) and "
                                   "MAIN_STORE (Y at the head office), or set TARNWICK_HOME to the installation "
                                   "folder.")
                        .arg(registerPath);
    } else if (values.defaultStore.trimmed().isEmpty()) {
        problems << QStringLiteral("%1 gives no DEFAULT_STORE in section [STORE], so this installation does not "
                                   "know which store it is. Add DEFAULT_STORE=<own store code> (and MAIN_STORE=Y "
                                   "at the head office).")
                        .arg(registerPath);
    }
    if (!QFileInfo(values.mainIni->path()).isFile()) {
        problems << QStringLiteral("%1 is missing, so this installation has no settings (polling folder, FTP "
                                   "server). Set TARNWICK_HOME to the installation folder, or create it with at "
                                   "least POLLING_PATH in section [GENERAL].")
                        .arg(QDir::toNativeSeparators(values.mainIni->path()));
    }
    return problems;
}

QString MainWindowTitle(const ProgramValues& values)
{
    // E.g. an information-center head office shows "[*][Main Store] - [" followed by versionText
    // and "]".
    QString title = values.isMainStore() ? QStringLiteral("[Main Store] - [") : QStringLiteral("[Remote Store] - [");
    title += values.versionText + QStringLiteral("]");
    if (values.isInformationCenter())
        title = QStringLiteral("[*]") + title;
    return title;
}

} // namespace tarnwick
