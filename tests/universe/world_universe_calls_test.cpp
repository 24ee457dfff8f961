// The table through which the world calls the universe: the universe fills every entry as the program starts, so
// no task event, item, clock reading, fly farmer, town link or threall phrase of the world is silently lost.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "world/universe_calls.h"

namespace {

// Every entry of the table is a pointer to a function; the table holds nothing else.
static_assert(sizeof(WorldUniverseCalls) % sizeof(void (*)()) == 0, "the table holds only calls");

// The entries of the table still null.
int entriesLeftEmpty(const WorldUniverseCalls& calls) {
    const WorldUniverseCalls empty;
    int left = 0;
    for (size_t at = 0; at < sizeof(WorldUniverseCalls); at += sizeof(void (*)()))
        if (std::memcmp(reinterpret_cast<const char*>(&calls) + at, reinterpret_cast<const char*>(&empty) + at,
                        sizeof(void (*)())) == 0)
            ++left;
    return left;
}

TEST(WorldUniverseCalls, TheUniverseFillsEveryEntry) {
    EXPECT_EQ(sizeof(WorldUniverseCalls) / sizeof(void (*)()), 25u);
    EXPECT_EQ(entriesLeftEmpty(worldUniverseCalls), 0);
}

TEST(WorldUniverseCalls, AWorldOutsideTheUniverseHasNoMapAndNoName) {
    int width = 7, height = 7;
    worldMapSize(10, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    worldMapSize(-1, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(worldIndexByName("NoSuchWorld"), -1);
    EXPECT_EQ(worldIndexByName(nullptr), -1);
}

}  // namespace
