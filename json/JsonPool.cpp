#include "json/JsonPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "base/TDLog.h"

namespace JsonCore::detail {

__thread PoolStacks t_poolStacks;

namespace {

#if HARBOUR_JSON_POOL

// The head of a slab's list of blocks freed elsewhere once its own thread has ended.
void* const kOrphaned = reinterpret_cast<void*>(1);

// Free slabs kept for the next trees after a trim, so that a large tree freed leaves the
// resident size about where it was before it was read.
constexpr std::size_t kSpareSlabs = 1;
// ... and at most kept while large trees follow one another (the same large reply read
// again and again): each would otherwise come in page by page anew.
constexpr std::size_t kMostSpareSlabs = 128;
// Trees that took at least this many slabs between two trims are large.
constexpr std::size_t kLargeSlabs = 4;
// Large trees freed within this time of the last ones follow one another: a client meets
// one large reply at its start, and nothing that large for long after.
constexpr std::int64_t kRepeatNanoseconds = 5000000000;
// Stacks at least this long are shortened when three quarters of them stand empty.
constexpr std::uint32_t kShortestStack = 256;

// A slab's worth of address space, aligned to its size so that a block finds its slab by
// its address alone. A slab for a large text comes in large pages where the system offers
// them; one for small trees in small pages, of which only those its blocks take are resident.
SlabHeader* mapSlab(bool large)
{
    void* area = mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kSlabSize - 1) & ~(kSlabSize - 1);
    if (aligned > start) {
        munmap(area, aligned - start);
    }
    const std::uintptr_t end = start + 2 * kSlabSize;
    if (end > aligned + kSlabSize) {
        munmap(reinterpret_cast<void*>(aligned + kSlabSize), end - aligned - kSlabSize);
    }
    void* slab = reinterpret_cast<void*>(aligned);
    if (large) {
        madvise(slab, kSlabSize, MADV_HUGEPAGE);
    }
    return static_cast<SlabHeader*>(slab);
}

void unmapSlab(SlabHeader* slab)
{
    munmap(slab, kSlabSize);
}

char* firstBlock(SlabHeader* slab)
{
    return reinterpret_cast<char*>(slab) + kSlabHeaderSize;
}

std::size_t cutBytes(const SlabHeader* slab)
{
    return static_cast<std::size_t>(slab->cutEnd - (reinterpret_cast<const char*>(slab) + kSlabHeaderSize));
}

// A block freed on another thread holds the next such block's address and its own size.
struct RemoteBlock {
    void* next;
    std::size_t size;
};

// Counts off the blocks other threads gave back to a slab of this thread. They are not
// taken again one by one (a stack might be full) but with the slab once it empties.
void drainRemote(SlabHeader* slab) noexcept
{
    if (slab->remoteFrees.load(std::memory_order_relaxed) == nullptr) {
        return;
    }
    for (void* freed = slab->remoteFrees.exchange(nullptr, std::memory_order_acquire); freed != nullptr;) {
        const RemoteBlock* remote = static_cast<const RemoteBlock*>(freed);
        slab->remoteBytes += remote->size;
        freed = remote->next;
    }
}

// Bytes of the slab's blocks that are in use, once seenBytes holds those on the stacks.
std::size_t bytesInUse(const SlabHeader* slab)
{
    return cutBytes(slab) - slab->seenBytes - slab->remoteBytes - slab->droppedBytes;
}

// Brings every slab's counts up to date: the cursor's slab's end, the blocks freed
// elsewhere, and (unless everything is free, which answers true) the blocks on the stacks.
bool countFreeBlocks(PoolStacks& pool)
{
    if (pool.current != nullptr) {
        pool.current->cutEnd = pool.cursor;
    }
    std::size_t inUseOrStacked = 0;
    for (SlabHeader* slab = pool.slabs; slab != nullptr; slab = slab->next) {
        drainRemote(slab);
        slab->seenBytes = 0;
        inUseOrStacked += bytesInUse(slab);
    }
    // Every block on the stacks is of these slabs: when they make up all that is not freed
    // elsewhere, nothing is in use.
    if (inUseOrStacked == poolFreeBytes()) {
        for (SlabHeader* slab = pool.slabs; slab != nullptr; slab = slab->next) {
            slab->seenBytes = cutBytes(slab) - slab->remoteBytes - slab->droppedBytes;
        }
        return true;
    }
    for (const PoolStack(&family)[kPoolClassCount] : pool.classes) {
        for (std::size_t c = 0; c < kPoolClassCount; ++c) {
            const std::size_t blockSize = (c + 1) * kPoolGranule;
            const PoolStack& stack = family[c];
            for (std::uint32_t i = 0; i < stack.count; ++i) {
                slabOf(stack.slots[i])->seenBytes += blockSize;
            }
        }
    }
    return false;
}

// Gives a thread's slabs up when the thread ends: free ones go back to the system, and one
// still holding blocks in use goes when the last of them is freed, on whichever thread.
struct Cleanup {
    bool armed = false;
    ~Cleanup()
    {
        PoolStacks& pool = t_poolStacks;
        countFreeBlocks(pool);
        for (PoolStack(&family)[kPoolClassCount] : pool.classes) {
            for (PoolStack& stack : family) {
                std::free(static_cast<void*>(stack.slots));
                stack = PoolStack{};
            }
        }
        while (SlabHeader* spare = pool.spares) {
            pool.spares = spare->next;
            unmapSlab(spare);
        }
        for (SlabHeader* slab = pool.slabs; slab != nullptr;) {
            SlabHeader* next = slab->next;
            slab->owner.store(nullptr, std::memory_order_release);
            // Blocks freed elsewhere meanwhile are in the list taken here, or count
            // themselves off once they find it closed.
            std::int64_t inUse = static_cast<std::int64_t>(bytesInUse(slab));
            for (void* freed = slab->remoteFrees.exchange(kOrphaned, std::memory_order_acq_rel); freed != nullptr;) {
                const RemoteBlock* remote = static_cast<const RemoteBlock*>(freed);
                inUse -= static_cast<std::int64_t>(remote->size);
                freed = remote->next;
            }
            if (slab->orphanBytes.fetch_add(inUse, std::memory_order_acq_rel) + inUse == 0) {
                unmapSlab(slab);
            }
            slab = next;
        }
        pool.slabs = nullptr;
        pool.current = nullptr;
        pool.cursor = nullptr;
        pool.limit = nullptr;
        pool.slabCount = 0;
        pool.spareCount = 0;
        pool.settledBytes = 0;
        // cleanupArmed stays set: a slab taken after this point (a thread-local destroyed
        // later that still makes a tree) stays with the ended thread.
    }
};

thread_local Cleanup t_cleanup;

// Makes a spare or a new slab the one blocks are cut from.
bool startSlab(PoolStacks& pool)
{
    SlabHeader* slab = pool.spares;
    if (slab != nullptr) {
        pool.spares = slab->next;
        --pool.spareCount;
    } else {
        slab = mapSlab(pool.freshDepth != 0);
        if (slab == nullptr) {
            return false;
        }
    }
    if (SlabHeader* previous = pool.current) {
        previous->cutEnd = pool.cursor;
        pool.settledBytes += cutBytes(previous) - previous->remoteBytes - previous->droppedBytes;
    }
    new (slab) SlabHeader{};
    ++pool.slabsStarted;
    slab->owner.store(&pool, std::memory_order_relaxed);
    slab->cutEnd = firstBlock(slab);
    slab->next = pool.slabs;
    pool.slabs = slab;
    ++pool.slabCount;
    pool.current = slab;
    pool.cursor = firstBlock(slab);
    pool.limit = reinterpret_cast<char*>(slab) + kSlabSize;
    if (!pool.cleanupArmed) {
        pool.cleanupArmed = true;
        t_cleanup.armed = true;  // its first use registers its destructor for the thread's end
    }
    return true;
}

// Doubles a stack's room; false when memory is short.
bool grow(PoolStack& stack)
{
    const std::size_t capacity = stack.capacity == 0 ? kShortestStack : std::size_t{stack.capacity} * 2;
    if (capacity > UINT32_MAX) {
        return false;
    }
    void* slots = std::realloc(static_cast<void*>(stack.slots), capacity * sizeof(void*));
    if (slots == nullptr) {
        return false;
    }
    stack.slots = static_cast<void**>(slots);
    stack.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

void shrink(PoolStack& stack)
{
    if (stack.capacity <= kShortestStack || stack.count >= stack.capacity / 4) {
        return;
    }
    std::uint32_t capacity = stack.count * 2;
    capacity = capacity < kShortestStack ? kShortestStack : capacity;
    if (void* slots = std::realloc(static_cast<void*>(stack.slots), capacity * sizeof(void*))) {
        stack.slots = static_cast<void**>(slots);
        stack.capacity = capacity;
    }
}

// A block freed on a thread other than its slab's: it joins the slab's list for its own
// thread to count, or, that thread having ended, is counted off here.
void releaseRemote(SlabHeader* slab, void* block, std::size_t size) noexcept
{
    const std::size_t blockSize = (size + kPoolGranule - 1) / kPoolGranule * kPoolGranule;
    RemoteBlock* remote = static_cast<RemoteBlock*>(block);
    remote->size = blockSize;
    void* head = slab->remoteFrees.load(std::memory_order_acquire);
    for (;;) {
        if (head == kOrphaned) {
            const std::int64_t bytes = static_cast<std::int64_t>(blockSize);
            if (slab->orphanBytes.fetch_sub(bytes, std::memory_order_acq_rel) == bytes) {
                unmapSlab(slab);
            }
            return;
        }
        remote->next = head;
        if (slab->remoteFrees.compare_exchange_weak(head, block, std::memory_order_release,
                                                    std::memory_order_acquire)) {
            return;
        }
    }
}

// How many free slabs the trims keep now that trees were built and freed: one, or, while
// large trees follow one another, as many as the largest of them took, for a while after
// the last (other trees freed meanwhile do not make them go).
void decideSpares(PoolStacks& pool)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    const bool recent = pool.lastLargeNanoseconds != 0 && nanoseconds - pool.lastLargeNanoseconds <= kRepeatNanoseconds;
    // Small trees keep what they took: the next will take as much.
    std::size_t keep = std::max(kSpareSlabs, pool.slabsStarted);
    if (pool.slabsStarted >= kLargeSlabs) {
        const std::size_t taken = std::min(pool.slabsStarted, kMostSpareSlabs);
        pool.sparesForRepeats = recent ? std::max(pool.sparesForRepeats, taken) : 0;
        pool.lastLargeNanoseconds = nanoseconds;
        keep = kSpareSlabs;
    } else if (!recent) {
        pool.sparesForRepeats = 0;
    }
    pool.sparesToKeep = std::max(keep, pool.sparesForRepeats);
    pool.slabsStarted = 0;
}

#endif

}  // namespace

void* poolAllocateSlow(std::size_t size, PoolFamily family)
{
#if HARBOUR_JSON_POOL
    if (size - 1 < kPoolLargestBlock) {
        PoolStacks& pool = t_poolStacks;
        if (!startSlab(pool)) {
            // As operator new does when memory runs out.
            tide::logMessage("JSON pool: the system refused a slab of %zu bytes", kSlabSize);
            throw std::bad_alloc();
        }
        // A fresh slab always has the room; the fast path now takes it.
        return poolAllocate(size, family);
    }
#else
    static_cast<void>(family);
#endif
    return ::operator new(size);
}

void poolReleaseSlow(void* block, std::size_t size, PoolFamily family) noexcept
{
#if HARBOUR_JSON_POOL
    if (block != nullptr && size - 1 < kPoolLargestBlock) {
        SlabHeader* slab = slabOf(block);
        if (slab->owner.load(std::memory_order_relaxed) != &t_poolStacks) {
            releaseRemote(slab, block, size);
            return;
        }
        PoolStack& stack = t_poolStacks.classes[family][(size - 1) / kPoolGranule];
        if (stack.count < stack.capacity || grow(stack)) {
            stack.slots[stack.count++] = block;
        } else {
            slab->droppedBytes += ((size - 1) / kPoolGranule + 1) * kPoolGranule;
        }
        return;
    }
#else
    static_cast<void>(size);
    static_cast<void>(family);
#endif
    ::operator delete(block);
}

// Slabs none of whose blocks is in use are taken off the stacks; a few are kept to be cut
// afresh, so that the next tree lies in read order again, and the rest go back to the
// system. All of a large tree's slabs are kept only while large trees follow one another.
void poolTrimSlow() noexcept
{
#if HARBOUR_JSON_POOL
    PoolStacks& pool = t_poolStacks;
    const bool allFree = countFreeBlocks(pool);
    std::size_t emptied = 0;
    for (SlabHeader* slab = pool.slabs; slab != nullptr; slab = slab->next) {
        emptied += bytesInUse(slab) == 0 ? 1 : 0;
    }
    if (emptied != 0) {
        // Trims with no tree built between them (a reply freed, then the record it filled)
        // keep what the first of them decided.
        if (pool.slabsStarted != 0) {
            decideSpares(pool);
        }
        const bool repeated = pool.sparesToKeep > kSpareSlabs;
        for (PoolStack(&family)[kPoolClassCount] : pool.classes) {
            for (PoolStack& stack : family) {
                if (allFree) {
                    stack.count = 0;
                } else {
                    std::uint32_t kept = 0;
                    for (std::uint32_t i = 0; i < stack.count; ++i) {
                        void* block = stack.slots[i];
                        stack.slots[kept] = block;
                        kept += bytesInUse(slabOf(block)) == 0 ? 0 : 1;
                    }
                    stack.count = kept;
                }
                // The next large tree would only grow them again.
                if (!repeated) {
                    shrink(stack);
                }
            }
        }
        SlabHeader** link = &pool.slabs;
        while (SlabHeader* slab = *link) {
            if (bytesInUse(slab) != 0) {
                link = &slab->next;
                continue;
            }
            *link = slab->next;
            --pool.slabCount;
            if (slab == pool.current) {
                pool.current = nullptr;
                pool.cursor = nullptr;
                pool.limit = nullptr;
            }
            slab->next = pool.spares;
            pool.spares = slab;
            ++pool.spareCount;
        }
        while (pool.spareCount > pool.sparesToKeep) {
            SlabHeader* spare = pool.spares;
            pool.spares = spare->next;
            --pool.spareCount;
            unmapSlab(spare);
        }
    }
    // The next trim looks once enough more waits on the stacks to free the slab least in
    // use, but not before an eighth more of what waits now: a trim reads every stack, and so
    // costs at most a share of the frees.
    std::size_t least = kSlabSize;
    pool.settledBytes = 0;
    for (const SlabHeader* slab = pool.slabs; slab != nullptr; slab = slab->next) {
        least = std::min(least, bytesInUse(slab));
        if (slab != pool.current) {
            pool.settledBytes += cutBytes(slab) - slab->remoteBytes - slab->droppedBytes;
        }
    }
    const std::size_t waiting = poolFreeBytes();
    pool.trimWatermark = waiting + std::max({least, kSlabSize / 8, waiting / 8});
#endif
}

void poolFreshBegin() noexcept
{
#if HARBOUR_JSON_POOL
    PoolStacks& pool = t_poolStacks;
    if (pool.freshDepth++ != 0) {
        return;
    }
    // Slabs emptied since the last trim are then cut afresh first.
    if (pool.slabCount != 0 && poolFreeBytes() != 0) {
        poolTrimSlow();
    }
    for (std::size_t f = 0; f < kPoolFamilyCount; ++f) {
        for (std::size_t c = 0; c < kPoolClassCount; ++c) {
            pool.aside[f][c] = pool.classes[f][c];
            pool.classes[f][c] = PoolStack{};
        }
    }
#endif
}

void poolFreshEnd() noexcept
{
#if HARBOUR_JSON_POOL
    PoolStacks& pool = t_poolStacks;
    if (--pool.freshDepth != 0) {
        return;
    }
    for (std::size_t f = 0; f < kPoolFamilyCount; ++f) {
        for (std::size_t c = 0; c < kPoolClassCount; ++c) {
            PoolStack& aside = pool.aside[f][c];
            PoolStack& stack = pool.classes[f][c];
            // The blocks freed while the tree was made go on top of those set aside (they were
            // the last in use), in the set-aside stack's room, which a large tree's frees grew.
            while (aside.capacity - aside.count < stack.count && grow(aside)) {
            }
            const std::uint32_t moved = std::min(aside.capacity - aside.count, stack.count);
            std::copy(stack.slots, stack.slots + moved, aside.slots + aside.count);
            aside.count += moved;
            // Without the room, the rest is taken again with its slab once it empties.
            for (std::uint32_t i = moved; i < stack.count; ++i) {
                slabOf(stack.slots[i])->droppedBytes += (c + 1) * kPoolGranule;
            }
            std::free(static_cast<void*>(stack.slots));
            stack = aside;
            aside = PoolStack{};
        }
    }
#endif
}

PoolFigures poolFigures() noexcept
{
    PoolFigures figures{};
#if HARBOUR_JSON_POOL
    const PoolStacks& pool = t_poolStacks;
    figures.slabsInUse = pool.slabCount;
    figures.spareSlabs = pool.spareCount;
    for (const PoolStack(&family)[kPoolClassCount] : pool.classes) {
        for (const PoolStack& stack : family) {
            figures.freeBlocks += stack.count;
        }
    }
#endif
    return figures;
}

}  // namespace JsonCore::detail
