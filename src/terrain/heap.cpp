// MemoryHeap: exact-size blocks and their fatal checks.
#include "terrain/heap.h"

#include "lib/zurur/xerrh.h"

// Reserves one block, hands out its bytes front to back and requires the total to come out exact.
// The order is init, alloc, the carve calls, then end, after which the heap can allocate again.
MemoryHeap loadMemHeap("Load mem heap overflow at addr");
MemoryHeap quantMemHeap("Quant mem heap overflow at addr");

MemoryHeap::~MemoryHeap() {
    if (size != 0) {
        delete[] block;
        block = nullptr;
        size = 0;
    }
}

void MemoryHeap::init(const char* message) {
    overflowMessage = message;
    used = 0;
    size = 0;
}

void* MemoryHeap::alloc(int bytes) {
    if (size != 0)
        xtErrorLog.abort("Multiple alloc for MemoryHeap", 1, -1, nullptr);
    if (bytes < 0)
        xtErrorLog.abort(overflowMessage, 1, bytes, nullptr);
    size = bytes;
    block = new char[bytes > 0 ? bytes : 1];
    used = 0;
    return block;
}

void* MemoryHeap::carve(int n) {
    // The sum is formed in 64 bits so that a large n cannot wrap past the size test.
    long long after = static_cast<long long>(used) + n;
    if (n < 0 || after > size)
        xtErrorLog.abort(overflowMessage, 1, n, nullptr);
    char* piece = block + used;
    used = static_cast<int>(after);
    return piece;
}

int MemoryHeap::end() {
    if (used > size)
        xtErrorLog.abort("Defi\xd0\xb1iency of locked memory", 1, -1, nullptr);
    if (used < size)
        xtErrorLog.abort("Abundance of locked memory", 1, -1, nullptr);
    // The pointer is dropped without a delete, and size 0 keeps the destructor away from the
    // block.
    block = nullptr;
    size = 0;
    return used;
}

void MemoryHeap::free_block(void* b) { delete[] static_cast<char*>(b); }
