#pragma once

// What a batch copy writes, for the layer's own files: both ways of copying (inside the engine and
// through the client) apply the same plan and the same statement per row, so they give the same rows.

#include "data/BatchMove.h"
#include "data/TableSchema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarnwick {

struct BatchPlan
{
    struct Column
    {
        QString destination; // catalog spelling
        int source = 0;      // index of the source column it takes
    };

    BatchMode mode = BatchMode::Append;
    QString table; // catalog spelling
    std::vector<Column> columns;
    QStringList keys; // catalog spelling; empty for Append
    int sourceColumnCount = 0;

    // The source column that feeds destination column `destination`.
    int sourceOf(const QString& destination) const;
    // The statement applying one source row: `value` gives the text standing for a source column's
    // value (a parameter marker, a variable), called in the order the values appear in the text.
    QString rowStatement(const std::function<QString(int source)>& value) const;
    // Its parts: the INSERT of a row, and the condition that a destination row (its columns
    // qualified by `alias` when given) holds the key of the source row.
    QString insertStatement(const std::function<QString(int source)>& value) const;
    QString keyCondition(const QString& alias, const std::function<QString(int source)>& value) const;
};

// Matches the columns and the key before anything is written. Throws DatabaseError when the
// source has more columns than the destination, a mapping names a field either side lacks or
// twice, or a key field is not copied.
BatchPlan MakeBatchPlan(BatchMode mode, const TableSchema& destination, const QStringList& keys,
                        const QStringList& sourceColumns, const QStringList& mappings);

} // namespace tarnwick
