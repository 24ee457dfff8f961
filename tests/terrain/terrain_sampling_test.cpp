// Tests of the shadow ray's travel over the terrain.
#include <gtest/gtest.h>

#include "terrain/terrain_sampling.h"
#include "fixtures/world_builder.h"

using fixtures::WorldBuilder;

TEST(TerrainShadowOffset, RaySinksOneAndAHalfPerVoxel) {
    WorldBuilder world(6);
    world.fill(50, 1 << 3);
    struct Case {
        int x, y, z, expected;
    } cases[] = {
        {1000, 10, 50, 0},    // at the ground already
        {1000, 10, 51, 1},    // 51*256 - 384 = 50.5 -> 50
        {1000, 10, 56, 4},    // 56 - 1.5k <= 50 from k = 4
        {1000, 10, 20, 0},    // below the ground
        {1, 10, 53, 2},       // crosses x = 0: the columns wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrain_shadow_offset(c.x, c.y, c.z), c.expected) << c.x << " " << c.z;
    // Only the upper voxel (odd column) of each pair counts: a wall at the even column 996 is not seen.
    for (int y = 0; y < world.rows(); ++y)
        world.voxel(996, y, 200, 1 << 3);
    EXPECT_EQ(terrain_shadow_offset(1000, 10, 56), 4);
    // A wall at the odd column 997 stops the ray there.
    for (int y = 0; y < world.rows(); ++y)
        world.voxel(997, y, 200, 1 << 3);
    EXPECT_EQ(terrain_shadow_offset(1000, 10, 60), 3);
    // A row that is not loaded counts as height 255.
    world.unload(10);
    EXPECT_EQ(terrain_shadow_offset(1000, 10, 256), 1);  // 256 -> 254.5
    EXPECT_EQ(terrain_shadow_offset(1000, 10, 200), 0);
}
