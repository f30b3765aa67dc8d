#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tarnwick {

class CancelToken;
class Dataset;
class Table;

enum class BatchMode {
    Append,       // every source row becomes a new destination row
    AppendUpdate, // a source row whose key matches a destination row updates it, any other is appended
    AppendNew,    // a source row whose key matches a destination row is skipped, any other is appended
    Delete,       // every destination row whose key matches a source row is deleted
};

// Which way the rows of a batch copy go; every way gives the same rows, counts and messages.
enum class BatchCopyPath {
    Chosen,   // inside the engine when it can open the source and the source is long, else the client
    InEngine, // inside the engine wherever it can open the source (see EngineBatchCopy.h)
    Client,   // through the client interface (see ClientBatchCopy.h)
};

// Copies the rows of an open table or query (those its filter lets through) into a destination
// table, which need not be open. The key of AppendUpdate, AppendNew and Delete is the destination's index
// fields, or its primary key when it has none. Columns match by position (the source must not have
// more columns than the destination), or by name when mappings are given: each named column is
// copied into the destination column of the same name, and the destination's other columns are
// not written. BLOB contents are copied.
//
// The first row that breaks a key or cannot be converted ends the batch with a DatabaseError
// carrying the engine's message; the rows before it stay. An open destination is read again
// afterwards. Inside a TransactionScope on the destination's connection the copy belongs to the
// scope's unit.
//
// With a cancel token a stop ends the batch with RunCancelled, and nothing of the batch stays (inside
// a TransactionScope, the unit is left to roll back as the exception passes). The client path looks
// at the token every few thousand rows; the engine's single statement is cancelled through the
// destination's attachment while it runs (CancelWatch.h).
//
// Where the destination's engine can open the source itself (two files of this process's engine, two
// databases of one server reached as the same user), a long source is copied by one statement inside
// that engine; otherwise, and for a few rows (opening the source costs the engine more than they
// do), through the client. A row that fails the engine's statement undoes it whole, and the rows are
// then copied again through the client, so that those before the failing row stay and its message
// is the engine's message for that row, as on the client path.
//
// A statement to run first (such as the DELETE that empties the destination before it is filled
// again) makes the batch one unit with it: both run in one transaction, and when the statement or
// any row fails, neither stays. The same holds for a statement to run after the last row, which sees
// the rows of the batch as written by the current transaction.
class BatchMove final
{
    Q_DISABLE_COPY_MOVE(BatchMove)

public:
    BatchMove(Dataset& source, Table& destination, BatchMode mode = BatchMode::Append);

    void setMode(BatchMode mode) { m_mode = mode; }
    BatchMode mode() const { return m_mode; }
    void setMappings(const QStringList& columns) { m_mappings = columns; }
    const QStringList& mappings() const { return m_mappings; }
    // Run on the destination's database before the first row; empty for none.
    void setStatementBefore(const QString& sql) { m_statementBefore = sql; }
    const QString& statementBefore() const { return m_statementBefore; }
    // Run on the destination's database after the last row, in the same transaction; empty for none.
    void setStatementAfter(const QString& sql) { m_statementAfter = sql; }
    // The token of the run the copy belongs to; null for none.
    void setCancel(const CancelToken* cancel) { m_cancel = cancel; }
    void setPath(BatchCopyPath path) { m_path = path; }
    BatchCopyPath path() const { return m_path; }

    // Opens the source when it is closed. Returns the number of source rows applied (for AppendNew,
    // the rows appended).
    int execute();
    int movedCount() const { return m_moved; }
    // AppendNew: the source rows skipped because their key was held already.
    int skippedCount() const { return m_skipped; }
    // The way the last execute() wrote its rows (or stopped): InEngine or Client.
    BatchCopyPath pathTaken() const { return m_taken; }

private:
    Dataset& m_source;
    Table& m_destination;
    BatchMode m_mode;
    QStringList m_mappings;
    QString m_statementBefore;
    QString m_statementAfter;
    const CancelToken* m_cancel = nullptr;
    BatchCopyPath m_path = BatchCopyPath::Chosen;
    BatchCopyPath m_taken = BatchCopyPath::Client;
    int m_moved = 0;
    int m_skipped = 0;
};

} // namespace tarnwick
