// Tests of the perspective terrain renderer: row set-up values worked out by hand, the two drawing orders,
// the remapped row table, the row window, clipping, and golden frames of synthetic worlds.
#include "render_golden.h"
#include "terrain/render_perspective.h"

using render_test::Frame;
using render_test::mapPattern;
using render_test::RenderWorld;
using render_test::WorldKind;

namespace {

class RenderPerspective : public render_test::PatternWorldTest {
protected:
    static void persp(Frame& f, int turn, int slope, int focusCurrent, int cx, int cy, int hw, int hh, int focus = 512) {
        drawPerspective(turn, slope, focusCurrent, focus, cx, cy, f.width / 2, f.height / 2, hw, hh, f.target());
    }
};

}  // namespace

TEST_F(RenderPerspective, OrderChosenByTheTurn) {
    EXPECT_TRUE(perspectiveUsesRows(0));
    EXPECT_TRUE(perspectiveUsesRows(2048));
    EXPECT_TRUE(perspectiveUsesRows(511));
    EXPECT_TRUE(perspectiveUsesRows(4095));
    EXPECT_FALSE(perspectiveUsesRows(512));  // |sin| = sin 45 degrees is not below it
    EXPECT_FALSE(perspectiveUsesRows(1024));
    EXPECT_FALSE(perspectiveUsesRows(3072));
    EXPECT_FALSE(perspectiveUsesRows(1536));
}

// Slope 0 with focusCurrent = focus: every row has depth focus (d = 512), k = 512, so the view is the flat
// view at scale 1 (rows cy - hh + i, columns cx - hw + j). A quarter turn stands it on its side:
// pixel (i, j) shows (cx - hh + i, cy + hw - j).
TEST_F(RenderPerspective, LevelViewMatchesTheFlatView) {
    const int hw = 40, hh = 30, cx = 2040, cy = 2040;
    Frame p(80, 60), q(80, 60), flat(80, 60);
    persp(p, 0, 0, 512, cx, cy, hw, hh);
    vMap->drawFlat(2 * hw, cx, cy, 40, 30, hw, hh, flat.target());
    EXPECT_EQ(p.pixels(), flat.pixels());
    persp(q, 1024, 0, 512, cx, cy, hw, hh);
    for (int i = 0; i < 60; i++)
        for (int j = 0; j < 80; j++) ASSERT_EQ(q.at(j, i), mapPattern(cx - hh + i, cy + hw - j)) << i << "," << j;
    EXPECT_TRUE(p.guardIntact());
    EXPECT_TRUE(q.guardIntact());
}

// focusCurrent 1024 samples every second column and row (k = 1024, d = 512) from the remapped rows, where
// an odd row shows the even row before it.
TEST_F(RenderPerspective, FocusTwiceShowsEverySecondRowRepeated) {
    const int hw = 40, hh = 30, cx = 900;
    for (int cy : {600, 601}) {
        Frame p(80, 60);
        persp(p, 0, 0, 1024, cx, cy, hw, hh);
        for (int i = 0; i < 60; i++)
            for (int j = 0; j < 80; j++) {
                int row = cy - 2 * hh + 2 * i;
                ASSERT_EQ(p.at(j, i), mapPattern(cx - 2 * hw + 2 * j, row & ~1)) << cy << " " << i << "," << j;
            }
    }
}

TEST_F(RenderPerspective, RowRemapTable) {
    uint8_t* const* colors = vMap->rowColor.data();
    EXPECT_EQ(perspectiveRowRemap(colors, 65536, 10, 20), colors);  // focusCurrent <= focus: no table
    EXPECT_EQ(perspectiveRowRemap(colors, 40000, 10, 20), colors);
    uint8_t* const* t = perspectiveRowRemap(colors, 131072, 11, 20);
    ASSERT_EQ(t, vMap->rowRemap.data());
    // c starts at 10 (11 rounded down to a multiple of 2).
    const int two[] = {10, 12, 12, 14, 14, 16, 16, 18, 18, 20};
    for (int i = 11; i <= 20; i++) EXPECT_EQ(t[i], colors[two[i - 11]]) << i;
    EXPECT_EQ(t[21], nullptr);
    // Step 1.5: c = 0, 1.5, 3, 4.5, 6, ...; row i shows row c >> 16 and c moves on once that row is behind i.
    t = perspectiveRowRemap(colors, 98304, 0, 8);
    const int threeHalves[] = {0, 0, 1, 3, 3, 4, 6, 6, 7};
    for (int i = 0; i <= 8; i++) EXPECT_EQ(t[i], colors[threeHalves[i]]) << i;
    EXPECT_EQ(t[15], nullptr) << "the previous frame's rows are cleared";
    // A span through the end of the map includes its last row.
    t = perspectiveRowRemap(colors, 131072, 2045, 2);
    const int wrap[] = {2044, 2046, 2046, 2048, 2048, 2050};  // rows 2045 .. 2050 (= 2)
    for (int n = 0; n < 6; n++) EXPECT_EQ(t[(2045 + n) & 2047], colors[wrap[n] & 2047]) << n;
    EXPECT_EQ(t[3], nullptr);
    EXPECT_EQ(t[5], nullptr);
}

// Row records worked out by hand: turn 0, slope 512 (sS = cS = 46341), focusCurrent 512, focus 100,
// halfHeight 300: D = (400 - i) * 46341, k = 512 * 46341 >> 16 = 362, step x = 65536 * 362 / d.
TEST_F(RenderPerspective, DepthAndTheHorizon) {
    PerspectiveProjection p(0, 512, 512, 100, 1000, 1000, 200, 300);
    EXPECT_EQ(p.k, 362);
    const int64_t base = 65536LL * 362;  // 23724032
    EXPECT_EQ(p.row(395).stepX, base / 3);   // D = 231705: d = 3
    EXPECT_EQ(p.row(397).stepX, base / 2);   // D = 139023: d = 2
    EXPECT_EQ(p.row(398).stepX, base);       // D = 92682: d = 1
    EXPECT_EQ(p.row(399).stepX, base);       // D = 46341 < 65536: taken as 1
    EXPECT_EQ(p.row(400).stepX, base);       // D = 0: taken as 1
    EXPECT_EQ(p.row(401).stepX, -base);      // D = -46341: d = -1, sampled mirrored
    EXPECT_EQ(p.row(403).stepX, -7908010);   // D = -139023: d = -3, truncated toward zero
    for (int i : {0, 300, 401, 599}) EXPECT_EQ(p.row(i).stepY, 0);
}

// Row records worked out by hand for a turned and sloped view: turn 512 and slope -512 (sT = cT = cS = 46341,
// sS = -46341), focusCurrent = focus = 512, camera (1000, 1000), half extents 100 x 50. The products of two
// 16.16 values are (a >> 1)(b >> 1) >> 14: sT.cS = cS.cT = 23170 * 23170 >> 14 = 32766 (the exact product
// would be 32768) and sT.sS = sS.cT = 23170 * -23171 >> 14 = -32769.
TEST_F(RenderPerspective, TurnedAndSlopedRowRecords) {
    EXPECT_EQ(mul16(46341, 46341), 32766);
    EXPECT_EQ(mul16(46341, -46341), -32769);
    EXPECT_EQ(mul16(-65536, -65536), 65536);
    PerspectiveProjection p(512, -512, 512, 512, 1000, 1000, 100, 50);
    EXPECT_EQ(p.k, 362);  // 512 * 46341 >> 16
    // X0 = (1000 - (-32769 * 362 / 46341 = -255)) << 16, the same for Y0.
    EXPECT_EQ(p.X0, 1255u << 16);
    EXPECT_EQ(p.Y0, 1255u << 16);
    struct Case {
        int row;
        int32_t x, y, stepX;
    } cases[] = {
        // D = 512 * 46341 + 50 * -46341 = 21409542, d = 326; A = -50 * 32766 - 100 * 46341 + 512 * -32769
        // = -23050128, A >> 4 = -1440633, 362 * -1440633 / 326 = -1599721, x = 1255 * 65536 - 16 * 1599721;
        // B = 100 * 46341 - 50 * 32766 + 512 * -32769 = -13781928, B >> 4 = -861371, 362 * -861371 / 326
        // = -956491, y = 1255 * 65536 - 16 * 956491; step 46341 * 362 / 326 = 51458.
        {0, 56652144, 66943824, 51458},
        // Ten rows down: D = 21872952 (d = 333), A = -22722468 (>> 4 = -1420155), B = -13454268 (-840892).
        {10, 57546368, 67621728, 50376},
        // The bottom row: D = 25997301 (d = 396), A = -19806294, B = -10538094.
        {99, 64141920, 72614384, 42362},
    };
    for (const Case& c : cases) {
        PerspectiveRow r = p.row(c.row);
        EXPECT_EQ(r.x, c.x) << c.row;
        EXPECT_EQ(r.y, c.y) << c.row;
        EXPECT_EQ(r.stepX, c.stepX) << c.row;
        EXPECT_EQ(r.stepY, -c.stepX) << c.row;
    }
    // The picture (column-band order at this turn): pixel (j, i) is map (x + j step, y - j step) >> 16.
    Frame f(200, 100);
    persp(f, 512, -512, 512, 1000, 1000, 100, 50);
    EXPECT_EQ(f.at(0, 0), mapPattern(864, 1021));
    EXPECT_EQ(f.at(5, 0), mapPattern((56652144 + 5 * 51458) >> 16, (66943824 - 5 * 51458) >> 16));  // (868, 1017)
    EXPECT_EQ(f.at(0, 10), mapPattern(878, 1031));
    EXPECT_EQ(f.at(199, 99), mapPattern((64141920 + 199 * 42362) >> 16, (72614384 - 199 * 42362) >> 16));
    EXPECT_TRUE(f.guardIntact());
}

// Both drawing orders give the same picture for the same arguments.
TEST_F(RenderPerspective, RowAndBandOrdersAgree) {
    const int hw = 50, hh = 40;
    for (int turn : {0, 300, 700, 1024, 2048, 2600, 3072, 3900})
        for (int slope : {-20, -200, -400, -700}) {
            Frame a(100, 80), b(100, 80);
            const TerrainTarget ta = a.target(), tb = b.target();
            drawPerspectiveRows(turn, slope, 600, 512, 1200, 700, 50, 40, hw, hh, ta);
            drawPerspectiveBands(turn, slope, 600, 512, 1200, 700, 50, 40, hw, hh, tb);
            ASSERT_EQ(a.pixels(), b.pixels()) << turn << " " << slope;
            EXPECT_TRUE(b.guardIntact());
        }
}

// The row window asked for covers the corner rows plus 24 each way.
TEST_F(RenderPerspective, RowWindowAsked) {
    Frame f(80, 60);
    vMap->windowFirst = vMap->windowLast = 1000;
    persp(f, 0, 0, 512, 500, 1000, 40, 30);  // rows 970 .. 1029
    EXPECT_EQ(vMap->windowFirst, 970 - 24);
    EXPECT_EQ(vMap->windowLast, 1029 + 24);
    vMap->windowFirst = vMap->windowLast = 1000;
    persp(f, 1024, 0, 512, 500, 1000, 40, 30);  // rows 1000 + 40 down to 1000 - 39
    EXPECT_EQ(vMap->windowFirst, 961 - 24);
    EXPECT_EQ(vMap->windowLast, 1040 + 24);
}

// A window taller than the row table draws its first 1024 rows and stops; frames and odd angles never
// write outside the target.
TEST_F(RenderPerspective, TallWindowAndClipping) {
    Frame tall(40, 1300);
    persp(tall, 3000, -300, 512, 100, 100, 20, 650);
    auto written = [](const Frame& f, int row) {
        int n = 0;
        for (int j = 0; j < f.width; j++) n += f.at(j, row) != 0xEE;
        return n;
    };
    EXPECT_GT(written(tall, 1023), 30);
    for (int i = 1024; i < 1300; i++) ASSERT_EQ(tall.at(5, i), 0xEE) << i;
    EXPECT_TRUE(tall.guardIntact());
    Frame rows(40, 1300);
    persp(rows, 0, -300, 512, 100, 100, 20, 650);
    EXPECT_GT(written(rows, 1023), 30);
    EXPECT_EQ(written(rows, 1024), 0);
    EXPECT_TRUE(rows.guardIntact());

    // Window larger than the frame on every side: the inner part matches a window drawn inside a big frame.
    for (int turn : {100, 1500}) {
        Frame big(120, 100), small(60, 40);
        persp(big, turn, -250, 700, 300, 300, 60, 50);
        drawPerspective(turn, -250, 700, 512, 300, 300, 30, 20, 60, 50, small.target());
        for (int i = 0; i < 40; i++)
            for (int j = 0; j < 60; j++) ASSERT_EQ(small.at(j, i), big.at(j + 30, i + 30)) << turn << " " << i << "," << j;
        EXPECT_TRUE(small.guardIntact());
    }
    // A vertical camera (cos slope = 0) and an empty target do not fault.
    Frame v(40, 30);
    persp(v, 0, 1024, 512, 100, 100, 20, 15);
    persp(v, 2000, 3072, 512, 100, 100, 20, 15);
    drawPerspective(0, -100, 512, 512, 100, 100, 20, 15, 20, 15, TerrainTarget{});
    EXPECT_TRUE(v.guardIntact());
}

// Rows that are not loaded are drawn as colour 0.
TEST_F(RenderPerspective, UnloadedRowsDrawBlack) {
    for (int y = 990; y <= 1010; y++) scene->world().unload(y);
    Frame f(80, 60), g(80, 60);
    persp(f, 0, 0, 512, 500, 1000, 40, 30);
    persp(g, 0, 0, 1024, 500, 1000, 40, 30);
    EXPECT_EQ(f.at(10, 30), 0);             // row 1000
    EXPECT_EQ(f.at(10, 0), mapPattern(470, 970));
    EXPECT_EQ(g.at(10, 30), 0);
}

namespace {

struct PerspectiveGolden {
    const char* name;
    WorldKind world;
    int turn, slope, focusCurrent;
    int mapPowerY = 8;
};

// Frames of 128 x 96 around (1000, 128), window 64 x 48 half extents, focus 512; pictures in
// tests/terrain/golden/<name>.bmp.
const PerspectiveGolden perspectiveGoldens[] = {
    {"persp_flat_t0_s-200", WorldKind::Flat, 0, -200, 512},
    {"persp_ramps_t0_s-300", WorldKind::Ramps, 0, -300, 512},
    {"persp_ramps_t700_s-300", WorldKind::Ramps, 700, -300, 512},
    {"persp_ramps_t1024_s-500_f1024", WorldKind::Ramps, 1024, -500, 1024},
    {"persp_twolevel_t2048_s-250", WorldKind::TwoLevel, 2048, -250, 512},
    {"persp_twolevel_t3300_s-600_f800", WorldKind::TwoLevel, 3300, -600, 800},
    {"persp_water_t300_s-150", WorldKind::Water, 300, -150, 512},
    {"persp_water_t3072_s-400_f700", WorldKind::Water, 3072, -400, 700},
    {"persp_step_t1500_s-350", WorldKind::Step, 1500, -350, 512},
    {"persp_step_t3900_s-800", WorldKind::Step, 3900, -800, 512},
    // A 1024-row world zoomed out: the window reaches more than half the map's rows.
    {"persp_1024rows_ramps_t0_s-300_f1300", WorldKind::Ramps, 0, -300, 1300, 10},
    {"persp_1024rows_ramps_t700_s-400_f1000", WorldKind::Ramps, 700, -400, 1000, 10},
    {"persp_1024rows_step_t1024_s-300_f1200", WorldKind::Step, 1024, -300, 1200, 10},
};

class RenderPerspectiveGolden : public ::testing::TestWithParam<PerspectiveGolden> {};

}  // namespace

TEST_P(RenderPerspectiveGolden, Frame) {
    const PerspectiveGolden& g = GetParam();
    RenderWorld scene(g.mapPowerY);
    scene.build(g.world);
    Frame f(128, 96);
    drawPerspective(g.turn, g.slope, g.focusCurrent, 512, 1000, 128, 64, 48, 64, 48, f.target());
    EXPECT_TRUE(f.guardIntact());
    // Every pixel comes from a colour row: colour 0 would be a row the remap left out.
    if (g.world == WorldKind::Ramps || g.world == WorldKind::Step) {
        for (uint8_t pixel : f.pixels())
            ASSERT_NE(pixel, 0);
    }
    fixtures::expectGoldenFrame("terrain", g.name, f.width, f.height, f.pixels());
}

INSTANTIATE_TEST_SUITE_P(Worlds, RenderPerspectiveGolden, ::testing::ValuesIn(perspectiveGoldens),
                         [](const ::testing::TestParamInfo<PerspectiveGolden>& info) {
                             return fixtures::goldenCaseName(info.param.name);
                         });
