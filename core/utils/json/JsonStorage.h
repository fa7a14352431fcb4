// Where the blocks of lists and tables live. Outside a read each block is
// its own heap allocation; while the reader builds a document, blocks come
// from that document's arena: a few big chunks, carved in order, released
// all at once when the last block taken from them goes. A block keeps its
// arena alive, so a value moved out of a document outlives the document;
// a copy always takes fresh heap blocks, so copies stay independent.
#pragma once

#include <cstddef>
#include <new>

namespace TBCore::Utils {

class JsonArena;

class JsonStorage {
public:
    // `bytes` with 8-byte alignment, from the arena being read into on this
    // thread when there is one.
    static void* Allocate(size_t bytes);
    // `bytes` as given to Allocate.
    static void Release(void* block, size_t bytes) noexcept;
    // Lets go of `blocks` arena blocks at once, taken from the arena that
    // `block` came from, without touching them: a part of a document
    // nothing was changed in gives its blocks back this way.
    static void ReleaseArenaBlocks(void* block, size_t blocks) noexcept;

    // Counters the reader compares around a container: the blocks alive in
    // the arena being read into on this thread, and the heap blocks ever
    // taken on this thread.
    static size_t LiveArenaBlocks() noexcept;
    static size_t HeapBlocksTaken() noexcept;

    // While one lives on this thread, arena blocks released here are
    // counted and settled with their arena when the outermost one ends,
    // rather than one by one.
    class ReleaseBatch {
    public:
        ReleaseBatch() noexcept;
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    private:
        bool m_outer;
    };

    // Blocks allocated on this thread while one lives come from an arena
    // sized for a text of `textSize` bytes; small texts keep heap blocks.
    class ReadScope {
    public:
        explicit ReadScope(size_t textSize);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        JsonArena* m_previous;
        size_t m_previousFirstChunk;
    };
};

// The allocator of lists and table entries: stateless, so containers keep
// their size and every copy, move and swap behaves as with std::allocator.
template <typename T>
struct JsonAllocator {
    using value_type = T;

    JsonAllocator() noexcept = default;
    template <typename U>
    JsonAllocator(const JsonAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= 8, "blocks are 8-byte aligned");
        if (count > static_cast<size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(JsonStorage::Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { JsonStorage::Release(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const JsonAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace TBCore::Utils
