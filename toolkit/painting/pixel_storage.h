#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace tk {

// Memory of at least 2 MiB comes straight from the system, aligned to and
// advised for huge pages; smaller blocks come from the heap. A buffer of a
// window's size is otherwise first touched one 4 KiB page at a time, and on a
// virtual machine those thousand page faults cost more than painting it.
void* allocateLargeBlock(size_t bytes);
void freeLargeBlock(void* block, size_t bytes);

template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocateLargeBlock(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) { freeLargeBlock(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

// The pixels of a layer, a window or a cache of them: ARGB32 words.
using PixelStorage = std::vector<uint32_t, HugePageAllocator<uint32_t>>;

}  // namespace tk
