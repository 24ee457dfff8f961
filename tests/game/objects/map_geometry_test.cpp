// Tests of the map geometry: solid tests, marches, ground levels, segment tests, line stamps, projections, 3-D lines.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/world_builder.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"
#include "core/core_state.h"
#include "game/objects/objects_state.h"

using fixtures::WorldBuilder;

namespace {

constexpr int T1 = 1 << 3;  // attribute of a plain single-level voxel of terrain type 1

// A 64-row world at height 10 with: a two-level cell at columns 200/201 of row 5 (lower 20, upper 100,
// gap code 3: ceiling 20 + 8 * 4 = 52), one at 300/301 (lower 20, upper 150, code 9: ceiling 20 + 8 * 10 = 100),
// one at 400/401 (lower 200, upper 250, code 15: ceiling 328, 72 when kept to 8 bits), a type-3 voxel of
// height 40 at (500, 5), and row 7 not loaded.
struct ProbeWorld {
    WorldBuilder w{6};
    ProbeWorld() {
        w.fill(10, T1);
        w.twoLevel(200, 5, 20, 100, 3);
        w.twoLevel(300, 5, 20, 150, 9);
        w.twoLevel(400, 5, 200, 250, 15);
        w.voxel(500, 5, 40, 3 << 3);
        w.unload(7);
    }
};

}  // namespace

TEST(MapGeometry, WrappedDifferencesGoTheShorterWay) {
    WorldBuilder w(6);
    struct Case { int d, x, y; } cases[] = {
        {0, 0, 0}, {1024, 1024, -32}, {-1024, -1024, 32}, {1025, -1023, -31}, {-1025, 1023, 31},
        {32, 32, 32}, {33, 33, -31}, {-33, -33, 31}, {2047, -1, -1}, {-2040, 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapDX(c.d), c.x) << c.d;
        if (c.d >= -64 && c.d <= 64) {
            EXPECT_EQ(wrapDY(c.d), c.y) << c.d;
        }
    }
    EXPECT_EQ(wrapDY(63), -1);
    EXPECT_EQ(wrapDY(-60), 4);
}

TEST(MapGeometry, IsSolid) {
    ProbeWorld p;
    struct Case { int x, y, z, solid; } cases[] = {
        {100, 5, 10, 1}, {100, 5, 11, 0}, {100, 5, -5, 1},
        {100 + 2048, 5 + 64, 10, 1}, {100 - 2048, 5 - 64, 11, 0},  // wrapping
        {100, 7, 500, 1}, {100, 7 + 64, 500, 1},                    // row not loaded
        // two-level 200/201: free above 100, solid 53..100, free 21..51, solid at the ceiling 52 and below 21
        {200, 5, 101, 0}, {200, 5, 100, 1}, {201, 5, 52, 1}, {201, 5, 51, 0}, {200, 5, 21, 0}, {200, 5, 20, 1},
        {201, 5, 0, 1},
        // code 9 splits as 2 on the even voxel and 1 on the odd one: ceiling 100
        {300, 5, 99, 0}, {301, 5, 100, 1}, {300, 5, 150, 1}, {300, 5, 151, 0},
        // a ceiling above the upper level: everything between lower and upper is free
        {400, 5, 249, 0}, {400, 5, 201, 0}, {400, 5, 200, 1}, {400, 5, 251, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(is_solid(c.x, c.y, c.z), c.solid) << c.x << "," << c.y << "," << c.z;
}

TEST(MapGeometry, TwoLevelBitOnEitherVoxelMakesTheCell) {
    WorldBuilder w(6);
    w.fill(10, T1);
    w.heights(5, 600, {20, 100});
    w.attrs(5, 600, {T1, ATTR_DOUBLE_LEVEL | T1 | 3});  // only the odd voxel carries the bit
    EXPECT_EQ(is_solid(600, 5, 30), 0);
    EXPECT_EQ(is_solid(600, 5, 60), 1);
    w.attrs(5, 600, {ATTR_DOUBLE_LEVEL | T1, T1 | 3});  // only the even one
    EXPECT_EQ(is_solid(601, 5, 30), 0);
}

TEST(MapGeometry, LevelFlag) {
    ProbeWorld p;
    struct Case { int x, y, z, flag; } cases[] = {
        {100, 5, 0, 1}, {100, 5, 300, 1},  // single-level ground
        {100, 7, 300, 0},                  // row not loaded
        // ceiling 52, upper 100: half way is 52 + 24 = 76
        {200, 5, 100, 1}, {200, 5, 120, 1}, {201, 5, 76, 1}, {201, 5, 75, 0}, {200, 5, 30, 0}, {200, 5, 0, 0},
        // ceiling 328 kept to 8 bits is 72: 72 + (250 - 72) / 2 = 161
        {400, 5, 161, 1}, {400, 5, 160, 0}, {401, 5, 250, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(level_flag_at(Int3(c.x, c.y, c.z)), c.flag) << c.x << "," << c.z;
}

TEST(MapGeometry, GroundHeightBelow) {
    ProbeWorld p;
    struct Case { int x, y, z, result, height; } cases[] = {
        {100, 5, 300, 1, 10}, {100, 5, -50, 1, 10},
        {100, 7, 300, 1, 0},  // row not loaded
        {200, 5, 101, 1, 100}, {200, 5, 100, 1, 100}, {201, 5, 52, 1, 100},  // at the ceiling: upper level
        {201, 5, 51, 0, 20}, {200, 5, 20, 0, 20}, {200, 5, -3, 0, 20},
        {400, 5, 240, 0, 200},  // a ceiling above the top: the gap reaches up to it
    };
    for (const Case& c : cases) {
        uint8_t h = 77;
        EXPECT_EQ(ground_height_below(c.x, c.y, c.z, h), c.result) << c.x << "," << c.z;
        EXPECT_EQ(h, c.height) << c.x << "," << c.z;
    }
}

TEST(MapGeometry, TerrainTypeIs) {
    ProbeWorld p;
    struct Case { int x, y, type, result, height; } cases[] = {
        {500, 5, 3, 1, 40}, {500, 5, 1, 0, 40}, {500 + 2048, 5 + 64, 3, 1, 40},
        {100, 5, 1, 1, 10}, {100, 7, 1, 0, 0}, {100, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t h = 77;
        EXPECT_EQ(terrain_type_is(c.x, c.y, 0, h, c.type), c.result) << c.x << " type " << c.type;
        EXPECT_EQ(h, c.height);
    }
}

TEST(MapGeometry, TraceSegment) {
    WorldBuilder w(6);
    w.fill(10, T1);
    w.voxel(2, 5, 60, T1);     // a wall on the short way across x = 0
    w.voxel(1000, 5, 60, T1);  // and one on the long way
    w.voxel(100, 0, 60, T1);   // a wall in row 0
    w.voxel(12, 16, 60, T1);   // missed by the truncated 8.8 x of the diagonal below
    struct Case { Int3 a, b; int result; Int3 end; } cases[] = {
        // z leads (|dz| 20 > |dx| 10): x moves by 128/256 per step; z reaches 10 at step 10, x = 105
        {{100, 5, 20}, {110, 5, 0}, 1, {105, 5, 10}},
        // x leads on a tie of |dx| and |dz|; nothing solid on the way: a becomes b
        {{100, 5, 50}, {120, 5, 30}, 0, {120, 5, 30}},
        // the end point itself is never tested
        {{100, 5, 12}, {100, 5, 10}, 0, {100, 5, 10}},
        // the start point is tested first
        {{100, 5, 10}, {100, 5, 30}, 1, {100, 5, 10}},
        // a vertical segment marches along z only
        {{101, 5, 40}, {101, 5, 0}, 1, {101, 5, 10}},
        // the short way across x = 0 hits the wall at x = 2, not the one at 1000
        {{2040, 5, 50}, {8, 5, 50}, 1, {2, 5, 50}},
        {{8, 5, 50}, {2040, 5, 50}, 1, {2, 5, 50}},
        // the short way across y = 0
        {{100, 62, 50}, {100, 2, 50}, 1, {100, 0, 50}},
        // y leads, x in 8.8 by 3 * 256 / 10 = 76: at y = 16 x is 11 (11.78 truncated), so (12, 16) is missed
        {{10, 10, 50}, {13, 20, 50}, 0, {13, 20, 50}},
        // an end point outside the map comes back wrapped
        {{100, 5, 50}, {100 + 2048 + 3, 5 + 64, 50}, 0, {103, 5, 50}},
    };
    for (const Case& c : cases) {
        Int3 a = c.a;
        EXPECT_EQ(trace_segment(a, c.b), c.result) << c.a.x << "," << c.a.y << "," << c.a.z;
        EXPECT_EQ(a, c.end) << c.a.x << "," << c.a.y << " -> " << a.x << "," << a.y << "," << a.z;
    }
    // 8.8 increments truncate toward zero: 199 * 256 / 200 = 254 (not 254.72), so at the last tested step
    // (x = 499) z is 20 + (199 * 254 >> 8) = 217, not 218
    w.voxel(499, 20, 217, T1);
    Int3 up(300, 20, 20);
    EXPECT_EQ(trace_segment(up, Int3(500, 20, 219)), 1);
    EXPECT_EQ(up, Int3(499, 20, 217));
    // going down: -254 per step from 230 * 256 leaves z = 32 at x = 499 (a floor division would give 31)
    w.voxel(499, 22, 31, T1);
    Int3 down(300, 22, 230);
    EXPECT_EQ(trace_segment(down, Int3(500, 22, 31)), 0);
    EXPECT_EQ(down, Int3(500, 22, 31));

    Int3 same(100, 5, 50);
    EXPECT_EQ(trace_segment(same, Int3(100, 5, 50)), 0);
    EXPECT_EQ(same, Int3(100, 5, 50));

    w.unload(63);  // an unloaded row on the way counts as solid
    Int3 a(100, 62, 50);
    EXPECT_EQ(trace_segment(a, Int3(100, 2, 50)), 1);
    EXPECT_EQ(a, Int3(100, 63, 50));
}

TEST(MapGeometry, SegmentClosestPoint) {
    WorldBuilder w(6);
    struct Case { Int3 a, b, p; int r, result, len2; } cases[] = {
        // t = 5 * 10 * 256 / 100 = 128: q = (105, 10, 0), 3 away
        {{100, 10, 0}, {110, 10, 0}, {105, 13, 0}, 3, 1, 100},
        {{100, 10, 0}, {110, 10, 0}, {105, 13, 0}, 2, 0, 100},
        // behind a (t < 0) and beyond b (t = 281) even though close
        {{100, 10, 0}, {110, 10, 0}, {98, 10, 0}, 5, 0, 100},
        {{100, 10, 0}, {110, 10, 0}, {111, 10, 0}, 5, 0, 100},
        // at b exactly: t = 256 is still on the segment
        {{100, 10, 0}, {110, 10, 0}, {110, 10, 0}, 0, 1, 100},
        // along z: t = 10 * 20 * 256 / 400 = 128, q = (100, 10, 10), 2 away
        {{100, 10, 0}, {100, 10, 20}, {100, 12, 10}, 2, 1, 400},
        // across x = 0: d = (8, 0, 0); p 2 past a gives t = 64, q = 2047, 1 away
        {{2045, 10, 0}, {5, 10, 0}, {2047, 11, 0}, 1, 1, 64},
        // q = 2050 masked to 2 against p = 2050: the wrapped difference is 0
        {{2045, 10, 0}, {5, 10, 0}, {2050, 10, 0}, 0, 1, 64},
        // p - a is not wrapped: a point just past x = 0 gives t < 0
        {{2045, 10, 0}, {5, 10, 0}, {1, 10, 0}, 3, 0, 64},
        // across y = 0 (64 rows): d = (0, 6, 0), q.y = (61 + 3) masked = 0
        {{7, 61, 0}, {7, 3, 0}, {8, 64, 0}, 1, 1, 36},
    };
    for (const Case& c : cases) {
        int32_t len2 = -1;
        EXPECT_EQ(segment_closest_point(c.a, c.b, c.p, c.r, len2), c.result) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(len2, c.len2);
    }
    int32_t len2 = -1;
    EXPECT_EQ(segment_closest_point(Int3(5, 5, 5), Int3(5, 5, 5), Int3(5, 5, 5), 10, len2), 0);
    EXPECT_EQ(len2, 0);
}

namespace {

std::vector<int> heightsAlong(const WorldBuilder& w, int y, int x0, int n) {
    std::vector<int> h;
    for (int x = x0; x < x0 + n; x++) h.push_back(w.height(x, y));
    return h;
}

}  // namespace

TEST(MapGeometry, StampPeriods) {
    struct Case { int period; std::vector<int> heights; } cases[] = {
        // counter 2: +, + (counter 0), -, reloaded to 2 then 1: +, then 0 again
        {2, {50, 55, 55, 45, 55, 50}},
        {1, {50, 55, 45, 45, 45, 50}},  // period 1: the first strip +delta, every later one -delta
        {0, {50, 45, 55, 55, 55, 50}},  // period 0: -delta first, then the 8-bit counter runs from 255
        {3, {50, 55, 55, 55, 45, 50}},
    };
    for (const Case& c : cases) {
        WorldBuilder w(6);
        w.fill(50, T1);
        stamp_map_line(10, 20, 14, 20, 8, 1, 5, 0, 0, c.period);
        EXPECT_EQ(heightsAlong(w, 20, 9, 6), c.heights) << "period " << c.period;
    }
}

TEST(MapGeometry, StampLinesAndStrips) {
    WorldBuilder w(6);
    w.fill(50, T1);
    // y leads with x in 8.8 by 76 per row: x = 10 for rows 10..13, 11 for 14..16, 12 for 17..19; row 20 is the end
    stamp_map_line(10, 10, 13, 20, 0, 1, 5, 0, 0, 255);
    int expectX[10] = {10, 10, 10, 10, 11, 11, 11, 12, 12, 12};
    for (int s = 0; s < 10; s++) {
        for (int x = 9; x <= 14; x++)
            EXPECT_EQ(w.height(x, 10 + s), x == expectX[s] ? 55 : 50) << "row " << 10 + s << " x " << x;
    }
    EXPECT_EQ(w.height(13, 20), 50);

    // strips of 3 voxels a row down each: columns 30 and 31 of rows 40..42
    stamp_map_line(30, 40, 32, 40, 0, 3, 7, 0, 256, 255);
    for (int y = 39; y <= 43; y++)
        for (int x = 29; x <= 32; x++)
            EXPECT_EQ(w.height(x, y), (y >= 40 && y <= 42 && (x == 30 || x == 31)) ? 57 : 50) << x << "," << y;

    // a strip in 8.8 steps of half a voxel: offsets 0, 0.5, 1 touch column 100 twice and 101 once
    stamp_map_line(100, 30, 100, 31, 0, 3, 4, 128, 0, 255);
    EXPECT_EQ(heightsAlong(w, 30, 99, 4), (std::vector<int>{50, 58, 54, 50}));

    // the short way across y = 0: rows 62, 63, 0, 1
    stamp_map_line(5, 62, 5, 2, 0, 1, 3, 0, 0, 255);
    for (int y : {62, 63, 0, 1}) EXPECT_EQ(w.height(5, y), 53) << y;
    EXPECT_EQ(w.height(5, 2), 50);
    EXPECT_EQ(w.height(5, 61), 50);

    // a line of no length stamps nothing
    stamp_map_line(200, 3, 200 + 2048, 3 + 64, 0, 4, 9, 256, 0, 255);
    EXPECT_EQ(heightsAlong(w, 3, 199, 6), (std::vector<int>(6, 50)));
}

TEST(MapGeometry, StampHeightsSaturate) {
    WorldBuilder w(6);
    w.fill(253, T1);
    stamp_map_line(10, 20, 12, 20, 0, 1, 5, 0, 0, 1);  // +5 then -5
    EXPECT_EQ(w.height(10, 20), 255);
    EXPECT_EQ(w.height(11, 20), 248);
}

TEST(MapGeometry, StampUpdateWritesTheLowerLevelAndRegeneratesTheRectangle) {
    WorldBuilder w(6);
    w.fill(50, T1);
    w.twoLevel(20, 30, 40, 120, 7);  // lower 40, upper 120
    // along y at column 20 (the even voxel: the lower level), rows 28..31
    stamp_map_line_update(20, 28, 20, 32, 8, 1, 6, 0, 0, 255);
    EXPECT_EQ(w.height(20, 29), 56);
    EXPECT_EQ(w.height(20, 30), 46);        // the two-level cell's lower level moved
    EXPECT_EQ(w.height(21, 30), 120);       // its upper level did not
    EXPECT_TRUE(w.attr(20, 30) & ATTR_DOUBLE_LEVEL);
    // f = 120 - 16 - 46 = 58: gap code (56 >> 3) - 1 = 6, 1 on the even voxel and 2 on the odd one
    EXPECT_EQ(w.attr(20, 30) & ATTR_DELTA_MASK, 1);
    EXPECT_EQ(w.attr(21, 30) & ATTR_DELTA_MASK, 2);
    // rows 28 - 8 = 20 up to but not including 32 + 8 = 40 are marked changed
    for (int y = 0; y < 64; y++) EXPECT_EQ(vMap->rowChanged[y], (y >= 20 && y < 40) ? 1 : 0) << y;
}

TEST(MapGeometry, StampUpdateRectangleWrapsInY) {
    WorldBuilder w(6);
    w.fill(50, T1);
    testing::internal::CaptureStdout();
    stamp_map_line_update(10, 2, 12, 2, 8, 1, 1, 0, 0, 255);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "pixDownSet\npixDownSet\n");
    EXPECT_EQ(w.height(10, 2), 51);
    EXPECT_EQ(w.height(11, 2), 51);
    // rows from (2 - 8) masked = 58 up to but not including 10
    for (int y = 0; y < 64; y++) EXPECT_EQ(vMap->rowChanged[y], (y >= 58 || y < 10) ? 1 : 0) << y;
}

TEST(MapGeometry, StampUpdateRectangleTakesTheYEndsAsPassed) {
    WorldBuilder w(6);
    w.fill(50, T1);
    testing::internal::CaptureStdout();
    // y0 = 70 is row 6 of the map, but the ends are compared as passed: rows from 10 - 8 = 2 to (70 + 8) & 63 = 14.
    stamp_map_line_update(10, 70, 10, 10, 8, 1, 1, 0, 0, 255);
    testing::internal::GetCapturedStdout();
    for (int y = 6; y < 10; y++) EXPECT_EQ(w.height(10, y), 51) << y;  // the line itself runs over rows 6..9
    for (int y = 0; y < 64; y++) EXPECT_EQ(vMap->rowChanged[y], (y >= 2 && y < 14) ? 1 : 0) << y;
}

TEST(MapGeometry, StampUpdateCollapsesACellWhoseGapCloses) {
    WorldBuilder w(6);
    w.fill(50, T1);
    w.twoLevel(20, 30, 40, 100, 7, 2, 5);  // lower type 2, upper type 5
    // raising the lower level to 70 leaves f = 100 - 16 - 70 = 14, rounded down 8: the cell becomes the upper level
    stamp_map_line_update(20, 30, 20, 31, 2, 1, 30, 0, 0, 255);
    EXPECT_EQ(w.height(20, 30), 100);
    EXPECT_EQ(w.type(20, 30), 5);
    EXPECT_FALSE(w.attr(20, 30) & ATTR_DOUBLE_LEVEL);
    EXPECT_FALSE(w.attr(21, 30) & ATTR_DOUBLE_LEVEL);
    EXPECT_EQ(w.attr(20, 30) & ATTR_DELTA_MASK, 0);
}

TEST(MapGeometry, StampRaiseNextToWaterKeepsWaterAndDryLandLeavesIt) {
    WorldBuilder w(6);
    w.fill(50, T1);
    w.waterLevel(60);
    w.voxel(9, 20, 40, 0);  // water left of the first voxel
    w.voxel(10, 20, 40, 0);
    w.voxel(12, 20, 58, 0);
    stamp_map_line(10, 20, 11, 20, 0, 1, 5, 0, 0, 255);  // 45: still below 60, next to water
    EXPECT_EQ(w.height(10, 20), 45);
    EXPECT_EQ(w.type(10, 20), 0);
    stamp_map_line(12, 20, 13, 20, 0, 1, 5, 0, 0, 255);  // 63: above the water level, becomes type 1
    EXPECT_EQ(w.height(12, 20), 63);
    EXPECT_EQ(w.type(12, 20), 1);
}

namespace {

// Sets the view globals for one test (the next test starts from the program reset).
struct ViewGuard {
    ViewGuard() {
        coreStateReset();
        gameObjectsStateReset();
        ViewState::cameraX = 1000;
        ViewState::cameraY = 30;
        ViewState::centerX = 400;
        ViewState::centerY = 300;
    }
};

}  // namespace

TEST(MapGeometry, FlatProjections) {
    WorldBuilder w(6);
    ViewGuard v;
    int sx, sy;
    map_to_screen_flat_unscaled(1010, 25, 999, sx, sy);
    EXPECT_EQ(sx, 410);
    EXPECT_EQ(sy, 295);
    ViewState::cameraX = 2040;
    ViewState::cameraY = 60;
    map_to_screen_flat_unscaled(10, 2, 0, sx, sy);  // 18 right across x = 0, 6 down across y = 0
    EXPECT_EQ(sx, 418);
    EXPECT_EQ(sy, 306);

    ViewState::cameraX = 1000;
    ViewState::cameraY = 30;
    ViewState::invScale = 2.0;
    int s = map_to_screen_flat(1010, 25, 100, sx, sy);
    EXPECT_EQ(sx, 420);
    EXPECT_EQ(sy, 290);
    EXPECT_EQ(s, 256 * 512 / (512 - 50));  // 283
    struct Case { int z, scale; } scales[] = {
        {0, 256}, {-3, 131072 / 514}, {1022, 131072}, {1200, 131072}, {1020, 131072 / 2},
    };
    for (const Case& c : scales) EXPECT_EQ(map_to_screen_flat(1000, 30, c.z, sx, sy), c.scale) << c.z;

    ViewState::invScale = 0.25;  // halves round away from zero
    map_to_screen_flat(1002, 28, 0, sx, sy);
    EXPECT_EQ(sx, 401);
    EXPECT_EQ(sy, 299);
}

TEST(MapGeometry, TurnedProjectionAndItsInverse) {
    WorldBuilder w(6);
    ViewGuard v;
    int sx, sy;
    ViewState::cosInvScale = 0;  // a quarter turn at scale 1
    ViewState::sinInvScale = 1;
    map_to_screen_rotated(1010, 25, sx, sy);  // dx 10, dy -5
    EXPECT_EQ(sx, 405);
    EXPECT_EQ(sy, 310);

    // cos 0.6, sin 0.8 at 2 map units per pixel
    ViewState::cosInvScale = 0.3;
    ViewState::sinInvScale = 0.4;
    ViewState::cosScale = 1.2;
    ViewState::sinScale = 1.6;
    map_to_screen_rotated(1100, 50, sx, sy);  // dx 100, dy 20
    EXPECT_EQ(sx, 400 + 22);                   // 30 - 8
    EXPECT_EQ(sy, 300 + 46);                   // 40 + 6
    int x, y;
    screen_to_map(sx, sy, x, y);  // 22 * 1.2 + 46 * 1.6 = 100, 46 * 1.2 - 22 * 1.6 = 20
    EXPECT_EQ(x, 1100);
    EXPECT_EQ(y, 50);
    map_to_screen_rotated(1100 - 2048, 50 - 64, sx, sy);  // the same point given unwrapped
    EXPECT_EQ(sx, 422);
    EXPECT_EQ(sy, 346);
}

TEST(MapGeometry, ScreenToMapFlatWrapsAndRounds) {
    WorldBuilder w(6);
    ViewGuard v;
    ViewState::cosScale = 1;
    ViewState::sinScale = 0;
    ViewState::cameraX = 2040;
    ViewState::cameraY = 60;
    int x, y;
    screen_to_map(420, 310, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 6);
    ViewState::cosScale = 0.5;
    screen_to_map(403, 297, x, y);  // 1.5 -> 2, -1.5 -> -2
    EXPECT_EQ(x, 2042);
    EXPECT_EQ(y, 58);
}

TEST(MapGeometry, ScreenToMapPerspective) {
    WorldBuilder w(6);
    ViewGuard v;
    ViewState::perspective = 1;
    double* p = ViewState::screenToMap;
    for (int i = 0; i < 7; i++) p[i] = 0;
    p[4] = 2;               // w = 2 + 0.5 a
    p[5] = 0.5;
    p[3] = 65536 * 4.0;     // x offset 4a / w
    p[0] = 65536 * 3.0;     // y offset 3b / w
    int x, y;
    screen_to_map(400 + 4, 300 - 2, x, y);  // w = 4: 16 / 4 = 4, -6 / 4 = -1.5 -> -2
    EXPECT_EQ(x, 1004);
    EXPECT_EQ(y, 28);
    screen_to_map(400 - 4, 300 + 5, x, y);  // w = 0: beyond the horizon, the camera point
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 30);
    screen_to_map(400 - 10, 300 + 5, x, y);  // w < 0
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 30);
}

TEST(MapGeometry, PerspectiveProjections) {
    WorldBuilder w(6);
    ViewGuard v;
    ViewState::rotation = Matrix33(1, 0, 0, 0, 0.6, -0.8, 0, 0.8, 0.6);
    int sx, sy;
    // dx 100, dy 20: u = 100, v = 12, w = 0.8 * 20 * 0.5 + 512 = 520, k = 512 / 520
    map_to_screen_perspective(1100, 50, 77, sx, sy);
    EXPECT_EQ(sx, 400 + 98);  // 98.46
    EXPECT_EQ(sy, 300 + 12);  // 11.82
    EXPECT_EQ(map_to_screen_perspective_scaled(1100, 50, 77, sx, sy), 252);  // 256 * 0.9846 = 252.06
    EXPECT_EQ(sx, 498);
    EXPECT_EQ(sy, 312);

    // the scaled variant rounds u first: u = 1.5 -> 2, then times k = 2
    ViewState::rotation = Matrix33(0.5, 0, 0, 0, 1, 0, 0, 0, 1);
    ViewState::currentFocus = 256;
    map_to_screen_perspective(1003, 30, 0, sx, sy);
    EXPECT_EQ(sx, 403);
    EXPECT_EQ(map_to_screen_perspective_scaled(1003, 30, 0, sx, sy), 512);
    EXPECT_EQ(sx, 404);

    // a point behind the camera (w <= 0) is projected with w = 1
    ViewState::rotation = Matrix33(1, 0, 0, 0, 1, 0, 0, -40, 1);
    ViewState::currentFocus = 512;
    map_to_screen_perspective(1000, 60, 0, sx, sy);  // dy 30: w = -600 + 512 -> 1, k = 512
    EXPECT_EQ(sx, 400);
    EXPECT_EQ(sy, 300 + 30 * 512);
    EXPECT_EQ(map_to_screen_perspective_scaled(1000, 60, 0, sx, sy), 256 * 512);
}

namespace {

// A small frame in place of the screen's for one test.
struct FrameGuard : fixtures::MemoryFrame {
    static constexpr int W = 64, H = 48;
    FrameGuard() : MemoryFrame(W, H) {}
};

// table[row * 256 + old] = row: every drawn pixel shows the row it was drawn with (plus one, 0 stays "untouched").
std::vector<uint8_t> rowTable() {
    std::vector<uint8_t> t(256 * 256);
    for (int r = 0; r < 256; r++)
        for (int o = 0; o < 256; o++) t[r * 256 + o] = static_cast<uint8_t>(r + 1);
    return t;
}

struct LineView : ViewGuard {
    LineView() {
        ViewState::cameraX = 100;
        ViewState::cameraY = 30;
        ViewState::centerX = 32;
        ViewState::centerY = 24;
        ViewState::clipLeft = 0;
        ViewState::clipRight = 63;
        ViewState::clipTop = 0;
        ViewState::clipBottom = 47;
    }
};

}  // namespace

TEST(MapGeometry, Line3DFadesFromAToB) {
    WorldBuilder w(6);
    w.fill(10, T1);
    LineView v;
    FrameGuard f;
    std::vector<uint8_t> table = rowTable();
    Int3 a(100, 30, 50), b(110, 30, 50);  // screen (32, 24) to (42, 24), 10 steps
    draw_line_3d(a, b, table.data(), 0);
    for (int s = 0; s <= 10; s++) EXPECT_EQ(f.at(32 + s, 24), (38400 - s * 3840) / 256 + 1) << s;
    EXPECT_EQ(f.at(31, 24), 0);
    EXPECT_EQ(f.at(43, 24), 0);

    // drawn from the other end (b has the smaller x): the row counter climbs from 0 at b
    FrameGuard g;
    Int3 c(110, 31, 50), d(100, 31, 50);
    draw_line_3d(c, d, table.data(), 0);
    for (int s = 0; s <= 10; s++) EXPECT_EQ(g.at(32 + s, 25), s * 3840 / 256 + 1) << s;
}

TEST(MapGeometry, Line3DShadeAndSteepLines) {
    WorldBuilder w(6);
    w.fill(10, T1);
    LineView v;
    FrameGuard f;
    std::vector<uint8_t> table = rowTable();
    // y leads (|dy| 8 >= |dx| 4); x in 8.8 by 4 * 256 / 8 = 128 per row
    Int3 a(96, 26, 50), b(100, 34, 50);  // screen (28, 20) to (32, 28)
    draw_line_3d(a, b, table.data(), 3);
    for (int s = 0; s <= 8; s++) {
        int x = 28 + (s * 128 >> 8);
        EXPECT_EQ(f.at(x, 20 + s), 4) << s;
    }
    int drawn = 0;
    for (uint8_t p : f.data()) drawn += p != 0;
    EXPECT_EQ(drawn, 9);
}

TEST(MapGeometry, Line3DHiddenByTerrainAndClip) {
    WorldBuilder w(6);
    w.fill(10, T1);
    w.heights(30, 104, {60, 60});  // the pair 104/105 stands above the line
    LineView v;
    ViewState::clipRight = 41;     // strictly inside: x = 41 is not drawn
    ViewState::clipLeft = 33;      // nor x = 33
    FrameGuard f;
    std::vector<uint8_t> table = rowTable();
    Int3 a(2148, 30, 50), b(110, 30, 50);  // a.x is masked to 100
    draw_line_3d(a, b, table.data(), 5);
    EXPECT_EQ(a.x, 100);
    for (int s = 0; s <= 10; s++) {
        bool hidden = s == 4 || s == 5 || 32 + s >= 41 || 32 + s <= 33;
        EXPECT_EQ(f.at(32 + s, 24), hidden ? 0 : 6) << s;
    }
}

TEST(MapGeometry, Line3DNothingForOnePixelOrUnloadedRows) {
    WorldBuilder w(6);
    w.fill(10, T1);
    w.unload(30);
    LineView v;
    FrameGuard f;
    std::vector<uint8_t> table = rowTable();
    Int3 a(100, 31, 50), b(100, 31, 90);  // both ends on one pixel
    draw_line_3d(a, b, table.data(), 2);
    Int3 c(100, 30, 50), d(110, 30, 50);  // along an unloaded row: never above the terrain
    draw_line_3d(c, d, table.data(), 2);
    for (unsigned char p : f.data()) EXPECT_EQ(p, 0);
}

TEST(MapGeometry, Line3DThroughThePerspectiveProjection) {
    WorldBuilder w(6);
    w.fill(10, T1);
    LineView v;
    view_projected = 1;
    ViewState::rotation = Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    ViewState::currentFocus = 256;  // k = 2: map offsets double on screen
    FrameGuard f;
    std::vector<uint8_t> table = rowTable();
    Int3 a(100, 30, 50), b(105, 30, 50);  // screen (32, 24) to (42, 24)
    draw_line_3d(a, b, table.data(), 1);
    for (int x = 30; x <= 44; x++) EXPECT_EQ(f.at(x, 24), (x >= 32 && x <= 42) ? 2 : 0) << x;
}

TEST(MapGeometry, CheckTerrainBelow) {
    WorldBuilder w(6);
    w.fill(10, T1);
    w.heights(5, 2047, {30});
    w.unload(7);
    EXPECT_EQ(checkTerrainBelow(100, 5, 11), 1);
    EXPECT_EQ(checkTerrainBelow(100, 5, 10), 0);
    EXPECT_EQ(checkTerrainBelow(2046, 5, 20), 0);  // x + 1 = 2047 stands at 30
    EXPECT_EQ(checkTerrainBelow(2047, 5, 31), 1);  // x + 1 wraps to 0
    EXPECT_EQ(checkTerrainBelow(100, 7, 200), 0);
}

// The regeneration that follows a lower-level stamp: shadows of a step up to the right on flat ground.
TEST(MapGeometry, RegenerationAfterAStampShadowsTheFootOfAStep) {
    struct Case { int stepAt, rise, shadowed; } cases[] = {
        // an odd voxel below the even voxel of the next cell: shadowed from a step of 2
        {102, 1, 0}, {102, 2, 1}, {102, 3, 1},
        // an even voxel below the odd voxel of its own cell: shadowed from a step of 3
        {101, 2, 0}, {101, 3, 1},
    };
    for (const Case& c : cases) {
        WorldBuilder w(6);
        w.fill(50, T1);
        for (int x = c.stepAt; x < c.stepAt + 40; x++) w.heights(5, x, {50 + c.rise});
        terrainRegenerate(60, 5, 160, 6, 0);
        int foot = c.stepAt - 1;
        EXPECT_EQ((w.attr(foot, 5) & ATTR_SHADOW) != 0, c.shadowed != 0) << "step at " << c.stepAt << " rise " << c.rise;
        EXPECT_EQ(w.attr(foot - 4, 5) & ATTR_SHADOW, 0);
        EXPECT_EQ(w.attr(c.stepAt, 5) & ATTR_SHADOW, 0);
        EXPECT_EQ(vMap->rowChanged[5], 0);
    }
}

TEST(MapGeometry, RegenerationWithEqualRowsCoversTheWholeMap) {
    WorldBuilder w(6);
    w.fill(50, T1);
    w.unload(40);  // the walk stops at the first row that is not loaded
    terrainRegenerateChanged(0, 20, 2047, 20);
    for (int y = 0; y < 64; y++) EXPECT_EQ(vMap->rowChanged[y], (y >= 20 && y < 40) ? 1 : 0) << y;
}
