// The sample tree's hazards: the lava spot and the land hole by the road east of the first world's first town
// (the danger table the game loads, the crust of two-level cells the hole opens), and the second world's sand
// shores as crusts that a vehicle standing on them can bring down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "lib/zurur/xreader.h"
#include "world/danger_data.h"
#include "world/vlc_tables.h"

namespace {

// The attribute byte and height of voxel (x, y) of a world folder's map of 4096-byte rows.
int attrAt(const std::vector<uint8_t>& map, int rows, int x, int y) {
    return map[static_cast<size_t>(y & (rows - 1)) * 4096 + 2048 + (x & 2047)];
}
int heightAt(const std::vector<uint8_t>& map, int rows, int x, int y) {
    return map[static_cast<size_t>(y & (rows - 1)) * 4096 + (x & 2047)];
}
int typeOf(int attr) { return (attr >> 3) & 7; }

struct SampleLand : testing::Test {
    fixtures::TempDir dir;
    fixtures::SampleTree tree;
    void SetUp() override {
        tree.root = dir.path();
        fixtures::writeSampleUniverseArea(tree);
        fixtures::writeSampleLandArea(tree);
    }
};

TEST_F(SampleLand, TheFirstWorldHasALavaSpotAndALandHoleInItsCrustByTheRoad) {
    const std::string bytes = fixtures::readFile(dir.file("resource/worlds/w0/data.vot/dngtable.vlc"));
    XReader in(bytes.data(), bytes.size());
    const int savedWorld = CurrentWorld;
    CurrentWorld = 0;
    ASSERT_TRUE(read_vlc_table(VLC_DANGER, in).ok());
    CurrentWorld = savedWorld;
    ASSERT_EQ(DangerTable.count, 2);
    // Podish stands at (100, 200): the lava 100 east and 100 north of it, the hole 100 east and 70 south, off the
    // road of its gates (y 144 and 200).
    const std::vector<uint8_t>& map = tree.worldMaps[0];
    const DangerDataType& lava = *DangerTable.dangers[0];
    EXPECT_EQ(lava.kind, 0);
    EXPECT_EQ(lava.x, 200);
    EXPECT_EQ(lava.y, 100);
    EXPECT_EQ(lava.radius, 16);
    const DangerDataType& hole = *DangerTable.dangers[1];
    EXPECT_EQ(hole.kind, 4);
    EXPECT_EQ(hole.x, 200);
    EXPECT_EQ(hole.y, 270);
    EXPECT_EQ(hole.radius, 14);
    // The hole's level is the crust's upper height, which lies 48 above its floor; every cell within 20 of the
    // hole is such a two-level cell, at the same height.
    EXPECT_EQ(hole.z, heightAt(map, 1024, 201, 270));
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -20; dx <= 20; ++dx)
            if (dx * dx + dy * dy <= 18 * 18) {
                const int x = 200 + dx, y = 270 + dy;
                ASSERT_NE(attrAt(map, 1024, x, y) & 0x40, 0) << x << "," << y;
                EXPECT_EQ(heightAt(map, 1024, x | 1, y), hole.z) << x << "," << y;
                EXPECT_EQ(heightAt(map, 1024, x & ~1, y), hole.z - 48) << x << "," << y;
            }
    // The road east of the gates is sand, where wheels leave traces.
    for (int y : {144, 200})
        for (int x = 120; x < 196; x += 5) EXPECT_EQ(typeOf(attrAt(map, 1024, x, y)), 1) << x << "," << y;
    free_vlc_tables();
}

TEST_F(SampleLand, TheSecondWorldsSandShoresAreCrustsOverTheWater) {
    const std::vector<uint8_t>& map = tree.worldMaps[1];
    const int rows = 512, water = 64;
    ASSERT_EQ(map.size(), static_cast<size_t>(rows) * 4096);
    int crusts = 0, sandLeft = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 2048; x += 2) {
            const int a0 = attrAt(map, rows, x, y), a1 = attrAt(map, rows, x + 1, y);
            const int upper = heightAt(map, rows, x + 1, y);
            if ((a0 & 0x40) && typeOf(a1) == 1 && upper <= water + 8) {
                // The sand is the upper level, the water's floor 24 below it, gap code 0.
                ++crusts;
                EXPECT_EQ(heightAt(map, rows, x, y), upper - 24) << x << "," << y;
                EXPECT_EQ(typeOf(a0), 0) << x << "," << y;
                EXPECT_EQ((a0 & 3) << 2 | (a1 & 3), 0) << x << "," << y;
            } else if (!((a0 | a1) & 0x40) && typeOf(a0) == 1 && typeOf(a1) == 1 &&
                       std::min(heightAt(map, rows, x, y), heightAt(map, rows, x + 1, y)) <= water + 8) {
                ++sandLeft;  // by a town's gate
            }
        }
    EXPECT_GT(crusts, 1000);
    // Lampasso's gates at (316, 344) and (316, 400) keep solid sand around them.
    for (int y = 360; y <= 408; ++y)
        for (int x = 290; x <= 340; x += 2)
            EXPECT_FALSE((attrAt(map, rows, x, y) & 0x40) && typeOf(attrAt(map, rows, x + 1, y)) == 1 &&
                         heightAt(map, rows, x + 1, y) <= water + 8)
                << x << "," << y;
    EXPECT_LT(sandLeft, crusts);
}

}  // namespace
