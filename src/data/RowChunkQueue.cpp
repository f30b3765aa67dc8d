/*
 * Passes a fixed set of chunks between an empty list and a full list under one mutex and one
 * condition variable. The reading thread takes an empty chunk, fills it and puts it as full; the
 * writing thread takes a full one, writes it and puts it back as empty. abandon wakes a reader
 * waiting for an empty chunk and makes it get null.
 */
#include "data/RowChunkQueue.h"

namespace tarnwick {

void RowChunkQueue::Chunk::clear()
{
    rows = 0;
    blobBytes.clear();
    blobs.clear();
    last = false;
    failure.clear();
}

// m_chunks is sized once here and never resized, so the pointers kept in the lists stay valid.
RowChunkQueue::RowChunkQueue(int chunks, std::size_t messageBytes) : m_chunks(std::size_t(chunks))
{
    for (Chunk& chunk : m_chunks) {
        // Every chunk's message buffer has the same size, `messageBytes`, and all chunks start on
        // the empty list.
        chunk.messages = std::make_unique_for_overwrite<unsigned char[]>(messageBytes);
        m_empty.push_back(&chunk);
    }
}

RowChunkQueue::Chunk* RowChunkQueue::takeEmpty()
{
    std::unique_lock lock(m_mutex);
    // The wait ends on abandonment too; once abandoned, this gives null even if empty chunks
    // remain.
    m_changed.wait(lock, [this] { return m_abandoned || !m_empty.empty(); });
    if (m_abandoned)
        return nullptr;
    Chunk* chunk = m_empty.front();
    m_empty.pop_front();
    return chunk;
}

void RowChunkQueue::putFull(Chunk* chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        m_full.push_back(chunk);
    }
    // Both sides wait on the same condition variable, so notify_all is needed to be sure the
    // waiting side wakes.
    m_changed.notify_all();
}

RowChunkQueue::Chunk* RowChunkQueue::takeFull()
{
    std::unique_lock lock(m_mutex);
    // Only a full chunk ends this wait; abandon does not release it.
    m_changed.wait(lock, [this] { return !m_full.empty(); });
    Chunk* chunk = m_full.front();
    m_full.pop_front();
    return chunk;
}

void RowChunkQueue::putEmpty(Chunk* chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        m_empty.push_back(chunk);
    }
    m_changed.notify_all();
}

void RowChunkQueue::abandon()
{
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
}

} // namespace tarnwick
