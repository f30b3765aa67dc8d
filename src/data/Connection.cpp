/*
 * Keeps one database attachment per named connection and opens it lazily: open() builds a
 * parameter block and attaches, and attachment() opens on demand for every other method. Datasets
 * register with enlist/delist, so close() can close their cursors before detaching and the
 * destructor can cut their back pointers. A TransactionScope's unit is held in m_unit with a
 * serial that beginUnit, commitUnit and rollbackUnit check. execute() runs in its own write
 * transaction, retried on conflict, unless a unit is active. tableNames() always uses a short read
 * transaction of its own.
 */
#include "data/Connection.h"

#include "data/ConflictRetry.h"
#include "data/Dataset.h"
#include "data/FirebirdClient.h"

#include <algorithm>

using namespace Firebird;

namespace tarnwick {

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection()
{
    // close() closes every enlisted dataset first; clearing their m_connection afterwards keeps a
    // dataset that outlives this object from delisting itself from freed memory.
    close();
    for (Dataset* dataset : m_datasets)
        dataset->m_connection = nullptr;
}

bool Connection::hasName(const QString& name) const
{
    return m_name.compare(name, Qt::CaseInsensitive) == 0;
}

void Connection::setParams(const ConnectionParams& params)
{
    // Closing first means the next open() attaches with the new parameters rather than keeping the
    // old attachment.
    close();
    m_params = params;
}

void Connection::open()
{
    // A second call is a no-op, which lets attachment() call open() every time.
    if (m_attachment)
        return;
    if (m_params.database.isEmpty())
        throw DatabaseError(QStringLiteral("No database is set for connection ") + m_name);
    // Engine failures arrive as FbException from the ThrowStatusWrapper and are passed to
    // fb::raise.
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    try {
        fb::Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertInt(status, isc_dpb_sql_dialect, 3);
        // Making UTF8 the connection character set matches the toUtf8() conversions of user,
        // password and path below.
        dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
        // An empty user or password is not put into the block at all.
        if (!m_params.user.isEmpty())
            dpb->insertString(status, isc_dpb_user_name, m_params.user.toUtf8().constData());
        if (!m_params.password.isEmpty())
            dpb->insertString(status, isc_dpb_password, m_params.password.toUtf8().constData());
        if (m_params.pageBuffers > 0)
            dpb->insertInt(status, isc_dpb_num_buffers, m_params.pageBuffers);
        if (m_params.noGarbageCollection)
            dpb->insertTag(status, isc_dpb_no_garbage_collect);
        // The bytes are kept in a named QByteArray so the constData() pointer stays valid for the
        // whole attach call.
        const QByteArray database = m_params.database.toUtf8();
        // m_attachment is set only when attachDatabase returns, so a failed attach leaves the
        // connection closed and isOpen() false.
        m_attachment = fb::master()->getDispatcher()->attachDatabase(
            status, database.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
    } catch (const FbException& error) {
        fb::raise(error);
    }
}

void Connection::close()
{
    // Datasets go first because their cursors and read transactions live on the attachment that is
    // about to be detached.
    for (Dataset* dataset : m_datasets)
        dataset->close();
    if (m_unit) {
        // A unit left open when the connection goes is undone, as the engine would at detach.
        fb::Ref<ITransaction> unit(std::exchange(m_unit, nullptr));
        fb::rollbackQuietly(unit);
    }
    if (!m_attachment)
        return;
    // Clearing the member first leaves the connection closed even when detach throws.
    IAttachment* attachment = std::exchange(m_attachment, nullptr);
    try {
        fb::Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        // A successful detach frees the interface itself, so release() below runs only after a
        // failed detach.
        attachment->detach(status);
        return;
    } catch (...) {
        // Detaching fails only when the server is gone; the reference is dropped all the same.
    }
    attachment->release();
}

IAttachment* Connection::attachment()
{
    open();
    return m_attachment;
}

int Connection::execute(const QString& sql)
{
    quint64 changed = 0;
    // changed is reset inside the lambda so that a retried attempt reports only its own count, not
    // rows of an attempt that was undone.
    const auto once = [&] {
        IAttachment* attachment = this->attachment();
        fb::WriteTransaction transaction(*this, fb::TransactionKind::Write);
        changed = 0;
        fb::run(attachment, transaction.get(), sql, {}, &changed);
        transaction.commit();
    };
    // A statement committed at once is a unit of its own and may simply run again; within a
    // scope only the whole unit could, which is its owner's call.
    if (m_unit)
        once();
    else
        RetryOnConflict(once);
    return int(changed);
}

// Only one unit may be active at a time. Serials grow with each unit: a scope that got 1 cannot
// end unit 2 begun after its own ended.
quint64 Connection::beginUnit()
{
    if (m_unit)
        throw DatabaseError(QStringLiteral("A transaction is already active on connection ") + m_name);
    fb::Ref<ITransaction> unit = fb::startTransaction(attachment(), fb::TransactionKind::Write);
    // take() moves ownership out of the Ref into the raw member; close, commitUnit and
    // rollbackUnit wrap it back into a Ref to end it.
    m_unit = unit.take();
    return ++m_unitSerial;
}

void Connection::commitUnit(quint64 serial)
{
    // A mismatching serial means this scope's unit was already ended (by close() or another
    // scope), so the scope's commit fails loudly.
    if (!m_unit || serial != m_unitSerial)
        throw DatabaseError(QStringLiteral("The transaction on connection %1 has already ended").arg(m_name));
    fb::Ref<ITransaction> unit(std::exchange(m_unit, nullptr));
    try {
        fb::commit(unit);
    } catch (...) {
        // A failed commit leaves the unit undone and the error rethrown; m_unit is already null,
        // so the connection has no active unit either way.
        fb::rollbackQuietly(unit);
        throw;
    }
}

void Connection::rollbackUnit(quint64 serial) noexcept
{
    // Silently ignores a stale serial so a scope's cleanup can call it unconditionally.
    if (!m_unit || serial != m_unitSerial)
        return;
    fb::Ref<ITransaction> unit(std::exchange(m_unit, nullptr));
    fb::rollbackQuietly(unit);
}

QStringList Connection::tableNames()
{
    IAttachment* attachment = this->attachment();
    fb::Ref<ITransaction> transaction = fb::startTransaction(attachment, fb::TransactionKind::Read);
    QStringList names;
    try {
        // TRIM removes the padding of the fixed-width name column; the system flag filter keeps
        // out the engine's own tables, and ORDER BY 1 sorts by name.
        const auto rows = fb::run(attachment, transaction.get(),
                                  QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (const QVariantList& row : rows)
            names << row.at(0).toString();
        fb::commit(transaction);
    } catch (...) {
        fb::rollbackQuietly(transaction);
        throw;
    }
    return names;
}

bool Connection::tableExists(const QString& name)
{
    const QStringList names = tableNames();
    // Reads the whole list on each call; the case-insensitive compare lets "orders" match
    // "ORDERS".
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& table) { return table.compare(name, Qt::CaseInsensitive) == 0; });
}

void Connection::enlist(Dataset* dataset)
{
    m_datasets.push_back(dataset);
}

void Connection::delist(Dataset* dataset)
{
    // The remove-erase idiom drops every occurrence, so a dataset enlisted twice is still fully
    // removed.
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), dataset), m_datasets.end());
}

} // namespace tarnwick
