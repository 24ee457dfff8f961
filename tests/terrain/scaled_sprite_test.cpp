// Tests of scaled sprites: scaling, clipping with the source offset, terrain occlusion, mixing, perspective.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/guarded_frame.h"
#include "fixtures/world_builder.h"
#include "object_view_env.h"
#include "terrain/scaled_sprite.h"

using namespace fixtures;

namespace {

constexpr int W = 64, H = 48;

struct SpriteScene {
    object_test::ViewGuard guard;
    WorldBuilder world{6};
    GuardedFrame frame{W, H, 3};  // the sprites draw into it, not into the screen
    TerrainTarget target = frame.target();
    SpriteScene() {
        world.fill(50, 1 << 3);
        object_test::flatView(1000, 32, W, H);
    }
};

// 4 x 2 bitmap: colours 10..13 on the first row, 20, 0 (transparent), 22, 23 on the second.
const std::vector<uint8_t> kBitmap = {10, 11, 12, 13, 20, 0, 22, 23};

// Expected colour at screen (sx, sy) for the bitmap drawn at (x, y) with width s: the source pixel under it by
// exact proportion, or the old pixel (3) outside the sprite and for transparent bytes.
int expected(int sx, int sy, int x, int y, int s, int w, int h) {
    const int t = h * s / w;
    const int left = x - s / 2, top = y - t / 2;
    if (sx < left || sx >= left + s || sy < top || sy >= top + t)
        return 3;
    const int col = (sx - left) * w / s, row = (sy - top) * w / s;
    const int c = kBitmap[row * w + col];
    return c ? c : 3;
}

}  // namespace

TEST(ScaledSprite, ScalesOverEverythingFromHeight256) {
    SpriteScene sc;
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 8, 256, nullptr, sc.target);  // 8 x 4 at (16, 18)
    for (int y = 14; y < 26; ++y)
        for (int x = 12; x < 30; ++x)
            EXPECT_EQ(sc.frame.at(x, y), expected(x, y, 20, 20, 8, 4, 2)) << x << ", " << y;
    EXPECT_EQ(sc.frame.at(16, 18), 10);
    EXPECT_EQ(sc.frame.at(23, 21), 23);
    EXPECT_EQ(sc.frame.at(18, 20), 3);  // transparent
}

TEST(ScaledSprite, NothingForZeroWidthOrSize) {
    SpriteScene sc;
    const std::vector<uint8_t> before = sc.frame.pixels();
    draw_scaled_sprite(kBitmap.data(), 20, 20, 0, 2, 8, 256, nullptr, sc.target);
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 0, 256, nullptr, sc.target);
    EXPECT_EQ(sc.frame.pixels(), before);
}

TEST(ScaledSprite, ClippedAtTheWindowKeepsTheSourceInPlace) {
    SpriteScene sc;
    ViewState::clipLeft = 4;
    ViewState::clipTop = 2;
    // Centre just outside the window's left edge: only columns 4..6 are inside.
    draw_scaled_sprite(kBitmap.data(), 3, 3, 4, 2, 8, 256, nullptr, sc.target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 4 && y >= 2;
            EXPECT_EQ(sc.frame.at(x, y), inside ? expected(x, y, 3, 3, 8, 4, 2) : 3) << x << ", " << y;
        }
    EXPECT_EQ(sc.frame.at(4, 2), 12);  // source column (4 - (-1)) * 4 / 8 = 2, row (2 - 1) * 4 / 8 = 0
}

TEST(ScaledSprite, TerrainHidesPixelsAtOrAboveTheHeight) {
    SpriteScene sc;
    // Screen x 20..21 lie over the map column pair 1000 + 20 - 32 = 988, 989.
    for (int y = 0; y < sc.world.rows(); ++y) {
        sc.world.voxel(989, y, 60, 1 << 3);
        sc.world.voxel(991, y, 59, 1 << 3);
    }
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 8, 60, nullptr, sc.target);
    for (int y = 18; y < 22; ++y) {
        EXPECT_EQ(sc.frame.at(20, y), 3) << y;  // terrain 60 is not below 60
        EXPECT_EQ(sc.frame.at(21, y), 3) << y;
        EXPECT_EQ(sc.frame.at(22, y), expected(22, y, 20, 20, 8, 4, 2)) << y;  // 59 is below
        EXPECT_EQ(sc.frame.at(19, y), expected(19, y, 20, 20, 8, 4, 2)) << y;  // 50
    }
}

TEST(ScaledSprite, MixingTable) {
    SpriteScene sc;
    std::vector<uint8_t> table(65536);
    for (int c = 0; c < 256; ++c)
        for (int p = 0; p < 256; ++p)
            table[c * 256 + p] = static_cast<uint8_t>(c + 2 * p);
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 8, 256, table.data(), sc.target);
    EXPECT_EQ(sc.frame.at(16, 18), 10 + 2 * 3);
    EXPECT_EQ(sc.frame.at(23, 21), 23 + 2 * 3);
    EXPECT_EQ(sc.frame.at(18, 20), 3);
}

TEST(ScaledSprite, PerspectiveDrawsShorterByTheTiltsCosine) {
    std::vector<uint8_t> tall(8 * 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            tall[r * 8 + c] = static_cast<uint8_t>(100 + r);
    auto rowsDrawn = [](const GuardedFrame& f) {
        int rows = 0;
        for (int y = 0; y < H; ++y)
            rows += f.at(30, y) != 3;
        return rows;
    };
    {
        SpriteScene sc;
        draw_scaled_sprite(tall.data(), 30, 24, 8, 8, 16, 256, nullptr, sc.target);
        EXPECT_EQ(rowsDrawn(sc.frame), 16);
    }
    SpriteScene sc;
    object_test::perspectiveView(1000, 32, W, H, -300);
    draw_scaled_sprite(tall.data(), 30, 24, 8, 8, 16, 256, nullptr, sc.target);
    const int t = static_cast<int>(std::lround(16 * static_cast<double>(CosTable[(-300) & 4095])));
    ASSERT_EQ(t, 14);
    EXPECT_EQ(rowsDrawn(sc.frame), t);
    // The whole bitmap is shown, foreshortened: first and last source rows both appear.
    const int top = 24 - t / 2;
    EXPECT_EQ(sc.frame.at(30, top), 100);
    EXPECT_EQ(sc.frame.at(30, top + t - 1), 107);
    EXPECT_EQ(sc.frame.at(30, top - 1), 3);
}

TEST(ScaledSprite, PerspectiveTerrainTestStopsOnTheHorizon) {
    SpriteScene sc;
    object_test::perspectiveView(1000, 32, W, H, -300);
    ViewState::screenToMap[4] = 0;
    ViewState::screenToMap[6] = 0;
    const std::vector<uint8_t> before = sc.frame.pixels();
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 8, 200, nullptr, sc.target);
    EXPECT_EQ(sc.frame.pixels(), before);
    // The same with a real perspective: terrain at 50 is below 200, the sprite shows.
    object_test::perspectiveView(1000, 32, W, H, -300);
    draw_scaled_sprite(kBitmap.data(), 20, 20, 4, 2, 8, 200, nullptr, sc.target);
    EXPECT_NE(sc.frame.pixels(), before);
}
