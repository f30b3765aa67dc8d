#include "data/BatchMove.h"

#include "base/CancelToken.h"

#include "data/BatchPlan.h"
#include "data/ClientBatchCopy.h"
#include "data/Connection.h"
#include "data/DatabaseLocation.h"
#include "data/EngineBatchCopy.h"
#include "data/FirebirdClient.h"
#include "data/Table.h"

using namespace Firebird;

namespace tarnwick {

namespace {

// Below this many source rows the client path copies on its own: the engine's opening of the
// source (an attachment of its own, a few milliseconds) costs more than the rows would save
// (measured with bench/BatchCopyBench --rows: even at about 2,500 rows of 13 columns).
constexpr int EngineFromRows = 2000;

} // namespace

BatchMove::BatchMove(Dataset& source, Table& destination, BatchMode mode)
    : m_source(source), m_destination(destination), m_mode(mode)
{
}

int BatchMove::execute()
{
    m_moved = 0;
    m_skipped = 0;
    m_taken = BatchCopyPath::Client;
    m_source.open();
    if (!m_source.connection() || !m_destination.connection())
        throw DatabaseError(QStringLiteral("The batch copy has no connection"));

    const TableSchema destination = m_destination.schema();
    QStringList keys;
    if (m_mode != BatchMode::Append) {
        keys = m_destination.keyFields();
        if (keys.isEmpty())
            throw DatabaseError(QStringLiteral("Table %1 has no key to match rows on").arg(destination.name));
    }
    const BatchPlan plan = MakeBatchPlan(m_mode, destination, keys, m_source.fieldNames(), m_mappings);
    const QString sourceSql = m_source.sourceStatement();

    Connection& from = *m_source.connection();
    Connection& to = *m_destination.connection();
    IAttachment* sourceAttachment = from.attachment();
    IAttachment* targetAttachment = to.attachment();
    const QString dataSource =
        m_path == BatchCopyPath::Client ? QString() : ExternalDataSource(from.params(), to.params());

    fb::WriteTransaction target(to, fb::TransactionKind::BulkWrite);
    if (!m_statementBefore.isEmpty())
        fb::run(targetAttachment, target.get(), m_statementBefore);

    ClientBatchCopy client(plan, sourceSql);
    BatchCopyResult copied;
    bool done = false;
    if (!dataSource.isEmpty() && m_path == BatchCopyPath::Chosen) {
        client.setYieldAfter(EngineFromRows);
        copied = client.run(sourceAttachment, targetAttachment, target.get(), m_cancel);
        done = !copied.yielded;
        client.setYieldAfter(0);
    }
    if (!done && !dataSource.isEmpty()) {
        copied = EngineBatchCopy(plan, sourceSql, dataSource).run(targetAttachment, target.get(), m_cancel);
        done = copied.failure.isEmpty();
        if (done)
            m_taken = BatchCopyPath::InEngine;
    }
    if (!done)
        copied = client.run(sourceAttachment, targetAttachment, target.get(), m_cancel);
    m_moved = copied.applied;
    m_skipped = copied.skipped;

    QString failure = copied.failure;
    if (!copied.stopped && failure.isEmpty() && !m_statementAfter.isEmpty()) {
        try {
            fb::run(targetAttachment, target.get(), m_statementAfter);
        } catch (const DatabaseError& error) {
            failure = error.message();
        }
    }
    if (copied.stopped) {
        // Not committed: the transaction of its own is undone as it ends, a unit's by its scope.
        throw RunCancelled(m_cancel->reason());
    }
    // The rows before a failing one stay: a failed statement undoes only itself. With a statement
    // before or after the rows, a failure leaves the transaction uncommitted: it is undone.
    if (failure.isEmpty() || (m_statementBefore.isEmpty() && m_statementAfter.isEmpty()))
        target.commit();
    if (m_destination.isOpen())
        m_destination.refresh();
    if (!failure.isEmpty())
        throw DatabaseError(failure);
    return m_moved;
}

} // namespace tarnwick
