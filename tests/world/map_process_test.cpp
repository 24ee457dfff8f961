// The map-process dispatcher on small flat maps: map point kinds, the lifetime of each process kind, the full
// queue, the quant order of map points, and the keys of "game.lst" and "level.lst".
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "fixtures/world_builder.h"
#include "world/effects/light_point.h"
#include "terrain/background_stack.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "world/local_map_process.h"
#include "world/map_processes.h"
#include "world/terrain_brush.h"

namespace {

class MapProcess : public ::testing::Test {
protected:
    void SetUp() override {
        init_sin_tables();
        CurrentWorld = 0;
        gameRandomState = 83;
        world.fill(100).waterLevel(0);
        backgroundStack.init(200);  // the dust's particle processes put themselves on it
        MapGameKeys sizes;
        sizes.mapPoints = 2;
        sizes.traces = 2;
        for (int32_t& n : sizes.pools) n = 1;
        localMapProcess.build(sizes);
        localMapProcess.open_world(MapLevelKeys());
    }
    void TearDown() override {
        localMapProcess.free();
        backgroundStack.clear();
    }
    static MapPointType point(int x, int y, int z, int kind, int parameter = 0) {
        MapPointType p;
        p.x = x, p.y = y, p.z = z, p.kind = kind, p.parameter = parameter;
        return p;
    }
    fixtures::WorldBuilder world{7};
};

TEST_F(MapProcess, KindTenByWorld) {
    // Worlds 0, 1, 2, 5 and 8: spot (5, type 7, -64, roughness 4): the centre falls by 2 (-320 >> 8); world 4
    // adds a spot of radius 20 first (-1280 >> 8 = -5), which makes the ground type 7, outside the mask of the second.
    struct Case {
        int world, centre, type;
    } cases[] = {{0, 98, 7}, {1, 98, 7}, {3, 100, 1}, {4, 95, 7}, {6, 100, 1}, {8, 98, 7}};
    for (const Case& c : cases) {
        world.fill(100);
        CurrentWorld = c.world;
        LocalMapProcess::apply_map_point(point(50, 50, 0, 10));
        EXPECT_EQ(world.height(50, 50), c.centre) << c.world;
        EXPECT_EQ(world.type(50, 50), c.type) << c.world;
    }
}

// The usual mask of the map points takes types 1, 2, 3 and 6, and water in every world but world 2.
TEST_F(MapProcess, TheUsualMaskTakesWaterInEveryWorldButTwo) {
    const std::vector<uint8_t> withWater{1, 1, 1, 1, 0, 0, 1, 0}, dry{0, 1, 1, 1, 0, 0, 1, 0};
    for (int w = 0; w < 10; ++w) {
        world.fill(100);
        CurrentWorld = w;
        LocalMapProcess::apply_map_point(point(50, 50, 0, 0));
        EXPECT_EQ(std::vector<uint8_t>(terrainTypeMask, terrainTypeMask + 8), w == 2 ? dry : withWater) << w;
    }
}

TEST_F(MapProcess, KindSevenSmoothsEveryTypeButFourAndFive) {
    struct Case {
        int world, attr, smoothed;
    } cases[] = {{0, 7 << 3, 1}, {0, 4 << 3, 0}, {0, 5 << 3, 0}, {0, 0, 1}, {2, 0, 0}, {2, 1 << 3, 1}};
    for (const Case& c : cases) {
        world.fill(100, c.attr).waterLevel(0).voxel(50, 50, 200, c.attr);
        CurrentWorld = c.world;
        LocalMapProcess::apply_map_point(point(50, 50, 0, 7));
        if (c.smoothed) EXPECT_LT(world.height(50, 50), 200) << c.world << " " << c.attr;
        else EXPECT_EQ(world.height(50, 50), 200) << c.world << " " << c.attr;
    }
}

TEST_F(MapProcess, RetypingKinds) {
    struct Case {
        int kind, attr, height, type;
    } cases[] = {{11, 6 << 3, 100, 5}, {11, 1 << 3, 100, 1}, {12, 1 << 3, 105, 6},
                 {12, 6 << 3, 100, 6}, {13, 6 << 3, 105, 1}, {13, 5 << 3, 100, 5}};
    for (const Case& c : cases) {
        world.fill(100, c.attr);
        LocalMapProcess::apply_map_point(point(50, 50, 0, c.kind));
        EXPECT_EQ(world.height(50, 50), c.height) << c.kind;  // step 64 on radius 20: 20 * 64 >> 8 = 5
        EXPECT_EQ(world.type(50, 50), c.type) << c.kind;
    }
}

TEST_F(MapProcess, CraterKindsLowerTheCentre) {
    // Kind 0: +20 (10 * 512 >> 8) then -64 (8 * -2048 >> 8); kind 1: +40 then -120; kind 4: -2; kind 6: -8 and type 3.
    struct Case {
        int kind, centre, type;
    } cases[] = {{0, 56, 1}, {1, 20, 1}, {4, 98, 1}, {6, 92, 3}};
    for (const Case& c : cases) {
        world.fill(100);
        LocalMapProcess::apply_map_point(point(50, 50, 0, c.kind));
        EXPECT_EQ(world.height(50, 50), c.centre) << c.kind;
        EXPECT_EQ(world.type(50, 50), c.type) << c.kind;
    }
    LocalMapProcess::apply_map_point(point(300, 50, 0, 14));  // no such kind: nothing
    EXPECT_EQ(world.height(300, 50), 100);
}

TEST_F(MapProcess, AFullQueueDropsTheRequestAndTheQuantTakesTheLastFirst) {
    localMapProcess.add_map_point(50, 50, 0, 4, 0);
    localMapProcess.add_map_point(60, 50, 0, 4, 0);
    localMapProcess.add_map_point(70, 50, 0, 4, 0);  // the queue holds two: dropped
    EXPECT_EQ(localMapProcess.mapPoints.depth, 2);
    localMapProcess.quant();
    EXPECT_EQ(localMapProcess.appliedPoints, 2);
    EXPECT_EQ(localMapProcess.lastApplied.x, 50);  // the first queued is applied last
    EXPECT_EQ(world.height(60, 50), 98);
    EXPECT_EQ(world.height(70, 50), 100);
    EXPECT_EQ(localMapProcess.mapPoints.depth, 0);
    localMapProcess.add_deferred_hit(1, 2, 3, 4, 5, 6, 1);
    localMapProcess.add_deferred_hit(1, 2, 3, 4, 5, 6, 1);
    localMapProcess.add_deferred_hit(1, 2, 3, 4, 5, 6, 1);
    EXPECT_EQ(localMapProcess.traces.depth, 2);
    localMapProcess.add_dust(1, 2, 0, 0);  // no dust type in this world: nothing
}

// The quants a process lives: it is still live after quants - 1 and back in its pool after the last one.
struct Lifetime {
    const char* name;
    int kind;
    std::function<void()> create;
    int quants;
};

TEST_F(MapProcess, LifetimeOfEachProcessKind) {
    for (int y = 30; y < 100; ++y)
        for (int x = 180; x < 260; x += 2) world.twoLevel(x, y, 40, 100, 3);
    const int xs[] = {200, 240, 240, 200}, ys[] = {40, 40, 80, 80};
    const Lifetime rows[] = {
        // Lava t1 = 2, t2 = 4, wait 0: two phase-1 steps, two phase-2 steps, the fifth finishes.
        {"lava", MAP_LAVA_SPOT, [] { localMapProcess.create_lava_spot(50, 50, 0, 4, 8, 8, 16, 2, 0, 2, 4, 'S', 0, 0, 1, 'S'); }, 5},
        // Wait 2: a step every second quant, the first after two quants: steps at 3, 5, 7, 9, 11.
        {"lava wait", MAP_LAVA_SPOT, [] { localMapProcess.create_lava_spot(50, 50, 0, 4, 8, 8, 16, 2, 0, 2, 4, 'S', 2, 0, 1, 'S'); }, 11},
        // t1 and t2 of 0 count as 1: one phase-1 step, then the end.
        {"lava t 0", MAP_LAVA_SPOT, [] { localMapProcess.create_lava_spot(50, 50, 0, 4, 8, 8, 16, 2, 0, 0, 0, 'S', 0, 0, 1, 'S'); }, 2},
        // Acid n = 1: steps with r0 and r1, finished on the third quant; n = 0 counts as 1.
        {"acid", MAP_ACID_SPOT, [] { localMapProcess.create_acid_spot(50, 50, 0, 5, 8, 4, 8, 1); }, 3},
        {"acid n 0", MAP_ACID_SPOT, [] { localMapProcess.create_acid_spot(50, 50, 0, 5, 8, 4, 8, 0); }, 3},
        {"acid n 3", MAP_ACID_SPOT, [] { localMapProcess.create_acid_spot(50, 50, 0, 5, 8, 4, 8, 3); }, 5},
        // Land hole of radius 3, wait 2: opens over 4 quants, waits 4 (counter 0, 1, 2, then 3 > 2), closes over 4.
        {"land hole", MAP_LAND_HOLE, [] { localMapProcess.create_land_hole(220, 60, 50, 3, 2); }, 12},
        // Landslide: 26 steps, s from 80 down to 55.
        {"landslide", MAP_LAND_SLIDE, [&] { localMapProcess.create_land_slide(xs, ys); }, 26},
    };
    for (const Lifetime& row : rows) {
        row.create();
        ASSERT_EQ(localMapProcess.count, 1) << row.name;
        EXPECT_EQ(localMapProcess.pools[row.kind].top, 0) << row.name;
        for (int q = 1; q < row.quants; ++q) localMapProcess.quant();
        EXPECT_EQ(localMapProcess.count, 1) << row.name;
        localMapProcess.quant();
        EXPECT_EQ(localMapProcess.count, 0) << row.name;
        EXPECT_EQ(localMapProcess.pools[row.kind].top, 1) << row.name;
    }
}

TEST_F(MapProcess, AnEmptyPoolMakesNothing) {
    localMapProcess.create_acid_spot(50, 50, 0, 5, 8, 4, 8, 1);
    localMapProcess.create_acid_spot(80, 50, 0, 5, 8, 4, 8, 1);
    EXPECT_EQ(localMapProcess.count, 1);
    LightPoint* a = localMapProcess.create_light_point(10, 10, 100, 20, 16, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->left, -10);
    EXPECT_EQ(localMapProcess.create_light_point(10, 10, 100, 20, 16, 1), nullptr);
    EXPECT_EQ(localMapProcess.count, 2);
    a->stop();
    localMapProcess.quant();  // the light leaves; the acid spot takes its first step
    EXPECT_EQ(localMapProcess.count, 1);
    EXPECT_EQ(localMapProcess.pools[MAP_LIGHT_POINT].top, 1);
}

TEST_F(MapProcess, LavaStartBumpStaysOnlyWhereTheRoughnessSkipped) {
    // Roughness 0 on the first step: the start bump comes out whole and goes back whole.
    localMapProcess.create_lava_spot(50, 50, 0, 2, 64, 2, 64, 2, 64, 1, 2, 'S', 0, 0, 0, 'S');
    localMapProcess.quant();
    EXPECT_EQ(world.height(50, 50), 100);  // minus 64, plus 64
    EXPECT_EQ(world.height(51, 50), 100);
    localMapProcess.quant();  // phase 2: removes the bump, adds it again
    EXPECT_EQ(world.height(50, 50), 100);
}

TEST_F(MapProcess, AcidEatsOnlyTypeFour) {
    world.fill(100, 4 << 3).voxel(70, 50, 100, 1 << 3);
    localMapProcess.create_acid_spot(50, 50, 0, 30, 30, -256, -256, 1);
    localMapProcess.quant();
    EXPECT_LT(world.height(50, 50), 100);
    EXPECT_EQ(world.height(70, 50), 100);
}

TEST_F(MapProcess, LandHoleOpensAndClosesItsRings) {
    for (int y = 40; y < 80; ++y)
        for (int x = 200; x < 240; x += 2) world.twoLevel(x, y, 40, 100, 3);
    localMapProcess.create_land_hole(220, 60, 50, 3, 0);
    for (int q = 0; q < 4; ++q) localMapProcess.quant();
    // Ring 3 around (221, 60): the pair at 218/219 of row 60 is open, the pair at 216 (ring 5) is not.
    EXPECT_EQ(world.attr(218, 60) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_NE(world.attr(216, 60) & ATTR_DOUBLE_LEVEL, 0);
    for (int q = 0; q < 6; ++q) localMapProcess.quant();  // waits 2, closes rings 3 to 0
    EXPECT_EQ(localMapProcess.count, 0);
    EXPECT_NE(world.attr(218, 60) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.height(219, 60), 100);
}

TEST_F(MapProcess, LandslideCollapsesTheUpperLevelBetweenItsCorners) {
    for (int y = 20; y < 110; ++y)
        for (int x = 180; x < 280; x += 2) world.twoLevel(x, y, 40, 100, 3);
    const int xs[] = {200, 260, 260, 200}, ys[] = {40, 40, 90, 90};
    localMapProcess.create_land_slide(xs, ys);
    for (int q = 0; q < 26; ++q) localMapProcess.quant();
    // The final polygon (corners drawn 1/16 toward each other) takes every pair inside it.
    EXPECT_EQ(world.attr(230, 65) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_LE(world.height(231, 65), 50);
    EXPECT_NE(world.attr(182, 65) & ATTR_DOUBLE_LEVEL, 0);  // far outside
}

TEST_F(MapProcess, LandslideBlobIsARaggedDiscOf451Cells) {
    int set = 0;
    for (const auto& row : LandSlideBlob)
        for (uint8_t cell : row) set += cell;
    EXPECT_EQ(set, 451);
    EXPECT_EQ(LandSlideBlob[15][15], 1);
    EXPECT_EQ(LandSlideBlob[0][0], 0);
    EXPECT_EQ(LandSlideBlob[29][29], 0);
}

TEST_F(MapProcess, GameListKeys) {
    const char text[] = "NumMapPoint 64\nNumTrace 32\nNumMapProcess 1 2 3 4 5\n";
    Parser p(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)), nullptr);
    MapGameKeys k;
    ASSERT_TRUE(readMapGameKeys(p, k).ok());
    EXPECT_EQ(k.mapPoints, 64);
    EXPECT_EQ(k.traces, 32);
    EXPECT_EQ(k.pools[0], 1);
    EXPECT_EQ(k.pools[4], 5);
    const char bad[] = "NumMapPoint 64\nNumTrace 32\nNumMapProcess 1 2 -3 4 5\n";
    Parser q(reinterpret_cast<const unsigned char*>(bad), static_cast<int>(std::strlen(bad)), nullptr);
    XLoadStatus s = readMapGameKeys(q, k);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad game.lst Count");
    EXPECT_EQ(s.value, -3);
}

TEST_F(MapProcess, LevelListKeysAndTheDestroyTables) {
    std::string text = "TrackName t\nNumDustType 2\nDustVolume 16\nDustFirstColor 0\nDustVolume 8\nDustFirstColor 1\n";
    for (int t = 0; t < 8; ++t)
        text += "DestroyTerrain " + std::to_string(t * 3) + " " + std::to_string(t) + " " + (t == 2 ? "300" : "128") + "\n";
    Parser p(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    MapLevelKeys k;
    ASSERT_TRUE(readMapLevelKeys(p, k).ok());
    localMapProcess.open_world(k);
    EXPECT_EQ(localMapProcess.dustTypeCount, 2);
    EXPECT_EQ(localMapProcess.dust[1].queue.capacity, 8);
    EXPECT_EQ(TerrainDestroyLevel[7], 21);
    EXPECT_EQ(TerrainDestroySecond[5], 5);
    EXPECT_EQ(TerrainTypeFlags[0], 128);
    EXPECT_EQ(TerrainTypeFlags[2], 255);  // kept to a byte's range
    localMapProcess.add_dust(10, 20, 1, 1);
    EXPECT_EQ(localMapProcess.dust[1].queue.depth, 1);
    localMapProcess.quant();
    EXPECT_EQ(localMapProcess.dust[1].queue.depth, 0);
    EXPECT_NE(localMapProcess.dust[1].particles.findCell(10 >> 2, 20 >> 2), nullptr);

    struct Bad {
        const char* text;
        int value;
    } bads[] = {{"NumDustType 9\n", 9}, {"NumDustType 1\nDustVolume 100000\nDustFirstColor 0\n", 100000},
                {"NumDustType -1\n", -1}};
    for (const Bad& b : bads) {
        Parser q(reinterpret_cast<const unsigned char*>(b.text), static_cast<int>(std::strlen(b.text)), nullptr);
        XLoadStatus s = readMapLevelKeys(q, k);
        ASSERT_FALSE(s.ok()) << b.text;
        EXPECT_STREQ(s.message, "Bad level.lst Count");
        EXPECT_EQ(s.value, b.value);
    }
    const char missing[] = "NumDustType 0\nDestroyTerrain 1 2 3\n";
    Parser m(reinterpret_cast<const unsigned char*>(missing), static_cast<int>(std::strlen(missing)), nullptr);
    XLoadStatus s = readMapLevelKeys(m, k);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Parser: Name not found");
}

}  // namespace
