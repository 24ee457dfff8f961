// MapMemory: the map rows' byte blocks, large ones on their own huge-page-aligned mapping.
#include "terrain/map_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// Every byte of the block equals `value`.
bool allBytes(const MapMemory& m, uint8_t value) {
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i] != value)
            return false;
    return true;
}

TEST(MapMemory, BlocksHoldTheirSizeAndFill) {
    struct Case {
        size_t size;
        uint8_t value;
    };
    // Below one huge page, exactly one, and a size that is not a whole number of them (a row cache of 2050
    // slots of 4096 bytes), filled with zero and with another value.
    for (const Case c : {Case{18 * 4096, 0}, Case{18 * 4096, 0x5a}, Case{2097152, 0}, Case{2050 * 4096, 0},
                         Case{2050 * 4096, 0xc3}}) {
        MapMemory m;
        m.assign(c.size, c.value);
        ASSERT_EQ(m.size(), c.size);
        ASSERT_FALSE(m.empty());
        EXPECT_TRUE(allBytes(m, c.value)) << c.size;
        // The first and the last byte take writes.
        m[0] = 1;
        m[c.size - 1] = 2;
        EXPECT_EQ(m.data()[0], 1);
        EXPECT_EQ(m.data()[c.size - 1], 2);
    }
}

TEST(MapMemory, LargeBlocksStartOnAHugePage) {
    MapMemory m;
    m.assign(2050 * 4096, 0);
#if defined(__linux__)
    ASSERT_TRUE(m.huge());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m.data()) % 2097152, 0u);
#endif
    MapMemory small;
    small.assign(4096, 0);
    EXPECT_FALSE(small.huge());
}

TEST(MapMemory, AssignReplacesAndMoveHandsOver) {
    MapMemory m;
    m.assign(3 * 2097152, 7);
    m.assign(34 * 4096, 0);  // smaller: the old contents are gone
    EXPECT_EQ(m.size(), 34u * 4096);
    EXPECT_TRUE(allBytes(m, 0));
    m[5] = 9;
    const uint8_t* bytes = m.data();
    MapMemory other = std::move(m);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.data(), nullptr);
    EXPECT_EQ(other.data(), bytes);
    EXPECT_EQ(other[5], 9);
    other = {};
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.size(), 0u);
}

}  // namespace
