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

// Each class keeps at most this many bytes of freed blocks; the rest go back to the heap.
constexpr std::size_t kKeptBytesPerClass = 8 * 1024 * 1024;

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

// Doubles a stack's room up to its class's limit; false when it is full or memory is short.
bool grow(PoolStack& stack, std::size_t size)
{
    const std::size_t limit = kKeptBytesPerClass / blockSizeOf(size);
    if (stack.capacity >= limit) {
        return false;
    }
    std::size_t capacity = stack.capacity == 0 ? 256 : std::size_t{stack.capacity} * 2;
    capacity = capacity < limit ? capacity : limit;
    void* slots = std::realloc(stack.slots, capacity * sizeof(void*));
    if (slots == nullptr) {
        return false;
    }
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
