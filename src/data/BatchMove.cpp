#include "data/BatchMove.h"

#include "base/CancelToken.h"

#include "data/Connection.h"
#include "data/FirebirdClient.h"
#include "data/Table.h"

#include <cstring>

using namespace Firebird;

namespace tarnwick {

namespace {

constexpr unsigned BlobSegment = 65535;
// Rows between two looks at the cancel token: a look is cheap, a stop should come within a second.
constexpr int RowsPerStopCheck = 2000;

struct Plan
{
    QString statement;
    std::vector<int> paramSource; // for each statement parameter, the source column it takes
};

QString markers(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

Plan makePlan(BatchMode mode, const TableSchema& destination, const QStringList& keys,
              const QStringList& sourceColumns, const QStringList& mappings)
{
    // Destination column (catalog spelling) and the source column it takes.
    std::vector<std::pair<QString, int>> pairs;
    if (mappings.isEmpty()) {
        if (sourceColumns.size() > destination.columns.size())
            throw DatabaseError(QStringLiteral("The source has %1 columns, table %2 only %3")
                                    .arg(sourceColumns.size())
                                    .arg(destination.name)
                                    .arg(destination.columns.size()));
        for (int i = 0; i < sourceColumns.size(); ++i)
            pairs.emplace_back(destination.columns.at(i), i);
    } else {
        for (const QString& name : mappings) {
            const QString column = destination.column(name.trimmed());
            if (column.isEmpty())
                throw DatabaseError(
                    QStringLiteral("Field '%1' not found in table %2").arg(name.trimmed(), destination.name));
            int source = -1;
            for (int i = 0; i < sourceColumns.size(); ++i) {
                if (sourceColumns.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                    source = i;
                    break;
                }
            }
            if (source < 0)
                throw DatabaseError(QStringLiteral("Field '%1' not found in the source").arg(name.trimmed()));
            for (const auto& pair : pairs) {
                if (pair.first == column)
                    throw DatabaseError(QStringLiteral("Field '%1' is listed twice").arg(column));
            }
            pairs.emplace_back(column, source);
        }
    }
    auto sourceOf = [&](const QString& column) {
        for (const auto& pair : pairs) {
            if (pair.first == column)
                return pair.second;
        }
        throw DatabaseError(
            QStringLiteral("Key field '%1' of table %2 is not copied").arg(column, destination.name));
    };

    Plan plan;
    QStringList columns;
    for (const auto& pair : pairs)
        columns << fb::quotedIdentifier(pair.first);
    QStringList quotedKeys;
    for (const QString& key : keys)
        quotedKeys << fb::quotedIdentifier(key);
    switch (mode) {
    case BatchMode::Append:
    case BatchMode::AppendUpdate:
        plan.statement = (mode == BatchMode::Append ? QStringLiteral("INSERT INTO ")
                                                    : QStringLiteral("UPDATE OR INSERT INTO ")) +
                         destination.quotedName() + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         markers(int(pairs.size())) + QLatin1Char(')');
        for (const auto& pair : pairs)
            plan.paramSource.push_back(pair.second);
        if (mode == BatchMode::AppendUpdate) {
            for (const QString& key : keys)
                sourceOf(key);
            plan.statement +=
                QStringLiteral(" MATCHING (") + quotedKeys.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        break;
    case BatchMode::AppendNew: {
        // One source row against the destination: inserted only when no row holds its key.
        QStringList conditions;
        for (const QString& key : keys)
            conditions << QStringLiteral("D.") + fb::quotedIdentifier(key) +
                              QStringLiteral(" IS NOT DISTINCT FROM ?");
        plan.statement =
            QStringLiteral("MERGE INTO ") + destination.quotedName() +
            QStringLiteral(" D USING RDB$DATABASE ON (") + conditions.join(QStringLiteral(" AND ")) +
            QStringLiteral(") WHEN NOT MATCHED THEN INSERT (") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(") VALUES (") + markers(int(pairs.size())) + QLatin1Char(')');
        for (const QString& key : keys)
            plan.paramSource.push_back(sourceOf(key));
        for (const auto& pair : pairs)
            plan.paramSource.push_back(pair.second);
        break;
    }
    case BatchMode::Delete: {
        QStringList conditions;
        for (int i = 0; i < keys.size(); ++i) {
            conditions << quotedKeys.at(i) + QStringLiteral(" IS NOT DISTINCT FROM ?");
            plan.paramSource.push_back(sourceOf(keys.at(i)));
        }
        plan.statement = QStringLiteral("DELETE FROM ") + destination.quotedName() +
                         QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        break;
    }
    }
    return plan;
}

template <class T> T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

BatchMove::BatchMove(Dataset& source, Table& destination, BatchMode mode)
    : m_source(source), m_destination(destination), m_mode(mode)
{
}

int BatchMove::execute()
{
    m_moved = 0;
    m_skipped = 0;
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
    const Plan plan = makePlan(m_mode, destination, keys, m_source.fieldNames(), m_mappings);
    const QString sourceSql = m_source.sourceStatement();

    IAttachment* sourceAttachment = m_source.connection()->attachment();
    IAttachment* targetAttachment = m_destination.connection()->attachment();
    fb::WriteTransaction target(*m_destination.connection(), fb::TransactionKind::BulkWrite);
    fb::Ref<ITransaction> source;
    fb::Ref<IStatement> insert;
    fb::Ref<IStatement> select;
    fb::Ref<IResultSet> rows;
    QString failure;
    bool stopped = false;
    try {
        source = fb::startTransaction(sourceAttachment, fb::TransactionKind::Snapshot);
        insert = fb::prepare(targetAttachment, target.get(), plan.statement);
        select = fb::prepare(sourceAttachment, source.get(), sourceSql);
        if (!m_statementBefore.isEmpty())
            fb::run(targetAttachment, target.get(), m_statementBefore);

        fb::Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        fb::Ref<IMessageMetadata> input(insert->getInputMetadata(status));
        const fb::MessageLayout in = fb::describe(input.get());
        fb::Ref<IMessageMetadata> selected(select->getOutputMetadata(status));
        const fb::MessageLayout out = fb::describe(selected.get());

        // The source is read in the parameters' own types, so the engine converts while it fetches
        // and each row only needs moving (or nothing at all when the layouts agree).
        fb::MetadataBuilder builder(unsigned(out.fields.size()));
        std::vector<int> paramOf(out.fields.size(), -1);
        for (std::size_t i = 0; i < plan.paramSource.size(); ++i) {
            if (paramOf.at(std::size_t(plan.paramSource.at(i))) < 0)
                paramOf.at(std::size_t(plan.paramSource.at(i))) = int(i);
        }
        for (std::size_t j = 0; j < out.fields.size(); ++j) {
            const int param = paramOf.at(j);
            builder.set(unsigned(j), param >= 0 ? in.fields.at(std::size_t(param)) : out.fields.at(j));
        }
        fb::Ref<IMessageMetadata> fetchMetadata = builder.build();
        const fb::MessageLayout fetched = fb::describe(fetchMetadata.get());

        bool direct = fetched.length == in.length && fetched.fields.size() == in.fields.size();
        for (std::size_t i = 0; direct && i < in.fields.size(); ++i) {
            direct = plan.paramSource.at(i) == int(i) &&
                     fetched.fields.at(i).offset == in.fields.at(i).offset &&
                     fetched.fields.at(i).nullOffset == in.fields.at(i).nullOffset;
        }
        struct Move
        {
            unsigned from, fromNull, to, toNull, bytes;
        };
        std::vector<Move> moves;
        std::vector<unsigned> blobs;
        for (std::size_t i = 0; i < in.fields.size(); ++i) {
            const fb::FieldLayout& target = in.fields.at(i);
            const fb::FieldLayout& from = fetched.fields.at(std::size_t(plan.paramSource.at(i)));
            // A column that feeds two parameters (a key in AppendNew) is fetched in the type of the
            // first; the second must have the same, or the move would cut or overrun the value.
            if (from.type != target.type || from.length != target.length)
                throw DatabaseError(
                    QStringLiteral("Column %1 cannot be copied into two parameters of different types")
                        .arg(from.name));
            moves.push_back(
                {from.offset, from.nullOffset, target.offset, target.nullOffset, target.storage()});
            if (target.type == SQL_BLOB)
                blobs.push_back(unsigned(i));
        }

        std::vector<unsigned char> fetchBuffer(fetched.length);
        std::vector<unsigned char> inputBuffer(direct ? 0 : in.length);
        unsigned char* message = direct ? fetchBuffer.data() : inputBuffer.data();
        std::vector<char> segment(blobs.empty() ? 0 : BlobSegment);

        try {
            rows.reset(select->openCursor(status, source.get(), nullptr, nullptr, fetchMetadata.get(), 0));
            int sinceCheck = 0;
            while (rows->fetchNext(status, fetchBuffer.data()) == IStatus::RESULT_OK) {
                if (m_cancel && ++sinceCheck == RowsPerStopCheck) {
                    sinceCheck = 0;
                    if (m_cancel->requested()) {
                        stopped = true;
                        break;
                    }
                }
                if (!direct) {
                    for (const Move& move : moves) {
                        std::memcpy(message + move.toNull, fetchBuffer.data() + move.fromNull,
                                    sizeof(ISC_SHORT));
                        std::memcpy(message + move.to, fetchBuffer.data() + move.from, move.bytes);
                    }
                }
                for (unsigned param : blobs) {
                    const fb::FieldLayout& field = in.fields.at(param);
                    if (load<ISC_SHORT>(message + field.nullOffset) != 0)
                        continue;
                    ISC_QUAD id = load<ISC_QUAD>(message + field.offset);
                    fb::Ref<IBlob> from(sourceAttachment->openBlob(status, source.get(), &id, 0, nullptr));
                    ISC_QUAD copy{};
                    fb::Ref<IBlob> to(targetAttachment->createBlob(status, target.get(), &copy, 0, nullptr));
                    for (;;) {
                        unsigned got = 0;
                        if (from->getSegment(status, unsigned(segment.size()), segment.data(), &got) ==
                            IStatus::RESULT_NO_DATA)
                            break;
                        to->putSegment(status, got, segment.data());
                    }
                    from->close(status);
                    from.take();
                    to->close(status);
                    to.take();
                    std::memcpy(message + field.offset, &copy, sizeof copy);
                }
                insert->execute(status, target.get(), input.get(), message, nullptr, nullptr);
                if (m_mode == BatchMode::AppendNew && insert->getAffectedRecords(status) == 0)
                    ++m_skipped;
                else
                    ++m_moved;
            }
            if (!stopped && !m_statementAfter.isEmpty())
                fb::run(targetAttachment, target.get(), m_statementAfter);
        } catch (const FbException& error) {
            failure = fb::statusText(error.getStatus());
        }
    } catch (const FbException& error) {
        rows.reset();
        fb::rollbackQuietly(source);
        fb::raise(error);
    } catch (...) {
        rows.reset();
        fb::rollbackQuietly(source);
        throw;
    }
    // The rows before a failing one stay: a failed statement undoes only itself. With a statement
    // before the rows, the batch is undone whole.
    rows.reset();
    select.reset();
    fb::rollbackQuietly(source);
    insert.reset();
    if (stopped) {
        // Not committed: the transaction of its own is undone as it ends, a unit's by its scope.
        throw RunCancelled(m_cancel->reason());
    }
    // With a statement before or after the rows, a failure leaves the transaction uncommitted: it is
    // undone.
    if (failure.isEmpty() || (m_statementBefore.isEmpty() && m_statementAfter.isEmpty()))
        target.commit();
    if (m_destination.isOpen())
        m_destination.refresh();
    if (!failure.isEmpty())
        throw DatabaseError(failure);
    return m_moved;
}

} // namespace tarnwick
