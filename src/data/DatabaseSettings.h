#pragma once

#include "data/Connection.h"

#include <QString>

namespace tarnwick {

class ProfileFile;

// Section DATABASE of Tarnwick.ini: where the four named databases are and the login of every
// database connection of the program.
inline const QString DatabaseSection = QStringLiteral("DATABASE");
inline const QString DatabaseUserKey = QStringLiteral("USER_NAME");
inline const QString DatabasePasswordKey = QStringLiteral("PASSWORD");
inline const QString DefaultDatabaseUser = QStringLiteral("CONZWL");
inline const QString DefaultDatabasePassword = QStringLiteral("plumcider");

// The aliases of the four named databases; each is also its key in section DATABASE.
inline const QString AliasApplication = QStringLiteral("POSAPP");
inline const QString AliasStock = QStringLiteral("POSSTK");
inline const QString AliasSystem = QStringLiteral("POSSYS");
inline const QString AliasHistory = QStringLiteral("POSHIS");

struct DatabaseLogin
{
    QString user;
    QString password;
};

// USER_NAME and PASSWORD, by default CONZWL and plumcider.
DatabaseLogin ReadDatabaseLogin(const ProfileFile& ini);

// The database an alias names: the value of its key (trimmed), a database file path or a server
// connection string ("host:path", "host/port:path"). A relative file path is taken from the start
// folder. A missing or empty key means startFolder/Data/DB/<alias>.FDB.
QString ResolveDatabaseAlias(const ProfileFile& ini, const QString& startFolder, const QString& alias);

// Connection parameters with the login of the settings.
ConnectionParams DatabaseConnectionParams(const ProfileFile& ini, const QString& database);

} // namespace tarnwick
