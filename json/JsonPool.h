#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// The small blocks of a JSON tree (members, string, object and array payloads, the short
// arrays of elements and of members) come from per-thread slabs of 2 MB instead of the
// general allocator. A tree is read in one go and dropped whole, so its blocks are cut from
// a slab one after the other, as the reader meets them: the tree lies in memory in the order
// it is read and written, and the general allocator no longer sorts through a million freed
// blocks. Freed blocks wait on per-thread stacks to be taken again, last freed first; a slab
// none of whose blocks is in use is cut afresh or handed back to the system (see
// poolTrimSlow). A large text is read into fresh slabs alone (PoolFreshScope), so its tree
// lies in read order whatever was freed before it, and in whatever order; those slabs come
// in as one large page each where the system offers them (a fresh page of the small kind
// costs the first reply of a start dearly). A block freed on another thread goes back to its
// slab's own thread. Builds with the address sanitizer use the general allocator throughout,
// so that it still sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
#define HARBOUR_JSON_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARBOUR_JSON_POOL 0
#endif
#endif
#ifndef HARBOUR_JSON_POOL
#define HARBOUR_JSON_POOL 1
#endif

namespace JsonCore::detail {

constexpr std::size_t kPoolLargestBlock = 128;
constexpr std::size_t kPoolGranule = 16;
constexpr std::size_t kPoolClassCount = kPoolLargestBlock / kPoolGranule;
constexpr std::size_t kSlabSize = std::size_t{2} << 20;

// Blocks of one family are only ever handed out again within it. A tree freed whole gives
// back its nodes and payloads in the reverse order it took them, so the next tree read
// takes them in the same order and lies as compactly; element arrays, which the reader
// takes after their elements, keep to a family of their own so as not to disturb that.
enum PoolFamily : int { kPoolPayloads = 0, kPoolElements = 1, kPoolFamilyCount = 2 };

struct PoolStacks;

// The head of a slab, in its first bytes; the blocks follow. Nothing here is written when a
// block is taken or given back on the slab's own thread: what is in use is worked out only
// when the pool trims (blocks cut, less those on the stacks and those freed elsewhere).
struct SlabHeader {
    // The thread state whose stacks take the slab's freed blocks; null once that thread
    // has ended.
    std::atomic<PoolStacks*> owner;
    // Blocks freed on other threads, each holding the next one's address and its own size.
    std::atomic<void*> remoteFrees;
    // After the owner ended: bytes still in use, less those freed since (may dip below 0
    // while the ending thread is still counting).
    std::atomic<std::int64_t> orphanBytes;
    char* cutEnd;              // the end of the blocks cut so far (of `current`: the cursor)
    std::size_t remoteBytes;   // freed on other threads and counted off by the owner
    std::size_t droppedBytes;  // freed when no stack had room: taken again with the slab
    std::size_t seenBytes;     // the trim's count of the slab's blocks on the stacks
    SlabHeader* next;
};

constexpr std::size_t kSlabHeaderSize = 64;
static_assert(sizeof(SlabHeader) <= kSlabHeaderSize, "the slab's head outgrew its room");

inline SlabHeader* slabOf(const void* block)
{
    return reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1));
}

// The freed blocks of one size class, as a stack of pointers rather than a list threaded
// through the blocks: taking one then reads the stack, not the cold block itself.
struct PoolStack {
    void** slots;
    std::uint32_t count;
    std::uint32_t capacity;
};

struct PoolStacks {
    PoolStack classes[kPoolFamilyCount][kPoolClassCount];
    char* cursor;  // where the next fresh block is cut, in the slab `current`
    char* limit;
    SlabHeader* current;
    SlabHeader* slabs;      // every slab of the thread with blocks cut from it, current included
    SlabHeader* spares;     // slabs none of whose blocks is cut, ready to be cut afresh
    std::size_t slabCount;  // in `slabs`
    std::size_t spareCount;
    // Bytes cut from the slabs other than `current` and not freed elsewhere or dropped, as
    // of the last trim or the slab's last block cut (an estimate once such frees follow).
    std::size_t settledBytes;
    std::size_t releaseDepth;           // containers being destroyed, one inside the other
    std::size_t trimWatermark;          // free bytes on the stacks at which the next trim looks
    std::size_t slabsStarted;           // slabs blocks were first cut from since the last trim
    std::size_t sparesToKeep;           // what the trims since trees were last built keep spare
    std::size_t sparesForRepeats;       // what large trees following one another keep spare
    std::int64_t lastLargeNanoseconds;  // when a trim last followed large trees (monotonic)
    // The stacks as they stood when a large text began to be read, set aside meanwhile.
    PoolStack aside[kPoolFamilyCount][kPoolClassCount];
    std::size_t freshDepth;  // large texts being read, one inside the other
    bool cleanupArmed;
};

// Zero-initialised and without constructor or destructor, so it is reached without a guard.
extern __thread PoolStacks t_poolStacks;

// Bytes of the freed blocks waiting on the calling thread's stacks.
inline std::size_t poolFreeBytes() noexcept
{
    std::size_t bytes = 0;
    for (const PoolStack(&family)[kPoolClassCount] : t_poolStacks.classes) {
        for (std::size_t c = 0; c < kPoolClassCount; ++c) {
            bytes += family[c].count * (c + 1) * kPoolGranule;
        }
    }
    return bytes;
}

// Bytes cut from the calling thread's slabs and not known to be freed elsewhere.
inline std::size_t poolCutBytes() noexcept
{
    const PoolStacks& pool = t_poolStacks;
    std::size_t bytes = pool.settledBytes;
    if (const SlabHeader* current = pool.current) {
        bytes += static_cast<std::size_t>(pool.cursor - reinterpret_cast<const char*>(current)) - kSlabHeaderSize -
                 current->remoteBytes - current->droppedBytes;
    }
    return bytes;
}

void* poolAllocateSlow(std::size_t size, PoolFamily family);
void poolReleaseSlow(void* block, std::size_t size, PoolFamily family) noexcept;
void poolTrimSlow() noexcept;
void poolFreshBegin() noexcept;
void poolFreshEnd() noexcept;

// size bytes, aligned as operator new aligns; from the slabs up to kPoolLargestBlock bytes.
inline void* poolAllocate(std::size_t size, PoolFamily family = kPoolPayloads)
{
#if HARBOUR_JSON_POOL
    if (size - 1 < kPoolLargestBlock) {
        const std::size_t sizeClass = (size - 1) / kPoolGranule;
        PoolStack& stack = t_poolStacks.classes[family][sizeClass];
        if (stack.count > 0) {
            void* block = stack.slots[--stack.count];
            // The block after it is likely the next one asked for: start bringing it in.
            if (stack.count > 0) {
                __builtin_prefetch(stack.slots[stack.count - 1], 1);
            }
            return block;
        }
        const std::size_t blockSize = (sizeClass + 1) * kPoolGranule;
        char* block = t_poolStacks.cursor;
        if (static_cast<std::size_t>(t_poolStacks.limit - block) >= blockSize) {
            t_poolStacks.cursor = block + blockSize;
            return block;
        }
    }
#else
    static_cast<void>(family);
#endif
    return poolAllocateSlow(size, family);
}

// Gives back a block from poolAllocate of the same size and family, on any thread.
inline void poolRelease(void* block, std::size_t size, PoolFamily family = kPoolPayloads) noexcept
{
#if HARBOUR_JSON_POOL
    if (block != nullptr && size - 1 < kPoolLargestBlock) {
        PoolStack& stack = t_poolStacks.classes[family][(size - 1) / kPoolGranule];
        if (stack.count < stack.capacity && slabOf(block)->owner.load(std::memory_order_relaxed) == &t_poolStacks) {
            stack.slots[stack.count++] = block;
            return;
        }
    }
#endif
    poolReleaseSlow(block, size, family);
}

// Held while a container is destroyed: when the outermost one is gone and enough has been
// freed since the last look, the pool hands whole free slabs back (poolTrimSlow).
class PoolReleaseScope {
public:
    PoolReleaseScope() noexcept
    {
#if HARBOUR_JSON_POOL
        ++t_poolStacks.releaseDepth;
#endif
    }
    ~PoolReleaseScope()
    {
#if HARBOUR_JSON_POOL
        if (--t_poolStacks.releaseDepth == 0 && t_poolStacks.slabCount != 0) {
            // Trims when enough waits on the stacks, or when all that was cut waits there.
            const std::size_t waiting = poolFreeBytes();
            if (waiting >= t_poolStacks.trimWatermark || waiting == poolCutBytes()) {
                poolTrimSlow();
            }
        }
#endif
    }
    PoolReleaseScope(const PoolReleaseScope&) = delete;
    PoolReleaseScope& operator=(const PoolReleaseScope&) = delete;
};

// Texts at least this long, and copies of arrays and objects of at least this many entries,
// go to fresh slabs: a smaller tree stays in the caches, wherever its blocks lie.
constexpr std::size_t kPoolFreshTextBytes = std::size_t{64} << 10;
constexpr std::size_t kPoolFreshCopyEntries = 512;

// Held while a large text is read or a large tree copied: its tree is cut from the slabs one
// block after the other, as it is made, not taken from the blocks other trees freed, which by
// then lie scattered among those still in use. Whole slabs freed are cut afresh (the pool trims first).
// The freed blocks are set aside meanwhile and taken again once the tree is made, after the
// blocks freed while it was.
class PoolFreshScope {
public:
    explicit PoolFreshScope(bool large) noexcept : m_large(large)
    {
        if (m_large) {
            poolFreshBegin();
        }
    }
    ~PoolFreshScope()
    {
        if (m_large) {
            poolFreshEnd();
        }
    }
    PoolFreshScope(const PoolFreshScope&) = delete;
    PoolFreshScope& operator=(const PoolFreshScope&) = delete;

private:
    bool m_large;
};

// Starts bringing in, last line first, what lies from one value's payload up to the next
// value's (addresses; 0 for a value without one). A tree read in one go lies in the order it
// was read, so that is all of the first value's tree when the next was read right after
// it. A large tree is freed last value first, and without this waits on memory at every
// turn. Always inlined: a call doing nothing but prefetching would be dropped as useless.
__attribute__((always_inline)) inline void prefetchTree(std::uintptr_t payload, std::uintptr_t nextPayload)
{
    constexpr std::uintptr_t kLine = 64;
    constexpr std::uintptr_t kMostBytes = 8192;
    if (payload != 0 && nextPayload > payload && nextPayload - payload <= kMostBytes) {
        for (std::uintptr_t at = nextPayload - kLine; at + kLine > payload; at -= kLine) {
            __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
        }
    }
}

// What the calling thread's pool holds, for tests and benchmarks.
struct PoolFigures {
    std::size_t slabsInUse;  // slabs with blocks cut from them
    std::size_t spareSlabs;  // slabs kept uncut for the next trees
    std::size_t freeBlocks;  // freed blocks waiting on the stacks
};
PoolFigures poolFigures() noexcept;

// The pool as a standard allocator, for the containers inside a tree.
template <class T, PoolFamily Family = kPoolPayloads>
struct PoolAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PoolAllocator<U, Family>;
    };

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U, Family>& /*other*/) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(poolAllocate(count * sizeof(T), Family));
    }
    void deallocate(T* block, std::size_t count) noexcept { poolRelease(block, count * sizeof(T), Family); }

    template <class U>
    bool operator==(const PoolAllocator<U, Family>& /*other*/) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U, Family>& /*other*/) const noexcept
    {
        return false;
    }
};

// A pooled object: made and destroyed like new and delete.
template <class T, class... Args>
T* poolNew(Args&&... args)
{
    void* block = poolAllocate(sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        poolRelease(block, sizeof(T));
        throw;
    }
}

template <class T>
void poolDelete(T* object) noexcept
{
    if (object != nullptr) {
        object->~T();
        poolRelease(object, sizeof(T));
    }
}

}  // namespace JsonCore::detail
