#include "core/utils/json/JsonStorage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define QH_JSON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QH_JSON_ASAN 1
#endif
#endif
#if defined(QH_JSON_ASAN)
#include <sanitizer/asan_interface.h>
#define QH_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define QH_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define QH_POISON(at, size) ((void)(at), (void)(size))
#define QH_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace TBCore::Utils {

namespace {

// Every block is preceded by the arena it came from, null for a heap block.
constexpr size_t HEADER = 8;
constexpr size_t BIGGEST_CHUNK = 64 * 1024;
// A block this big takes the heap: it would waste much of a chunk.
constexpr size_t BIGGEST_ARENA_BLOCK = BIGGEST_CHUNK / 4;
// Texts shorter than this build too few blocks to pay for an arena.
constexpr size_t SMALLEST_ARENA_TEXT = 512;

constexpr size_t RoundUp(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

struct Chunk {
    Chunk* next;
    size_t size;
};

void FreeChunk(Chunk* chunk) {
    QH_UNPOISON(chunk, chunk->size);
    std::free(chunk);
}

// Whole chunks given back on this thread, kept for the next document read
// here: freeing them would let the heap hand the pages back to the system,
// and each read would then fault them in again.
constexpr size_t KEPT_CHUNKS = 64;

// Set once the thread's spares are gone: a document freed later in the
// thread's exit (a thread-local value) frees its chunks straight away.
thread_local bool t_spareChunksGone = false;

class SpareChunks {
public:
    SpareChunks() = default;
    SpareChunks(const SpareChunks&) = delete;
    SpareChunks& operator=(const SpareChunks&) = delete;
    ~SpareChunks() {
        t_spareChunksGone = true;
        while (m_first != nullptr) FreeChunk(Pop());
    }

    Chunk* Pop() {
        Chunk* const chunk = m_first;
        if (chunk != nullptr) {
            m_first = chunk->next;
            --m_count;
        }
        return chunk;
    }

    void Keep(Chunk* chunk) {
        if (chunk->size != BIGGEST_CHUNK || m_count >= KEPT_CHUNKS) return FreeChunk(chunk);
        chunk->next = m_first;
        m_first = chunk;
        ++m_count;
    }

private:
    Chunk* m_first = nullptr;
    size_t m_count = 0;
};

thread_local SpareChunks t_spareChunks;

}  // namespace

class JsonArena {
public:
    explicit JsonArena(size_t firstChunk) : m_nextChunk(firstChunk) {}
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    // `bytes` already covers the header and is rounded to 8.
    char* Allocate(size_t bytes) {
        if (static_cast<size_t>(m_end - m_cursor) < bytes) AddChunk(bytes);
        char* const block = m_cursor;
        m_cursor += bytes;
        ++m_localBlocks;
        return block;
    }

    void ReleaseBlocks(size_t count) noexcept {
        // While the document is being read no block has left the reading
        // thread, so the plain count is the one to lower.
        if (m_reading) {
            m_localBlocks -= count;
            return;
        }
        if (m_blocks.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
    }

    size_t LocalBlocks() const noexcept { return m_localBlocks; }

    // The read is over: the blocks handed out now own the arena.
    void FinishRead() noexcept {
        m_reading = false;
        if (m_localBlocks == 0) {
            delete this;
            return;
        }
        m_blocks.store(m_localBlocks, std::memory_order_release);
    }

private:
    ~JsonArena() {
        while (m_chunks != nullptr) {
            Chunk* const next = m_chunks->next;
            if (t_spareChunksGone) {
                FreeChunk(m_chunks);
            } else {
                t_spareChunks.Keep(m_chunks);
            }
            m_chunks = next;
        }
    }

    void AddChunk(size_t bytes) {
        const size_t size = std::max(m_nextChunk, bytes + sizeof(Chunk));
        m_nextChunk = std::min(m_nextChunk * 2, BIGGEST_CHUNK);
        Chunk* chunk = size == BIGGEST_CHUNK && !t_spareChunksGone ? t_spareChunks.Pop() : nullptr;
        if (chunk == nullptr) {
            chunk = static_cast<Chunk*>(std::malloc(size));
            if (chunk == nullptr) throw std::bad_alloc();
            chunk->size = size;
        }
        chunk->next = m_chunks;
        m_chunks = chunk;
        m_cursor = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
        m_end = reinterpret_cast<char*>(chunk) + size;
        QH_POISON(m_cursor, static_cast<size_t>(m_end - m_cursor));
    }

    Chunk* m_chunks = nullptr;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    size_t m_nextChunk;
    size_t m_localBlocks = 0;
    bool m_reading = true;
    std::atomic<size_t> m_blocks{0};
};

namespace {

// The arena of the read in progress on this thread, made at its first
// block; the size of its first chunk, 0 when no read wants one.
thread_local JsonArena* t_arena = nullptr;
thread_local size_t t_firstChunk = 0;

// The blocks of one arena released in the batch open on this thread.
struct PendingRelease {
    bool open = false;
    JsonArena* arena = nullptr;
    size_t blocks = 0;
};
thread_local PendingRelease t_pending;
thread_local size_t t_heapBlocks = 0;

void SettlePending() noexcept {
    if (t_pending.arena != nullptr) t_pending.arena->ReleaseBlocks(t_pending.blocks);
    t_pending.arena = nullptr;
    t_pending.blocks = 0;
}

}  // namespace

void* JsonStorage::Allocate(size_t bytes) {
    const size_t total = RoundUp(bytes + HEADER);
    if (t_firstChunk != 0 && total <= BIGGEST_ARENA_BLOCK) {
        if (t_arena == nullptr) t_arena = new JsonArena(t_firstChunk);
        char* const block = t_arena->Allocate(total);
        QH_UNPOISON(block, total);
        std::memcpy(block, &t_arena, sizeof t_arena);
        return block + HEADER;
    }
    char* const block = static_cast<char*>(::operator new(total));
    ++t_heapBlocks;
    std::memset(block, 0, HEADER);
    return block + HEADER;
}

namespace {

void ReleaseToArena(JsonArena* arena, size_t blocks) noexcept {
    if (!t_pending.open) return arena->ReleaseBlocks(blocks);
    if (t_pending.arena != arena) {
        SettlePending();
        t_pending.arena = arena;
    }
    t_pending.blocks += blocks;
}

}  // namespace

void JsonStorage::Release(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    char* const start = static_cast<char*>(block) - HEADER;
    JsonArena* arena;
    std::memcpy(&arena, start, sizeof arena);
    if (arena == nullptr) {
        ::operator delete(start);
        return;
    }
    // Freed arena memory reads as poisoned, as freed heap memory would.
    QH_POISON(start, RoundUp(bytes + HEADER));
    ReleaseToArena(arena, 1);
}

void JsonStorage::ReleaseArenaBlocks(void* block, size_t blocks) noexcept {
    JsonArena* arena;
    std::memcpy(&arena, static_cast<char*>(block) - HEADER, sizeof arena);
    ReleaseToArena(arena, blocks);
}

size_t JsonStorage::LiveArenaBlocks() noexcept { return t_arena != nullptr ? t_arena->LocalBlocks() : 0; }

size_t JsonStorage::HeapBlocksTaken() noexcept { return t_heapBlocks; }

JsonStorage::ReleaseBatch::ReleaseBatch() noexcept : m_outer(!t_pending.open) { t_pending.open = true; }

JsonStorage::ReleaseBatch::~ReleaseBatch() {
    if (!m_outer) return;
    SettlePending();
    t_pending.open = false;
}

JsonStorage::ReadScope::ReadScope(size_t textSize) : m_previous(t_arena), m_previousFirstChunk(t_firstChunk) {
    t_arena = nullptr;
    t_firstChunk = textSize < SMALLEST_ARENA_TEXT ? 0 : std::min(RoundUp(textSize * 2), BIGGEST_CHUNK);
}

JsonStorage::ReadScope::~ReadScope() {
    if (t_arena != nullptr) t_arena->FinishRead();
    t_arena = m_previous;
    t_firstChunk = m_previousFirstChunk;
}

}  // namespace TBCore::Utils
