#pragma once

// The catalog's view of one table; for the layer's own files.

#include <QString>
#include <QStringList>

namespace Firebird {
class IAttachment;
}

namespace tarnwick {

struct TableSchema
{
    QString name;           // as the catalog holds it
    QStringList columns;    // in column order
    QStringList primaryKey; // in key order; empty when the table has none

    // The catalog's spelling of `column` (matched without regard to case), empty when there is none.
    QString column(const QString& column) const;
    // Quoted column, or DatabaseError "Field 'X' not found".
    QString quotedColumn(const QString& column) const;
    QString quotedName() const;
};

// Reads the table `name` (a plain identifier, matched without regard to case). Throws DatabaseError
// when the name is not an identifier or no such table or view exists.
TableSchema ReadTableSchema(Firebird::IAttachment* attachment, const QString& name);

} // namespace tarnwick
