#include "json/JsonPool.h"

#include <cstdint>
#include <cstdlib>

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

#if HARBOUR_JSON_POOL

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClassCount = kPoolLargestBlock / kGranule;
// Each class keeps at most this many bytes of freed blocks; the rest go back to the heap.
constexpr std::size_t kKeptBytesPerClass = 8 * 1024 * 1024;

// The freed blocks of one size, as a stack of pointers rather than a list threaded
// through the blocks: taking one then reads the stack, not the cold block itself.
struct FreeStack {
    void** slots;
    std::uint32_t count;
    std::uint32_t capacity;
};

// Zero-initialised and trivially destructible, so reaching it costs no guard.
struct FreeStacks {
    FreeStack classes[kClassCount];
    bool cleanupArmed;
    bool closed;  // the thread is ending: blocks go straight back to the heap
};

thread_local FreeStacks t_free;

// Gives a thread's kept blocks back to the heap when the thread ends.
struct Cleanup {
    bool armed = false;
    ~Cleanup()
    {
        t_free.closed = true;
        for (FreeStack& stack : t_free.classes) {
            while (stack.count > 0) {
                ::operator delete(stack.slots[--stack.count]);
            }
            std::free(stack.slots);
            stack.slots = nullptr;
            stack.capacity = 0;
        }
    }
};

thread_local Cleanup t_cleanup;

inline std::size_t classOf(std::size_t size)
{
    return (size + kGranule - 1) / kGranule - 1;
}

// Doubles a stack's room up to its class's limit; false when it is full or memory is short.
bool grow(FreeStack& stack, std::size_t size)
{
    const std::size_t limit = kKeptBytesPerClass / ((classOf(size) + 1) * kGranule);
    if (stack.capacity >= limit) {
        return false;
    }
    std::size_t capacity = stack.capacity == 0 ? 256 : std::size_t{stack.capacity} * 2;
    capacity = capacity < limit ? capacity : limit;
    void* slots = std::realloc(stack.slots, capacity * sizeof(void*));
    if (slots == nullptr) {
        return false;
    }
    if (!t_free.cleanupArmed) {
        t_free.cleanupArmed = true;
        t_cleanup.armed = true;  // its first use registers its destructor for the thread's end
    }
    stack.slots = static_cast<void**>(slots);
    stack.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

}  // namespace

void* poolAllocate(std::size_t size)
{
    if (size == 0 || size > kPoolLargestBlock) {
        return ::operator new(size);
    }
    const std::size_t c = classOf(size);
    FreeStack& stack = t_free.classes[c];
    if (stack.count > 0) {
        return stack.slots[--stack.count];
    }
    return ::operator new((c + 1) * kGranule);
}

void poolRelease(void* block, std::size_t size) noexcept
{
    if (block == nullptr) {
        return;
    }
    if (size == 0 || size > kPoolLargestBlock || t_free.closed) {
        ::operator delete(block);
        return;
    }
    FreeStack& stack = t_free.classes[classOf(size)];
    if (stack.count == stack.capacity && !grow(stack, size)) {
        ::operator delete(block);
        return;
    }
    stack.slots[stack.count++] = block;
}

#else

void* poolAllocate(std::size_t size)
{
    return ::operator new(size);
}

void poolRelease(void* block, std::size_t /*size*/) noexcept
{
    ::operator delete(block);
}

#endif

}  // namespace JsonCore::detail
