#include "toolkit/painting/pixel_storage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace tk {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

size_t roundUp(size_t value, size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// The huge pages a block is given: a tail of less than half a huge page
// stays in small pages, a longer one takes a whole huge page, of which it
// uses the most part.
size_t hugeLength(size_t bytes) {
    return (bytes + kHugePage / 2) / kHugePage * kHugePage;
}

size_t mappedLength(size_t bytes) {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return std::max(roundUp(bytes, page), hugeLength(bytes));
}

}  // namespace

void* allocateLargeBlock(size_t bytes) {
    if (bytes < kHugePage) {
        return ::operator new(bytes);
    }
    if (bytes > SIZE_MAX - 2 * kHugePage) {
        throw std::bad_alloc();
    }
    // Mapped a huge page longer, then trimmed to start on a huge page.
    const size_t length = mappedLength(bytes);
    const size_t reserved = length + kHugePage;
    void* mapped =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = roundUp(start, kHugePage);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    if (const size_t tail = start + reserved - (aligned + length); tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    }
    // Only advice: without huge pages the block works as well, only slower.
    madvise(reinterpret_cast<void*>(aligned), hugeLength(bytes), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void freeLargeBlock(void* block, size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes < kHugePage) {
        ::operator delete(block);
        return;
    }
    munmap(block, mappedLength(bytes));
}

}  // namespace tk
