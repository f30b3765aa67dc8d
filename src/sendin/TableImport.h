#pragma once

#include "sendin/ImportContext.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

class Connection;
class DatabaseError;
class TransactionScope;

// The label in front of the database error texts of the send-in's records.
inline const QString DataInLabel = QStringLiteral("[DataIn]");

// The records of an import rule: store `P_STORE` of the current job row, kind "DataIn".
void LogImportNormal(ImportContext& context, const QString& description, const QString& message);
void LogImportError(ImportContext& context, const QString& description, const QString& message);

// The description of a rule's normal record: "Stock Maintenance (125)".
QString CountedDescription(const QString& description, int rows);

// The message of an error record: "[DataIn]" followed directly by the error text.
QString DataInMessage(const DatabaseError& error);

// A table name from the package's job row stands in SQL texts only when it is a plain identifier;
// otherwise an error record (the name followed by ".Open()") is written and the answer is false.
bool CheckTableName(ImportContext& context, const QString& table);

// The error record written when a rule undoes its own changes: its job left the local rows as
// they were.
void NotAppliedRecord(ImportContext& context);

// The end of a rule that applies its job as one unit: commits when `applied` is true and writes
// the commit's error record when that fails; otherwise rolls the unit back. A job left unapplied
// gets NotAppliedRecord. True when the job's rows are in.
bool FinishImportUnit(ImportContext& context, TransactionScope& unit, bool applied);

// "SELECT * From " + table.
QString SelectAllFrom(const QString& table);

// When the local table is emptied (or thinned by `clearSql`) before the package rows go in.
enum class ClearTarget {
    Never,
    WhenSourceHasRows,
    Always, // also for an empty package table (never for one that cannot be read)
};

// One package table applied to the local table of the same name. The clearing and the copy are
// one unit: when the copy fails, the local table keeps the rows it had.
struct TableImportStep
{
    Connection* source = nullptr; // the package database
    Connection* target = nullptr; // the local database
    QString table;                // a plain identifier; the local table, and the package table
    QString sourceSql;            // empty: "SELECT * From " + table
    bool sourceAsTable = false;   // open the package table itself rather than a query on it
    QString sourceFilter;         // the rows of the source taken (client filter); empty: every row
    QStringList columns;          // copy these columns by name; empty: every column by position
    ClearTarget clear = ClearTarget::Never;
    QString clearSql;                      // empty: "DELETE FROM " + table
    QString cleanupSql; // run after the copy, in the same unit, even for an empty package table
    QString message;                       // message of the normal record
    QString copyErrorPrefix = DataInLabel; // in front of the error text of a failed copy
};

struct TableImportResult
{
    bool sourceRead = false;
    int sourceRows = 0;
    bool applied = false;  // clearing and copy went through
    bool complete = false; // every step went through: the local table holds the package's rows
};

// The table import step:
//   1. the source (error record: its SQL text, or the table name for a table);
//   2. the local table (error record: the table name and ".Open()");
//   3. the normal record with the number of source rows;
//   4. clearing, merge copy (each package row replaces the local row with its key or is added) and
//      cleanup, one unit; on failure the copy error record.
// A source or target that cannot be opened ends the step with its one record; nothing local
// changes then.
TableImportResult RunTableImport(ImportContext& context, const TableImportStep& step);

} // namespace tarnwick
