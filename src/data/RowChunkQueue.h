#pragma once

// For the layer's own files.

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tarnwick {

// The rows a client copy has fetched and not yet written, handed from the reading thread to the
// writing one in chunks. There is a fixed number of chunks, each of a bounded size, that go back
// and forth, so the memory a copy takes does not grow with the rows it copies.
class RowChunkQueue final
{
    Q_DISABLE_COPY_MOVE(RowChunkQueue)

public:
    struct BlobSpan
    {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    struct Chunk
    {
        // `rows` fetched messages, one after the other; left uninitialised, so that a copy of a few
        // rows touches no more of it than it needs.
        std::unique_ptr<unsigned char[]> messages;
        int rows = 0;
        std::vector<char> blobBytes; // contents of the rows' blobs
        std::vector<BlobSpan> blobs; // per row, one per blob field (null blobs included)
        bool last = false;           // the source has no rows after these
        QString failure;             // the engine's message of the fetch that failed after these rows

        void clear();
    };

    RowChunkQueue(int chunks, std::size_t messageBytes);

    int chunkCount() const { return int(m_chunks.size()); }

    // Reading side: a chunk to fill, waiting for one; null once the writing side has given up.
    Chunk* takeEmpty();
    void putFull(Chunk* chunk);
    // Writing side: the next filled chunk, waiting for it.
    Chunk* takeFull();
    void putEmpty(Chunk* chunk);
    // Writing side: no more chunks are taken; the reading side stops at its next wait.
    void abandon();

private:
    std::vector<Chunk> m_chunks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk*> m_empty;
    std::deque<Chunk*> m_full;
    bool m_abandoned = false;
};

} // namespace tarnwick
