#pragma once

// For the layer's own files.

#include "data/BatchCopyResult.h"
#include "data/BatchPlan.h"

#include <QString>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace tarnwick {

class CancelToken;

// A batch copied inside the destination's engine: one EXECUTE BLOCK in the destination database
// reads the source with FOR EXECUTE STATEMENT ... ON EXTERNAL and applies each row with the plan's
// statement, so no row crosses the client interface. The engine opens the source itself (see
// ExternalDataSource); the block names no user and no password.
//
// The source is read in a transaction of its own that ends with the block (WITH AUTONOMOUS
// TRANSACTION): the engine lets go of the source file as soon as the block is done, even inside a
// longer unit, so the source can be closed, moved or deleted as after a client copy. It reads
// committed rows, as the destination's transaction does.
//
// The block is one statement: a failing row undoes the whole block, and the caller copies again on
// the client path to keep the rows before it and report the engine's message for that row. A stop
// requested on the token cancels the block through the attachment (CancelWatch).
class EngineBatchCopy final
{
public:
    EngineBatchCopy(const BatchPlan& plan, const QString& sourceSql, const QString& dataSource);

    const QString& statement() const { return m_statement; }

    // Runs the block in `transaction`. A failure leaves nothing of the block behind.
    BatchCopyResult run(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                        const CancelToken* cancel) const;

private:
    QString m_statement;
};

} // namespace tarnwick
