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

// A batch copied through the client interface, for where the destination's engine cannot open the
// source. A thread of its own fetches the source rows on the source's attachment, in the types of
// the row statement's parameters (so the engine converts them while fetching), and hands them over
// in chunks of a bounded queue (RowChunkQueue); the calling thread writes them on the destination's
// attachment meanwhile. Blob contents are read by the fetching thread and written anew.
//
// The first row that fails ends the copy with the engine's message; the rows before it stay in the
// destination's transaction. The token is looked at every few thousand rows.
class ClientBatchCopy final
{
public:
    ClientBatchCopy(const BatchPlan& plan, QString sourceSql);

    // Hands the copy back before writing any row once more than `rows` source rows have come
    // (result.yielded): for a long source the engine's own copy is worth opening the source for.
    void setYieldAfter(int rows) { m_yieldAfter = rows; }

    // Throws DatabaseError when the statements cannot be prepared (before any row is written).
    BatchCopyResult run(Firebird::IAttachment* source, Firebird::IAttachment* target,
                        Firebird::ITransaction* targetTransaction, const CancelToken* cancel) const;

private:
    BatchPlan m_plan;
    QString m_sourceSql;
    int m_yieldAfter = 0;
};

} // namespace tarnwick
