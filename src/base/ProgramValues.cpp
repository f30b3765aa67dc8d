#include "base/ProgramValues.h"

#include "base/SetupKeys.h"

#include <QDir>

namespace tarnwick {

QString ResolveStartFolder(const QString& applicationDirPath)
{
    const QString home = qEnvironmentVariable("TARNWICK_HOME");
    QString folder = home.isEmpty() ? applicationDirPath : home;
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder;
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
    values.informationCenter =
        values.registerIni->readBool(store, QStringLiteral("INFORMATION_CENTER"), true) ? QStringLiteral("Y")
                                                                                         : QStringLiteral("N");
    return values;
}

QString ReadPollingPath(const ProfileFile& mainIni)
{
    return ReadSetting(mainIni, QStringLiteral("POLLING_PATH"));
}

QString MainWindowTitle(const ProgramValues& values)
{
    QString title = values.isMainStore() ? QStringLiteral("[Main Store] - [") : QStringLiteral("[Remote Store] - [");
    title += values.versionText + QStringLiteral("]");
    if (values.isInformationCenter())
        title = QStringLiteral("[*]") + title;
    return title;
}

} // namespace tarnwick
