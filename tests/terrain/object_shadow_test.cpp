// Tests of the shadows objects cast on the terrain: pixels worked out by hand for a square block in the unturned
// view and at quarter, half-quarter and three-quarter turns, bridges, walls, gaps in a silhouette, several
// silhouettes in one row and silhouettes ending outside the view window; the unturned and the turned shadow
// against plain models over random scenes; a march block with its limits carried from block to block against
// the ray's own steps; a wide object of thousands of silhouettes in the turned view, each cast once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/guarded_frame.h"
#include "fixtures/test_random.h"
#include "fixtures/world_builder.h"
#include "object_view_env.h"
#include "terrain/object_draw_parts.h"
#include "terrain/object_render.h"
#include "terrain/object_shadow_march.h"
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

// The same row in the turned view at turn 0 (map -x is screen -x): the sample lines are the buffer's rows, taken
// side by side, and the rays end at the margin of 3 pixels inside the window.
TEST_P(SilhouetteGaps, TurnedRaysStartWhereSilhouettesEnd) {
    ShadowScene s;
    object_test::turnedView(CAM_X, CAM_Y, W, H, 0);
    commonParameters.SHADOWDEEP_3D = GetParam().sink;
    for (int c : GetParam().cells)
        s.cell(c, 5, 20);
    shadow_turned(CORNER_X, CORNER_Y, Z, s.target);
    s.expectDarkened([](int x, int y) { return y == 25 && x >= 3 ? GetParam().darkenings(x) : 0; });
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

// Sinking of 2^30 a column puts the ray under the ground at the first column passed: nothing is darkened, and
// the rows' scan of such sinking stays within its integers (checked by the sanitized build).
TEST(ObjectShadow, HugeSinkingEndsTheShadowAtOnce) {
    ShadowScene s;
    commonParameters.SHADOWDEEP_3D = 1 << 30;
    s.block();
    shadow_flat(CORNER_X, CORNER_Y, Z, SIZE, SHIFT, objectBuffer, s.target);
    s.expectDarkened([](int, int) { return 0; });
}

namespace {

// A plain model of the unturned shadow, written for clarity and checked against the drawer below: per buffer
// row, the silhouettes from the right (one or two empty cells bridged), each marched map column by map column
// leftwards over the map row under the screen row, darkening the pixels of the columns it passes over the
// ground. Everything in 1/256 height units.
void modelShadowFlat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const TerrainTarget& t) {
    const int left = std::max(ViewState::clipLeft, 0), right = std::min(ViewState::clipRight, t.width);
    const int top = std::max(ViewState::clipTop, 0), bottom = std::min(ViewState::clipBottom, t.height);
    const int64_t deep = commonParameters.SHADOWDEEP_3D;
    const int64_t pixelDeep = std::lround(deep * ViewState::scale);
    auto height = [&](int r, int c) -> int64_t { return buffer[((static_cast<size_t>(r) << shift) + c) * 2]; };
    for (int r = 0; r < size; ++r) {
        const int sy = y + r;
        if (sy < top || sy >= bottom || left >= right)
            continue;
        for (int c = size - 1; c >= 0;) {
            if (!height(r, c)) {
                --c;
                continue;
            }
            const int start = c;
            int end = c;
            for (int k = c; k >= 0 && (height(r, k) || (k >= 1 && height(r, k - 1)) || (k >= 2 && height(r, k - 2)));
                 --k)
                if (height(r, k))
                    end = k;
            // The ray at the end cell: the highest cell top sunk by the pixels to the end, and half the first cell.
            int64_t rayTop = INT64_MIN;
            for (int k = end; k <= start; ++k)
                if (height(r, k))
                    rayTop = std::max(rayTop, height(r, k) * 256 - pixelDeep * (k - end));
            int64_t rayBottom = height(r, start) * 128 - pixelDeep * (start - end);
            c = end - 1;
            int sx = x + end;
            if (sx < left)
                continue;
            if (sx >= right) {
                rayTop -= pixelDeep * (sx - (right - 1));
                rayBottom -= pixelDeep * (sx - (right - 1));
                sx = right - 1;
            }
            rayTop += z * 256 + 128;
            rayBottom += z * 256 + 128;
            const int64_t dx = left - ViewState::centerX, dy = sy - ViewState::centerY;
            const int64_t cs = ViewState::cosStep, sn = ViewState::sinStep;
            const int64_t mapX = int64_t{ViewState::cameraX} * 65536 + 0x8000 + cs * dx + sn * dy;
            const int64_t mapY = int64_t{ViewState::cameraY} * 65536 + 0x8000 + cs * dy - sn * dx;
            const uint8_t* row = vMap->rowData[(mapY >> 16) & MapRowMask];
            int column = static_cast<int>((((sx - left) * int64_t{ViewState::scale256}) >> 8) + (mapX >> 16));
            int64_t pos = int64_t{sx} * 256;  // the screen position, 1/256 pixel
            for (int n = 0; n < 1024 && pos > int64_t{left} * 256; ++n) {
                --column;
                rayTop -= deep;
                rayBottom -= deep;
                const int pair = column & 0x7fe;
                const int64_t ground = row[pair + 1] * 256;
                bool darken = ground > rayBottom;
                if (ground > rayTop) {
                    // Only a two-level cell lets the ray on, below its upper level and above its lower one.
                    if (!((row[MAP_WIDTH + pair] | row[MAP_WIDTH + pair + 1]) & ATTR_DOUBLE_LEVEL))
                        break;
                    rayTop = std::min(rayTop, ground - 16 * 256);
                    if (row[pair] * 256 > rayTop || rayTop <= rayBottom)
                        break;
                    darken = false;
                }
                const int64_t next = pos - ViewState::invScale256;
                const int64_t from = std::max<int64_t>(next >> 8, left), to = std::min<int64_t>(pos >> 8, right);
                for (int64_t p = from; darken && p < to; ++p)
                    t.pixels[sy * t.pitch + p] = DarkerShadeTable[t.pixels[sy * t.pitch + p]];
                pos = next;
            }
        }
    }
}

}  // namespace

// Random scenes against the model: random ground with two-level cells, buffers of solid rows, rows with gaps and
// empty rows, corners clipped at every window edge, sinking of 0 to 1000 and scales of 1/2, 1 and 2; around the
// map's wrap-around column too.
TEST(ObjectShadow, UnturnedShadowMatchesThePlainModel) {
    ShadowScene s;
    fixtures::TestRandom next{12345u};
    for (int y = 0; y < s.world.rows(); ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
            s.world.voxel(x, y, 30 + next(50), 1 << 3);
    for (int k = 0; k < 1500; ++k)
        s.world.twoLevel(next(MAP_WIDTH), next(s.world.rows()), 20 + next(30), 60 + next(60), next(16));
    std::vector<uint8_t> shade(256);
    for (int i = 0; i < 256; ++i)
        shade[i] = static_cast<uint8_t>(next(256));
    DarkerShadeTable = shade.data();
    const int sinks[] = {0, 256, 256, 100, 1000, 512};
    const double scales[] = {1.0, 1.0, 0.5, 2.0};
    const int cameras[] = {1000, 2040, 12};
    int drawn = 0;
    for (int round = 0; round < 400; ++round) {
        object_test::flatView(cameras[next(3)], CAM_Y, W, H);
        const double scale = scales[next(4)];
        ViewState::scale = scale;
        ViewState::invScale = 1 / scale;
        ViewState::scale256 = static_cast<int32_t>(std::lround(256 * scale));
        ViewState::invScale256 = static_cast<int32_t>(std::lround(256 / scale));
        ViewState::cosStep = static_cast<int32_t>(std::lround(65536 * scale));
        ViewState::clipLeft = next(3) ? 0 : next(20);
        ViewState::clipRight = next(3) ? W : W - next(20);
        commonParameters.SHADOWDEEP_3D = sinks[next(6)];
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        for (int r = 0; r < SIZE; ++r) {
            const int kind = next(4), first = next(SIZE), last = first + next(SIZE - first);
            for (int c = first; c <= last && kind; ++c)
                if (kind != 3 || next(5))
                    s.cell(c, r, 10 + next(60));
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                s.frame.set(x, y, static_cast<uint8_t>(next(256)));
        std::vector<uint8_t> want(static_cast<size_t>(s.target.pitch) * H);
        std::memcpy(want.data(), s.target.pixels, want.size());
        const std::vector<uint8_t> unshaded = want;
        TerrainTarget model = s.target;
        model.pixels = want.data();
        const int x = next(W + 2 * SIZE) - SIZE, y = next(H + 2 * SIZE) - SIZE, z = next(60);
        modelShadowFlat(x, y, z, SIZE, SHIFT, objectBuffer, model);
        shadow_flat(x, y, z, SIZE, SHIFT, objectBuffer, s.target);
        int wrong = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                wrong += s.frame.at(px, py) != want[static_cast<size_t>(py) * s.target.pitch + px];
        ASSERT_EQ(wrong, 0) << "round " << round << ": corner " << x << ", " << y << ", z " << z << ", scale "
                            << scale << ", sinking " << commonParameters.SHADOWDEEP_3D;
        drawn += want != unshaded;
    }
    // Most scenes cast some shadow into the window.
    EXPECT_GT(drawn, 200);
}

namespace {

// A plain model of the turned shadow, written for clarity and checked against the drawer below. One map column
// toward -x moves the screen point by (-cosInvStep, -sinInvStep) (16.16); the buffer is read along sample lines
// that advance one pixel along the screen's major axis per sample while the minor axis follows by the light's
// slope. On each line the silhouettes are found from the upwind end (one or two empty samples bridged), and
// each one's ray is marched over the map row under its last sample (moved along the line into the window
// first, sinking on the way), map column by map column, while the screen point follows: every pixel the point
// enters on a darkening step is darkened, a pixel met again on consecutive steps only once. The window is the
// view's less a margin of max(3, invScale) pixels; the march ends at the first step out of it, after 1024
// steps, or where the terrain rises above the ray (two-level cells let it on below their upper level).
void modelShadowTurned(int x, int y, int z, int size, int shift, const uint8_t* buffer, const TerrainTarget& t) {
    const int margin = std::max(3, static_cast<int>(std::lround(ViewState::invScale)));
    const int left = std::max(ViewState::clipLeft, 0) + margin;
    const int right = std::min(ViewState::clipRight, t.width) - margin;
    const int top = std::max(ViewState::clipTop, 0) + margin;
    const int bottom = std::min(ViewState::clipBottom, t.height) - margin;
    if (left >= right || top >= bottom)
        return;
    const int64_t ux = -int64_t{ViewState::cosInvStep}, uy = -int64_t{ViewState::sinInvStep};
    const bool majorX = std::llabs(ux) >= std::llabs(uy);
    const int64_t major = majorX ? ux : uy, minor = majorX ? uy : ux;
    if (major == 0)
        return;
    const int dir = major < 0 ? -1 : 1;
    const int64_t slope = minor * 65536 / std::llabs(major);
    const int64_t deep = commonParameters.SHADOWDEEP_3D;
    const int64_t sampleDeep =
        std::llround(static_cast<double>(deep) * 65536.0 / static_cast<double>(std::llabs(major)));
    const int a0 = dir < 0 ? size - 1 : 0;
    auto inside = [&](int64_t qx, int64_t qy) { return qx >= left && qx < right && qy >= top && qy < bottom; };
    auto height = [&](int64_t b, int j) -> int64_t {
        const int a = a0 + dir * j;
        const int64_t m = b + ((0x8000 + slope * j) >> 16);
        if (m < 0 || m >= size)
            return 0;
        const int r = majorX ? static_cast<int>(m) : a, c = majorX ? a : static_cast<int>(m);
        return buffer[((static_cast<size_t>(r) << shift) + c) * 2];
    };
    const int reach = (right - left) + (bottom - top) + 2 * size;
    for (int64_t b = -2 * size; b <= 2 * size; ++b) {
        for (int j = 0; j < size;) {
            if (!height(b, j)) {
                ++j;
                continue;
            }
            const int start = j;
            int end = j;
            for (int k = j; k < size && (height(b, k) || (k + 1 < size && height(b, k + 1)) ||
                                         (k + 2 < size && height(b, k + 2)));
                 ++k)
                if (height(b, k))
                    end = k;
            j = end + 1;
            int64_t rayTop = INT64_MIN;
            for (int k = start; k <= end; ++k)
                if (height(b, k))
                    rayTop = std::max(rayTop, height(b, k) * 256 - sampleDeep * (end - k));
            int64_t rayBottom = height(b, start) * 128 - sampleDeep * (end - start);
            // The last sample's pixel centre, moved along the line until it lies inside the window.
            int64_t pa = (static_cast<int64_t>((majorX ? x : y) + a0 + dir * end) << 16) + 0x8000;
            int64_t pm = (static_cast<int64_t>(majorX ? y : x) << 16) + (b << 16) + 0x8000 + slope * end;
            int k = 0;
            for (; k <= reach && !(majorX ? inside(pa >> 16, pm >> 16) : inside(pm >> 16, pa >> 16)); ++k) {
                pa += int64_t{dir} << 16;
                pm += slope;
                rayTop -= sampleDeep;
                rayBottom -= sampleDeep;
            }
            if (k > reach)
                continue;
            int64_t px = majorX ? pa : pm, py = majorX ? pm : pa;
            const int64_t dx = (px >> 16) - ViewState::centerX, dy = (py >> 16) - ViewState::centerY;
            const int64_t mapX = int64_t{ViewState::cameraX} * 65536 + 0x8000 + ViewState::cosStep * dx +
                                 ViewState::sinStep * dy;
            const int64_t mapY = int64_t{ViewState::cameraY} * 65536 + 0x8000 + ViewState::cosStep * dy -
                                 ViewState::sinStep * dx;
            const uint8_t* row = vMap->rowData[(mapY >> 16) & MapRowMask];
            int64_t column = mapX >> 16;
            rayTop += z * 256 + 128;
            rayBottom += z * 256 + 128;
            int64_t lastX = px >> 16, lastY = py >> 16;
            for (int n = 0; n < 1024; ++n) {
                --column;
                rayTop -= deep;
                rayBottom -= deep;
                const int pair = static_cast<int>(column & 0x7fe);
                const int64_t ground = row[pair + 1] * 256;
                bool darken = ground > rayBottom;
                if (ground > rayTop) {
                    if (!((row[MAP_WIDTH + pair] | row[MAP_WIDTH + pair + 1]) & ATTR_DOUBLE_LEVEL))
                        break;
                    rayTop = std::min(rayTop, ground - 16 * 256);
                    if (row[pair] * 256 > rayTop || rayTop <= rayBottom)
                        break;
                    darken = false;
                }
                const int64_t nx = px + ux, ny = py + uy;
                // The pixels from this point's to the next one's, in equal parts of the step.
                const int64_t parts =
                    std::max(std::llabs((nx >> 16) - (px >> 16)), std::llabs((ny >> 16) - (py >> 16)));
                for (int64_t p = 1; darken && p <= parts; ++p) {
                    const int64_t qx = (px + (nx - px) * p / parts) >> 16, qy = (py + (ny - py) * p / parts) >> 16;
                    if (qx == lastX && qy == lastY)
                        continue;
                    lastX = qx;
                    lastY = qy;
                    if (inside(qx, qy))
                        t.pixels[qy * t.pitch + qx] = DarkerShadeTable[t.pixels[qy * t.pitch + qx]];
                }
                px = nx;
                py = ny;
                lastX = px >> 16;
                lastY = py >> 16;
                if (!inside(lastX, lastY))
                    break;
            }
        }
    }
}

}  // namespace

// Random scenes against the model in the turned view: turns all round (steps of a pixel or less, and the
// zoomed-in view's longer ones), ground mostly flat with bumps and two-level cells, buffers of 16 and 40 cells
// with solid rows, gappy rows and empty ones, sinking of -256 to 1000, corners on every side of the window and
// the window's edges clipped, the rows' ranges given or searched; around the map's wrap-around column too.
TEST(ObjectShadow, TurnedShadowMatchesThePlainModel) {
    ViewGuard guard;
    WorldBuilder world{6};
    constexpr int FW = 160, FH = 120;
    GuardedFrame frame{FW, FH};
    fixtures::TestRandom next{4242u};
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 0; x < MAP_WIDTH; ++x)
            world.voxel(x, y, next(8) ? 48 + next(5) : 40 + next(60), 1 << 3);
    for (int k = 0; k < 3000; ++k)
        world.twoLevel(next(MAP_WIDTH), next(world.rows()), 20 + next(30), 60 + next(60), next(16));
    std::vector<uint8_t> shade(256);
    for (int i = 0; i < 256; ++i)
        shade[i] = static_cast<uint8_t>(next(256));
    DarkerShadeTable = shade.data();
    const int sinks[] = {0, 256, 256, 100, 1000, 512, -256};
    const double scales[] = {1.0, 1.0, 0.5, 2.0, 0.8};
    const int cameras[] = {1000, 2040, 12};
    const int sizes[] = {16, 40}, shifts[] = {4, 6};
    int drawn = 0;
    for (int round = 0; round < 400; ++round) {
        const int turn = next(8) ? next(4096) : 1024 * next(4);
        object_test::turnedView(cameras[next(3)], next(world.rows()), FW, FH, turn);
        const double scale = scales[next(5)];
        ViewState::scale = scale;
        ViewState::invScale = 1 / scale;
        const double c = CosTable[turn & 4095], s = CosTable[(turn - 1024) & 4095];
        ViewState::cosStep = static_cast<int32_t>(std::lround(65536 * c * scale));
        ViewState::sinStep = static_cast<int32_t>(std::lround(65536 * s * scale));
        ViewState::cosInvStep = static_cast<int32_t>(std::lround(65536 * c / scale));
        ViewState::sinInvStep = static_cast<int32_t>(std::lround(65536 * s / scale));
        ViewState::clipLeft = next(3) ? 0 : next(30);
        ViewState::clipRight = next(3) ? FW : FW - next(30);
        ViewState::clipTop = next(3) ? 0 : next(30);
        ViewState::clipBottom = next(3) ? FH : FH - next(30);
        commonParameters.SHADOWDEEP_3D = sinks[next(7)];
        const int which = next(2), size = sizes[which], shift = shifts[which];
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        objectSize = size;
        objectBufferShift = shift;
        for (int r = 0; r < size; ++r) {
            const int kind = next(4), first = next(size), last = first + next(size - first);
            for (int c = first; c <= last && kind; ++c)
                if (kind != 3 || next(5))
                    objectBuffer[((r << shift) + c) * 2] = static_cast<uint8_t>(10 + next(60));
        }
        for (int y = 0; y < FH; ++y)
            for (int x = 0; x < FW; ++x)
                frame.set(x, y, static_cast<uint8_t>(next(256)));
        const TerrainTarget target = frame.target();
        std::vector<uint8_t> want(static_cast<size_t>(target.pitch) * FH);
        std::memcpy(want.data(), target.pixels, want.size());
        const std::vector<uint8_t> unshaded = want;
        TerrainTarget model = target;
        model.pixels = want.data();
        const int x = next(FW + 2 * size) - size, y = next(FH + 2 * size) - size, z = next(60);
        modelShadowTurned(x, y, z, size, shift, objectBuffer, model);
        object_draw::RowRanges ranges;
        ranges.find(objectBuffer, size, shift);
        object_draw::shadowTurned(x, y, z, next(2) ? &ranges : nullptr, target);
        int wrong = 0;
        for (int py = 0; py < FH; ++py)
            for (int px = 0; px < FW; ++px)
                wrong += frame.at(px, py) != want[static_cast<size_t>(py) * target.pitch + px];
        ASSERT_EQ(wrong, 0) << "round " << round << ": turn " << turn << ", corner " << x << ", " << y << ", z "
                            << z << ", scale " << scale << ", sinking " << commonParameters.SHADOWDEEP_3D << ", size "
                            << size;
        drawn += want != unshaded;
    }
    // Most scenes cast some shadow into the window.
    EXPECT_GT(drawn, 200);
}

namespace {

// The sixteen steps of a march block from map column `column`, worked out one step at a time from the ray's top
// and bottom (step k, lane 16 - k: the terrain under column - k against the ray sunk by k sinkings).
object_draw::MarchBlock::Steps plainBlock(const uint8_t* row, int column, int64_t top, int64_t bottom,
                                          int64_t sink) {
    object_draw::MarchBlock::Steps s{16, _mm_setzero_si128(), 0};
    for (int k = 1; k <= 16; ++k) {
        const int64_t T = int64_t{row[((column - k) & 0x7fe) + 1]} * 256;
        if (T > top - k * sink) {
            s.taken = k - 1;
            break;
        }
        if (T > bottom - k * sink)
            s.bits |= 1u << (16 - k);
    }
    return s;
}

}  // namespace

// A march block's limits carried on from block to block give the steps found from the ray itself: sinkings in
// whole units up, down and at the largest, rays far above and below the ground (saturating the 16-bit limits,
// and beyond the range where they can be carried), blocks of both column parities.
TEST(ObjectShadow, MarchBlockCarriedLimitsGiveTheStepsOfTheRay) {
    fixtures::TestRandom next{777u};
    std::vector<uint8_t> row(2 * MAP_WIDTH);
    for (int c = 0; c < MAP_WIDTH; ++c)
        row[c] = static_cast<uint8_t>(next(256));
    const int64_t sinks[] = {256, 512, -256, 127 * 256, -127 * 256, 0};
    const int64_t starts[] = {40 * 256,    200 * 256 + 77, 29000 * 256,  30000 * 256 + 255, 30001 * 256,
                              40000 * 256, -29000 * 256,   -30001 * 256, -40000 * 256,      255 * 256,
                              -5,          int64_t{1} << 40, -(int64_t{1} << 40)};
    int compared = 0, darkened = 0;
    for (const int64_t sink : sinks) {
        const object_draw::MarchBlock block(sink);
        ASSERT_TRUE(block.wholeUnits());
        for (const int64_t start : starts)
            for (const int column : {2047, 2046, 1001}) {
                int64_t top = start, bottom = start - 30 * 256 - next(2000);
                object_draw::MarchBlock::Limits limits;
                bool carried = block.wholeLimits(top, bottom, limits);
                // Until the block would cross the map's wrap-around.
                for (int c = column; c - 16 >= 0; c -= 16, top -= 16 * sink, bottom -= 16 * sink) {
                    if (!carried)
                        carried = block.wholeLimits(top, bottom, limits);
                    object_draw::MarchBlock::Steps got;
                    ASSERT_TRUE(block.steps(row.data(), c, limits, got));
                    const object_draw::MarchBlock::Steps want = plainBlock(row.data(), c, top, bottom, sink);
                    ASSERT_EQ(got.taken, want.taken) << "sink " << sink << " start " << start << " column " << c;
                    ASSERT_EQ(got.bits, want.bits) << "sink " << sink << " start " << start << " column " << c;
                    ++compared;
                    darkened += got.bits != 0;
                    if (carried)
                        block.sinkBlock(limits);
                }
            }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(darkened, 100);
}

// A whole 256 x 256 buffer in the turned view at turn 0 over an 800 x 600 frame, each buffer row eight-cell
// periods of four cells at height 20 and four empty ones: 32 silhouettes a row, 8192 in all, every one a ray to
// the window's margin at x 3, most of them longer than 30 blocks of sixteen steps. Far more silhouettes and
// darkened blocks than one shadow takes at a time: each must be darkened once, no more, wherever the shadow
// is cut into parts. The shade adds 1, so a pixel tells how often it was darkened.
TEST(ObjectShadow, EverySilhouetteOfAWideObjectIsCastOnce) {
    ViewGuard guard;
    WorldBuilder world{6};
    world.fill(50, 1 << 3);
    constexpr int FW = 800, FH = 600, LEFT = 520, TOP = 150;
    GuardedFrame frame{FW, FH, 10};
    object_test::turnedView(CAM_X, CAM_Y, FW, FH, 0);
    commonParameters.SHADOWDEEP_3D = 0;
    std::vector<uint8_t> plusOne(256);
    for (int i = 0; i < 256; ++i)
        plusOne[i] = static_cast<uint8_t>(i + 1);
    DarkerShadeTable = plusOne.data();
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    objectSize = 256;
    objectBufferShift = 8;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            if (c % 8 < 4)
                objectBuffer[((r << 8) + c) * 2] = 20;
    shadow_turned(LEFT, TOP, Z, frame.target());
    // Row y of the buffer's rows (150..405): the silhouette ending at x = 520 + 8k darkens x 3 .. 519 + 8k, so x
    // up to 519 is darkened 32 times, x 520..527 31 times, ..., x 760..767 once; nothing right of 767, nothing
    // left of the margin, no other row.
    auto times = [](int x, int y) {
        if (y < TOP || y >= TOP + 256 || x < 3 || x > 767)
            return 0;
        return x <= 519 ? 32 : 31 - (x - 520) / 8;
    };
    int wrong = 0;
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x)
            if (frame.at(x, y) != 10 + times(x, y) && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(frame.at(x, y)) << ", want "
                              << 10 + times(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(frame.at(3, 150), 42);
    EXPECT_EQ(frame.at(527, 405), 41);
    EXPECT_EQ(frame.at(767, 200), 11);
    EXPECT_EQ(frame.at(768, 200), 10);
    EXPECT_EQ(frame.at(2, 200), 10);
}
