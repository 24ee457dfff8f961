// Terrain brushes on small flat maps: the ring tables, spot, clear, smooth, bumps, redraw, ring holes and the
// upper-level collapse, with their wraps, limits and loaded-rows checks.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "fixtures/child.h"
#include "fixtures/world_builder.h"
#include "terrain/vmap.h"
#include "world/terrain_brush.h"

namespace {

constexpr int T1 = 1 << 3;  // attribute of terrain type 1

class TerrainBrush : public ::testing::Test {
protected:
    void SetUp() override {
        init_sin_tables();
        buildRingTables();
        CurrentWorld = 0;
        gameRandomState = 83;
        setTerrainTypeMaskAll();
        world.fill(100).waterLevel(0);
    }
    fixtures::WorldBuilder world{7};  // 128 rows
};

TEST_F(TerrainBrush, RingTablesAndClampTable) {
    EXPECT_EQ(RingStart[1] - RingStart[0], 1);   // the centre
    EXPECT_EQ(RingStart[2] - RingStart[1], 8);   // distances 1 and 1.41
    EXPECT_EQ(RingStart[3] - RingStart[2], 16);  // distances 2, 2.24 and 2.83
    // Ring 1 starts at the upper left neighbour (dy from -64 up, then dx).
    EXPECT_EQ(RingDx[RingStart[1]], -1);
    EXPECT_EQ(RingDy[RingStart[1]], -1);
    EXPECT_EQ(BrushDistance[64 + 3][64 + 4], 5);
    EXPECT_EQ(BrushDistance[64 - 64][64 - 64], 90);
    const int index[] = {0, 127, 128, 200, 383, 384, 511};
    const int value[] = {0, 0, 0, 72, 255, 255, 255};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(clampTable[index[i]], value[i]) << index[i];
}

TEST_F(TerrainBrush, SpotWithoutRoughnessRaisesEveryRingAndWrapsAtBothSeams) {
    // Step 256: ring k rises by 3 - k; ring 3 is outside the brush.
    terrainSpot(10, 10, 3, BRUSH_KEEP_TYPE, 256, 0);
    EXPECT_EQ(world.height(10, 10), 103);
    EXPECT_EQ(world.height(11, 11), 102);
    EXPECT_EQ(world.height(12, 10), 101);
    EXPECT_EQ(world.height(13, 10), 100);
    // Centred on (0, 0): the left and upper neighbours lie across the seams.
    terrainSpot(0, 0, 3, BRUSH_KEEP_TYPE, 256, 0);
    EXPECT_EQ(world.height(0, 0), 103);
    EXPECT_EQ(world.height(2047, 127), 102);
    EXPECT_EQ(world.height(2046, 0), 101);
    EXPECT_EQ(world.height(0, 126), 101);
    EXPECT_EQ(world.type(2047, 127), 1);
}

TEST_F(TerrainBrush, SpotHeightsStopAtBothEnds) {
    struct Case {
        int start, step, centre;
    } cases[] = {{250, 2048, 255}, {5, -2048, 0}, {200, -2048, 168}};
    for (const Case& c : cases) {
        world.fill(c.start);
        terrainSpot(20, 20, 4, BRUSH_KEEP_TYPE, c.step, 0);
        EXPECT_EQ(world.height(20, 20), c.centre) << c.start;  // the centre moves by 4 * step / 256
    }
}

TEST_F(TerrainBrush, SpotWithStepZeroOnlyRetypes) {
    terrainSpot(20, 20, 3, 5, 0, 0);
    EXPECT_EQ(world.height(20, 20), 100);
    EXPECT_EQ(world.type(20, 20), 5);
    EXPECT_EQ(world.type(22, 20), 5);  // ring 2
    EXPECT_EQ(world.type(23, 20), 1);  // ring 3: outside
}

TEST_F(TerrainBrush, SpotKeepsTheLowerLevelOfATwoLevelCell) {
    world.twoLevel(20, 20, 40, 100, 3);
    terrainSpot(20, 20, 3, BRUSH_KEEP_TYPE, 256, 0);
    EXPECT_EQ(world.height(20, 20), 40);   // the even voxel, ring 0: untouched
    EXPECT_EQ(world.height(21, 20), 102);  // the odd voxel, ring 1
    EXPECT_EQ(world.height(19, 20), 102);  // a single-level neighbour
}

TEST_F(TerrainBrush, MaskedVoxelsStillDrawTheirRandomValue) {
    // Radius 3 covers 1 + 8 + 16 voxels; none is of an allowed type, yet each draws one value.
    setTerrainTypeMask(0, 0, 0, 0, 0, 0, 0, 0);
    terrainSpot(20, 20, 3, BRUSH_KEEP_TYPE, 256, 6);
    uint32_t s = 83;
    for (int i = 0; i < 25; ++i) s = gameRandomStep(s);
    EXPECT_EQ(gameRandomState, s);
    EXPECT_EQ(world.height(20, 20), 100);
}

TEST_F(TerrainBrush, RoughnessFraysOnlyTheEdge) {
    // Roughness 4 on radius 8: amplitude 8, so ring k is edited when a value below 8 is below 8 - k.
    terrainSpot(30, 30, 8, BRUSH_KEEP_TYPE, 256, 4);
    EXPECT_EQ(world.height(30, 30), 108);  // ring 0 always
    int ring7Raised = 0;
    for (int i = RingStart[7]; i < RingStart[8]; ++i) ring7Raised += world.height(30 + RingDx[i], 30 + RingDy[i]) > 100;
    EXPECT_GT(ring7Raised, 0);
    EXPECT_LT(ring7Raised, RingStart[8] - RingStart[7]);
}

TEST_F(TerrainBrush, UnloadedRowsAreSkipped) {
    world.unload(12);
    terrainSpot(10, 10, 3, BRUSH_KEEP_TYPE, 256, 0);  // rows 7 to 13
    EXPECT_EQ(world.height(10, 10), 100);
    terrainSpot(10, 30, 3, BRUSH_KEEP_TYPE, 256, 0);
    EXPECT_EQ(world.height(10, 30), 103);
}

TEST_F(TerrainBrush, ClearFlattensTowardTheLevelUpToRadius63) {
    world.fill(164);
    terrainClear(100, 64, 63, BRUSH_KEEP_TYPE, 100);
    EXPECT_EQ(world.height(100, 64), 101);  // 100 + (64 >> 6)
    EXPECT_EQ(world.height(100 + 62, 64), 101);
    EXPECT_EQ(world.height(100 + 63, 64), 164);
    world.fill(36);
    terrainClear(100, 32, 10, 1, 100);
    EXPECT_EQ(world.height(100, 32), 99);  // 100 + (-64 >> 6)
    fixtures::ChildResult r = fixtures::runInChild([] { terrainClear(100, 64, 64, BRUSH_KEEP_TYPE, 100); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad Clear Radius"), std::string::npos) << r.log;
}

TEST_F(TerrainBrush, RawLimitsStopTheProgram) {
    fixtures::ChildResult spot = fixtures::runInChild([] { terrainSpotRaw(10, 10, 65, BRUSH_KEEP_TYPE, 1, 0); });
    EXPECT_NE(spot.log.find("Bad Spot Radius"), std::string::npos) << spot.log;
    fixtures::ChildResult smooth = fixtures::runInChild([] { terrainSmoothRaw(10, 10, 64); });
    EXPECT_NE(smooth.log.find("Bad Smooth Radius"), std::string::npos) << smooth.log;
    // The checked spot takes a radius above 64 as 64: ring 63 rises by 1, ring 64 stays.
    terrainSpot(500, 64, 200, BRUSH_KEEP_TYPE, 256, 0);
    EXPECT_EQ(world.height(500, 64), 164);
    EXPECT_EQ(world.height(563, 64), 101);
    EXPECT_EQ(world.height(564, 64), 100);
}

TEST_F(TerrainBrush, SmoothAveragesTheFourNeighbours) {
    world.voxel(10, 10, 200, T1);
    terrainSmooth(10, 10, 1);
    EXPECT_EQ(world.height(10, 10), 100);
    // A two-level neighbour (below) counts as the voxel itself: (right 100 + left 40 + up 40 + 40) / 4.
    world.voxel(30, 10, 40, T1).voxel(29, 10, 40, T1).voxel(30, 9, 40, T1).twoLevel(30, 11, 10, 250, 3);
    world.voxel(31, 10, 100, T1);
    terrainSmooth(30, 10, 1);
    EXPECT_EQ(world.height(30, 10), (100 + 40 + 40 + 40) >> 2);
}

TEST_F(TerrainBrush, BumpAddsABellAndRemovesItAgain) {
    // Radius 2: ring 0 at the angle 1024 (sine 65536), ring 1 at 512 (46341): 64 and 45.
    terrainBumpAdd(40, 20, 2, 6, 64, 0);
    EXPECT_EQ(world.height(40, 20), 164);
    EXPECT_EQ(world.height(41, 20), 145);
    EXPECT_EQ(world.type(41, 20), 6);
    EXPECT_EQ(world.height(42, 20), 100);
    terrainBumpRemove(40, 20, 2, 64, 0);
    EXPECT_EQ(world.height(40, 20), 100);
    EXPECT_EQ(world.height(41, 20), 100);
    terrainBumpAdd(40, 20, 0, 6, 64, 0);  // radius 0: nothing
    EXPECT_EQ(world.height(40, 20), 100);
}

TEST_F(TerrainBrush, RedrawRecomputesShadowsExceptInWorldTwo) {
    // Land below the water level next to water becomes water, and water at or above the level dry land of type
    // 1, when the shadows are recomputed.
    world.waterLevel(50).voxel(60, 20, 30, T1).voxel(61, 20, 30, 0).voxel(70, 20, 60, 0);
    world.voxel(160, 20, 30, T1).voxel(161, 20, 30, 0).voxel(170, 20, 60, 0);
    terrainRedrawCircle(64, 20, 8);
    EXPECT_EQ(world.type(60, 20), 0);
    EXPECT_EQ(world.type(70, 20), 1);
    CurrentWorld = 2;
    terrainRedrawCircle(164, 20, 8);
    EXPECT_EQ(world.type(160, 20), 1);
    EXPECT_EQ(world.type(170, 20), 0);
}

TEST_F(TerrainBrush, RingOpenThenCloseRestoresTheTwoLevelCells) {
    for (int y = 6; y <= 14; ++y)
        for (int x = 10; x < 24; x += 2) world.twoLevel(x, y, 40, 100, 3, 1, 3);
    terrainRingHole(16, 10, 50, 1, 1, 2);  // the centre becomes 17; ring 1 pairs at 16 and 18, rows 9 to 11
    EXPECT_EQ(world.attr(16, 10) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.attr(17, 10) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.attr(16, 10) & ATTR_DELTA_MASK, 1);
    EXPECT_EQ(world.height(17, 10), 90);  // 40 + 100 - 50
    EXPECT_NE(world.attr(20, 10) & ATTR_DOUBLE_LEVEL, 0);  // ring 3: untouched
    terrainRingHole(16, 10, 50, 1, 0, 2);
    for (int x : {16, 17, 18, 19})
        for (int y : {9, 10, 11}) EXPECT_NE(world.attr(x, y) & ATTR_DOUBLE_LEVEL, 0) << x << " " << y;
    EXPECT_EQ(world.height(17, 10), 100);  // 90 + 50 - 40
    EXPECT_EQ(world.type(17, 10), 2);
    EXPECT_EQ(world.attr(16, 10) & ATTR_DELTA_MASK, 0);
    terrainRingHole(16, 10, 50, 64, 1, 2);  // past the ring lists: nothing
    EXPECT_NE(world.attr(16, 10) & ATTR_DOUBLE_LEVEL, 0);
}

TEST_F(TerrainBrush, ClosingAHoleOpenedBelowTheLevelLeavesHeightsAsTheyWere) {
    world.twoLevel(16, 10, 40, 60, 3);
    terrainRingHole(16, 10, 120, 1, 1, 2);  // g = 40 + 60 - 120 < 0: delta 2, heights kept
    EXPECT_EQ(world.attr(16, 10) & ATTR_DELTA_MASK, 2);
    EXPECT_EQ(world.height(17, 10), 60);
}

TEST_F(TerrainBrush, PolygonCollapseTakesThePairsInsideBelowTheLevel) {
    for (int y = 5; y < 36; ++y)
        for (int x = 0; x < 44; x += 2) world.twoLevel(x, y, 40, 100, 3);
    const int xs[] = {10, 30, 30, 10}, ys[] = {10, 10, 30, 30};
    // Rows 10 to 29, pairs 10/11 to 28/29: 20 rows of 10 pairs; noise 0 puts both voxels on the lower height.
    EXPECT_EQ(collapseUpperPolygon(xs, ys, 2, 250, 0), 200);
    EXPECT_EQ(world.attr(20, 20) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.height(21, 20), 40);
    EXPECT_EQ(world.height(20, 20), 40);
    EXPECT_NE(world.attr(30, 20) & ATTR_DOUBLE_LEVEL, 0);  // right of the span
    EXPECT_NE(world.attr(20, 9) & ATTR_DOUBLE_LEVEL, 0);   // above the polygon
    EXPECT_NE(world.attr(20, 30) & ATTR_DOUBLE_LEVEL, 0);  // its last row is not filled
    // Upper levels at or above the level stay.
    EXPECT_EQ(collapseUpperPolygon(xs, ys, 2, 100, 0), 0);
}

TEST_F(TerrainBrush, CraterClusterDigsOnlyAllowedTypes) {
    terrainCraterCluster(200, 32, 35, 20, 0, -512, BRUSH_KEEP_TYPE, 4, 2);
    // Four craters within 15 of the centre, each at least 12 deep there.
    EXPECT_LE(world.height(200, 32), 100 - 48);
    EXPECT_EQ(world.height(200 + 36, 32), 100);
    world.fill(100, 4 << 3);
    terrainCraterCluster(600, 32, 35, 20, 0, -512, BRUSH_KEEP_TYPE, 4, 2);
    EXPECT_EQ(world.height(600, 32), 100);
}

}  // namespace
