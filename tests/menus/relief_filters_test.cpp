// Image filters of the menu elements: the box blur of relief pictures and the rings of border shapes.
#include <gtest/gtest.h>

#include <vector>

#include "menus/iscreen_bump.h"
#include "menus/relief_filters.h"

namespace {

struct Bump {
    Bump() { iscreen_bump_open(); }
    ~Bump() { iscreen_bump_close(); }
};

std::vector<uint8_t> field(int w, int h, uint8_t v) { return std::vector<uint8_t>(static_cast<size_t>(w) * h, v); }

TEST(ReliefBlur, ShiftZeroAndAFlatPictureStayAsTheyAre) {
    Bump bump;
    std::vector<uint8_t> pic = field(9, 7, 128);
    pic[20] = 77;
    pic[33] = 250;
    const std::vector<uint8_t> before = pic;
    relief_blur(9, 7, pic.data(), 0);
    EXPECT_EQ(pic, before);
    for (int shift = 1; shift <= 4; ++shift) {
        std::vector<uint8_t> flat = field(20, 20, 128);
        relief_blur(20, 20, flat.data(), shift);
        EXPECT_EQ(flat, field(20, 20, 128)) << shift;
    }
    EXPECT_EQ(iscreen_bump_count, 0);
}

TEST(ReliefBlur, OnePeakSpreadsHalfAPixelTowardTheStart) {
    Bump bump;
    const struct {
        uint8_t peak, spread;
    } cases[] = {{192, 144}, {160, 136}, {64, 112}};  // (peak - 128) / 4 around 128
    for (auto c : cases) {
        std::vector<uint8_t> pic = field(8, 8, 128);
        pic[4 * 8 + 5] = c.peak;  // (5, 4)
        relief_blur(8, 8, pic.data(), 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool near = (x == 5 || x == 4) && (y == 4 || y == 3);
                EXPECT_EQ(pic[static_cast<size_t>(y) * 8 + x], near ? c.spread : 128) << x << "," << y;
            }
    }
}

TEST(ReliefBlur, WiderWindowsAverageMoreSamples) {
    Bump bump;
    // Shift 2: a window of 4 (1 before, 2 after); a row of 4 samples of 192 at 2 .. 5 in a row of 10.
    std::vector<uint8_t> pic = field(10, 1, 128);
    for (int x = 2; x <= 5; ++x)
        pic[x] = 192;
    std::vector<uint8_t> out(10);
    relief_blur_pass(10, 1, pic.data(), out.data(), 2);
    // Rows: sums of 64s in x - 1 .. x + 2, over 4; then the column (height 1) takes the window's one sample
    // and divides by 4 again.
    const int rowSum[10] = {64, 128, 192, 256, 192, 128, 64, 0, 0, 0};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(out[x], 128 + (((rowSum[x] >> 2)) >> 2)) << x;
}

TEST(ShapeRings, FramedSquareGetsRingsThreeToEightAndACentreOfOne) {
    std::vector<uint8_t> pic = field(16, 16, 255);
    for (int i = 0; i < 16; ++i)
        pic[i] = pic[15 * 16 + i] = pic[i * 16] = pic[i * 16 + 15] = 0;
    shape_rings(16, 16, pic.data());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int depth = std::min(std::min(x, 15 - x), std::min(y, 15 - y));  // 0 on the frame
            const int expected = depth == 0 ? 0 : depth <= 6 ? depth + 2 : 1;
            EXPECT_EQ(pic[static_cast<size_t>(y) * 16 + x], expected) << x << "," << y;
        }
}

TEST(ShapeRings, WholeShapeStaysOneAndAFaintShapeVanishes) {
    std::vector<uint8_t> full = field(6, 5, 21);
    shape_rings(6, 5, full.data());
    EXPECT_EQ(full, field(6, 5, 1));
    std::vector<uint8_t> faint = field(6, 5, 20);
    shape_rings(6, 5, faint.data());
    EXPECT_EQ(faint, field(6, 5, 0));
}

TEST(ShapeRings, EachPassLooksAtTheValuesAsTheyStand) {
    // A 3 x 3 shape with a hole in the middle: the edge middles touch the hole; the corners look only at edge
    // middles (already relabelled when the column pass comes) or, at the bottom, at nothing.
    std::vector<uint8_t> pic = field(3, 3, 100);
    pic[4] = 0;
    shape_mark_ring(3, 3, pic.data(), 100, 3, 0);
    EXPECT_EQ(pic, (std::vector<uint8_t>{100, 3, 100, 3, 0, 3, 100, 3, 100}));
}

TEST(ReliefBlurAbove, FiltersTheValuesAboveTheBaseAndWritesTheBaseAsZero) {
    // One row, window of 2 (shift 1): values above 100 are 0, 20, 40, 0.
    std::vector<uint8_t> data = {100, 120, 140, 90};
    std::vector<uint8_t> out(4, 7);
    relief_blur_above(4, 1, data.data(), out.data(), 1, 100);
    // Rows: 100 + (0 + 20) / 2, 100 + (20 + 40) / 2, 100 + (40 + 0) / 2, and 100 (written 0).
    EXPECT_EQ(data, (std::vector<uint8_t>{110, 130, 120, 0}));
    // Columns of one sample and the one outside: 100 + 10 / 2, 100 + 30 / 2, 100 + 20 / 2, 100 (0).
    EXPECT_EQ(out, (std::vector<uint8_t>{105, 115, 110, 0}));
    // Shift 0 keeps every value above the base and writes the others as 0.
    std::vector<uint8_t> flat = {100, 101, 50, 255};
    std::vector<uint8_t> copy(4, 7);
    relief_blur_above(2, 2, flat.data(), copy.data(), 0, 100);
    EXPECT_EQ(copy, (std::vector<uint8_t>{0, 101, 0, 255}));
}

TEST(ShapeHalo, RingsOf145And135RoundAPointThenNothingBelowTheMinimum) {
    std::vector<uint8_t> buf(25, 0);
    buf[12] = 155;
    shape_halo(5, 5, buf.data(), 2, 130);  // the second ring would be 125, below 130
    const std::vector<uint8_t> expected = {
        0,   0,   135, 0,   0,    //
        0,   135, 145, 135, 0,    //
        135, 145, 155, 145, 135,  //
        0,   135, 145, 135, 0,    //
        0,   0,   135, 0,   0,
    };
    EXPECT_EQ(buf, expected);
    // No ring count: the 145s only.
    std::vector<uint8_t> one(9, 0);
    one[4] = 155;
    shape_halo(3, 3, one.data(), 0, 0);
    EXPECT_EQ(one, (std::vector<uint8_t>{0, 145, 0, 145, 155, 145, 0, 145, 0}));
}

}  // namespace
