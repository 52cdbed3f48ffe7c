#pragma once

#include <cstddef>
#include <new>
#include <utility>

// The small blocks of a JSON tree (member nodes, string, object and array payloads, short
// element arrays) come from per-thread free lists instead of the general allocator: a
// reply or table is built and dropped whole, and the general allocator spends much of a
// read sorting its freed blocks. Blocks are ordinary heap blocks, so one freed on another
// thread simply joins that thread's lists. Builds with the address sanitizer use the
// general allocator throughout, so that it still sees every use after free.
namespace JsonCore::detail {

// size bytes, aligned as operator new aligns; pooled up to kPoolLargestBlock bytes.
void* poolAllocate(std::size_t size);
// Gives back a block from poolAllocate of the same size.
void poolRelease(void* block, std::size_t size) noexcept;

constexpr std::size_t kPoolLargestBlock = 128;

// The pool as a standard allocator, for the containers inside a tree.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(poolAllocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { poolRelease(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>& /*other*/) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U>& /*other*/) const noexcept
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
