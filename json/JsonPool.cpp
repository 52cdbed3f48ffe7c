#include "json/JsonPool.h"

#include <cstdlib>

namespace JsonCore::detail {

__thread PoolStacks t_poolStacks;

namespace {

inline std::size_t blockSizeOf(std::size_t size)
{
    return (size + kPoolGranule - 1) / kPoolGranule * kPoolGranule;
}

#if HARBOUR_JSON_POOL

// The stacks of a thread keep at most this many bytes of freed blocks in all, whatever their
// sizes; the rest go back to the heap. A tree is nearly all member nodes of one size (a
// 10 MB reply's are some 57 of its 74 MB), so a share per class would send most of a large
// reply's nodes back to the heap, and the next read would take them from it again at several
// times the pool's cost: reads grew much faster than their text. The whole of a 10 MB
// reply's tree fits, with room for the smaller trees read beside it.
constexpr std::size_t kKeptBytes = 256 * 1024 * 1024;

// Gives a thread's kept blocks back to the heap when the thread ends.
struct Cleanup {
    bool armed = false;
    ~Cleanup()
    {
        t_poolStacks.ended = true;
        for (PoolStack(&family)[kPoolClassCount] : t_poolStacks.classes) {
            for (PoolStack& stack : family) {
                while (stack.count > 0) {
                    ::operator delete(stack.slots[--stack.count]);
                }
                std::free(stack.slots);
                stack.slots = nullptr;
                stack.capacity = 0;
            }
        }
    }
};

thread_local Cleanup t_cleanup;

// Doubles a stack's room while the room of all the thread's stacks, counted in the bytes of
// the blocks they would keep, stays within kKeptBytes; false when there is no more room or
// memory is short.
bool grow(PoolStack& stack, std::size_t size)
{
    const std::size_t blockSize = blockSizeOf(size);
    const std::size_t unclaimed = kKeptBytes - t_poolStacks.roomBytes;
    const std::size_t limit = stack.capacity + unclaimed / blockSize;
    if (stack.capacity >= limit) {
        return false;
    }
    std::size_t capacity = stack.capacity == 0 ? 256 : std::size_t{stack.capacity} * 2;
    capacity = capacity < limit ? capacity : limit;
    void* slots = std::realloc(stack.slots, capacity * sizeof(void*));
    if (slots == nullptr) {
        return false;
    }
    t_poolStacks.roomBytes += (capacity - stack.capacity) * blockSize;
    if (!t_poolStacks.cleanupArmed) {
        t_poolStacks.cleanupArmed = true;
        t_cleanup.armed = true;  // its first use registers its destructor for the thread's end
    }
    stack.slots = static_cast<void**>(slots);
    stack.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

#endif

}  // namespace

void* poolAllocateSlow(std::size_t size)
{
#if HARBOUR_JSON_POOL
    if (size != 0 && size <= kPoolLargestBlock) {
        // Every block of a class has the class's full size, whichever size asked for it.
        return ::operator new(blockSizeOf(size));
    }
#endif
    return ::operator new(size);
}

void poolReleaseSlow(void* block, std::size_t size, PoolFamily family) noexcept
{
#if HARBOUR_JSON_POOL
    if (block != nullptr && size != 0 && size <= kPoolLargestBlock && !t_poolStacks.ended) {
        PoolStack& stack = t_poolStacks.classes[family][(size - 1) / kPoolGranule];
        if (stack.count < stack.capacity || grow(stack, size)) {
            stack.slots[stack.count++] = block;
            return;
        }
    }
#else
    static_cast<void>(size);
    static_cast<void>(family);
#endif
    ::operator delete(block);
}

}  // namespace JsonCore::detail
