/*
 * Reads the login and the database locations from the DATABASE section of a profile file and turns
 * them into connection parameters.
 */
#include "data/DatabaseSettings.h"

#include "base/ProfileFile.h"

#include <QDir>

namespace tarnwick {

namespace {

// "host:path", "host/port:path", "inet://..." and the like; a plain path never holds a colon here.
bool isServerString(const QString& value)
{
    // A Windows drive path such as "C:\db" also counts as a server string here, but it is returned
    // unchanged either way, as an absolute path would be.
    return !value.startsWith(QLatin1Char('/')) && value.contains(QLatin1Char(':'));
}

} // namespace

DatabaseLogin ReadDatabaseLogin(const ProfileFile& ini)
{
    return {ini.readString(DatabaseSection, DatabaseUserKey, DefaultDatabaseUser),
            ini.readString(DatabaseSection, DatabasePasswordKey, DefaultDatabasePassword)};
}

QString ResolveDatabaseAlias(const ProfileFile& ini, const QString& startFolder, const QString& alias)
{
    const QString value = ini.readString(DatabaseSection, alias).trimmed();
    // Example: alias POSSTK with no key and start folder "/opt/app" gives
    // "/opt/app/Data/DB/POSSTK.FDB".
    if (value.isEmpty())
        return QDir(startFolder).filePath(QStringLiteral("Data/DB/") + alias + QStringLiteral(".FDB"));
    if (isServerString(value) || QDir::isAbsolutePath(value))
        return value;
    // cleanPath folds "..": value "../x.fdb" with start folder "/opt/app" gives "/opt/x.fdb".
    return QDir::cleanPath(QDir(startFolder).filePath(value));
}

ConnectionParams DatabaseConnectionParams(const ProfileFile& ini, const QString& database)
{
    const DatabaseLogin login = ReadDatabaseLogin(ini);
    ConnectionParams params;
    params.database = database;
    params.user = login.user;
    params.password = login.password;
    return params;
}

} // namespace tarnwick
