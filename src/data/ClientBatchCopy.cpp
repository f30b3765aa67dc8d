/*
 * Copies a batch through the client interface on two threads. A fetching thread reads the source
 * statement in a snapshot transaction into chunks of a RowChunkQueue, with columns converted to
 * the row statement's parameter types as they are fetched. Meanwhile the calling thread takes full
 * chunks, turns each row into the input message, writes its blobs and executes the row statement
 * in the caller's target transaction. Used chunks go back empty, and a fetch failure travels on
 * the chunk that ends the stream. With a yield limit, the first chunks are only counted, so a long
 * source can be handed off before any row is written.
 */
#include "data/ClientBatchCopy.h"

#include "base/CancelToken.h"

#include "data/FirebirdClient.h"
#include "data/RowChunkQueue.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

using namespace Firebird;

namespace tarnwick {

namespace {

// Blob contents are read and written in segments of at most this many bytes.
constexpr unsigned BlobSegment = 65535;
// Rows between two looks at the cancel token: a look is cheap, a stop should come within a second.
constexpr int RowsPerStopCheck = 2000;
// The queue between the two threads: enough chunks that neither side waits on the other's pauses,
// each small enough that a wide row does not make memory grow.
constexpr int Chunks = 8;
// A chunk holds ChunkMessageBytes divided by the message length in rows, kept between 1 and
// MostRowsPerChunk. A 400-byte row gives 655, cut to 256; a 4,000-byte row gives 65; a row over
// 256 KiB still gets 1.
constexpr std::size_t ChunkMessageBytes = 256 * 1024;
constexpr int MostRowsPerChunk = 256;
// This limit is checked before each row, so one row's blobs can take a chunk past it.
constexpr std::size_t ChunkBlobBytes = 4 * 1024 * 1024;

// Copying the bytes reads a value at any offset of a message buffer without needing alignment.
template <class T> T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// How a fetched row becomes the row statement's input message.
struct RowFormat
{
    fb::Ref<IMessageMetadata> input;
    fb::MessageLayout in;
    // fetch is the select's output metadata rebuilt in the parameter types, and fetched is its
    // layout.
    fb::Ref<IMessageMetadata> fetch;
    fb::MessageLayout fetched;
    // The fetched row is the input message itself: every parameter takes the column at its place.
    bool direct = false;
    struct Move
    {
        // The offsets of the null indicator and the value in the fetched row and in the input
        // message, and the value's storage size.
        unsigned from, fromNull, to, toNull, bytes;
    };
    std::vector<Move> moves;
    // Entry b of blobParams pairs with entry b of blobFields.
    std::vector<unsigned> blobParams; // input fields that are blobs
    std::vector<unsigned> blobFields; // the fetched field feeding each of them
};

// paramSource[i] is the source column of parameter i. Metadata errors pass through fb::raise; a
// column feeding parameters of different types throws DatabaseError.
RowFormat rowFormat(IStatement* insert, IStatement* select, const std::vector<int>& paramSource)
{
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    RowFormat format;
    try {
        format.input.reset(insert->getInputMetadata(status));
        format.in = fb::describe(format.input.get());
        fb::Ref<IMessageMetadata> selected(select->getOutputMetadata(status));
        const fb::MessageLayout out = fb::describe(selected.get());

        // The source is read in the parameters' own types, so the engine converts while it fetches
        // and each row only needs moving (or nothing at all when the layouts agree).
        fb::MetadataBuilder builder(unsigned(out.fields.size()));
        // Each select column is fetched in the type of the first parameter it feeds. A column that
        // feeds no parameter keeps its own output type.
        std::vector<int> paramOf(out.fields.size(), -1);
        for (std::size_t i = 0; i < paramSource.size(); ++i) {
            if (paramOf.at(std::size_t(paramSource.at(i))) < 0)
                paramOf.at(std::size_t(paramSource.at(i))) = int(i);
        }
        for (std::size_t j = 0; j < out.fields.size(); ++j) {
            const int param = paramOf.at(j);
            builder.set(unsigned(j), param >= 0 ? format.in.fields.at(std::size_t(param)) : out.fields.at(j));
        }
        format.fetch = builder.build();
        format.fetched = fb::describe(format.fetch.get());
    } catch (const FbException& error) {
        fb::raise(error);
    }

    const fb::MessageLayout& in = format.in;
    const fb::MessageLayout& fetched = format.fetched;
    // Direct means the fetched row can serve unchanged as the input message: same length and field
    // count, with parameter i taken from column i at the same value and null offsets. A column
    // passed twice rules this out.
    bool direct = fetched.length == in.length && fetched.fields.size() == in.fields.size();
    for (std::size_t i = 0; direct && i < in.fields.size(); ++i) {
        direct = paramSource.at(i) == int(i) && fetched.fields.at(i).offset == in.fields.at(i).offset &&
                 fetched.fields.at(i).nullOffset == in.fields.at(i).nullOffset;
    }
    format.direct = direct;
    for (std::size_t i = 0; i < in.fields.size(); ++i) {
        const fb::FieldLayout& target = in.fields.at(i);
        const fb::FieldLayout& from = fetched.fields.at(std::size_t(paramSource.at(i)));
        // A column that feeds two parameters (a key in AppendNew) is fetched in the type of the
        // first; the second must have the same, or the move would cut or overrun the value.
        if (from.type != target.type || from.length != target.length)
            throw DatabaseError(
                QStringLiteral("Column %1 cannot be copied into two parameters of different types")
                    .arg(from.name));
        format.moves.push_back(
            {from.offset, from.nullOffset, target.offset, target.nullOffset, target.storage()});
        // A blob field carries the source's blob id. The writer creates a new blob in the target
        // and puts the new id into the message in its place.
        if (target.type == SQL_BLOB) {
            format.blobParams.push_back(unsigned(i));
            format.blobFields.push_back(unsigned(paramSource.at(i)));
        }
    }
    return format;
}

// The fetching thread: fills chunks until the source ends, a fetch fails (the failure travels
// behind the rows before it) or the writing side gives up.
void fetchRows(IAttachment* source, ITransaction* transaction, IStatement* select, const RowFormat& format,
               int rowsPerChunk, RowChunkQueue& queue)
{
    fb::Status statusHolder;
    ThrowStatusWrapper* status = statusHolder.get();
    // A null chunk means the writer has abandoned the queue, and the thread ends without opening
    // the cursor.
    RowChunkQueue::Chunk* chunk = queue.takeEmpty();
    if (!chunk)
        return;
    chunk->clear();
    const unsigned length = format.fetched.length;
    std::vector<char> segment(format.blobFields.empty() ? 0 : BlobSegment);
    fb::Ref<IResultSet> rows;
    try {
        // The cursor fetches with the rebuilt metadata, so the engine converts each column as it
        // fetches.
        rows.reset(select->openCursor(status, transaction, nullptr, nullptr, format.fetch.get(), 0));
        for (;;) {
            while (chunk->rows < rowsPerChunk && chunk->blobBytes.size() < ChunkBlobBytes) {
                // Row r lands at r times the message length, in a buffer the queue sized for
                // rowsPerChunk rows.
                unsigned char* message = chunk->messages.get() + std::size_t(chunk->rows) * length;
                // Any result other than a row counts as the end of the source. The chunk, even an
                // empty one, is marked last and still sent.
                if (rows->fetchNext(status, message) != IStatus::RESULT_OK) {
                    chunk->last = true;
                    break;
                }
                for (unsigned field : format.blobFields) {
                    const fb::FieldLayout& blobField = format.fetched.fields.at(field);
                    // Every blob field of every row adds one span, of length 0 when the blob is
                    // null. The writer therefore finds row r's b-th blob at r times the blob count
                    // plus b.
                    RowChunkQueue::BlobSpan span{chunk->blobBytes.size(), 0};
                    if (load<ISC_SHORT>(message + blobField.nullOffset) == 0) {
                        ISC_QUAD id = load<ISC_QUAD>(message + blobField.offset);
                        fb::Ref<IBlob> blob(source->openBlob(status, transaction, &id, 0, nullptr));
                        for (;;) {
                            unsigned got = 0;
                            if (blob->getSegment(status, BlobSegment, segment.data(), &got) ==
                                IStatus::RESULT_NO_DATA)
                                break;
                            chunk->blobBytes.insert(chunk->blobBytes.end(), segment.data(),
                                                    segment.data() + got);
                        }
                        blob->close(status);
                        // A successful close() ends the blob, and take() lets go of it so the
                        // reference does not release it again.
                        blob.take();
                    }
                    span.length = chunk->blobBytes.size() - span.offset;
                    chunk->blobs.push_back(span);
                }
                ++chunk->rows;
            }
            const bool last = chunk->last;
            queue.putFull(std::exchange(chunk, nullptr));
            if (last)
                break;
            chunk = queue.takeEmpty();
            if (!chunk)
                break;
            chunk->clear();
        }
    } catch (const FbException& error) {
        // The failure is stored on the chunk being filled, so that chunk's rows from before the
        // failing fetch still reach the writer ahead of the message.
        chunk->failure = fb::statusText(error.getStatus());
    } catch (const std::exception& error) {
        chunk->failure = QString::fromUtf8(error.what());
    }
    // A failed chunk is marked last and sent here; a chunk that ended normally was already sent
    // above.
    if (chunk && !chunk->failure.isEmpty()) {
        chunk->last = true;
        queue.putFull(chunk);
    }
    if (rows) {
        try {
            rows->close(status);
            rows.take();
        } catch (const FbException&) {
            // Dropped with the reference below; the transaction's rollback ends it.
        }
    }
}

// Ends the fetching thread however the writing side leaves.
class FetchingThread final
{
public:
    FetchingThread(RowChunkQueue& queue, std::function<void()> work)
        : m_queue(queue), m_thread(std::move(work))
    {
    }
    ~FetchingThread()
    {
        // Abandoning the queue first wakes a fetcher that is waiting for an empty chunk, so it can
        // return before the join.
        m_queue.abandon();
        m_thread.join();
    }
    FetchingThread(const FetchingThread&) = delete;
    FetchingThread& operator=(const FetchingThread&) = delete;

private:
    RowChunkQueue& m_queue;
    std::thread m_thread;
};

} // namespace

ClientBatchCopy::ClientBatchCopy(const BatchPlan& plan, QString sourceSql)
    : m_plan(plan), m_sourceSql(std::move(sourceSql))
{
}

BatchCopyResult ClientBatchCopy::run(IAttachment* source, IAttachment* target,
                                     ITransaction* targetTransaction, const CancelToken* cancel) const
{
    std::vector<int> paramSource;
    // The callback records the source column of each marker in order, which gives paramSource[i]
    // for parameter i.
    const QString statement = m_plan.rowStatement([&](int column) {
        paramSource.push_back(column);
        return QStringLiteral("?");
    });
    // Nothing is written through the source transaction, and it is rolled back on every way out.
    fb::Ref<ITransaction> sourceTransaction = fb::startTransaction(source, fb::TransactionKind::Snapshot);
    fb::Ref<IStatement> insert;
    fb::Ref<IStatement> select;
    RowFormat format;
    try {
        insert = fb::prepare(target, targetTransaction, statement);
        select = fb::prepare(source, sourceTransaction.get(), m_sourceSql);
        format = rowFormat(insert.get(), select.get(), paramSource);
    } catch (...) {
        select.reset();
        fb::rollbackQuietly(sourceTransaction);
        throw;
    }

    BatchCopyResult result;
    try {
        // A zero-length message is treated as 1 byte, so the chunk size never divides by zero.
        const unsigned length = std::max(1u, format.fetched.length);
        const int rowsPerChunk =
            int(std::clamp<std::size_t>(ChunkMessageBytes / length, 1, MostRowsPerChunk));
        RowChunkQueue queue(Chunks, std::size_t(rowsPerChunk) * length);
        // The fetching thread is declared after the queue, so it is joined before the queue, the
        // format and the statements it uses are destroyed, even when an exception leaves the
        // block.
        FetchingThread fetching(queue, [&] {
            fetchRows(source, sourceTransaction.get(), select.get(), format, rowsPerChunk, queue);
        });

        // A long source is left to the engine before any row is written: the chunks that filled
        // first tell.
        std::deque<RowChunkQueue::Chunk*> held;
        if (m_yieldAfter > 0) {
            int heldRows = 0;
            for (;;) {
                RowChunkQueue::Chunk* chunk = queue.takeFull();
                held.push_back(chunk);
                heldRows += chunk->rows;
                if (chunk->last)
                    break;
                // Yield when more rows than the limit are held, or when every chunk is held and
                // the fetcher cannot go on. With a limit of 2000 and 256 rows a chunk, the eighth
                // chunk brings 2,048 rows and meets both. A source that ends first is written from
                // the held chunks.
                if (heldRows > m_yieldAfter || int(held.size()) == queue.chunkCount()) {
                    result.yielded = true;
                    break;
                }
            }
        }

        fb::Status statusHolder;
        ThrowStatusWrapper* status = statusHolder.get();
        std::vector<unsigned char> inputBuffer(format.direct ? 0 : format.in.length);
        const std::size_t blobCount = format.blobParams.size();
        int sinceCheck = 0;
        // A yielded copy writes no row.
        bool done = result.yielded;
        while (!done) {
            RowChunkQueue::Chunk* chunk = nullptr;
            if (held.empty()) {
                chunk = queue.takeFull();
            } else {
                chunk = held.front();
                held.pop_front();
            }
            try {
                for (int row = 0; row < chunk->rows; ++row) {
                    // The token is looked at every RowsPerStopCheck rows, counted across chunks. A
                    // stop keeps the rows already executed in the transaction.
                    if (cancel && ++sinceCheck == RowsPerStopCheck) {
                        sinceCheck = 0;
                        if (cancel->requested()) {
                            result.stopped = true;
                            break;
                        }
                    }
                    unsigned char* fetched = chunk->messages.get() + std::size_t(row) * format.fetched.length;
                    // In direct mode the chunk's fetched row is itself the message, and its blob
                    // ids are overwritten in place.
                    unsigned char* message = format.direct ? fetched : inputBuffer.data();
                    if (!format.direct) {
                        for (const RowFormat::Move& move : format.moves) {
                            std::memcpy(message + move.toNull, fetched + move.fromNull, sizeof(ISC_SHORT));
                            std::memcpy(message + move.to, fetched + move.from, move.bytes);
                        }
                    }
                    for (std::size_t b = 0; b < blobCount; ++b) {
                        const fb::FieldLayout& field = format.in.fields.at(format.blobParams.at(b));
                        if (load<ISC_SHORT>(message + field.nullOffset) != 0)
                            continue;
                        const RowChunkQueue::BlobSpan& span =
                            chunk->blobs.at(std::size_t(row) * blobCount + b);
                        ISC_QUAD id{};
                        fb::Ref<IBlob> blob(target->createBlob(status, targetTransaction, &id, 0, nullptr));
                        // A 150,000-byte blob goes in segments of 65,535, 65,535 and 18,930 bytes.
                        // An empty blob is created with no segment.
                        for (std::size_t at = 0; at < span.length; at += BlobSegment) {
                            const auto part = unsigned(std::min<std::size_t>(BlobSegment, span.length - at));
                            blob->putSegment(status, part, chunk->blobBytes.data() + span.offset + at);
                        }
                        blob->close(status);
                        blob.take();
                        std::memcpy(message + field.offset, &id, sizeof id);
                    }
                    insert->execute(status, targetTransaction, format.input.get(), message, nullptr, nullptr);
                    // For AppendNew the MERGE inserts nothing when the key is already held, and
                    // the zero affected-record count shows that.
                    if (m_plan.mode == BatchMode::AppendNew && insert->getAffectedRecords(status) == 0)
                        ++result.skipped;
                    else
                        ++result.applied;
                }
            } catch (const FbException& error) {
                // The first failing row ends the copy; the rows before it stay in the caller's
                // transaction.
                result.failure = fb::statusText(error.getStatus());
            }
            // A fetch failure counts only after all the chunk's rows went in, and only if no write
            // failure or stop came first.
            if (result.failure.isEmpty() && !result.stopped)
                result.failure = chunk->failure;
            done = chunk->last || result.stopped || !result.failure.isEmpty();
            queue.putEmpty(chunk);
        }
    } catch (...) {
        // The fetching thread is already joined here, because the try block's objects are
        // destroyed before the handler runs.
        select.reset();
        fb::rollbackQuietly(sourceTransaction);
        throw;
    }
    select.reset();
    fb::rollbackQuietly(sourceTransaction);
    insert.reset();
    // The target transaction is neither committed nor undone here; that is left to the caller.
    return result;
}

} // namespace tarnwick
