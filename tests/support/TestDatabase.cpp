/*
 * Gives test processes the shared engine folder, the login for test databases, and database files
 * copied from templates that are built once per user and script.
 */
#include "support/TestDatabase.h"

#include "data/DatabaseFile.h"
#include "data/SqlScript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace tarnwick::test {

QString TestEngineFolder()
{
    // The user id in the name keeps the folders of different users on one machine apart.
    return QDir::tempPath() + QStringLiteral("/tarnwick-test-firebird-%1").arg(::getuid());
}

ConnectionParams TestConnectionParams(const QString& database)
{
    ConnectionParams params;
    params.database = database;
    params.user = QStringLiteral("CONZWL");
    return params;
}

QString CopyTemplateDatabase(const QString& script, const QString& path)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/tarnwick-test-templates-%1").arg(::getuid());
    QDir().mkpath(folder);
    // The page size and forced-writes setting are part of the hashed key, so changing that text
    // gives a new template name instead of reusing a template built another way.
    const QByteArray key = QByteArrayLiteral("page 8192, no forced writes\n") + script.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    const QString templatePath =
        folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".FDB");
    if (!QFileInfo::exists(templatePath)) {
        // Built under a name of this process's own, then moved into place in one step.
        const QString building = templatePath + QStringLiteral(".%1").arg(::getpid());
        QFile::remove(building);
        NewDatabaseOptions options;
        options.pageSize = 8192;
        options.forcedWrites = false;
        CreateDatabase(TestConnectionParams(building), options);
        {
            Connection connection(QStringLiteral("template"));
            connection.setParams(TestConnectionParams(building));
            RunSqlScript(connection, script);
        }
        // std::rename replaces the target in one step, so any other process sees either no
        // template or a whole one, never a half-built file.
        if (std::rename(QFile::encodeName(building).constData(),
                        QFile::encodeName(templatePath).constData()) != 0)
            throw std::runtime_error("cannot store the template database");
    }
    // QFile::copy will not overwrite, so an earlier file at `path` is removed first.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::copy(templatePath, path))
        throw std::runtime_error("cannot copy the template database to " + path.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return path;
}

} // namespace tarnwick::test
