// Tests of the frame primitives and the palette: pixels, sprites, lines, rectangles, clipping, capture.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "fixtures/tempdir.h"
#include "lib/dozuve/screen_env.h"

using dozuve_test::frameCopy;
using dozuve_test::openScreen;

namespace {

// Draws on the global xgrScreen and compares the outcome with sets of coordinates, single pixels
// or copies of the frame. Each test begins with openScreen, which opens the 800 by 600 screen on
// first use and afterwards resets clip mode, clip rectangle and pixels, but not the palette.
// pixelsOf scans the frame for one colour and rect builds the expected set, so an equality check
// catches stray pixels as well as missing ones. This works only while the colour looked for is
// absent beforehand, hence the new colours or the fill between cases.
class Primitives : public ::testing::Test {
protected:
    void SetUp() override { openScreen(); }
    void TearDown() override {
        // The screen outlives the test, so a clip left here would still be in force for later code
        // in the same program.
        xgrScreen.clipMode = 0;
        xgrScreen.set_clip(0, 0, 800, 600);
    }
    // Positions of every pixel of the given colour.
    static std::set<std::pair<int, int>> pixelsOf(int colour) {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (xgrScreen.getpixel(x, y) == colour)
                    s.insert({x, y});
        return s;
    }
    // The right and bottom edges are excluded: rect(10, 10, 5, 4) is columns 10 to 14 and rows 10
    // to 13. A zero width or height gives the empty set.
    static std::set<std::pair<int, int>> rect(int x, int y, int w, int h) {
        std::set<std::pair<int, int>> s;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                s.insert({i, j});
        return s;
    }
};

TEST_F(Primitives, ScreenHasTheFrameSizeAndRowTable) {
    EXPECT_EQ(XGR_ScreenWidth, 800);
    EXPECT_EQ(XGR_ScreenHeight, 600);
    EXPECT_EQ(xgrScreen.xsize, 800);
    EXPECT_EQ(xgrScreen.ysize, 600);
    ASSERT_GE(xgrScreen.pitch, 800);
    // Row 600 is one past the last row, so the table needs 601 entries, the last one marking the
    // end of the frame.
    for (int i : {0, 1, 299, 599, 600})
        EXPECT_EQ(xgrScreen.yOffsTable[i], i * xgrScreen.pitch);
    EXPECT_EQ(xgrScreen.clipMode, 0);
}

TEST_F(Primitives, SetpixelHonoursClipModeAndNeverLeavesTheFrame) {
    // The clip's right and bottom are exclusive: 19 is still drawn, 20 is not.
    xgrScreen.set_clip(10, 10, 20, 20);
    xgrScreen.clipMode = 1;
    xgrScreen.setpixel(9, 15, 5);
    xgrScreen.setpixel(20, 15, 5);
    xgrScreen.setpixel(15, 20, 5);
    xgrScreen.setpixel(10, 10, 5);
    xgrScreen.setpixel(19, 19, 5);
    EXPECT_EQ(pixelsOf(5), (std::set<std::pair<int, int>>{{10, 10}, {19, 19}}));
    // The pixel refused above is now accepted, so the rectangle counts only while the mode is on.
    xgrScreen.clipMode = 0;
    xgrScreen.setpixel(9, 15, 6);
    EXPECT_EQ(xgrScreen.getpixel(9, 15), 6);
    const auto before = frameCopy();
    // Comparing the whole frame catches wrap-around too: with a pitch of 800, an unchecked (800,
    // 0) would land on (0, 1).
    for (auto [x, y] : {std::pair{-1, 0}, {800, 0}, {0, -1}, {0, 600}, {100000, 100000}, {-100000, 5}})
        xgrScreen.setpixel(x, y, 7);
    EXPECT_EQ(frameCopy(), before);
    EXPECT_EQ(xgrScreen.getpixel(-1, 0), 0);
    EXPECT_EQ(xgrScreen.getpixel(800, 599), 0);
}

TEST_F(Primitives, SpriteHalfOutsideTheClipKeepsItsOwnPixelsInPlace) {
    // 8 by 4 sprite whose pixel (i, j) is 1 + i + 8 * j.
    unsigned char spr[32];
    // The bytes run from 1 to 32 with no 0 among them, so a 0 read back means the sprite did not
    // draw there.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i)
            spr[j * 8 + i] = static_cast<unsigned char>(1 + i + 8 * j);
    xgrScreen.set_clip(100, 100, 200, 200);
    xgrScreen.clipMode = 1;
    // The sprite spans x 96 to 103 and y 98 to 101; the clip leaves x 100 to 103 and y 100 to 101.
    // Pixel (100, 100) must hold sprite pixel (4, 2), 1 + 4 + 16 = 21. Cutting the target without
    // advancing the source would put 1 there.
    xgrScreen.putspr(96, 98, 8, 4, spr, XGR_BLACK_FON);
    for (int y = 96; y < 104; ++y)
        for (int x = 94; x < 106; ++x) {
            const bool inside = x >= 100 && x < 104 && y >= 100 && y < 102;
            const int expected = inside ? 1 + (x - 96) + 8 * (y - 98) : 0;
            EXPECT_EQ(xgrScreen.getpixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(Primitives, SpriteModesTransparencyClipBitsAndFrameEdges) {
    const unsigned char spr[6] = {3, 0, 4, 0, 5, 0};  // 3 by 2
    // A background other than 0 tells a skipped byte 0 from a copied one.
    xgrScreen.fill(9);
    xgrScreen.putspr(10, 10, 3, 2, spr, 0);  // byte 0 leaves the frame
    EXPECT_EQ(xgrScreen.getpixel(10, 10), 3);
    EXPECT_EQ(xgrScreen.getpixel(11, 10), 9);
    EXPECT_EQ(xgrScreen.getpixel(11, 11), 5);
    xgrScreen.putspr(20, 10, 3, 2, spr, XGR_BLACK_FON);  // every byte copied
    EXPECT_EQ(xgrScreen.getpixel(21, 10), 0);
    // Mode 4 clips with clip mode off; mode 8 overrides it.
    xgrScreen.set_clip(0, 0, 31, 600);
    // The clip ends before column 31, so of the top row 3, 0, 4 only the 3 may appear and column
    // 32 keeps the 9.
    xgrScreen.putspr(30, 20, 3, 2, spr, XGR_CLIPPED | 1);
    EXPECT_EQ(xgrScreen.getpixel(30, 20), 3);
    EXPECT_EQ(xgrScreen.getpixel(32, 20), 9);
    xgrScreen.putspr(30, 30, 3, 2, spr, XGR_CLIPPED | XGR_NOCLIP);
    EXPECT_EQ(xgrScreen.getpixel(32, 30), 4);
    // Whatever the mode, nothing is written outside the frame.
    xgrScreen.fill(9);
    const auto before = frameCopy();
    std::vector<unsigned char> big(64 * 64, 1);
    // These three sprites each touch the frame from outside without overlapping it; the first ends
    // at column -64 + 64 = 0, exclusive.
    xgrScreen.putspr(-64, 10, 64, 64, big.data(), XGR_NOCLIP);
    xgrScreen.putspr(800, 10, 64, 64, big.data(), XGR_NOCLIP);
    xgrScreen.putspr(10, 600, 64, 64, big.data(), XGR_NOCLIP);
    EXPECT_EQ(frameCopy(), before);
    xgrScreen.putspr(790, 590, 64, 64, big.data(), XGR_NOCLIP);
    EXPECT_EQ(pixelsOf(1), rect(790, 590, 10, 10));
    // Only 64 - 60 = 4 columns and 4 rows reach the frame. Their 16 pixels add to the 100 already
    // there, since the frame is not refilled.
    xgrScreen.putspr(-60, -60, 64, 64, big.data(), XGR_NOCLIP | XGR_BLACK_FON);
    EXPECT_EQ(pixelsOf(1).size(), 100u + 16u);
}

TEST_F(Primitives, GetsprCopiesRowsAndZeroesWhatLiesOutside) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            xgrScreen.setpixel(796 + x, 596 + y, 10 + x + 4 * y);
    unsigned char out[6 * 6];
    // Filled with a value that is neither 0 nor a pixel, so the zeroes expected outside the frame
    // must come from getspr itself.
    std::fill(std::begin(out), std::end(out), 0xEE);
    // The 6 by 6 block overhangs the corner by two columns and two rows. Output rows stay 6 bytes
    // apart: out[7] is pixel (1, 1), 10 + 1 + 4 = 15, and out[4] is 0.
    xgrScreen.getspr(796, 596, 6, 6, out);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[j * 6 + i], (i < 4 && j < 4) ? 10 + i + 4 * j : 0) << i << "," << j;
}

TEST_F(Primitives, StraightLinesInTheFourDirections) {
    // The length counts pixels, the start included, so going left 5 from x 100 covers 96 to 100.
    struct Case { int dir; std::set<std::pair<int, int>> pixels; };
    const Case cases[] = {
        {XGR_LEFT, rect(96, 50, 5, 1)},
        {XGR_UP, rect(100, 46, 1, 5)},
        {XGR_RIGHT, rect(100, 50, 5, 1)},
        {XGR_DOWN, rect(100, 50, 1, 5)},
    };
    for (const Case& c : cases) {
        xgrScreen.fill(0);
        xgrScreen.lineto(100, 50, 5, c.dir, 12);
        EXPECT_EQ(pixelsOf(12), c.pixels) << c.dir;
    }
    xgrScreen.fill(0);
    xgrScreen.set_clip(0, 0, 102, 600);
    xgrScreen.clipMode = 1;
    xgrScreen.lineto(100, 50, 5, XGR_RIGHT, 12);
    EXPECT_EQ(pixelsOf(12), rect(100, 50, 2, 1));
    xgrScreen.clipMode = 0;
    xgrScreen.fill(0);
    // Overlong lines stop at the frame even with clip mode off: columns 795 to 799 give 5 pixels,
    // rows 2 to 0 give 3.
    xgrScreen.lineto(795, 599, 1000, XGR_RIGHT, 12);
    xgrScreen.lineto(3, 2, 1000, XGR_UP, 12);
    EXPECT_EQ(pixelsOf(12).size(), 5u + 3u);
}

TEST_F(Primitives, GeneralLineDrawsBothEndsOnePixelPerStepNearTheTrueLine) {
    struct Case { int x1, y1, x2, y2; };
    // The cases cover one line in both directions, steep and backward lines, a single point, a
    // horizontal and an exact diagonal.
    const Case cases[] = {{10, 10, 30, 17}, {30, 17, 10, 10}, {50, 50, 53, 80}, {60, 60, 40, 45},
                          {5, 5, 5, 5},     {0, 100, 40, 100}, {200, 10, 180, 30}};
    for (const Case& c : cases) {
        xgrScreen.fill(0);
        xgrScreen.line(c.x1, c.y1, c.x2, c.y2, 33);
        const auto px = pixelsOf(33);
        const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
        // The longer axis advances one pixel per step: from (10, 10) to (30, 17) it is 20 steps,
        // so 21 pixels.
        EXPECT_EQ(static_cast<int>(px.size()), std::max(dx, dy) + 1);
        EXPECT_TRUE(px.count({c.x1, c.y1}) && px.count({c.x2, c.y2}));
        for (auto [x, y] : px) {
            // Distance along the minor axis from the exact line at most one half.
            if (dx >= dy && dx > 0) {
                // On the first case x 20 gives 10 + 7 * 10 / 20 = 13.5, where both 13 and 14 pass;
                // the 1e-9 absorbs rounding. The single-point case enters neither branch, which
                // avoids dividing by zero.
                const double ty = c.y1 + double(c.y2 - c.y1) * (x - c.x1) / (c.x2 - c.x1);
                EXPECT_LE(std::fabs(ty - y), 0.5 + 1e-9);
            } else if (dy > 0) {
                const double tx = c.x1 + double(c.x2 - c.x1) * (y - c.y1) / (c.y2 - c.y1);
                EXPECT_LE(std::fabs(tx - x), 0.5 + 1e-9);
            }
        }
    }
    // Clipped per pixel, and lines far outside the frame write nothing.
    xgrScreen.fill(0);
    xgrScreen.set_clip(0, 0, 20, 600);
    xgrScreen.clipMode = 1;
    xgrScreen.line(10, 10, 30, 10, 33);
    EXPECT_EQ(pixelsOf(33), rect(10, 10, 10, 1));
    xgrScreen.clipMode = 0;
    xgrScreen.fill(0);
    // This line crosses the frame's rows, but its x stays negative throughout. The equality at the
    // end of the test also shows that it drew nothing.
    xgrScreen.line(-500, -500, -10, 700, 33);
    xgrScreen.line(790, 590, 900, 700, 33);
    std::set<std::pair<int, int>> diagonal;
    for (int i = 0; i < 10; ++i)
        diagonal.insert({790 + i, 590 + i});
    EXPECT_EQ(pixelsOf(33), diagonal);
}

TEST_F(Primitives, RectangleOutlineAndFill) {
    xgrScreen.rectangle(10, 10, 5, 4, 1, 2, 0);
    // Removing the 3 by 2 inside from the 20 pixels of the rectangle leaves an outline of 14.
    auto outline = rect(10, 10, 5, 4);
    for (const auto& p : rect(11, 11, 3, 2))
        outline.erase(p);
    EXPECT_EQ(pixelsOf(1), outline);
    EXPECT_EQ(pixelsOf(2), rect(11, 11, 3, 2));
    // Outline only.
    xgrScreen.fill(0);
    xgrScreen.rectangle(10, 10, 5, 4, 1, 2, 1);
    EXPECT_EQ(pixelsOf(1), outline);
    EXPECT_TRUE(pixelsOf(2).empty());
    // Width 2: only the outline; height 1: the two horizontal lines coincide.
    xgrScreen.fill(0);
    xgrScreen.rectangle(10, 10, 2, 5, 1, 2, 0);
    EXPECT_EQ(pixelsOf(1), rect(10, 10, 2, 5));
    EXPECT_TRUE(pixelsOf(2).empty());
    xgrScreen.fill(0);
    xgrScreen.rectangle(10, 10, 6, 1, 1, 2, 0);
    EXPECT_EQ(pixelsOf(1), rect(10, 10, 6, 1));
    EXPECT_TRUE(pixelsOf(2).empty());
    xgrScreen.fill(0);
    // With no width or no height not even the outline is drawn.
    xgrScreen.rectangle(10, 10, 0, 5, 1, 2, 0);
    xgrScreen.rectangle(10, 10, 5, 0, 1, 2, 0);
    EXPECT_TRUE(pixelsOf(1).empty());
}

TEST_F(Primitives, EraseAndFill) {
    xgrScreen.fill(4);
    EXPECT_EQ(pixelsOf(4).size(), 800u * 600u);
    // The block spans x -10 to 9 and y -10 to 4, so 10 by 5 pixels remain inside the frame.
    xgrScreen.erase(-10, -10, 20, 15, 8);
    EXPECT_EQ(pixelsOf(8), rect(0, 0, 10, 5));
    xgrScreen.set_clip(5, 0, 800, 3);
    xgrScreen.clipMode = 1;
    xgrScreen.erase(0, 0, 10, 10, 9);
    EXPECT_EQ(pixelsOf(9), rect(5, 0, 5, 3));
}

TEST_F(Primitives, ClipRectangleRoundTrip) {
    // Four different values, so that two edges swapped in storing or returning would show.
    xgrScreen.set_clip(1, 2, 3, 4);
    int l, t, r, b;
    xgrScreen.get_clip(&l, &t, &r, &b);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(xgrScreen.clipMode, 0);  // set_clip leaves the mode alone
}

TEST_F(Primitives, PaletteScalesSixBitComponentsAndKeepsOtherSlots) {
    unsigned char pal[768];
    for (int i = 0; i < 768; ++i)
        pal[i] = static_cast<unsigned char>(i % 64);
    xgrScreen.setpal(pal, 0, 256);
    unsigned char upper[127 * 3];
    for (int i = 0; i < 127 * 3; ++i)
        upper[i] = static_cast<unsigned char>(63 - i % 64);
    // Replaces slots 128 to 254; slots 127 and 255 on either side must keep the first palette.
    xgrScreen.setpal(upper, 128, 127);
    unsigned char back[768];
    xgrScreen.getpal(back);
    for (int slot = 0; slot < 256; ++slot)
        for (int c = 0; c < 3; ++c) {
            const int expected = (slot >= 128 && slot <= 254) ? upper[(slot - 128) * 3 + c] : pal[slot * 3 + c];
            ASSERT_EQ(back[slot * 3 + c], expected) << slot;
            // Reads r, g and b as three consecutive bytes. The screen stores six-bit values times
            // four, so 63 becomes 252.
            ASSERT_EQ((&xgrScreen.palette[slot].r)[c], expected * 4) << slot;
        }
    // 63 reads back as 63; a negative count counts by its magnitude; a null palette changes nothing.
    const unsigned char white[6] = {63, 63, 63, 1, 2, 3};
    // Count -2 writes slots 10 and 11, which are bytes 30 to 35 of the palette read back.
    xgrScreen.setpal(white, 10, -2);
    xgrScreen.getpal(back);
    EXPECT_EQ(back[30], 63);
    EXPECT_EQ(xgrScreen.palette[10].r, 252);
    EXPECT_EQ(back[33], 1);
    EXPECT_EQ(back[35], 3);
    xgrScreen.setpal(nullptr, 0, 256);
    unsigned char again[768];
    xgrScreen.getpal(again);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 768), std::vector<unsigned char>(again, again + 768));
    // Slots outside 0..255 are ignored.
    xgrScreen.setpal(white, 255, 2);
    xgrScreen.getpal(back);
    EXPECT_EQ(back[255 * 3], 63);
    // Entries before slot 0 are skipped and the rest keep their places; a start past the palette changes nothing
    // whatever the count.
    xgrScreen.setpal(white, -1, 2);
    // INT_MIN has no positive counterpart in an int, so its magnitude cannot be had by plain
    // negation.
    xgrScreen.setpal(white, 300, INT_MIN);
    xgrScreen.setpal(white, INT_MIN, 2);
    unsigned char after[768];
    xgrScreen.getpal(after);
    EXPECT_EQ(after[0], 1);
    EXPECT_EQ(after[1], 2);
    EXPECT_EQ(after[2], 3);
    EXPECT_EQ(std::vector<unsigned char>(back + 3, back + 768), std::vector<unsigned char>(after + 3, after + 768));
}

TEST_F(Primitives, BackdropTintFollowsPaletteSlot220) {
    const unsigned char c[3] = {10, 20, 30};
    xgrScreen.setpal(c, 220, 1);
    EXPECT_EQ(xgrScreen.tintR, 40);
    EXPECT_EQ(xgrScreen.tintG, 80);
    EXPECT_EQ(xgrScreen.tintB, 120);
}

TEST_F(Primitives, CaptureWritesFrameAndPalette) {
    fixtures::TempDir dir;
    // Marks the first and last pixel, which must be the first and last bytes after the header.
    xgrScreen.setpixel(0, 0, 17);
    xgrScreen.setpixel(799, 599, 18);
    const unsigned char c[3] = {1, 2, 3};
    xgrScreen.setpal(c, 5, 1);
    ASSERT_EQ(xgrScreen.capture(dir.file("shot.pic").c_str(), dir.file("shot.pal").c_str()), 1);
    const std::string pic = fixtures::readFile(dir.file("shot.pic"));
    // Four bytes of width and height, low byte first, precede the pixels: 800 is 32 + 3 * 256.
    ASSERT_EQ(pic.size(), 4u + 800u * 600u);
    EXPECT_EQ(static_cast<unsigned char>(pic[0]) | static_cast<unsigned char>(pic[1]) << 8, 800);
    EXPECT_EQ(static_cast<unsigned char>(pic[2]) | static_cast<unsigned char>(pic[3]) << 8, 600);
    EXPECT_EQ(pic[4], 17);
    EXPECT_EQ(pic[4 + 800 * 600 - 1], 18);
    const std::string pal = fixtures::readFile(dir.file("shot.pal"));
    ASSERT_EQ(pal.size(), 768u);
    // Slot 5 starts at byte 15, and the file holds the six-bit value 1, not the stored 4.
    EXPECT_EQ(pal[15], 1);
    EXPECT_EQ(pal[17], 3);
    EXPECT_EQ(xgrScreen.capture(dir.file("no/such/dir.pic").c_str(), dir.file("x.pal").c_str()), 0);
}

}  // namespace
