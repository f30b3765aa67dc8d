#pragma once

#include <QDate>
#include <QString>

// Steps shared by the stock, sales, history and customer import rules: their log records and the
// table import step (the package's rows merged by key into the local table of the same name).
namespace tarnwick {

class Connection;
class DatabaseError;
struct ImportContext;

namespace importsteps {

// The message of every error record: "[DataIn]" followed directly by the error text.
QString DataInMessage(const DatabaseError& error);
// `description` (the job's `P_DESC`), a blank, and the row count in parentheses: "Stock Movement (12)".
QString CountDescription(const QString& description, int count);
// "mm/dd/yyyy", the form of dates in SQL texts and filters.
QString SqlDateText(const QDate& date);

// Records carry the job row's `P_STORE` and the log kind "DataIn".
void NormalRecord(ImportContext& context, const QString& description, const QString& message);
void ErrorRecord(ImportContext& context, const QString& description, const QString& message);

// A table name from the package's job row stands in SQL texts only when it is a plain identifier;
// otherwise an error record (the name followed by ".Open()") is written and the answer is false.
bool CheckTableName(ImportContext& context, const QString& table);

// The error record written when a rule undoes its own changes: its job left the local rows as
// they were.
void NotAppliedRecord(ImportContext& context);

// The table import step without a delete: "SELECT * From " `table` on `from`, merged by the primary
// key into `table` on `to`; the normal record's message is `message`. Writes the error records of
// a source or target that does not open and of a failed copy; true when the package table was
// read and copied whole.
bool ImportTable(ImportContext& context, Connection& from, Connection& to, const QString& table,
                 const QString& message);

} // namespace importsteps
} // namespace tarnwick
