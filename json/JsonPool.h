#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// The small blocks of a JSON tree (member nodes, string, object and array payloads, short
// element arrays) come from per-thread stacks of freed blocks instead of the general
// allocator: a reply or table is built and dropped whole, and the general allocator spends
// much of a read sorting its freed blocks. Blocks are ordinary heap blocks, so one freed
// on another thread simply joins that thread's stacks. Builds with the address sanitizer
// use the general allocator throughout, so that it still sees every use after free.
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

// Blocks of one family are only ever handed out again within it. A tree freed whole gives
// back its nodes and payloads in the reverse order it took them, so the next tree read
// takes them in the same order and lies as compactly; element arrays, which the reader
// takes after their elements, keep to a family of their own so as not to disturb that.
enum PoolFamily : int { kPoolPayloads = 0, kPoolElements = 1, kPoolFamilyCount = 2 };

// The freed blocks of one size class, as a stack of pointers rather than a list threaded
// through the blocks: taking one then reads the stack, not the cold block itself.
struct PoolStack {
    void** slots;
    std::uint32_t count;
    std::uint32_t capacity;  // 0 once the thread is ending: blocks then go straight back
};

struct PoolStacks {
    PoolStack classes[kPoolFamilyCount][kPoolClassCount];
    std::size_t roomBytes;  // the stacks' room in all, in bytes of the blocks it would keep
    bool cleanupArmed;
    bool ended;  // the thread is ending: blocks go straight back to the heap
};

// Zero-initialised and without constructor or destructor, so it is reached without a guard.
extern __thread PoolStacks t_poolStacks;

void* poolAllocateSlow(std::size_t size);
void poolReleaseSlow(void* block, std::size_t size, PoolFamily family) noexcept;

// size bytes, aligned as operator new aligns; pooled up to kPoolLargestBlock bytes.
inline void* poolAllocate(std::size_t size, PoolFamily family = kPoolPayloads)
{
#if HARBOUR_JSON_POOL
    if (size - 1 < kPoolLargestBlock) {
        PoolStack& stack = t_poolStacks.classes[family][(size - 1) / kPoolGranule];
        if (stack.count > 0) {
            void* block = stack.slots[--stack.count];
            // The block after it is likely the next one asked for: start bringing it in.
            if (stack.count > 0) {
                __builtin_prefetch(stack.slots[stack.count - 1], 1);
            }
            return block;
        }
    }
#else
    static_cast<void>(family);
#endif
    return poolAllocateSlow(size);
}

// Gives back a block from poolAllocate of the same size and family.
inline void poolRelease(void* block, std::size_t size, PoolFamily family = kPoolPayloads) noexcept
{
#if HARBOUR_JSON_POOL
    if (block != nullptr && size - 1 < kPoolLargestBlock) {
        PoolStack& stack = t_poolStacks.classes[family][(size - 1) / kPoolGranule];
        if (stack.count < stack.capacity) {
            stack.slots[stack.count++] = block;
            return;
        }
    }
#endif
    poolReleaseSlow(block, size, family);
}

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
