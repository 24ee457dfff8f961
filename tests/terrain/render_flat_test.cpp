// Tests of the flat and turned terrain renderers: hand-computed pictures, the row window they ask for,
// unloaded rows, clipping, and golden frames of synthetic worlds.
#include <cmath>

#include "render_golden.h"

using render_test::Frame;
using render_test::mapPattern;
using render_test::RenderWorld;
using render_test::WorldKind;

namespace {

class RenderFlat : public render_test::PatternWorldTest {
protected:
    // Window centred in the frame.
    static void flat(Frame& f, int zoom, int cx, int cy, int hw, int hh) {
        vMap->drawFlat(zoom, cx, cy, f.width / 2, f.height / 2, hw, hh, f.target());
    }
    static void turned(Frame& f, int zoom, int angle, int cx, int cy, int hw, int hh) {
        vMap->drawTurned(zoom, angle, cx, cy, f.width / 2, f.height / 2, hw, hh, f.target());
    }
};

}  // namespace

// A window whose left edge falls at column 2040, 16 wide, is drawn from 2040-2047 then 0-7.
TEST_F(RenderFlat, WrapAtTheLastColumn) {
    Frame f(16, 8);
    flat(f, 16, 0, 100, 8, 4);  // x0 = -8 + 1/2 -> column 2040; rows 96..103
    static const int cols[16] = {2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 16; j++) ASSERT_EQ(f.at(j, i), mapPattern(cols[j], 96 + i)) << i << "," << j;
    EXPECT_TRUE(f.guardIntact());
    // A window wider than the map wraps again.
    Frame g(2050, 2);
    flat(g, 2050, 1024, 7, 1025, 1);
    for (int j = 0; j < 2050; j++) ASSERT_EQ(g.at(j, 0), mapPattern(j - 1, 6)) << j;
}

// zoom = 2 * halfWidth draws 1:1; zoom = 4 * halfWidth every second column and row; zoom = halfWidth
// repeats each column and row twice.
TEST_F(RenderFlat, Zooms) {
    const int hw = 40, hh = 30, cx = 1000, cy = 500;
    Frame one(80, 60), two(80, 60), half(80, 60);
    flat(one, 2 * hw, cx, cy, hw, hh);
    flat(two, 4 * hw, cx, cy, hw, hh);
    flat(half, hw, cx, cy, hw, hh);
    for (int i = 0; i < 60; i++)
        for (int j = 0; j < 80; j++) {
            ASSERT_EQ(one.at(j, i), mapPattern(cx - hw + j, cy - hh + i)) << i << "," << j;
            ASSERT_EQ(two.at(j, i), mapPattern(cx - 2 * hw + 2 * j, cy - 2 * hh + 2 * i)) << i << "," << j;
        }
    // Half zoom: x0 = cx - 20 + 1/2 in steps of 1/2: columns 980, 981, 981, 982, 982, ...
    EXPECT_EQ(half.at(0, 0), mapPattern(980, 485));
    EXPECT_EQ(half.at(1, 0), mapPattern(981, 485));
    EXPECT_EQ(half.at(2, 0), mapPattern(981, 485));
    EXPECT_EQ(half.at(3, 1), mapPattern(982, 486));
    EXPECT_EQ(half.at(79, 59), mapPattern(1020, 515));
}

// The turned view at angle 0 is the flat view at scale 1; at 1024 and 2048 the picture turns by a quarter
// and a half turn about the camera. A scale other than 1 takes the floating path.
TEST_F(RenderFlat, TurnedQuarterTurns) {
    const int hw = 32, hh = 24, cx = 2030, cy = 10;  // across both seams
    Frame flat1(64, 48), t0(64, 48), t90(64, 48), t180(64, 48);
    flat(flat1, 2 * hw, cx, cy, hw, hh);
    turned(t0, 2 * hw, 0, cx, cy, hw, hh);
    turned(t90, 2 * hw, 1024, cx, cy, hw, hh);
    turned(t180, 2 * hw, 2048, cx, cy, hw, hh);
    EXPECT_EQ(t0.pixels(), flat1.pixels());
    for (int i = 0; i < 48; i++)
        for (int j = 0; j < 64; j++) {
            // u = j - hw, v = i - hh; 90 degrees: (x, y) = (cx - v, cy + u); 180: (cx - u, cy - v).
            ASSERT_EQ(t90.at(j, i), mapPattern(cx + hh - i, cy - hw + j)) << i << "," << j;
            ASSERT_EQ(t180.at(j, i), mapPattern(cx + hw - j, cy + hh - i)) << i << "," << j;
        }
    Frame flat2(64, 48), t0f(64, 48);
    flat(flat2, 4 * hw, cx, cy, hw, hh);
    turned(t0f, 4 * hw, 0, cx, cy, hw, hh);  // B = 2: floating stepping
    EXPECT_EQ(t0f.pixels(), flat2.pixels());
}

// The floating path truncates through single precision: with B = 1.5 the map offsets are trunc(-48 + 1.5 j).
TEST_F(RenderFlat, TurnedFloatingSteps) {
    const int hw = 32, hh = 24, zoom = 96, cx = 600, cy = 300;  // l = 72, B = 72 / 48 = 1.5
    Frame f(64, 48);
    turned(f, zoom, 0, cx, cy, hw, hh);
    for (int i = 0; i < 48; i++)
        for (int j = 0; j < 64; j++) {
            int u = static_cast<int>(-48 + 1.5 * j), v = static_cast<int>(-36 + 1.5 * i);
            ASSERT_EQ(f.at(j, i), mapPattern(cx + u, cy + v)) << i << "," << j;
        }
    // zoom 11, half extents 8 x 9: l = 12, B = 2/3. U = -5 plus nine steps of 2/3 is 0.9999999999999994 in
    // double precision, 1.0 in single precision: pixel 9 shows column cx + 1 (a double truncation would give
    // cx). Row 0 has V = -6.
    Frame g(16, 18);
    turned(g, 11, 0, cx, cy, 8, 9);
    EXPECT_EQ(g.at(8, 0), mapPattern(cx, cy - 6));      // U = -5 + 16/3 = 0.33
    EXPECT_EQ(g.at(9, 0), mapPattern(cx + 1, cy - 6));  // U = 1 (single precision)
    EXPECT_EQ(g.at(10, 0), mapPattern(cx + 1, cy - 6)); // U = 1.67
    EXPECT_EQ(g.at(0, 0), mapPattern(cx - 5, cy - 6));
}

// The row window: flat asks for its rows plus 24 each way; the turned view spans the rotated rectangle's
// full vertical extent plus 24 rows each way.
TEST_F(RenderFlat, RowWindowAsked) {
    const int cy = 1000;
    Frame f(100, 80);
    vMap->windowFirst = vMap->windowLast = cy;
    flat(f, 200, 700, cy, 50, 40);  // h = 160 rows from cy - 80
    EXPECT_EQ(vMap->windowFirst, cy - 80 - 24);
    EXPECT_EQ(vMap->windowLast, cy + 80 + 24);

    vMap->windowFirst = vMap->windowLast = cy;
    turned(f, 100, 1024, 700, cy, 50, 40);  // quarter turn: the 100-wide view stands upright
    EXPECT_EQ(vMap->windowFirst, cy - 50 - 24);
    EXPECT_EQ(vMap->windowLast, cy + 50 + 24);

    for (int angle : {300, 700, 1500, 2900, 3900}) {
        const int zoom = 160, hw = 50, hh = 40;
        const double l = zoom * hh / hw, a = angle * 2 * M_PI / 4096;
        double lo = 1e9, hi = -1e9;
        for (int su : {-1, 1})
            for (int sv : {-1, 1}) {
                double row = cy + su * zoom / 2.0 * std::sin(a) + sv * l / 2.0 * std::cos(a);
                lo = std::min(lo, row);
                hi = std::max(hi, row);
            }
        vMap->windowFirst = vMap->windowLast = cy;
        turned(f, zoom, angle, 700, cy, hw, hh);
        EXPECT_NEAR(vMap->windowFirst, lo - 24, 1.01) << angle;
        EXPECT_NEAR(vMap->windowLast, hi + 24, 1.01) << angle;
    }
}

// Rows that are not loaded are drawn as colour 0 and never read.
TEST_F(RenderFlat, UnloadedRowsDrawBlack) {
    for (int y = 95; y <= 105; y++) scene->world().unload(y);
    Frame a(40, 40), b(40, 40), c(40, 40), d(40, 40);
    flat(a, 40, 300, 100, 20, 20);    // scale 1
    flat(b, 100, 300, 100, 20, 20);   // scaled
    turned(c, 40, 0, 300, 100, 20, 20);
    turned(d, 50, 200, 300, 100, 20, 20);
    for (int i = 0; i < 40; i++) {
        bool hole = i >= 15 && i <= 25;  // rows 95..105 at scale 1
        EXPECT_EQ(a.at(3, i), hole ? 0 : mapPattern(283, 80 + i)) << i;
        EXPECT_EQ(c.at(3, i), hole ? 0 : mapPattern(283, 80 + i)) << i;
    }
    EXPECT_EQ(b.at(10, 20), 0);
    EXPECT_EQ(d.at(20, 20), 0);
    EXPECT_EQ(d.at(0, 0), mapPattern(300 + ((sinTable16[200] * 25 - cosTable16[200] * 25) >> 16),
                              100 + ((-sinTable16[200] * 25 - cosTable16[200] * 25) >> 16)));
}

// A window partly outside the frame: the pixels inside are those of the whole window, nothing outside
// the frame is written.
TEST_F(RenderFlat, WindowClippedToTheFrame) {
    const int hw = 30, hh = 20;
    for (auto [zoom, angle] : {std::pair{60, 0}, std::pair{100, 0}, std::pair{60, 1000}, std::pair{90, 3000}}) {
        Frame whole(60, 40), part(50, 30);
        if (angle == 0) {
            vMap->drawFlat(zoom, 500, 500, 30, 20, hw, hh, whole.target());
            vMap->drawFlat(zoom, 500, 500, 20, 25, hw, hh, part.target());  // 10 left and 5 down
        } else {
            vMap->drawTurned(zoom, angle, 500, 500, 30, 20, hw, hh, whole.target());
            vMap->drawTurned(zoom, angle, 500, 500, 20, 25, hw, hh, part.target());
        }
        EXPECT_TRUE(part.guardIntact());
        for (int i = 0; i < 30; i++)
            for (int j = 0; j < 50; j++) {
                int wi = i - 5, wj = j + 10;
                uint8_t expected = (wi >= 0 && wj < 60) ? whole.at(wj, wi) : 0xEE;
                ASSERT_EQ(part.at(j, i), expected) << zoom << " " << angle << " " << i << "," << j;
            }
    }
    // A window entirely outside, or an empty target, writes nothing.
    Frame f(20, 20);
    vMap->drawFlat(40, 500, 500, -100, 10, 20, 20, f.target());
    vMap->drawTurned(40, 5, 500, 500, 10, 300, 20, 20, f.target());
    vMap->drawFlat(40, 500, 500, 10, 10, 20, 20, TerrainTarget{});
    for (uint8_t p : f.pixels()) ASSERT_EQ(p, 0xEE);
    EXPECT_TRUE(f.guardIntact());
}

namespace {

struct FlatGolden {
    const char* name;
    WorldKind world;
    int zoom, angle;  // angle < 0: drawFlat
};

// Frames of 96 x 64 around (1000, 128), window 48 x 32 half extents; pictures in tests/terrain/golden/<name>.bmp.
const FlatGolden flatGoldens[] = {
    {"flat_flat_z96", WorldKind::Flat, 96, -1},
    {"flat_ramps_z96", WorldKind::Ramps, 96, -1},
    {"flat_ramps_z200", WorldKind::Ramps, 200, -1},
    {"flat_ramps_z50", WorldKind::Ramps, 50, -1},
    {"flat_twolevel_z96", WorldKind::TwoLevel, 96, -1},
    {"flat_twolevel_z150", WorldKind::TwoLevel, 150, -1},
    {"flat_water_z96", WorldKind::Water, 96, -1},
    {"flat_water_z300", WorldKind::Water, 300, -1},
    {"flat_step_z96", WorldKind::Step, 96, -1},
    {"turned_ramps_a300_z96", WorldKind::Ramps, 96, 300},
    {"turned_ramps_a2500_z160", WorldKind::Ramps, 160, 2500},
    {"turned_twolevel_a1024_z96", WorldKind::TwoLevel, 96, 1024},
    {"turned_water_a3500_z70", WorldKind::Water, 70, 3500},
    {"turned_step_a700_z96", WorldKind::Step, 96, 700},
    {"turned_step_a4000_z250", WorldKind::Step, 250, 4000},
};

class RenderFlatGoldenFrame : public ::testing::TestWithParam<FlatGolden> {};

}  // namespace

TEST_P(RenderFlatGoldenFrame, Frame) {
    const FlatGolden& g = GetParam();
    RenderWorld scene;
    scene.build(g.world);
    Frame f(96, 64);
    if (g.angle < 0)
        vMap->drawFlat(g.zoom, 1000, 128, 48, 32, 48, 32, f.target());
    else
        vMap->drawTurned(g.zoom, g.angle, 1000, 128, 48, 32, 48, 32, f.target());
    EXPECT_TRUE(f.guardIntact());
    fixtures::expectGoldenFrame("terrain", g.name, f.width, f.height, f.pixels());
}

INSTANTIATE_TEST_SUITE_P(Worlds, RenderFlatGoldenFrame, ::testing::ValuesIn(flatGoldens),
                         [](const ::testing::TestParamInfo<FlatGolden>& info) {
                             return fixtures::goldenCaseName(info.param.name);
                         });

// The golden worlds at scale 1: the flat frames (the "_z96" cases) show, pixel for pixel, the colour rows
// of the world's voxels (rows 96 + i, columns 952 + j: y0 = 128 - 32 + 1/2, x0 = 1000 - 48 + 1/2); the
// flat world (height 100, type 2 spanning 64..95, no shadow on flat ground) is one colour in every
// renderer, worked out by hand: light 141 at slope 0, v = 141 - 77 = 64 -> 64 + round(31 * 64 / 255) = 72.
TEST(RenderFlatGolden, FramesFollowTheColourRule) {
    for (WorldKind kind : {WorldKind::Flat, WorldKind::Ramps, WorldKind::TwoLevel, WorldKind::Water, WorldKind::Step}) {
        RenderWorld scene;
        scene.build(kind);
        SCOPED_TRACE(render_test::worldName(kind));
        Frame f(96, 64);
        vMap->drawFlat(96, 1000, 128, 48, 32, 48, 32, f.target());
        for (int i = 0; i < 64; i++)
            for (int j = 0; j < 96; j++) ASSERT_EQ(f.at(j, i), vMap->rowColor[96 + i][952 + j]) << i << "," << j;
        if (kind != WorldKind::Flat)
            continue;
        const uint8_t flatColour = 72;
        Frame t(96, 64), p(96, 64);
        vMap->drawTurned(150, 700, 1000, 128, 48, 32, 48, 32, t.target());
        drawPerspective(1500, -300, 700, 512, 1000, 128, 48, 32, 48, 32, p.target());
        for (const Frame* frame : {&f, &t, &p})
            for (uint8_t pixel : frame->pixels()) ASSERT_EQ(pixel, flatColour);
    }
}
