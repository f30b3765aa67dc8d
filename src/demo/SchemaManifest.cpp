/*
 * Finds in the schema folder's manifest.txt the scripts that build a named database, joins them
 * into one text, and can create a database file and run that text in it. CreateDatabaseFromSchema
 * reads every script before it creates anything.
 */
#include "demo/SchemaManifest.h"

#include "data/DatabaseError.h"
#include "data/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tarnwick {

namespace {

// A file that cannot be opened throws DatabaseError naming its path; the content is read as UTF-8.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read ") + path);
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList SchemaScriptFiles(const QString& schemaFolder, const QString& database)
{
    const QDir folder(schemaFolder);
    const QStringList lines = readText(folder.filePath(QStringLiteral("manifest.txt"))).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The first word is the database name, compared without regard to case; the other words
        // are script names relative to the schema folder, kept in manifest order. Only the first
        // matching line counts.
        QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
        if (words.takeFirst().compare(database, Qt::CaseInsensitive) != 0)
            continue;
        QStringList files;
        for (const QString& word : words)
            files << folder.filePath(word);
        return files;
    }
    throw DatabaseError(QStringLiteral("The schema names no database ") + database);
}

QString SchemaScriptText(const QString& schemaFolder, const QString& database)
{
    QString text;
    for (const QString& file : SchemaScriptFiles(schemaFolder, database))
        text += readText(file) + QLatin1Char('\n');
    return text;
}

void CreateDatabaseFromSchema(const ConnectionParams& params, const QString& schemaFolder, const QString& database,
                              const NewDatabaseOptions& options)
{
    // Read first, so an unknown database or an unreadable script throws before any database file
    // is made.
    const QString script = SchemaScriptText(schemaFolder, database);
    CreateDatabase(params, options);
    Connection connection(database);
    connection.setParams(params);
    RunSqlScript(connection, script);
}

} // namespace tarnwick
