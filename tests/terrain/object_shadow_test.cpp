// Tests of the shadows objects cast on the terrain: pixels worked out by hand for a square block in the unturned
// view and at quarter, half-quarter and three-quarter turns, bridges, walls, gaps in a silhouette, several
// silhouettes in one row and silhouettes ending outside the view window.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fixtures/guarded_frame.h"
#include "fixtures/world_builder.h"
#include "object_view_env.h"
#include "terrain/object_render.h"
#include "terrain/vmap.h"

using namespace fixtures;
using object_test::ViewGuard;

namespace {

constexpr int W = 80, H = 60;
constexpr int CAM_X = 1000, CAM_Y = 32;
constexpr int SIZE = 16, SHIFT = 4;  // the hand-made buffer: 16 x 16 cells
constexpr int CORNER_X = 30, CORNER_Y = 20;

uint8_t bg(int x, int y) { return static_cast<uint8_t>(4 + ((x + y) & 3)); }

// Flat land at height 50 under a flat view of scale 1 (screen x 40 over map column 1000, screen y 30 over map
// row 32), a patterned frame with a guard border (the shadows draw into it, not into the screen), an empty buffer of 16-cell rows and no sinking unless a test asks for it.
struct ShadowScene {
    ViewGuard guard;
    WorldBuilder world{6};
    GuardedFrame frame{W, H};
    ShadowScene() {
        world.fill(50, 1 << 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame.set(x, y, bg(x, y));
        object_test::flatView(CAM_X, CAM_Y, W, H);
        target = frame.target();
        commonParameters.SHADOWDEEP_3D = 0;
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        objectSize = SIZE;
        objectBufferShift = SHIFT;
    }
    TerrainTarget target;
    void cell(int col, int row, int height) { objectBuffer[((row << SHIFT) + col) * 2] = static_cast<uint8_t>(height); }
    // The block: cells 3..12 of rows 3..12 at height 20, i.e. screen x 33..42, y 23..32.
    void block() {
        for (int r = 3; r <= 12; ++r)
            for (int c = 3; c <= 12; ++c)
                cell(c, r, 20);
    }
    // Every map row gets this voxel pair at screen column x of the unturned view.
    void column(int x, int height) {
        for (int y = 0; y < world.rows(); ++y)
            world.voxel(CAM_X + x - 40, y, height, 1 << 3);
    }
    // Each pixel is the background darkened `times(x, y)` times (the darker shade is half the index).
    void expectDarkened(const std::function<int(int, int)>& times) const {
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int want = bg(x, y);
                for (int k = times(x, y); k > 0; --k)
                    want /= 2;
                if (frame.at(x, y) != want && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(frame.at(x, y)) << ", want " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
};

// Height base 35: the ray of a 20-high cell runs from 55.5 (top) down to 45.5 (bottom), so the ground at 50 lies
// between them and, without sinking, is shadowed as far as the march goes.
constexpr int Z = 35;

bool inBlock(int x, int y) { return x >= 33 && x <= 42 && y >= 23 && y <= 32; }

}  // namespace

TEST(ObjectShadow, BlockInTheUnturnedViewShadowsEveryColumnToTheWindowEdge) {
    ShadowScene s;
    s.block();
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    // Rows 23..32, from the column left of the block (x 32) to the window's left edge.
    s.expectDarkened([](int x, int y) { return y >= 23 && y <= 32 && x <= 32; });
}

// The turned view keeps a margin of 3 pixels inside the window: [3, 77) x [3, 57).
struct TurnCase {
    const char* name;
    int turn;
    std::function<bool(int, int)> dark;
};

class TurnedShadow : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedShadow, BlockCastsABandOfItsWidth) {
    ShadowScene s;
    object_test::turnedView(CAM_X, CAM_Y, W, H, GetParam().turn);
    s.block();
    shadow_turned(CORNER_X, CORNER_Y, Z, s.target);
    s.expectDarkened([](int x, int y) { return GetParam().dark(x, y) ? 1 : 0; });
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedShadow,
    ::testing::Values(
        // Map -x is screen -x: rows 23..32 from x 32 to the margin at x 3.
        TurnCase{"turn_0", 0, [](int x, int y) { return y >= 23 && y <= 32 && x >= 3 && x <= 32; }},
        // Map -x is screen -y: the block's ten columns, from y 22 up to the margin at y 3.
        TurnCase{"turn_1024", 1024, [](int x, int y) { return x >= 33 && x <= 42 && y >= 3 && y <= 22; }},
        // Map -x is screen +y: the ten columns from y 33 down to the last row inside the margin, 56.
        TurnCase{"turn_3072", 3072, [](int x, int y) { return x >= 33 && x <= 42 && y >= 33 && y <= 56; }},
        // Map -x is up and to the left at 45 degrees: one ray per diagonal x - y = 1..19 crossing the block,
        // each from the block's upper-left boundary (the top row for x - y >= 10, the left column below) on
        // to the margin.
        TurnCase{"turn_512", 512,
                 [](int x, int y) {
                     const int d = x - y;
                     if (d < 1 || d > 19 || x < 3 || y < 3 || inBlock(x, y))
                         return false;
                     const int endX = d >= 10 ? 23 + d : 33;
                     return x < endX;
                 }}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST(ObjectShadow, TurnedBandAtHalfQuarterIsNineteenDiagonalsWide) {
    ShadowScene s;
    object_test::turnedView(CAM_X, CAM_Y, W, H, 512);
    s.block();
    shadow_turned(CORNER_X, CORNER_Y, Z, s.target);
    // Row 10 crosses the band on the diagonals 1..19: x 11..29, every one of them darkened once.
    int dark = 0;
    for (int x = 0; x < W; ++x)
        dark += s.frame.at(x, 10) != bg(x, 10);
    EXPECT_EQ(dark, 19);
    EXPECT_EQ(s.frame.at(11, 10), bg(11, 10) / 2);
    EXPECT_EQ(s.frame.at(29, 10), bg(29, 10) / 2);
    EXPECT_EQ(s.frame.at(10, 10), bg(10, 10));
    EXPECT_EQ(s.frame.at(30, 10), bg(30, 10));
}

TEST(ObjectShadow, BridgeKeepsItsOwnColumnsLit) {
    ShadowScene s;
    s.block();
    // Two-level cells under screen x 20..23 (map pairs 980 and 982): upper level 90, lower level 20. The ray
    // (55.5 .. 45.5) passes under the upper level and above the lower one, then meets the ground at 50 again.
    for (int y = 0; y < s.world.rows(); ++y)
        for (int col : {980, 982})
            s.world.twoLevel(col, y, 20, 90, 5);
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int x, int y) { return y >= 23 && y <= 32 && x <= 32 && !(x >= 20 && x <= 23); });
}

TEST(ObjectShadow, WallEndsTheShadow) {
    ShadowScene s;
    s.block();
    s.column(15, 100);  // the pair under screen x 14 and 15 rises above the ray's top
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int x, int y) { return y >= 23 && y <= 32 && x >= 16 && x <= 32; });
}

// One buffer row (row 5, screen y 25) with cells of height 20 at the given buffer columns.
struct GapCase {
    const char* name;
    std::vector<int> cells;
    int sink;                             // "SHADOWDEEP_3D"
    std::function<int(int)> darkenings;   // times screen x of row 25 is darkened
};

class SilhouetteGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(SilhouetteGaps, RaysStartWhereSilhouettesEnd) {
    ShadowScene s;
    commonParameters.SHADOWDEEP_3D = GetParam().sink;
    for (int c : GetParam().cells)
        s.cell(c, 5, 20);
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int x, int y) { return y == 25 ? GetParam().darkenings(x) : 0; });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SilhouetteGaps,
    ::testing::Values(
        // Cells 10..12 and 6..8 (screen 40..42, 36..38), one empty cell between: one silhouette ending at 36.
        GapCase{"one_cell_gap_bridged", {6, 7, 8, 10, 11, 12}, 0, [](int x) { return x <= 35 ? 1 : 0; }},
        // Cells 10..12 and 5..7, two empty cells between: still one silhouette, ending at screen 35.
        GapCase{"two_cell_gap_bridged", {5, 6, 7, 10, 11, 12}, 0, [](int x) { return x <= 34 ? 1 : 0; }},
        // Cells 10..12 and 4..6, three empty cells between: two silhouettes. The first ray starts left of
        // screen 40 and runs on under the second silhouette; the second starts left of 34. Left of 34 both
        // rays pass.
        GapCase{"three_cell_gap_two_rays", {4, 5, 6, 10, 11, 12}, 0,
                [](int x) { return x <= 33 ? 2 : x <= 39 ? 1 : 0; }},
        // Three silhouettes of two cells (14..15, 6..7, 0..1: screen 44..45, 36..37, 30..31) with the ray
        // sinking one unit per column: each shadows the five columns from 55.5 - 1 down to 55.5 - 5 >= 50.
        GapCase{"three_silhouettes_in_a_row", {0, 1, 6, 7, 14, 15}, 256,
                [](int x) { return (x >= 39 && x <= 43) || (x >= 31 && x <= 35) || (x >= 25 && x <= 29) ? 1 : 0; }}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

TEST(ObjectShadow, SilhouetteRightOfTheWindowStartsSunk) {
    ShadowScene s;
    commonParameters.SHADOWDEEP_3D = 256;
    // Cells 12..13 of row 5 with the corner at screen 70: screen 82..83, the silhouette ending at 82, three
    // beyond the window's last column 79. The ray starts at 79 with top 55.5 - 3 = 52.5, so the columns stepped
    // to at 78 (51.5) and 77 (50.5) lie under it; unsunk it would shadow 78 down to 74.
    s.cell(12, 5, 20);
    s.cell(13, 5, 20);
    shadow_flat(70, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int x, int y) { return y == 25 && (x == 78 || x == 77) ? 1 : 0; });
}

TEST(ObjectShadow, SilhouetteLeftOfTheWindowDarkensNothing) {
    ShadowScene s;
    ViewState::clipLeft = 50;
    s.block();  // screen x 33..42, wholly left of the window
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int, int) { return 0; });
}
