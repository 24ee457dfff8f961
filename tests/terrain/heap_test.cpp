// Tests of the model memory heaps.
#include "terrain/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/child.h"

namespace {

// Checks the life of a MemoryHeap: alloc takes one block, carve hands out consecutive pieces of
// it, and end demands that the pieces used it up, returns its size and empties the heap, leaving
// the block for the caller to release with free_block. Misuse ends the program, so those cases run
// in child processes and are judged by exit code and log.
TEST(MemoryHeap, GlobalHeapsCarryTheirMessages) {
    EXPECT_STREQ(loadMemHeap.overflowMessage, "Load mem heap overflow at addr");
    EXPECT_STREQ(quantMemHeap.overflowMessage, "Quant mem heap overflow at addr");
    MemoryHeap fresh("m");
    EXPECT_EQ(fresh.size, 0);
    EXPECT_EQ(fresh.used, 0);
    EXPECT_EQ(fresh.block, nullptr);
}

TEST(MemoryHeap, PiecesThatFillTheBlockExactlyPass) {
    MemoryHeap heap("test overflow");
    char* block = static_cast<char*>(heap.alloc(20));
    char* a = static_cast<char*>(heap.carve(3));
    char* b = static_cast<char*>(heap.carve(7));
    char* c = static_cast<char*>(heap.carve(10));
    EXPECT_EQ(a, block);
    EXPECT_EQ(b, block + 3);  // in order, without alignment
    EXPECT_EQ(c, block + 10);
    std::memset(block, 0x5a, 20);
    EXPECT_EQ(heap.end(), 20);
    EXPECT_EQ(heap.size, 0);
    EXPECT_EQ(heap.block, nullptr);
    // The heap is free for the next model; the first block now belongs to the caller.
    void* second = heap.alloc(4);
    // The first block is still allocated, so an equal pointer would mean that alloc had handed it
    // out twice.
    EXPECT_NE(second, static_cast<void*>(block));
    heap.carve(4);
    EXPECT_EQ(heap.end(), 4);
    MemoryHeap::free_block(block);
    MemoryHeap::free_block(second);
}

// Other tests of this program may have left a global heap holding a block; children start from empty heaps.
void emptyGlobalHeaps() {
    // Clears the fields by hand, since end() is fatal while a block has unused bytes. A block
    // still held is forgotten, not freed.
    for (MemoryHeap* h : {&loadMemHeap, &quantMemHeap}) {
        h->size = 0;
        h->used = 0;
        h->block = nullptr;
    }
}

// The whole expected log. The value is the refused size for an overflow and -1 for the other
// errors.
std::string fatalLog(const char* message, int value) {
    return std::string("Abbort: ") + message + " code:1 val:" + std::to_string(value) + "\nSubj:";
}

TEST(MemoryHeap, FatalCases) {
    // The lambdas capture nothing, so they convert to plain function pointers. In the Quant case 8
    // - 3 leaves 5 bytes, so a piece of 6 is refused. The overused block needs `used` set by hand,
    // because carve stops before going past the end.
    struct Case {
        const char* name;
        void (*run)();
        std::string log;
    } cases[] = {
        {"second alloc", [] { emptyGlobalHeaps(); loadMemHeap.alloc(8); loadMemHeap.alloc(8); },
         fatalLog("Multiple alloc for MemoryHeap", -1)},
        {"one byte past the block", [] { emptyGlobalHeaps(); loadMemHeap.alloc(8); loadMemHeap.carve(8); loadMemHeap.carve(1); },
         fatalLog("Load mem heap overflow at addr", 1)},
        {"piece larger than the rest", [] { emptyGlobalHeaps(); quantMemHeap.alloc(8); quantMemHeap.carve(3); quantMemHeap.carve(6); },
         fatalLog("Quant mem heap overflow at addr", 6)},
        {"negative piece", [] { emptyGlobalHeaps(); loadMemHeap.alloc(8); loadMemHeap.carve(-4); },
         fatalLog("Load mem heap overflow at addr", -4)},
        {"carve without a block", [] { emptyGlobalHeaps(); loadMemHeap.carve(1); }, fatalLog("Load mem heap overflow at addr", 1)},
        {"block not used up", [] { emptyGlobalHeaps(); loadMemHeap.alloc(8); loadMemHeap.carve(7); loadMemHeap.end(); },
         fatalLog("Abundance of locked memory", -1)},
        {"block overused", [] { emptyGlobalHeaps(); loadMemHeap.alloc(8); loadMemHeap.used = 9; loadMemHeap.end(); },
         fatalLog("Defi\xd0\xb1iency of locked memory", -1)},
        {"negative block", [] { emptyGlobalHeaps(); loadMemHeap.alloc(-1); }, fatalLog("Load mem heap overflow at addr", -1)},
    };
    for (const auto& c : cases) {
        auto r = fixtures::runInChild(c.run);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

TEST(MemoryHeap, CarveEndingExactlyAtTheBlockEndSucceeds) {
    auto r = fixtures::runInChild([] {
        emptyGlobalHeaps();
        loadMemHeap.alloc(8);
        loadMemHeap.carve(5);
        loadMemHeap.carve(3);
        // 5 + 3 uses up the 8 bytes, so end() returns; the printed size proves that the child got
        // this far.
        std::printf("%d\n", loadMemHeap.end());
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "8\n");
}

}  // namespace
