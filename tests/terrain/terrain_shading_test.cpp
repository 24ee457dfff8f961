// Tests of the terrain colouring and edits: light tables, colour maps, the shade rule, colour rows, the
// raise and lower-level edits, the water fill and the shadow regeneration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/world_builder.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

using fixtures::WorldBuilder;

namespace {

constexpr int T1 = 1 << 3;  // attribute of terrain type 1
constexpr int T2 = 2 << 3;
constexpr int T3 = 3 << 3;
constexpr int T5 = 5 << 3;
constexpr uint8_t SENTINEL = 0xEE;

class TerrainShading : public ::testing::Test {
protected:
    std::unique_ptr<WorldBuilder> world;

    void SetUp() override {
        for (int t = 0; t < 8; t++) {
            BeginColors[t] = static_cast<uint8_t>(32 * t);
            EndColors[t] = static_cast<uint8_t>(32 * t + 31);
        }
    }
    void TearDown() override {
        world.reset();
    }
    // A 16-row world of flat ground, tables prepared for its water level; colour rows hold SENTINEL.
    WorldBuilder& make(int height = 50, int attr = T2, int water = 0) {
        world.reset();  // the old map goes first: a builder puts back the map that was current when it came
        world = std::make_unique<WorldBuilder>(4, 0);
        world->fill(height, attr).waterLevel(water);
        prepareTerrainShading();
        for (int y = 0; y < MapRows; y++) std::memset(vMap->rowColor[y], SENTINEL, 2048);
        return *world;
    }
    static uint8_t color(int x, int y) { return vMap->rowColor[y & MapRowMask][x & 2047]; }
    bool shadowed(int x, int y) const { return world->attr(x, y) & ATTR_SHADOW; }
    bool raised(int x, int y) const { return world->attr(x, y) & ATTR_RAISED_SHADOW; }
};

}  // namespace

// Light table entries worked out from the formula (rounded half away from zero, negative taken as 0).
TEST_F(TerrainShading, LightTables) {
    make();
    struct Case {
        int table, dh, light;
    } cases[] = {
        {0, -255, 217}, {0, -100, 223}, {0, -10, 254}, {0, -1, 167}, {0, 0, 141}, {0, 1, 114}, {0, 5, 7},
        {0, 10, 0},     {0, 255, 0},    {1, -255, 236}, {1, -100, 255}, {1, -10, 186}, {1, 0, 163}, {1, 1, 161},
        {1, 5, 151},    {1, 10, 138},   {1, 100, 0},   {1, 255, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LightTable[c.table][c.dh + 255], c.light) << c.table << " " << c.dh;
}

// Colour maps: a linear ramp for land, the water ramp compressed by the water level and saturated after it.
TEST_F(TerrainShading, ColorMaps) {
    WorldBuilder& w = make();
    w.waterLevel(0);
    SectionWaterLevel[0] = 100;  // the tables take the level of section 0
    BeginColors[3] = 96;
    EndColors[3] = 127;
    BeginColors[0] = 10;
    EndColors[0] = 41;
    prepareTerrainShading();
    EXPECT_EQ(WaterLevel, 100);
    for (int i : {0, 100, 255}) EXPECT_EQ(TerrainColorMap[3][i], 96);
    EXPECT_EQ(TerrainColorMap[3][256], 96);
    EXPECT_EQ(TerrainColorMap[3][256 + 128], 112);  // 96 + round(31 * 128 / 255 = 15.56)
    EXPECT_EQ(TerrainColorMap[3][511], 127);
    // Water, level 100: n = 77, ramp over i = 0..178, then the end colour.
    EXPECT_EQ(TerrainColorMap[0][255], 10);
    EXPECT_EQ(TerrainColorMap[0][256], 10);         // round(-7.75) taken as 0
    EXPECT_EQ(TerrainColorMap[0][256 + 100], 24);   // round(21.77 - 7.75) = 14
    EXPECT_EQ(TerrainColorMap[0][256 + 178], 41);   // round(38.75 - 7.75) = 31
    EXPECT_EQ(TerrainColorMap[0][256 + 179], 41);
    EXPECT_EQ(TerrainColorMap[0][511], 41);
    // Level 0: n = 127, ramp over i = 0..128.
    SectionWaterLevel[0] = 0;
    prepareTerrainShading();
    EXPECT_EQ(TerrainColorMap[0][256 + 64], 22);    // round(19.375 - 7.75) = 12
    EXPECT_EQ(TerrainColorMap[0][256 + 128], 41);
    EXPECT_EQ(TerrainColorMap[0][256 + 129], 41);
}

// The shade rule: light by slope, darkened by depth, halved in shadow. Colours worked out by hand with
// type t spanning 32t..32t + 31 (d = 31) and water level 100 (water: n = 77, ramp over i = 0..178).
TEST_F(TerrainShading, ShadeRule) {
    WorldBuilder& w = make();
    w.waterLevel(100);
    prepareTerrainShading();
    struct Case {
        int type, height, slope, shadowed, colour;
    } cases[] = {
        // Type 2 (64..95): h 255, slope 0: v = 141 -> 64 + round(17.14); shadowed 70 -> 64 + round(8.51).
        {2, 255, 0, 0, 81},
        {2, 255, 0, 1, 73},
        // h 55: v = 141 - 100 = 41 -> 69; shadowed 20 -> 66.
        {2, 55, 0, 0, 69},
        {2, 55, 0, 1, 66},
        // Steep slopes facing away give light 0: v = -((255 - h) >> 1) < 0 -> the begin colour.
        {2, 0, 100, 0, 64},
        {2, 255, 128, 0, 64},                 // light 0, v 0: exactly the begin colour
        {1, 0, 0, 0, 34},                     // v = 141 - 127 = 14 -> 32 + round(1.70)
        {1, 128, 0, 0, 41},                   // v = 141 - 63 = 78 -> 32 + round(9.48)
        {1, 255, 0, 0, 49},                   // v = 141 -> 32 + round(17.14)
        {1, 255, 0, 1, 41},                   // v = 70 -> 32 + round(8.51)
        {1, 255, -10, 0, 63},                 // light 254 -> 32 + round(30.88)
        {1, 255, 5, 0, 33},                   // light 7 -> 32 + round(0.85)
        {1, 200, -1, 1, 41},                  // (167 - 27) >> 1 = 70 -> 32 + round(8.51)
        {1, 61, 2, 0, 32},                    // light 86, v = 86 - 97 = -11 -> begin
        {3, 90, -100, 1, 105},                // (223 - 82) >> 1 = 70 -> 96 + round(8.51)
        {5, 180, 1, 0, 169},                  // 114 - 37 = 77 -> 160 + round(9.36)
        {6, 230, -20, 1, 206},                // (250 - 12) >> 1 = 119 -> 192 + round(14.47)
        {7, 255, -255, 0, 250},               // light 217 -> 224 + round(26.38)
        // Water uses table 1: h 100, slope 0: v = 163 - 77 = 86 -> round(1.25 * 86 * 31 / 178 - 7.75) = 11.
        {0, 100, 0, 0, 11},
        {0, 0, 0, 0, 0},                      // v = 163 - 127 = 36: round(7.84 - 7.75) = 0
        {0, 255, 0, 0, 28},                   // v = 163: round(35.48 - 7.75) = 28
        {0, 255, -100, 0, 31},                // light 255: v = 255 > 178 -> the end colour
        {0, 255, -100, 1, 20},                // 127: round(27.66 - 7.75) = 20
        {0, 255, -255, 1, 18},                // light 236, 118: round(25.69 - 7.75) = 18
        {0, 200, 10, 1, 4},                   // light 138, (138 - 27) >> 1 = 55: round(11.97 - 7.75) = 4
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrainShade(c.type, c.height, c.slope, c.shadowed), c.colour)
            << c.type << " " << c.height << " " << c.slope << " " << c.shadowed;
}

// Invariants of the shade rule over every type, height and slope: the colour stays in its type's range,
// never falls as the voxel rises, and a shadow never makes it brighter.
TEST_F(TerrainShading, ShadeRuleInvariants) {
    for (int level : {0, 100, 255}) {
        WorldBuilder& w = make();
        w.waterLevel(level);
        prepareTerrainShading();
        for (int t = 0; t < 8; t++)
            for (int s = -255; s <= 255; s++) {
                SCOPED_TRACE(testing::Message() << "level " << level << " type " << t << " slope " << s);
                int previousLit = -1, previousShadowed = -1;
                for (int h = 0; h <= 255; h++) {
                    const int lit = terrainShade(t, h, s, 0), dark = terrainShade(t, h, s, 1);
                    ASSERT_GE(dark, 32 * t);
                    ASSERT_LE(lit, 32 * t + 31);
                    ASSERT_LE(dark, lit) << h;
                    ASSERT_GE(lit, previousLit) << h;
                    ASSERT_GE(dark, previousShadowed) << h;
                    previousLit = lit;
                    previousShadowed = dark;
                }
            }
        // No light gives the begin colour of a type; the highest water in full light its end colour.
        EXPECT_EQ(terrainShade(3, 255, 255, 0), 96);
        EXPECT_EQ(terrainShade(0, 255, -100, 0), 31);
    }
}

// Colour rows: single voxels by their own slopes, both pixels of a two-level cell from the upper level.
TEST_F(TerrainShading, BuildColorRow) {
    WorldBuilder& w = make(50, T2, 40);
    const int y = 3;
    w.heights(y, 2044, {10, 200, 30, 31, 90, 0, 255, 128, 60, 61, 62, 63});  // wraps through column 0
    w.attrs(y, 2044, {T1, T2 | ATTR_SHADOW, 0, T3, T5, T1, T2, T2, T1, T1, T1, T1});
    w.twoLevel(100, y, 20, 180, 5, 0, 4);
    w.voxel(101, y, 180, ATTR_DOUBLE_LEVEL | (4 << 3) | 1 | ATTR_SHADOW);
    w.heights(y, 102, {175, 175});
    prepareTerrainShading();
    buildColorRow(y);
    // Worked out by hand (types span 32t..32t + 31; water level 40: n = 107, water ramp over i = 0..148).
    // Every column not listed is flat ground: type 2, h 50, slope 0: light 141, v 39 -> 64 + round(4.74).
    std::vector<int> expected(2048, 69);
    const std::pair<int, int> columns[] = {
        {2043, 80},   // type 2, h 50, slope H[2044] - H[2042] = -40: light 236, v 134
        {2044, 32},   // type 1, h 10, slope 150: light 0, v -122 -> begin
        {2045, 64},   // type 2, h 200, slope 20, shadow: light 0, v -14 -> begin
        {2046, 28},   // water, h 30, slope 31 - 200: light 247, v 135: round(35.35 - 7.75)
        {2047, 96},   // type 3, h 31, slope H[0] - H[2046] = 60: light 0 -> begin
        {0, 179},     // type 5, h 90, slope H[1] - H[2047] = -31: light 241, v 159 -> 160 + round(19.33)
        {1, 32},      // type 1, h 0, slope 165: light 0
        {2, 64},      // type 2, h 255, slope 128: light 0, v 0
        {3, 83},      // type 2, h 128, slope -195: light 218, v 155 -> 64 + round(18.84)
        {4, 48},      // type 1, h 60, slope -67: light 227, v 130 -> 32 + round(15.80)
        {5, 32},      // type 1, h 61, slope 2: light 86, v -11
        {6, 32},      // type 1, h 62, slope 2: light 86, v -10
        {7, 51},      // type 1, h 63, slope -12: light 255, v 159 -> 32 + round(19.33)
        {8, 83},      // type 2, h 50, slope -13: light 255, v 153 -> 64 + round(18.60)
        {99, 81},     // type 2, h 50, slope H[100] - H[98] = -30: light 241, v 139 -> 64 + round(16.90)
        {100, 140},   // the two-level cell: its upper voxel, type 4, h 180, slope H[103] - H[101] = -5,
        {101, 140},   //   shadowed: light 232, (232 - 37) >> 1 = 97 -> 128 + round(11.79), on both pixels
        {102, 87},    // type 2, h 175, slope H[103] - H[101] = -5: light 232, v 192 -> 64 + round(23.34)
        {103, 86},    // type 2, h 175, slope -125: light 221, v 181 -> 64 + round(22.00)
        {104, 78},    // type 2, h 50, slope -125: light 221, v 119 -> 64 + round(14.47)
    };
    for (auto [x, colour] : columns) expected[x] = colour;
    for (int x = 0; x < 2048; x++) ASSERT_EQ(color(x, y), expected[x]) << "x " << x;
    // Other rows are untouched; an unloaded row is skipped.
    EXPECT_EQ(color(5, y + 1), SENTINEL);
    w.unload(y + 1);
    buildColorRow(y + 1);
}

// pixSetShaded on single-level ground: height, shadows set (never cleared) and the colours of the voxel
// and its left neighbour.
TEST_F(TerrainShading, RaiseSingleLevelVoxel) {
    struct Case {
        int x, delta;
        int height;            // new height of x
        bool shadowX;          // x shadowed afterwards
        bool shadowLeft;       // x - 1 shadowed afterwards
        int colourX;           // type 2 (64..95), height n, slope 0
        int colourLeft;        // type 2, height 50, slope n - 50
    } cases[] = {
        // odd: left gets shadow when H[x] - 1 >= H[x-2]. x: v = 141 - 97 = 44 -> 64 + round(5.35); left:
        // light 0 (slope 10), v < 0 -> begin.
        {1001, 10, 60, false, true, 69, 64},
        {1001, 1, 51, false, true, 69, 65},    // left: light 114, (114 - 102) >> 1 = 6 -> 64 + round(0.73)
        // odd x: shadow when H[x+1] - 2 >= H[x]: 48 >= 49 no. x: v = 141 - 103 = 38 -> 64 + round(4.62);
        // left: light 167, v 65 -> 64 + round(7.90).
        {1001, -1, 49, false, false, 69, 72},
        {1001, -2, 48, true, false, 66, 75},   // x: (141 - 103) >> 1 = 19; left: light 189, v 87
        {1000, 1, 51, false, false, 69, 65},   // even: left when H[x] - 2 >= H[x-2]. left: 114 - 102 = 12
        {1000, 2, 52, false, true, 69, 64},    // left: light 86, (86 - 102) >> 1 < 0
        {1000, -1, 49, true, false, 66, 72},   // even x: shadow when H[x+1] - 1 >= H[x]
        {1000, 300, 255, false, true, 81, 64}, // clamped. x: v 141 -> 64 + round(17.14)
        {1000, -300, 0, true, false, 65, 80},  // x: (141 - 127) >> 1 = 7; left: light 232, v 130
    };
    for (const Case& c : cases) {
        WorldBuilder& w = make(50, T2);
        const int y = 7;
        w.attrs(y, c.x - 1, {T5});  // the left neighbour's own type plays no part in its new colour
        pixSetShaded(c.x, y, c.delta);
        SCOPED_TRACE(testing::Message() << c.x << " " << c.delta);
        EXPECT_EQ(w.height(c.x, y), c.height);
        EXPECT_EQ(shadowed(c.x, y), c.shadowX);
        EXPECT_EQ(shadowed(c.x - 1, y), c.shadowLeft);
        EXPECT_EQ(color(c.x, y), c.colourX);
        EXPECT_EQ(color(c.x - 1, y), c.colourLeft);
        EXPECT_EQ(color(c.x + 1, y), SENTINEL);
        EXPECT_EQ(color(c.x - 2, y), SENTINEL);
        EXPECT_EQ(w.type(c.x - 1, y), 5);
    }
    // A shadow already set stays, and delta 0 or an unloaded row changes nothing.
    WorldBuilder& w = make(50, T2);
    w.attrs(2, 1001, {T2 | ATTR_SHADOW});
    pixSetShaded(1001, 2, 30);
    EXPECT_TRUE(shadowed(1001, 2));
    pixSetShaded(1001, 3, 0);
    EXPECT_EQ(w.height(1001, 3), 50);
    EXPECT_EQ(color(1001, 3), SENTINEL);
    w.unload(4);
    pixSetShaded(1001, 4, 5);
    EXPECT_EQ(w.height(1001, 4), 50);
}

// Water type of the raise edit against the section's level: below it a voxel next to water (on the same
// level) becomes water and the edit ends; at or above it a water voxel becomes type 1.
TEST_F(TerrainShading, RaiseAgainstTheWaterLevel) {
    const int y = 6, x = 501;
    {
        // Raising a voxel below the level next to water keeps it water; no colour is computed.
        WorldBuilder& w = make(80, 0, 100);
        pixSetShaded(x, y, 5);
        EXPECT_EQ(w.height(x, y), 85);
        EXPECT_EQ(w.type(x, y), 0);
        EXPECT_EQ(color(x, y), SENTINEL);
        // Raising it to the level makes it dry land (type 1) and shades it.
        pixSetShaded(x, y, 15);
        EXPECT_EQ(w.height(x, y), 100);
        EXPECT_EQ(w.type(x, y), 1);
        EXPECT_EQ(color(x, y), 40);  // type 1, h 100, slope 0: v = 141 - 77 = 64 -> 32 + round(7.78)
    }
    {
        // Land below the level: water in the row above only (the one below is not loaded).
        WorldBuilder& w = make(80, T1, 100);
        w.attrs(y - 1, x, {0});
        w.unload(y + 1);
        pixSetShaded(x, y, 1);
        EXPECT_EQ(w.type(x, y), 0);
        EXPECT_EQ(color(x, y), SENTINEL);
        // No water around: it stays land, and the edit still ends below the level.
        pixSetShaded(x + 2, y, 1);
        EXPECT_EQ(w.type(x + 2, y), 1);
        EXPECT_EQ(color(x + 2, y), SENTINEL);
    }
    {
        // The right neighbour is the even voxel of a two-level cell: read through its odd (upper) voxel.
        WorldBuilder& w = make(80, T1, 100);
        w.twoLevel(x + 1, y, 60, 150, 3, 0, 1);  // lower level water, upper land
        pixSetShaded(x, y, 1);
        EXPECT_EQ(w.type(x, y), 1);
        w.twoLevel(x + 1, y, 60, 150, 3, 1, 0);  // upper level water
        pixSetShaded(x, y, 1);
        EXPECT_EQ(w.type(x, y), 0);
    }
}

// Raising the upper level of a two-level cell: collapse when it comes down to the gap, shadows of the cell
// and of the cell to its left; the even voxel is left alone.
TEST_F(TerrainShading, RaiseTwoLevelCell) {
    const int y = 9;
    {
        WorldBuilder& w = make(60, T2);
        w.twoLevel(1000, y, 50, 100, 2, 3, 5);  // underside at 50 + 24 = 74
        pixSetShaded(1000, y, 5);                // even voxel: nothing
        EXPECT_EQ(w.height(1000, y), 50);
        EXPECT_EQ(color(1000, y), SENTINEL);
        pixSetShaded(1001, y, -20);  // 80 > 74: stays two-level
        EXPECT_EQ(w.height(1001, y), 80);
        EXPECT_TRUE(w.attr(1000, y) & ATTR_DOUBLE_LEVEL);
        w.attrs(y, 1001, {w.attr(1001, y) | ATTR_SHADOW | ATTR_RAISED_SHADOW});
        pixSetShaded(1001, y, -6);  // 74 <= 74: collapses
        EXPECT_EQ(w.attr(1000, y), T3);  // two-level bit and gap bits gone
        EXPECT_EQ(w.attr(1001, y) & ~ATTR_SHADOW, T3 | ATTR_RAISED_SHADOW);  // takes the even type, keeps bits 7, 2
        EXPECT_EQ(w.height(1001, y), (50 + 60) >> 1);
    }
    {
        WorldBuilder& w = make(20, T2);
        w.twoLevel(1000, y, 20, 100, 8, 1, 4);
        w.heights(y, 1002, {108, 108});
        pixSetShaded(1001, y, 5);  // 105 < H[x + 2] - 2 = 106: both voxels shadowed
        EXPECT_EQ(w.height(1001, y), 105);
        EXPECT_TRUE(shadowed(1000, y));
        EXPECT_TRUE(shadowed(1001, y));
        // Type 4 (128..159), h 105, slope 3, shadowed: light 58, (58 - 75) >> 1 < 0 -> begin.
        EXPECT_EQ(color(1000, y), 128);
        EXPECT_EQ(color(1001, y), 128);
        // The cell to the left (voxels x - 2 and x - 3): 20 < 103, shadowed, shaded with the edited type.
        EXPECT_TRUE(shadowed(999, y));
        EXPECT_TRUE(shadowed(998, y));
        EXPECT_EQ(color(999, y), 128);  // h 20, slope 85: light 0
        EXPECT_EQ(color(998, y), 128);
        EXPECT_EQ(color(997, y), SENTINEL);
        EXPECT_FALSE(shadowed(997, y));
        pixSetShaded(1001, y, 1);  // 106 = 108 - 2: no new shadow (the old one stays)
        EXPECT_TRUE(shadowed(1001, y));
        // h 106, slope 2, shadowed: light 86, (86 - 74) >> 1 = 6 -> 128 + round(0.73).
        EXPECT_EQ(color(1001, y), 129);
        EXPECT_EQ(color(1000, y), 129);
    }
}

// pixDownSet: the lower level of a two-level cell and its gap code, collapse into the upper level, single
// voxels, the water type of the lower level; it always prints its name.
TEST_F(TerrainShading, LowerLevelEdit) {
    const int y = 4;
    struct Case {
        int lower, upper, delta;
        bool collapses;
        int height;   // new height of the even voxel
        int gap;      // new gap code when it stays two-level
    } cases[] = {
        {50, 100, 20, true, 100, 0},    // 70 > 100 - 32: one level at the upper height and type
        {50, 100, 18, false, 68, 1},    // f = 16: c = 16 / 8 - 1
        {100, 200, 10, false, 110, 8},  // f = 74 -> 72: c = 8
        {10, 255, -10, false, 0, 15},   // f = 239 -> 232, capped at 128: c = 15
        {50, 100, 45, true, 100, 0},    // f < 0
    };
    for (const Case& c : cases) {
        WorldBuilder& w = make(60, T2);
        w.twoLevel(1000, y, c.lower, c.upper, 6, 3, 5);
        w.attrs(y, 1000, {w.attr(1000, y) | ATTR_SHADOW});
        testing::internal::CaptureStdout();
        pixDownSet(1000, y, c.delta);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "pixDownSet\n");
        SCOPED_TRACE(testing::Message() << c.lower << " " << c.upper << " " << c.delta);
        EXPECT_EQ(w.height(1000, y), c.height);
        EXPECT_EQ(w.height(1001, y), c.upper);
        if (c.collapses) {
            EXPECT_EQ(w.attr(1000, y), T5 | ATTR_SHADOW);
            EXPECT_EQ(w.attr(1001, y), T5);
        } else {
            EXPECT_EQ(w.attr(1000, y), ATTR_DOUBLE_LEVEL | T3 | ATTR_SHADOW | (c.gap >> 2));
            EXPECT_EQ(w.attr(1001, y), ATTR_DOUBLE_LEVEL | T5 | (c.gap & 3));
        }
        EXPECT_EQ(color(1000, y), SENTINEL);  // colours wait for terrainRegenerate
    }
    // The odd voxel of a pair is left alone; a single voxel just moves; an unloaded row still prints.
    WorldBuilder& w = make(60, T2);
    w.twoLevel(1000, y, 50, 100, 6, 3, 5);
    testing::internal::CaptureStdout();
    pixDownSet(1001, y, 5);
    pixDownSet(1200, y, -70);
    w.unload(y + 2);
    pixDownSet(1200, y + 2, 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "pixDownSet\npixDownSet\npixDownSet\n");
    EXPECT_EQ(w.height(1001, y), 100);
    EXPECT_EQ(w.height(1200, y), 0);
}

// The lower-level edit reads a neighbour that is the odd voxel of a pair through its even (lower) voxel.
TEST_F(TerrainShading, LowerLevelEditWaterType) {
    const int y = 8;
    WorldBuilder& w = make(80, T1, 100);
    w.twoLevel(998, y, 60, 150, 3, 0, 1);  // lower level water
    pixDownSet(1000, y, 2);                // left neighbour 999 -> read through 998
    EXPECT_EQ(w.type(1000, y), 0);
    w.voxel(1100, y, 95, 0);
    pixDownSet(1100, y, 10);  // water at the level becomes land
    EXPECT_EQ(w.type(1100, y), 1);
}

// terrainWaterFill: water above the level takes the given type, land below it next to water becomes
// water; water spreads rightwards and downwards within one pass, one voxel left or up.
TEST_F(TerrainShading, WaterFill) {
    const int typeBits = 3 << 3;
    {
        WorldBuilder& w = make(80, T1, 100);
        w.voxel(499, 5, 80, 0);      // water left of the rectangle
        w.voxel(520, 5, 80, 0);      // water right of it
        w.voxel(505, 8, 130, 0 | ATTR_SHADOW);  // water standing above the level
        w.voxel(510, 4, 80, 0);      // water in the row above the rectangle
        w.voxel(512, 9, 80, 0);      // water in the row below it
        terrainWaterFill(500, 5, 519, 9, typeBits);
        for (int x = 500; x <= 519; x++) EXPECT_EQ(w.type(x, 5), 0) << x;  // spread right from 499 (and 520)
        EXPECT_EQ(w.attr(505, 8), typeBits | ATTR_SHADOW);
        // Row 5 is water: every row below it fills too (downwards within the pass).
        for (int y = 6; y <= 8; y++)
            for (int x = 500; x <= 519; x++)
                if (!(x == 505 && y == 8)) {
                    EXPECT_EQ(w.type(x, y), 0) << x << "," << y;
                }
        EXPECT_EQ(w.type(499, 6), 1);  // outside the rectangle
        EXPECT_EQ(w.type(500, 9), 1);  // rows y0 .. y1 - 1 only
    }
    {
        WorldBuilder& w = make(80, T1, 100);
        w.voxel(520, 5, 80, 0);  // water only to the right: reaches one voxel left per pass
        w.voxel(510, 8, 80, 0);  // water only below: reaches one row up per pass
        terrainWaterFill(500, 5, 519, 8, typeBits);
        EXPECT_EQ(w.type(519, 5), 0);
        EXPECT_EQ(w.type(518, 5), 1);
        EXPECT_EQ(w.type(510, 7), 0);
        EXPECT_EQ(w.type(510, 6), 1);
        EXPECT_EQ(w.type(511, 7), 0);  // and rightwards from there
        EXPECT_EQ(w.type(509, 7), 1);
    }
}

TEST_F(TerrainShading, WaterFillEdges) {
    const int typeBits = 2 << 3;
    {
        // Equal rows: nothing. Columns wrap through 0.
        WorldBuilder& w = make(130, 0, 100);
        terrainWaterFill(2046, 3, 1, 3, typeBits);
        EXPECT_EQ(w.type(2046, 3), 0);
        terrainWaterFill(2046, 3, 1, 4, typeBits);
        for (int x : {2046, 2047, 0, 1}) EXPECT_EQ(w.type(x, 3), 2) << x;
        EXPECT_EQ(w.type(2, 3), 0);
        EXPECT_EQ(w.type(2045, 3), 0);
    }
    {
        // Stops at the first row that is not loaded; row y0 - 1 not loaded is read as no water.
        WorldBuilder& w = make(130, 0, 100);
        w.unload(2).unload(5);
        terrainWaterFill(10, 3, 12, 8, typeBits);
        EXPECT_EQ(w.type(10, 3), 2);
        EXPECT_EQ(w.type(10, 4), 2);
        EXPECT_EQ(w.type(10, 6), 0);
    }
    {
        // The even voxel of a two-level cell is not re-typed; a cell whose gap has closed collapses.
        WorldBuilder& w = make(80, T1, 100);
        w.voxel(99, 5, 80, 0);
        w.twoLevel(100, 5, 80, 150, 3, 1, 1);   // lower level below the water, next to water
        w.twoLevel(200, 5, 120, 140, 2, 3, 5);  // 120 + 24 >= 140: collapses
        w.heights(5, 202, {130});
        terrainWaterFill(100, 5, 205, 6, typeBits);
        EXPECT_EQ(w.attr(100, 5), ATTR_DOUBLE_LEVEL | T1 | 0);
        EXPECT_EQ(w.height(201, 5), (120 + 130) >> 1);
        EXPECT_EQ(w.attr(200, 5), T3);
        EXPECT_EQ(w.attr(201, 5), T3);
    }
}

// The water fill takes a stretch that crosses the map's edge voxel by voxel and any other stretch 64 voxels at a
// time: the same rows laid out once across the edge (columns 2008..2047, 0..39) and once inside the map
// (1000..1079) end the same, voxel for voxel, over mixed land, water and two-level cells (some with closed gaps,
// some marked on one voxel only) around the water level.
TEST_F(TerrainShading, WaterFillAcrossTheEdgeAndInsideAgree) {
    const int typeBits = 5 << 3;
    uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    for (int trial = 0; trial < 12; trial++) {
        WorldBuilder& w = make(100, T1, 100);
        // Columns -1 .. 80 of the stretch (the flags read one column beyond each end), every row.
        for (int y = 0; y < MapRows; y++)
            for (int k = -2; k < 82; k += 2) {
                int h[2], a[2];
                if (next(4) == 0) {
                    h[0] = 60 + next(80);
                    h[1] = std::min(255, h[0] + next(60));
                    a[0] = ATTR_DOUBLE_LEVEL | next(8) << 3 | next(4);
                    a[1] = ATTR_DOUBLE_LEVEL | next(8) << 3 | next(4);
                    if (next(8) == 0) a[next(2)] &= ~ATTR_DOUBLE_LEVEL;  // a mark without its pair, now and then
                } else {
                    for (int j = 0; j < 2; j++) {
                        h[j] = 70 + next(60);
                        a[j] = (next(3) ? 0 : next(8)) << 3 | (next(2) ? ATTR_SHADOW : 0);
                    }
                }
                for (int x0 : {2008, 1000}) {
                    w.heights(y, (x0 + k) & 2047, {h[0], h[1]});
                    w.attrs(y, (x0 + k) & 2047, {a[0], a[1]});
                }
            }
        const int y0 = 1 + next(4), y1 = y0 + 2 + next(8);
        terrainWaterFill(2008, y0, 39, y1, typeBits);
        terrainWaterFill(1000, y0, 1079, y1, typeBits);
        for (int y = 0; y < MapRows; y++)
            for (int k = -2; k < 82; k++) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " row " << y << " column " << k);
                ASSERT_EQ(w.height((2008 + k) & 2047, y), w.height(1000 + k, y));
                ASSERT_EQ(w.attr((2008 + k) & 2047, y), w.attr(1000 + k, y));
            }
    }
}

// Shadows of a pillar of height D on flat ground 0 fall 3 units per cell to the left. Worked out by hand
// from the marking rules: for an odd pillar the voxel m to its left is shadowed when m = 2j + 1 and
// 3j <= D - 3, or m = 2j (j >= 1) and 3j <= D - 1; for an even pillar when m = 2j + 1 and 3j <= D - 2, or
// m = 2j + 2 and 3j <= D - 4. The shadow is the same whether the pillar lies in the rectangle, alone in
// it (the trailing pass carries it) or right of it (the source pass casts it).
TEST_F(TerrainShading, RegeneratePillarShadows) {
    auto expectedShadow = [](bool oddPillar, int D, int m) {
        if (oddPillar)
            return (m & 1) ? 3 * ((m - 1) / 2) <= D - 3 : 3 * (m / 2) <= D - 1;
        return (m & 1) ? 3 * ((m - 1) / 2) <= D - 2 : 3 * ((m - 2) / 2) <= D - 4;
    };
    const int y = 5;
    for (int P : {1001, 1000})
        for (int D : {1, 2, 3, 4, 5, 7, 30, 61, 255})
            for (int where = 0; where < 3; where++) {
                WorldBuilder& w = make(0, T1);
                w.heights(y, P, {D});
                // Old shadows everywhere left of the pillar are lifted where no shadow falls.
                for (int x = P - 150; x < P; x++) w.attrs(y, x, {T1 | ATTR_SHADOW});
                if (where == 0)
                    terrainRegenerate(P - 300, y, P + 40, y + 1, 0);
                else if (where == 1)
                    terrainRegenerate(P, y, P, y + 1, 0);
                else  // the pillar is in the first cell right of the rectangle (its even or odd voxel)
                    terrainRegenerate(P - 300, y, (P & 1) ? P - 3 : P - 2, y + 1, 0);
                SCOPED_TRACE(testing::Message() << "pillar " << P << " D " << D << " where " << where);
                // (Right of an odd pillar's rectangle, voxel P - 1 lies outside it and keeps its old shadow.)
                for (int m = (where == 2 && (P & 1)) ? 2 : 1; m <= 180; m++)
                    ASSERT_EQ(shadowed(P - m, y), expectedShadow(P & 1, D, m)) << "m " << m;
                EXPECT_FALSE(shadowed(P, y));
            }
}

// On flat ground a step up to the right (every voxel from P on raised by D) shadows the voxel left of it
// when D >= 2 for an odd voxel (its right neighbour is the even voxel of the next cell) and D >= 3 for an
// even voxel (its right neighbour is the odd voxel of its own cell); the step's own voxels stay lit.
TEST_F(TerrainShading, RegenerateStepEdge) {
    const int y = 3;
    for (int P : {1000, 1001})
        for (int D = 0; D <= 6; D++) {
            WorldBuilder& w = make(40, T1);
            for (int x = P; x < P + 400; x++) w.heights(y, x, {40 + D});
            w.attrs(y, P - 1, {T1 | ATTR_SHADOW});  // an old shadow is lifted when no shadow falls
            terrainRegenerate(P - 60, y, P + 60, y + 1, 0);
            const bool leftIsOdd = (P - 1) & 1;
            EXPECT_EQ(shadowed(P - 1, y), D >= (leftIsOdd ? 2 : 3)) << "P " << P << " D " << D;
            for (int x = P; x <= P + 60; x++) ASSERT_FALSE(shadowed(x, y)) << "P " << P << " D " << D << " x " << x;
        }
}

// The passes wrap at the map's seam: a pillar at column 3 or 2 of a rectangle at the left edge casts its
// shadow through column 2047 and beyond (the trailing pass continues from x = 0 to 2047).
TEST_F(TerrainShading, RegenerateShadowAcrossTheSeam) {
    const int y = 6;
    for (int P : {3, 2})
        for (int D : {20, 61}) {
            WorldBuilder& w = make(0, T1);
            w.heights(y, P, {D});
            for (int x = P - 150; x < P; x++) w.attrs(y, x, {T1 | ATTR_SHADOW});
            terrainRegenerate(0, y, 9, y + 1, 0);
            // The pillar rule of RegeneratePillarShadows.
            for (int m = 1; m <= 120; m++) {
                const bool expected = (P & 1) ? ((m & 1) ? 3 * ((m - 1) / 2) <= D - 3 : 3 * (m / 2) <= D - 1)
                                              : ((m & 1) ? 3 * ((m - 1) / 2) <= D - 2 : 3 * ((m - 2) / 2) <= D - 4);
                ASSERT_EQ(shadowed(P - m, y), expected) << "P " << P << " D " << D << " m " << m;
            }
        }
}

// The overhang of a two-level cell (lower 0, upper 40, gap code 2: underside 24) over flat ground 0: the
// ray passes under it, so its slab shadows the ground only from 16 to 27 voxels to its left.
TEST_F(TerrainShading, RegenerateTwoLevelSlab) {
    WorldBuilder& w = make(0, T1);
    const int y = 2, E = 1200;
    w.twoLevel(E, y, 0, 40, 2, 1, 1);
    terrainRegenerate(E - 200, y, E + 40, y + 1, 0);
    for (int x = E - 40; x < E; x++) EXPECT_EQ(shadowed(x, y), x >= E - 27 && x <= E - 16) << "x " << E - x;
    EXPECT_FALSE(shadowed(E, y));
    EXPECT_FALSE(shadowed(E + 1, y));
    // Both pixels of the cell show the upper level.
    // Type 1, h 40, slope 0 - 40: light 236, v = 236 - 107 = 129 -> 32 + round(15.68).
    EXPECT_EQ(color(E, y), 48);
    EXPECT_EQ(color(E + 1, y), color(E, y));
}

// The raised-shadow bit marks voxels whose level 30 (odd) or 32 (even) units higher is still in shadow.
TEST_F(TerrainShading, RegenerateRaisedShadowBit) {
    WorldBuilder& w = make(0, T1);
    const int y = 2, P = 1001, D = 60;
    w.heights(y, P, {D});
    w.attrs(y, P - 40, {T1 | ATTR_RAISED_SHADOW});
    terrainRegenerate(P - 100, y, P + 10, y + 1, 0);
    // As the shadow rule with the test position 32 higher: even voxel m = 2j + 1 when 3j + 32 <= D - 3,
    // odd voxel m = 2j when 3j + 32 <= D - 1.
    for (int m = 1; m <= 60; m++) {
        bool expected = (m & 1) ? 3 * ((m - 1) / 2) + 32 <= D - 3 : 3 * (m / 2) + 32 <= D - 1;
        EXPECT_EQ(raised(P - m, y), expected) << "m " << m;
    }
}

// Water voxels are tested at the water level, and colours follow the new shadows.
TEST_F(TerrainShading, RegenerateWaterAndColours) {
    WorldBuilder& w = make(10, 0, 20);  // water, bed at 10, level 20
    const int y = 3, P = 1001;
    w.voxel(P, y, 30, T1);  // a bank 10 above the water surface
    prepareTerrainShading();
    terrainRegenerate(P - 100, y, P + 10, y + 1, 0);
    // Seen at level 20, the water behaves as ground 20 next to a pillar of 10 (odd pillar rule).
    for (int m = 1; m <= 20; m++) {
        bool expected = (m & 1) ? 3 * ((m - 1) / 2) <= 10 - 3 : 3 * (m / 2) <= 10 - 1;
        EXPECT_EQ(shadowed(P - m, y), expected) << "m " << m;
    }
    // Colours worked out by hand (water level 20: n = 117, water ramp over i = 0..138): open water, h 10,
    // slope 0: light 163, v = 163 - 122 = 41 -> round(1.25 * 41 * 31 / 138 - 7.75) = round(3.76) = 4; in
    // the shadow (41 >> 1 = 20 -> round(-2.13)) and at 1000 (slope 20: light 111, (111 - 122) >> 1 < 0)
    // 0; the bank (type 1, h 30, slope 0: v = 141 - 112 = 29 -> 32 + round(3.53)) 36; 1002 (slope -20:
    // light 206, v 84: round(23.59 - 7.75)) 16.
    for (int x = P - 100; x <= P + 10; x++) {
        const int expected = x == P ? 36 : x == P + 1 ? 16 : (x >= P - 6 && x < P) ? 0 : 4;
        ASSERT_EQ(color(x, y), expected) << x;
    }
}

// Rows: y0 up to y1 - 1, every row when they are equal, stopping at an unloaded row; markChanged.
TEST_F(TerrainShading, RegenerateRows) {
    WorldBuilder& w = make(0, T1);
    for (int y = 0; y < 16; y++) w.heights(y, 1001, {30});
    terrainRegenerate(900, 4, 1010, 7, 1);
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(shadowed(1000, y), y >= 4 && y < 7) << y;
        EXPECT_EQ(vMap->rowChanged[y], y >= 4 && y < 7) << y;
    }
    terrainRegenerate(900, 9, 1010, 9, 0);  // all 16 rows from row 9
    for (int y = 0; y < 16; y++) EXPECT_TRUE(shadowed(1000, y)) << y;
    EXPECT_EQ(vMap->rowChanged[10], 0);

    WorldBuilder& v = make(0, T1);
    for (int y = 0; y < 16; y++) v.heights(y, 1001, {30});
    v.unload(12);
    terrainRegenerate(900, 10, 1010, 14, 0);
    EXPECT_TRUE(shadowed(1000, 10));
    EXPECT_TRUE(shadowed(1000, 11));
    EXPECT_FALSE(shadowed(1000, 13));
}

// A narrow call after a wide one reads no marks the wide one left: flat ground 250 with old shadows keeps
// the trailing pass going for its 86 cells, whose raised-shadow tests reach past the first
// (w * 3 >> 1) + 1020 bytes of the buffer.
TEST_F(TerrainShading, RegenerateIsIndependentOfEarlierCalls) {
    WorldBuilder& w = make(255, T1);
    terrainRegenerate(0, 1, 2047, 2, 0);  // a wall of 255 marks the buffer far up
    for (int x = 0; x < 2048; x++) w.voxel(x, 2, 250, T1 | ATTR_SHADOW | ATTR_RAISED_SHADOW);
    terrainRegenerate(1000, 2, 1001, 3, 0);
    // Flat ground casts nothing: every voxel the passes reached is lit, with no raised shadow.
    for (int x = 1001 - 2 * 87 + 1; x <= 1001; x++) {
        ASSERT_FALSE(shadowed(x, 2)) << x;
        ASSERT_FALSE(raised(x, 2)) << x;
    }
    EXPECT_TRUE(shadowed(1001 - 2 * 87, 2));  // beyond the 86 trailing cells nothing changes
}
