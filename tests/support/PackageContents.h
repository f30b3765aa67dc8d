#pragma once

#include "data/Connection.h"
#include "data/Query.h"
#include "sendin/PackageExtractor.h"

#include "support/TempFolder.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QStringList>

namespace tarnwick::test {

// Every user table of the database file `path` with its row count ("MAS_STOCK 214"), by name.
inline QStringList TableRowCounts(const QString& path)
{
    Connection connection;
    connection.setParams(TestConnectionParams(path));
    connection.open();
    Query tables(connection, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                            "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    QStringList names;
    for (tables.open(); !tables.eof(); tables.next())
        names << tables.field(0).asString();
    tables.close();
    QStringList counts;
    for (const QString& table : std::as_const(names)) {
        Query count(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        count.open();
        counts << table + u' ' + count.field(0).asString();
    }
    connection.close();
    return counts;
}

// What the package file `package` holds: per database, every table with its row count
// ("ZeroStk.FDB MAS_STOCK 214"), and the name of every other entry.
inline QStringList PackageContents(const QString& package)
{
    TempFolder unpacked;
    const ExtractOutcome outcome = ExtractPackage(package, unpacked.path());
    if (outcome.status != ExtractOutcome::Status::Extracted)
        return {QStringLiteral("not a whole package: ") + outcome.error};
    QStringList contents;
    for (const QString& name : QDir(unpacked.path()).entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QStringLiteral(".FDB"))) {
            contents << name;
            continue;
        }
        for (const QString& count : TableRowCounts(unpacked.filePath(name)))
            contents << name + u' ' + count;
    }
    return contents;
}

} // namespace tarnwick::test
