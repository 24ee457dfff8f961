// The strength of a crater's and a track segment's stamps by the height of the ground at the mark, on both sides
// of every band's bound: a 2 by 2 crater picture of 4 adds 4 at full strength (0x8000), 2 at half and 1 at a
// quarter.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/terrain_mark_files.h"
#include "fixtures/world_builder.h"
#include "core/game_random.h"
#include "game/flow/game_start.h"
#include "terrain/terrain_marks.h"
#include "terrain/map_process_keys.h"

namespace {

constexpr int X = 1000, Y = 32;
constexpr int T1 = 1 << 3, T2 = 2 << 3;  // attributes of terrain types 1 and 2

uint32_t after(uint32_t s, int n) {
    for (int i = 0; i < n; ++i) s = gameRandomStep(s);
    return s;
}

// The first seed from 1 on whose states after it satisfy `ok`.
template <typename Ok>
uint32_t seedWhere(Ok ok) {
    for (uint32_t s = 1;; ++s)
        if (ok(s)) return s;
}

// A world of 64 rows at height 40; type 2 takes stamps, type 1 does not. One crater picture of 2 by 2 bytes of 4.
struct MarkStrength : ::testing::Test {
    fixtures::WorldBuilder world{6};

    void SetUp() override {
        gameStartTables();
        std::fill(TerrainTypeFlags, TerrainTypeFlags + 8, 0);
        TerrainTypeFlags[2] = 0x80;
        fixtures::MoleBml m;
        m.width = 2;
        m.height = 2;
        m.frames.push_back(std::vector<uint8_t>(4, 4));
        const std::vector<uint8_t> bytes = fixtures::encodeMoleBml(m);
        XReader in(bytes);
        ASSERT_TRUE(read_mole_images(in, MoleImages).ok());
    }
};

struct Band {
    int ground;  // height at the mark's point
    int added;   // what one stamp adds to a voxel of height 40
};

TEST_F(MarkStrength, CraterBandsBelow50Below160Below220) {
    // Only the stamp of direction 0 (straight down, 20 + r3 % 10 rows below the point) lands on the type-2 strip of
    // columns X-1..X; rows 0..15 are out of the cache, which takes the stamp of direction 2048.
    const uint32_t seed = seedWhere([](uint32_t v) { return (after(v, 1) & 15) == 0; });
    const int row = Y + 20 + static_cast<int>(after(seed, 3) % 10);
    const Band bands[] = {{0, 4}, {49, 4}, {50, 2}, {159, 2}, {160, 1}, {219, 1}, {220, 0}};
    for (const Band& b : bands) {
        world.fill(40, T1);
        for (int y = 0; y < world.rows(); ++y) {
            world.voxel(X - 1, y, 40, T2);
            world.voxel(X, y, 40, T2);
        }
        for (int y = 0; y < 16; ++y) world.unload(y);
        world.voxel(X, Y, b.ground, T2);
        gameRandomState = seed;
        MoleProcess crater(X, Y, 0, 20, 1);
        EXPECT_FALSE(crater.quant_crater()) << b.ground;
        EXPECT_EQ(crater.counter, b.added ? 0 : 1) << b.ground;  // from 220 nothing happens, not even the count
        for (int x : {X - 1, X}) {
            EXPECT_EQ(world.height(x, row - 1), 40 + b.added) << b.ground;
            EXPECT_EQ(world.height(x, row), 40 + b.added) << b.ground;
        }
    }
}

TEST_F(MarkStrength, TrackSegmentBandsUpTo49Below120UpTo199) {
    // A first draw that is a multiple of 5 stamps at i = 1, ((P0 + 7 P1) >> 3) = (X + 2, Y): columns X+1..X+2,
    // rows Y-1..Y; the next stamp comes at i = 3 (X + 6) or later, so (X + 1, Y - 1) takes exactly one.
    const uint32_t seed = seedWhere([](uint32_t v) { return after(v, 1) % 5 == 0; });
    const Band bands[] = {{0, 4}, {49, 4}, {50, 2}, {119, 2}, {120, 1}, {199, 1}, {200, 0}};
    for (const Band& b : bands) {
        world.fill(40, T2);
        world.voxel(X, Y, b.ground, T2);  // P1
        gameRandomState = seed;
        MoleProcess segment(X + 16, Y, 0, X, Y, 0, 0, 6, 0);
        segment.quant_segment();
        EXPECT_EQ(world.height(X + 1, Y - 1), 40 + b.added) << b.ground;
        EXPECT_EQ(world.height(X + 2, Y), 40 + b.added) << b.ground;
        if (!b.added) {
            EXPECT_EQ(gameRandomState, seed) << "no draw above 199";
        }
    }
}

}  // namespace
