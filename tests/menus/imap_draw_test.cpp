// Drawing into the menu map: relief pictures into heights, terrain, attribute and colour writes, byte buffers.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"
#include "menus/menu_map_case.h"

using namespace menus_test;
using fixtures::MenuMapRows;

namespace {

// A picture of one value throughout, for tests where only position or mode matters.
std::vector<uint8_t> picture(int w, int h, uint8_t v) { return std::vector<uint8_t>(static_cast<size_t>(w) * h, v); }

TEST(MenuMapDrawing, ReliefWrapsAtTheMapsRightEdge) {
    MenuMapCase map(identityRamps(), MenuMapRows(64, 50, 0));
    map.openAll();
    const auto data = picture(8, 2, 138);
    // The map is 2048 columns wide, so columns 2044 to 2051 continue at 0 to 3. Each byte gives
    // 138 + 0 - 128 = 10. The same buffer serves as picture and mask.
    imap_put_relief(2044, 63, 8, 2, data.data(), data.data(), 0, 1);  // lines 63 and 0
    for (int y : {63, 0}) {
        for (int x : {2044, 2047, 0, 3})
            EXPECT_EQ(height(x, y), 10) << x << "," << y;
        // The columns just outside both ends of the wrapped span must keep their height.
        EXPECT_EQ(height(2043, y), 50);
        EXPECT_EQ(height(4, y), 50);
    }
    EXPECT_EQ(height(2044, 1), 50);
}

TEST(MenuMapDrawing, ModesSelectWhichPixelsTakeTheLevel) {
    MenuMapCase map(identityRamps(), MenuMapRows(64, 50, 0x04));
    map.openAll();
    // Wholly blank data separates the modes: a blank byte gives exactly the level, 128 + 90 - 128
    // = 90, if it is written at all.
    const auto blank = picture(4, 1, 128);
    imap_put_relief(0, 0, 4, 1, blank.data(), blank.data(), 90, 1);
    EXPECT_EQ(height(0, 0), 50);  // mode 1: nothing
    imap_put_relief(0, 0, 4, 1, blank.data(), blank.data(), 90, 2);
    EXPECT_EQ(height(3, 0), 90);  // mode 2: the level everywhere
    imap_put_relief(0, 1, 4, 1, blank.data(), blank.data(), 90, 5);
    EXPECT_EQ(height(0, 1), 50);  // other modes: nothing
    // Mode 0: the mask decides where the data is 128.
    const std::vector<uint8_t> data = {128, 128, 140, 128}, mask = {128, 129, 128, 128};
    imap_put_relief(0, 2, 4, 1, data.data(), mask.data(), 20, 0);
    EXPECT_EQ(height(0, 2), 50);
    EXPECT_EQ(height(1, 2), 20);
    EXPECT_EQ(height(2, 2), 32);
    EXPECT_EQ(height(3, 2), 50);
}

TEST(MenuMapDrawing, ReliefWithTerrainLimitsHeightsAndSetsTheType) {
    // 0xC1 has bits set on both sides of the type field, which occupies bits 2 to 5, so the checks
    // below show that changing the type keeps the other bits.
    MenuMapCase map(identityRamps(), MenuMapRows(64, 50, 0xC1));
    map.openAll();
    const std::vector<uint8_t> data = {240, 128, 0};
    imap_put_relief_terrain(10, 0, 3, 1, data.data(), data.data(), 180, 1, 9);
    EXPECT_EQ(height(10, 0), 255);  // 240 + 180 - 128 = 292, limited
    EXPECT_EQ(attr(10, 0), 0xC1 | (9 << 2));
    EXPECT_EQ(height(11, 0), 50);  // 128: not written, type kept
    EXPECT_EQ(attr(11, 0), 0xC1);
    EXPECT_EQ(height(12, 0), 52);  // 0 + 180 - 128
    // Mode 2 writes every pixel, so the byte 0 at level 0 reaches the lower limit. Column 10 takes
    // a new height as well, yet its attribute stays as it was.
    imap_put_relief_terrain(10, 1, 3, 1, data.data(), data.data(), 0, 2, 9);
    EXPECT_EQ(height(12, 1), 0);   // -128, limited
    EXPECT_EQ(attr(10, 1), 0xC1);  // mode 2 writes heights only
}

TEST(MenuMapDrawing, AddReliefRecolourAndRectangleReadsWrap) {
    MenuMapCase map(identityRamps(), MenuMapRows(64, 100, 2 << 2));
    map.openAll();
    // The last argument is subtracted from each byte: 100 + 10 - 5 = 105, and 100 + 250 - 5 = 345
    // is limited to 255. A byte of 0 is skipped and does not lower the height to 95.
    const std::vector<uint8_t> add = {0, 10, 250};
    imap_add_relief(2046, 0, 3, 1, add.data(), 5);
    EXPECT_EQ(height(2046, 0), 100);  // data 0: left alone
    EXPECT_EQ(height(2047, 0), 105);
    EXPECT_EQ(height(0, 0), 255);
    // Pixels of type 2 become type 7. The map is type 2 everywhere, so column 1 keeping its type
    // shows where the rectangle ends.
    imap_recolour(2047, 63, 2, 2, 2, 7);  // lines 63 and 0, columns 2047 and 0
    EXPECT_EQ(attr(2047, 63), 7 << 2);
    EXPECT_EQ(attr(0, 0), 7 << 2);
    EXPECT_EQ(attr(1, 0), 2 << 2);
    uint8_t out[4];
    imap_read_heights(2047, 0, 2, 2, out);
    EXPECT_EQ(out[0], 105);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 100);
    imap_read_attr(2047, 63, 2, 1, out);
    EXPECT_EQ(out[0], 7 << 2);
    // Whole attribute bytes are stored, not just the type field: 0x40 replaces the former 0x08
    // entirely.
    const std::vector<uint8_t> attrs = {0x3C, 0x40};
    imap_write_attr(2047, 5, 2, 1, attrs.data());
    EXPECT_EQ(attr(2047, 5), 0x3C);
    EXPECT_EQ(attr(0, 5), 0x40);
}

TEST(MenuMapDrawing, DirectRowWritesStayInsideTheMap) {
    MenuMapCase map(identityRamps(), MenuMapRows(64, 0, 0));
    map.openAll();
    std::vector<uint8_t> src(16 * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i + 1);
    imap_write_rows(2040, 62, 16, 3, src.data());  // columns 2040 .. 2047 of lines 62 and 63
    EXPECT_EQ(height(2040, 62), 1);
    EXPECT_EQ(height(2047, 63), 24);
    EXPECT_EQ(height(0, 62), 0);  // no wrap
    EXPECT_EQ(height(0, 0), 0);
    // The part left of the map is cut off together with its source bytes, so column 0 starts at
    // the third byte, and nothing appears at column 2047.
    imap_write_attr_rows(-2, 0, 4, 1, src.data());  // columns 0 and 1 take bytes 2 and 3
    EXPECT_EQ(attr(0, 0), 3);
    EXPECT_EQ(attr(1, 0), 4);
    EXPECT_EQ(attr(2047, 0), 0);
}

TEST(MenuMapDrawing, MaskedColoursBelowTheLevel) {
    MenuMapRows rows(64, 100, 0);
    // One pixel higher than the rest, standing above the level of 150 used below, while its
    // neighbours at 100 lie under it.
    rows.height(1, 0) = 200;
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    for (int x = 0; x < 4; ++x)
        imapMap->colours(0)[x] = 9;
    const std::vector<uint8_t> data = {5, 6, 0, 7};
    imap_put_masked(0, 0, 4, 1, data.data(), 0, 0);  // level 0: nothing
    EXPECT_EQ(colour(0, 0), 9);
    // Heights are bytes of at most 255, so a level of 256 lies above all of them and only the zero
    // byte is held back.
    imap_put_masked(0, 0, 4, 1, data.data(), 256, 0);  // every nonzero byte
    EXPECT_EQ(colour(1, 0), 6);
    EXPECT_EQ(colour(2, 0), 9);
    // The earlier call has already written colours, so they are set back to 9 to make skipped
    // pixels visible again.
    for (int x = 0; x < 4; ++x)
        imapMap->colours(0)[x] = 9;
    imap_put_masked(0, 0, 4, 1, data.data(), 150, 0);  // nonzero bytes on heights below 150
    EXPECT_EQ(colour(0, 0), 5);
    EXPECT_EQ(colour(1, 0), 9);
    imap_put_masked(0, 0, 4, 1, data.data(), 150, 1);  // every byte below 150
    EXPECT_EQ(colour(2, 0), 0);
    EXPECT_EQ(colour(1, 0), 9);
    // Flag 3 ignores the level: even at level 0 the pixel of height 200 is written.
    imap_put_masked(0, 0, 4, 1, data.data(), 0, 3);  // every byte
    EXPECT_EQ(colour(1, 0), 6);
}

TEST(MenuMapDrawing, SpriteGoesToTheScreenThroughTheWindow) {
    fixtures::MemoryFrame frame(800, 600, 1);
    // The window's left edge is taken off the map column, so column 1010 lands at screen column
    // 10.
    iscreen_window_x = 1000;
    const std::vector<uint8_t> data = {0, 4};
    imap_show_sprite(1010, 3, 2, 1, data.data());
    EXPECT_EQ(frame.at(10, 3), 0);  // opaque
    EXPECT_EQ(frame.at(11, 3), 4);
    iscreen_window_x = 0;
}

TEST(MenuMapDrawing, FillCopyAndColourReadsWrap) {
    MenuMapRows rows(64, 50, 0);
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    // 300 & 255 = 44.
    imap_fill_heights(2046, 63, 4, 2, 300);  // lines 63 and 0, columns 2046, 2047, 0, 1; the value's low byte
    for (int y : {63, 0})
        for (int x : {2046, 2047, 0, 1})
            EXPECT_EQ(height(x, y), 44) << x << "," << y;
    EXPECT_EQ(height(2, 0), 50);
    EXPECT_EQ(height(2046, 1), 50);
    // Filled with a value that the map does not hold, so a byte left unwritten would show up in
    // the comparison.
    std::vector<uint8_t> out(8, 0xEE);
    imap_copy_heights(2047, 0, 4, 2, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{44, 44, 44, 50, 50, 50, 50, 50}));
    imapMap->colours(5)[2047] = 7;
    imapMap->colours(5)[0] = 8;
    std::vector<uint8_t> colours(2, 0);
    imap_read_colours(2047, 69, 2, 1, colours.data());  // line 69 is line 5 of a 64-line map
    EXPECT_EQ(colours, (std::vector<uint8_t>{7, 8}));
}

TEST(MenuMapDrawing, MaskedAndShadedPicturesGoStraightToTheScreen) {
    MenuMapRows rows(64, 100, 0);
    rows.height(1002, 3) = 200;  // the second pixel stands above the level
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    for (int x = 1000; x < 1006; ++x)
        imapMap->colours(3)[x] = 30;
    fixtures::MemoryFrame frame(800, 600, 1);
    iscreen_window_x = 1001;  // the first pixel lies left of the window
    struct Case {
        int flag;
        std::vector<uint8_t> control;  // empty: imap_show_masked
        std::vector<int> want;         // screen columns 0 .. 4
    };
    // The picture covers map columns 1000 to 1005, which are screen columns -1 to 4. The leading 5
    // is clipped, and the control bytes must skip their first entry in the same way to stay
    // aligned.
    const std::vector<uint8_t> data = {5, 6, 7, 0, 9, 4};
    const Case cases[] = {
        {0, {}, {6, 30, 30, 9, 4}},                  // picture below the level, not its zero bytes
        {1, {}, {6, 30, 0, 9, 4}},                   // flag 1: zero bytes too
        {0, {1, 0, 1, 1, 2, 40}, {30, 30, 30, 28, 0}},  // control: 0 the map, 1 masked, n the map lowered by n
        {0, {0, 1, 0, 0, 25, 29}, {6, 30, 30, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " control " << c.control.size());
        // The cases share one frame, so the row is reset to keep one case's pixels from passing
        // for the next one's.
        for (int x = 0; x < 6; ++x)
            frame.set(x, 3, 0xEE);
        if (c.control.empty())
            imap_show_masked(1000, 3, 6, 1, data.data(), 150, c.flag);
        else
            imap_show_shaded(1000, 3, 6, 1, data.data(), 150, c.control.data(), c.flag);
        std::vector<int> got;
        for (int x = 0; x < 5; ++x)
            got.push_back(frame.at(x, 3));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(frame.at(5, 3), 0xEE);  // the picture ends at column 4
    }
    // The window position is global and would shift the drawing of later tests.
    iscreen_window_x = 0;
}

TEST(MenuMapDrawing, ScalingReliefAroundItsZero) {
    const std::vector<uint8_t> src = {100, 129, 200, 128};
    std::vector<uint8_t> dst(4);
    relief_scale(4, 1, 128, src.data(), dst.data());
    EXPECT_EQ(dst, (std::vector<uint8_t>{114, 128, 164, 128}));  // -28 -> -14, 1 -> 0, 72 -> 36
    // A scale of 256 stands for one, so the picture comes back unchanged.
    relief_scale(4, 1, 256, src.data(), dst.data());
    EXPECT_EQ(dst, src);
    // Rows: first `keep` bytes and the last copied; the rest level - 128 + scaled; the last `skip` rows left.
    const std::vector<uint8_t> rows = {1, 100, 200, 2, 3, 100, 200, 4};
    std::vector<uint8_t> out(8, 9);
    // The second row is the skipped one, so its four bytes keep the 9 they started with.
    relief_scale_rows(4, 2, 128, rows.data(), out.data(), 1, 1, 200);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 58, 108, 2, 9, 9, 9, 9}));  // 200 - 128 - 14, 200 - 128 + 36
}

TEST(MenuMapDrawing, BufferPutsClipAndSkipTheReliefZero) {
    std::vector<uint8_t> buf(4 * 3, 7);
    const std::vector<uint8_t> data = {128, 1, 2, 3};
    buffer_put_relief(3, 2, 2, 2, 4, 3, data.data(), buf.data());
    EXPECT_EQ(buf[2 * 4 + 3], 7);  // 128 skipped
    // The picture's left column lies outside, so column 0 takes the second byte of each row, 1 and
    // then 3.
    buffer_put(-1, 0, 2, 2, 4, 3, data.data(), buf.data());
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[4], 3);
    EXPECT_EQ(buf[1], 7);
}

}  // namespace
