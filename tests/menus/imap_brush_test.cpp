// The menus' terrain brush: ring tables, strokes by amount and pattern, two-level pairs, the stroke's mode by
// the town's state, and the current world's map flags it reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_world_map.h"
#include "menus/imap_brush.h"
#include "menus/iscreen_cur_world_flags.h"
#include "menus/menu_map_case.h"
#include "universe/world_table.h"

using namespace menus_test;

namespace {

// A flat 64-line map of height 100 and terrain 0 (brushable), every line loaded, the rings built.
struct BrushCase {
    MenuMapCase map{identityRamps(), fixtures::MenuMapRows(64, 100, 0)};
    iML_Dispatcher layer;
    BrushCase() {
        terrain_brush_init();
        map.openAll();
        iMLDispatcher = &layer;
    }
    ~BrushCase() {
        iMLDispatcher = nullptr;
        NoCycleLeft = 0;
        CurrentCycle = 0;
    }
    // Heights of the first 64 columns that differ from 100: (x, y, height).
    std::vector<std::vector<int>> changed(int x0 = 0, int x1 = 900) const {
        std::vector<std::vector<int>> out;
        for (int y = 0; y < 64; ++y)
            for (int x = x0; x < x1; ++x)
                if (height(x, y) != 100) out.push_back({x, y, height(x, y)});
        return out;
    }
};

TEST(MenuBrush, RingsHoldTheOffsetsOfEachTruncatedDistanceInRowOrder) {
    terrain_brush_init();
    ASSERT_EQ(brushRings[0].size(), 1u);
    EXPECT_EQ(brushRings[0][0].dx, 0);
    EXPECT_EQ(brushRings[0][0].dy, 0);
    const int ring1[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    ASSERT_EQ(brushRings[1].size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(brushRings[1][i].dx, ring1[i][0]) << i;
        EXPECT_EQ(brushRings[1][i].dy, ring1[i][1]) << i;
    }
    EXPECT_EQ(brushRings[2].size(), 16u);  // (2,0) x4, (2,1) x8, (2,2) x4
    EXPECT_EQ(brushRings[3].size(), 20u);  // (3,0) x4, (3,1) x8, (3,2) x8
    // Every offset nearer than 49 is in exactly one ring.
    size_t total = 0;
    for (const auto& ring : brushRings) total += ring.size();
    int within = 0;
    for (int dy = -48; dy <= 48; ++dy)
        for (int dx = -48; dx <= 48; ++dx)
            if (dx * dx + dy * dy < 49 * 49) ++within;
    EXPECT_EQ(total, static_cast<size_t>(within));
    EXPECT_EQ(brushRings[48].front().dy, -48);
}

TEST(MenuBrush, RaisingByTwoLiftsTheCentreAndAnEvenHalfOfTheFirstRing) {
    BrushCase c;
    terrain_brush(20, 30, 1, 2, 0, 0);
    // Ring 1: strength 1/2, change trunc(2 x 1/2) = 1, 4 of its 8 pixels from index 0: the 1st, 3rd, 5th, 7th.
    EXPECT_EQ(c.changed(), (std::vector<std::vector<int>>{
                               {19, 29, 101}, {21, 29, 101}, {20, 30, 102}, {21, 30, 101}, {20, 31, 101}}));
    EXPECT_EQ(brushCounter, 1);
    EXPECT_EQ(c.layer.pending_flushes(), 1);
}

TEST(MenuBrush, TheRunPatternTakesConsecutivePixelsFromTheCounter) {
    BrushCase c;
    brushCounter = 11;  // 11 mod 8: the run starts at index 3
    terrain_brush(20, 30, 1, 2, 2, 0);
    // 4 pixels of ring 1 from index 3: (-1,0), (1,0), (-1,1), (0,1); the counter grows by 8, then by 1.
    EXPECT_EQ(c.changed(), (std::vector<std::vector<int>>{
                               {19, 30, 101}, {20, 30, 102}, {21, 30, 101}, {19, 31, 101}, {20, 31, 101}}));
    EXPECT_EQ(brushCounter, 20);
}

TEST(MenuBrush, AStrokeOfMinusOneLowersEverySelectedPixelByOne) {
    BrushCase c;
    terrain_brush(100, 30, 2, -1, 0, 0);
    // Ring 1: trunc(2/3 x 8) = 5 pixels; ring 2: trunc(1/3 x 16) = 5; trunc(-1 x s) is 0, so -1 each.
    const auto changed = c.changed();
    EXPECT_EQ(changed.size(), 11u);
    for (const auto& p : changed) EXPECT_EQ(p[2], 99) << p[0] << "," << p[1];
}

TEST(MenuBrush, AStrokeAtColumn800OrBeyondChangesNothing) {
    struct Case {
        int x, r;
        size_t changed;
    };
    const Case cases[] = {{800, 0, 0}, {800, 3, 0}, {2047, 2, 0}, {799, 0, 1}, {-5, 1, 0}};
    for (const Case& k : cases) {
        BrushCase c;
        terrain_brush(k.x, 30, k.r, 5, 0, 0);
        c.layer.flush();
        EXPECT_EQ(c.changed(0, 2048).size(), k.changed) << k.x;
        menusStateReset();
    }
}

TEST(MenuBrush, PutsFollowTheTerrainTableAndTheBrushTerrain) {
    BrushCase c;
    uint8_t* row = imapMap->heights(10);
    row[2048 + 40] = 3 << 2;  // type 3 is not brushable
    brush_put(40, 10, 5);
    EXPECT_EQ(height(40, 10), 100);
    brush_put(41, 10, 200);
    EXPECT_EQ(height(41, 10), 255);
    brush_put(42, 10, -150);
    EXPECT_EQ(height(42, 10), 0);
    brushTerrain = 10;
    brush_put(43, 10, 1);
    EXPECT_EQ(attr(43, 10) & 0x3C, 10 << 2);
    brush_put(44, 64, 1);  // past the map's lines
    brush_put(44, -1, 1);
    EXPECT_EQ(c.changed().size(), 3u);
}

TEST(MenuBrush, BrushingAnUpperLevelIntoItsGapMergesThePair) {
    struct Case {
        int delta, brushTerrain;
        int upper;         // the odd pixel's height after
        bool twoLevel;     // still a pair
        int evenType, oddType;
    };
    // Lower level 50, upper 100, gap code 1 (even bits 0, odd bits 1): the pair stays while above 50 + 16.
    const Case cases[] = {
        {-30, -1, 70, true, 5, 0},   // 70 > 66
        {-34, -1, 75, false, 5, 5},  // 66: merged at (50 + 100) / 2, the upper takes the lower's type
        {-60, 10, 75, false, 10, 10},
        {20, -1, 120, true, 5, 0},
    };
    for (const Case& k : cases) {
        BrushCase c;
        uint8_t* row = imapMap->heights(30);
        row[2048 + 100] = 0x40 | (5 << 2);
        row[2048 + 101] = 0x40 | (0 << 2) | 1;
        row[100] = 50;
        row[101] = 100;
        brushTerrain = k.brushTerrain;
        brush_put(100, 30, k.delta);  // the lower pixel of a pair is never brushed
        EXPECT_EQ(height(100, 30), 50);
        brush_put(101, 30, k.delta);
        EXPECT_EQ(height(101, 30), k.upper) << k.delta;
        EXPECT_EQ((attr(100, 30) & 0x40) != 0, k.twoLevel) << k.delta;
        EXPECT_EQ((attr(101, 30) & 0x40) != 0, k.twoLevel) << k.delta;
        EXPECT_EQ((attr(100, 30) >> 2) & 15, k.evenType) << k.delta;
        EXPECT_EQ((attr(101, 30) >> 2) & 15, k.oddType) << k.delta;
        if (!k.twoLevel) {
            EXPECT_EQ(attr(101, 30) & 3, 0);
        }
        menusStateReset();
    }
}

TEST(MenuBrush, AStrokeOnTheUpperLevelMergesThePair) {
    BrushCase c;
    brushTerrainTable[7] = 1;
    uint8_t* row = imapMap->heights(20);
    row[2048 + 60] = 0x40 | (7 << 2);
    row[2048 + 61] = 0x40 | (7 << 2);
    row[60] = 40;
    row[61] = 60;  // 20 above: a gap of code 0 needs more than 8
    terrain_brush(61, 20, 0, -12, 0, 0);
    EXPECT_EQ(attr(60, 20) & 0x40, 0);
    EXPECT_EQ(attr(61, 20) & 0x40, 0);
    EXPECT_EQ(height(61, 20), 70);  // (40 + 100) / 2
}

TEST(MenuBrush, LevellingMovesNearHeightsOneTowardTheCentre) {
    BrushCase c;
    uint8_t* row = imapMap->heights(30);
    row[21] = 103;  // ring 1, within tolerance 5
    row[19] = 110;  // ring 1, beyond it
    // Ring 1 of radius 1 selects indices 0, 2, 4, 6: (19,29), (21,29), (21,30), (20,31).
    imapMap->heights(29)[19] = 97;
    imapMap->heights(29)[21] = 110;
    terrain_brush(20, 30, 1, 0, 0, 5);
    EXPECT_EQ(height(19, 29), 98);
    EXPECT_EQ(height(21, 29), 110);
    EXPECT_EQ(height(21, 30), 102);
    EXPECT_EQ(height(19, 30), 110);
    EXPECT_EQ(height(20, 30), 100);
}

TEST(MenuBrush, SmoothingTheCentreTakesTheMeanOfItsEightNeighbours) {
    BrushCase c;
    imapMap->heights(30)[20] = 180;
    imapMap->heights(29)[19] = 116;  // the 3 x 3 block without the centre: 7 x 100 + 116 = 816, >> 3 = 102
    terrain_brush(20, 30, 0, 0, 0, 0);
    EXPECT_EQ(height(20, 30), 102);
}

TEST(MenuBrush, TheTownsStateChoosesTheStroke) {
    struct Case {
        int noCycleLeft, state;
        int radius;           // 0: no stroke
        int terrain;          // brush terrain after
        uint8_t t0, t7, t10;  // brushable after
    };
    const Case cases[] = {
        {1, 0, 45, -1, 1, 1, 1}, {0, 3, 45, -1, 1, 1, 1}, {0, 1, 40, -1, 1, 0, 1},
        {0, 2, 32, 10, 1, 0, 0}, {0, 0, 32, 0, 0, 0, 1},  {0, 4, 0, -1, 1, 0, 1},
    };
    for (const Case& k : cases) {
        BrushCase c;
        NoCycleLeft = k.noCycleLeft;
        CurrentCycle = k.state;
        std::srand(7);
        terrain_brush_apply(300, 14);
        c.layer.flush();
        EXPECT_EQ(brushRadius, k.radius) << k.state;
        EXPECT_EQ(aciGame.brushRadius(), k.radius) << k.state;  // what the interface's town mouse reads
        EXPECT_EQ(brushTerrain, k.terrain) << k.state;
        EXPECT_EQ(brushTerrainTable[0], k.t0) << k.state;
        EXPECT_EQ(brushTerrainTable[5], 1) << k.state;
        EXPECT_EQ(brushTerrainTable[7], k.t7) << k.state;
        EXPECT_EQ(brushTerrainTable[10], k.t10) << k.state;
        if (k.radius != 32) {
            EXPECT_EQ(brushCounter, k.radius ? 1 : 0) << k.state;
        }
        if (k.radius == 45) {
            EXPECT_GT(height(300, 30), 100);  // raised 1 to 4 at the centre, 16 below the mouse
        }
        menusStateReset();
    }
}

TEST(MenuBrush, TheCurrentWorldsFlagsComeFromItsWorldMapEntry) {
    EXPECT_EQ(iscreen_cur_world_flags(), 0);
    auto dispatcher = std::make_unique<actIntDispatcher>();
    aciLocationInfo location;
    location.world = 2;
    dispatcher->worldMap = std::make_unique<aciWorldMap>();
    auto* entry = new aciWorldData;
    entry->id = 2;
    entry->flags = 3;
    dispatcher->worldMap->add(entry);
    dispatcher->worldMap->byIndex[2] = entry;
    aciCurrentDispatcher = dispatcher.get();
    EXPECT_EQ(iscreen_cur_world_flags(), 0);  // no current location
    dispatcher->curLocation = &location;
    EXPECT_EQ(iscreen_cur_world_flags(), 3);
    location.world = 4;
    EXPECT_EQ(iscreen_cur_world_flags(), 0);
    location.world = 13;
    EXPECT_EQ(iscreen_cur_world_flags(), 0);
    dispatcher->curLocation = nullptr;
    aciCurrentDispatcher = nullptr;
}

}  // namespace
