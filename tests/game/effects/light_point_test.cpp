// Light points over a small in-memory world: the light levels of a fading and a flickering light frame by frame,
// the disc and the ring, the x seam, unloaded rows, higher voxels, stopping; the light and darkening tables.
#include <gtest/gtest.h>

#include <vector>

#include "game/effects/dust_env.h"
#include "world/effects/light_point.h"
#include "terrain/light_tables.h"
#include "units/action_dispatcher.h"

using namespace dust_test;

namespace {

// A world of ground height 10 whose colour rows all hold `base`, with the light table of one range 0..255
// (entry (j, c) = min(c + j, 255)).
class LightWorld : public DustWorld {
public:
    std::vector<uint8_t> light = std::vector<uint8_t>(LIGHT_TABLE_SIZE);
    std::vector<uint8_t> dark = std::vector<uint8_t>(DARKENING_TABLE_SIZE);
    uint8_t* savedLight = LightColorTable;

    explicit LightWorld(int base = 100) {
        for (int y = 0; y < world.rows(); ++y)
            for (int x = 0; x < MAP_WIDTH; ++x) vMap->rowColor[y][x] = static_cast<uint8_t>(base);
        const uint8_t first[8] = {0, 1, 1, 1, 1, 1, 1, 1}, last[8] = {255, 0, 0, 0, 0, 0, 0, 0};
        buildLightTables(light.data(), dark.data(), first, last);
        LightColorTable = light.data();
    }
    ~LightWorld() { LightColorTable = savedLight; }

    int lit(int base = 100) const {
        int n = 0;
        for (int y = 0; y < world.rows(); ++y)
            if (vMap->rowColor[y])
                for (int x = 0; x < MAP_WIDTH; ++x) n += vMap->rowColor[y][x] != base;
        return n;
    }
};

}  // namespace

TEST(LightPoint, FadingLightShowsItsLevelsAndEnds) {
    LightWorld env;
    LightPoint light;
    light.alloc(16);
    light.setup(16, 32, LIGHT_FADE);
    light.setPosition(100, 32, 200);
    // Square 84..115 by 16..47, r = 16, the levels 15, 31, 28, 25, 22, 19, 16, 13, 10, 7. Square row 8 (map row
    // 24) and its mirror row 23 (map row 39) are lit once: at the pair (100, 101), E = 32 - 15 - 13 = 4, w = 12,
    // table row trunc(144 * b / 256). The middle rows 15 and 16 are lit twice (each is a row and the mirror of the
    // other): rows trunc(196 * b / 256) and trunc(225 * b / 256) add up.
    const int once[10] = {8, 17, 15, 14, 12, 10, 9, 7, 5, 3};
    const int twice[10] = {24, 50, 45, 40, 35, 30, 26, 20, 15, 11};
    for (int f = 0; f < 10; ++f) {
        backgroundStack.restore_all();
        EXPECT_EQ(env.lit(), 0) << f;
        light.Quant();
        EXPECT_EQ(light.Status, 0) << f;
        EXPECT_EQ(env.colour(100, 24), 100 + once[f]) << f;
        EXPECT_EQ(env.colour(101, 24), 100 + once[f]) << f;
        EXPECT_EQ(env.colour(100, 39), 100 + once[f]) << f;
        EXPECT_EQ(env.colour(100, 32), 100 + twice[f]) << f;
        EXPECT_EQ(env.colour(101, 31), 100 + twice[f]) << f;
        EXPECT_EQ(env.colour(100, 16), 100) << f;  // square rows 0 and 31 are never lit
        EXPECT_EQ(env.colour(100, 47), 100) << f;
    }
    backgroundStack.restore_all();
    light.Quant();  // burnt out: not drawn, removed a frame later
    EXPECT_EQ(light.Status, STATUS_TOUCHED);
    EXPECT_EQ(backgroundStack.top, 0);
    EXPECT_EQ(env.lit(), 0);
    light.Quant();
    EXPECT_EQ(light.Status, STATUS_REMOVE);
}

TEST(LightPoint, FlickerFallsAndRisesEveryTenFrames) {
    LightWorld env;
    LightPoint light;
    light.alloc(8);
    light.setup(8, 32, LIGHT_FLICKER);
    light.setPosition(100, 32, 200);
    EXPECT_EQ(light.flickerStep, 0x31999);
    const int levels[10] = {0xC6667, 0x94CCE, 0x63335, 0x3199C, 0x3, 0x3199C, 0x63335, 0x94CCE, 0xC6667, 0xF8000};
    for (int round = 0; round < 3; ++round)
        for (int f = 0; f < 10; ++f) {
            backgroundStack.restore_all();
            light.Quant();
            EXPECT_EQ(light.level, levels[f]) << round << " " << f;
            EXPECT_EQ(light.Status, 0);
        }
    backgroundStack.restore_all();
    EXPECT_EQ(env.lit(), 0);
    // Intensities below 32: level = 8 * 0x8000, step a fifth of it.
    light.setup(8, 8, LIGHT_FLICKER);
    EXPECT_EQ(light.level, 0x40000);
    EXPECT_EQ(light.flickerStep, 0xCCCC);
}

TEST(LightPoint, StoppedLightIsRemovedWithoutDrawing) {
    LightWorld env;
    LightPoint light;
    light.alloc(8);
    light.setup(8, 32, LIGHT_FLICKER);
    light.setPosition(100, 32, 200);
    light.stop();
    light.Quant();
    EXPECT_EQ(light.Status, STATUS_REMOVE);
    EXPECT_EQ(backgroundStack.top, 0);
    EXPECT_EQ(env.lit(), 0);
}

TEST(LightPoint, RadiusIsCutToTheMaximum) {
    LightWorld env;
    LightPoint light;
    light.alloc(10);
    light.setup(40, 32, LIGHT_FADE);
    EXPECT_EQ(light.width, 20);
    EXPECT_EQ(light.height, 20);
    light.setPosition(100, 32, 200);
    EXPECT_EQ(light.left, 90);
    EXPECT_EQ(light.top, 22);
    light.Quant();
    // Nothing outside the 20 by 20 square is touched.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
            if (x < 90 || x >= 110 || y < 22 || y >= 42) {
                ASSERT_EQ(env.colour(x, y), 100) << x << " " << y;
            }
    EXPECT_GT(env.lit(), 100);
    backgroundStack.restore_all();
    EXPECT_EQ(env.lit(), 0);
}

TEST(LightPoint, SeamUnloadedRowsAndHigherVoxels) {
    LightWorld env;
    env.world.unload(30);
    for (int y = 0; y < 64; ++y) env.world.heights(y, 2, {250, 250});  // a wall higher than the light
    LightPoint light;
    light.alloc(16);
    light.setup(16, 32, LIGHT_FADE);
    light.setPosition(2044, 32, 200);  // square 2028..2059: columns 2028..2047 and 0..11
    light.Quant();
    EXPECT_NE(env.colour(0, 32), 100);     // lit across the seam
    EXPECT_NE(env.colour(2040, 32), 100);
    EXPECT_EQ(env.colour(2, 32), 100);     // the wall stays unlit
    EXPECT_EQ(env.colour(3, 32), 100);
    EXPECT_EQ(vMap->rowColor[30], nullptr);  // the unloaded row is skipped
    EXPECT_NE(env.colour(2040, 31), 100);
    backgroundStack.restore_all();
    EXPECT_EQ(env.lit(), 0);
}

TEST(LightPoint, RingLightsRaysAroundTheCentre) {
    LightWorld env;
    LightPoint light;
    light.alloc(16);
    light.setup(16, 32, LIGHT_FLICKER | LIGHT_RING);
    light.setPosition(100, 32, 200);
    backgroundStack.restore_all();
    light.Quant();
    // The rays run from radius 15 a quarter of the way in: the centre and the square's corners stay unlit,
    // points on the ring are lit.
    EXPECT_EQ(env.colour(100, 32), 100);
    EXPECT_EQ(env.colour(84, 16), 100);
    EXPECT_NE(env.colour(100 + 13, 32), 100);
    EXPECT_NE(env.colour(100, 32 - 13), 100);
    EXPECT_NE(env.colour(100 - 13, 32), 100);
    EXPECT_NE(env.colour(100, 32 + 13), 100);
    backgroundStack.restore_all();
    EXPECT_EQ(env.lit(), 0);
}

TEST(LightTables, LightAndDarkeningEntriesStayInTheirRanges) {
    std::vector<uint8_t> light(LIGHT_TABLE_SIZE, 0xEE), dark(DARKENING_TABLE_SIZE, 0xEE);
    // Type 1: 16..31, type 2: 40..47, the others empty.
    const uint8_t first[8] = {1, 16, 40, 9, 9, 9, 9, 9}, last[8] = {0, 31, 47, 8, 8, 8, 8, 8};
    buildLightTables(light.data(), dark.data(), first, last);
    struct Case {
        int row, colour, light, dark;
    };
    const Case cases[] = {
        {0, 20, 20, 20}, {5, 20, 25, 18}, {15, 20, 31, 16}, {15, 17, 31, 16}, {31, 20, 31, -1},
        {3, 16, 19, 16}, {9, 40, 47, 40}, {2, 47, 47, 46}, {4, 5, 0, 0},     {7, 35, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(light[c.row * 256 + c.colour], c.light) << c.row << " " << c.colour;
        if (c.dark >= 0) {
            EXPECT_EQ(dark[c.row * 256 + c.colour], c.dark) << c.row << " " << c.colour;
        }
    }
    // Every entry: inside a range it stays in the range, outside every range it is 0.
    for (int c = 0; c < 256; ++c) {
        const int lo = c >= 16 && c <= 31 ? 16 : c >= 40 && c <= 47 ? 40 : -1;
        const int hi = lo == 16 ? 31 : lo == 40 ? 47 : -1;
        for (int j = 0; j < LIGHT_TABLE_ROWS; ++j) {
            const int v = light[j * 256 + c];
            if (lo < 0) EXPECT_EQ(v, 0) << j << " " << c;
            else EXPECT_TRUE(v >= c && v <= hi) << j << " " << c;
        }
        for (int k = 0; k < 16; ++k) {
            const int v = dark[k * 256 + c];
            if (lo < 0) EXPECT_EQ(v, 0) << k << " " << c;
            else EXPECT_TRUE(v >= lo && v <= c) << k << " " << c;
        }
    }
}

TEST(LightTables, PrepareLightUsesTheWorldRangesAndReusesItsTables) {
    LightColorTable = DarkeningTable = nullptr;
    uint8_t savedBegin[8], savedEnd[8];
    std::copy(BeginColors, BeginColors + 8, savedBegin);
    std::copy(EndColors, EndColors + 8, savedEnd);
    for (int t = 0; t < 8; ++t) {
        BeginColors[t] = static_cast<uint8_t>(t * 32);
        EndColors[t] = static_cast<uint8_t>(t * 32 + 31);
    }
    testing::internal::CaptureStdout();
    PrepareLight();
    uint8_t* table = LightColorTable;
    PrepareLight();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PrepareLight\nPrepareLight\n");
    EXPECT_EQ(LightColorTable, table);
    EXPECT_EQ(LightColorTable[10 * 256 + 70], 80);
    EXPECT_EQ(LightColorTable[10 * 256 + 90], 95);
    EXPECT_EQ(DarkeningTable[6 * 256 + 65], 64);
    freeLightTables();
    std::copy(savedBegin, savedBegin + 8, BeginColors);
    std::copy(savedEnd, savedEnd + 8, EndColors);
}

TEST(LightPoint, WorksThroughBothOfItsTables) {
    LightWorld env;
    LightPoint light;
    light.alloc(8);
    light.setup(8, 32, LIGHT_FLICKER);
    light.setPosition(300, 32, 200);
    GeneralObject* asObject = &light;
    BackgroundElement* asElement = &light;
    asObject->Quant();  // draws and pushes itself
    EXPECT_GT(env.lit(), 0);
    ASSERT_EQ(backgroundStack.top, 1);
    EXPECT_EQ(backgroundStack.items[0], asElement);
    asElement->restore();
    EXPECT_EQ(env.lit(), 0);
    backgroundStack.clear();
    // The action dispatcher's own light is a light point from the program's start.
    GeneralObject* player = &actionDispatcher.spyLight;
    BackgroundElement* playerElement = &actionDispatcher.spyLight;
    EXPECT_EQ(static_cast<LightPoint*>(player), static_cast<LightPoint*>(playerElement));
    EXPECT_EQ(actionDispatcher.spyLight.savedColors, nullptr);  // buffers come with the vehicles' game data
}
