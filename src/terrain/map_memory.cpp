// MapMemory: map row memory on huge pages, plain memory where they cannot be had.
#include "terrain/map_memory.h"

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MAP_MEMORY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MAP_MEMORY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MAP_MEMORY_POISON(p, n) ((void)(p), (void)(n))
#define MAP_MEMORY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A mapping of n bytes (a whole number of huge pages) aligned to a huge page and asked for huge pages, or null.
uint8_t* mapHuge(size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t span = n + MapMemory::HugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + MapMemory::HugePage - 1) & ~(MapMemory::HugePage - 1);
    // The unaligned head and the tail past the block go back.
    if (aligned > start)
        munmap(p, aligned - start);
    if (start + span > aligned + n)
        munmap(reinterpret_cast<void*>(aligned + n), start + span - (aligned + n));
    // Only a hint: refused (no transparent huge pages), the block is made of ordinary pages.
    madvise(reinterpret_cast<void*>(aligned), n, MADV_HUGEPAGE);
    return reinterpret_cast<uint8_t*>(aligned);
#else
    (void)n;
    return nullptr;
#endif
}

}  // namespace

void MapMemory::assign(size_t n, uint8_t value) {
    release();
    if (n == 0)
        return;
    if (n >= HugePage) {
        const size_t length = (n + HugePage - 1) & ~(HugePage - 1);
        if (uint8_t* p = mapHuge(length)) {
            bytes = p;
            count = n;
            mapped = length;
            if (value)  // a fresh mapping reads as zeros
                std::memset(bytes, value, n);
            // Under the address checker the rest of the last huge page is out of bounds, as past a heap block.
            MAP_MEMORY_POISON(bytes + n, length - n);
            return;
        }
    }
    bytes = new uint8_t[n];
    count = n;
    std::memset(bytes, value, n);
}

void MapMemory::release() {
#if defined(__linux__)
    if (mapped) {
        MAP_MEMORY_UNPOISON(bytes, mapped);
        munmap(bytes, mapped);
        bytes = nullptr;
        count = mapped = 0;
        return;
    }
#endif
    delete[] bytes;
    bytes = nullptr;
    count = 0;
}
