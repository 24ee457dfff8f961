// Bitmap fonts: the ".fnt" format and its checks, glyph, string and text drawing, the start-up loading step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/fnt_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "media/bitmap_font.h"

namespace {

// A 5 by 6 glyph, as it must appear on screen.
const std::vector<std::string> arrow = {
    "..#..",
    ".###.",
    "#.#.#",
    "..#..",
    "..#..",
    ".....",
};
const std::vector<std::string> bar = {"#....", "#....", "#....", "#....", "#....", "#...."};

BitmapFont fontOf(const fixtures::FntFont& desc) {
    BitmapFont f;
    EXPECT_TRUE(f.build(fixtures::encodeFnt(desc)).ok());
    return f;
}

// The w by h area at (x, y) as picture rows ('#' = colour, '.' = background value, '?' anything else).
std::vector<std::string> picture(const fixtures::MemoryFrame& frame, int x, int y, int w, int h, uint8_t colour,
                                 uint8_t background) {
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        for (int c = 0; c < w; ++c) {
            uint8_t v = frame.at(x + c, y + r);
            row += v == colour ? '#' : v == background ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(BitmapFont, BuildsTheHeaderAndPointsGlyphsIntoTheImage) {
    fixtures::FntFont desc{5, 6, 1234, {bar, arrow, bar}};
    BitmapFont f = fontOf(desc);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.unused, 1234);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 6);
    ASSERT_EQ(f.glyphs.size(), 3u);
    EXPECT_EQ(f.glyphs[0], f.image.data() + 8);
    EXPECT_EQ(f.glyphs[2], f.image.data() + 8 + 12);
    // Row 1 of the arrow, ".###.", is 2^4 + 2^3 + 2^2.
    EXPECT_EQ(f.glyphs[1][1], 16 + 8 + 4);
}

TEST(BitmapFont, DrawsLitPixelsAndAnOpaqueOrTransparentBackground) {
    BitmapFont f = fontOf({5, 6, 0, {bar, arrow}});
    fixtures::MemoryFrame frame(64, 32, 9);
    f.drawChar(10, 4, 1, 200, 3);
    EXPECT_EQ(picture(frame, 10, 4, 5, 6, 200, 3), arrow);
    // Transparent: unlit pixels keep what was there.
    f.drawChar(20, 4, 1, 201, -1);
    EXPECT_EQ(picture(frame, 20, 4, 5, 6, 201, 9), arrow);
    // Nothing outside the cell.
    EXPECT_EQ(frame.at(9, 4), 9);
    EXPECT_EQ(frame.at(15, 4), 9);
    EXPECT_EQ(frame.at(10, 10), 9);
}

TEST(BitmapFont, RowBitsStartAtTwoToTheWidth) {
    // Width 7 uses the values 128 down to 2; width 8 would need 256 for its first column, so that column stays
    // unlit; the bit of value 1 is never a pixel.
    const uint8_t width7[] = {1, 0, 0, 0, 7, 0, 1, 0, 0x81};
    const uint8_t width8[] = {1, 0, 0, 0, 8, 0, 1, 0, 0xFF};
    fixtures::MemoryFrame frame(32, 8, 0);
    BitmapFont f7, f8;
    ASSERT_TRUE(f7.build(width7, sizeof width7).ok());
    ASSERT_TRUE(f8.build(width8, sizeof width8).ok());
    f7.drawChar(0, 0, 0, 5, 1);
    f8.drawChar(10, 0, 0, 5, 1);
    EXPECT_EQ(picture(frame, 0, 0, 7, 1, 5, 1), std::vector<std::string>{"#......"});
    EXPECT_EQ(picture(frame, 10, 0, 8, 1, 5, 1), std::vector<std::string>{".#######"});
}

TEST(BitmapFont, GlyphsTouchingTheRightOrBottomBorderOrStartingOffScreenAreNotDrawn) {
    BitmapFont f;
    ASSERT_TRUE(f.build(fixtures::solidFnt(1, 4, 3)).ok());
    struct Case {
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {16, 0, false},  // x + width = screen width
        {15, 0, true},   // one pixel short of the border
        {0, 7, false},   // y + height = screen height
        {0, 6, true},
        {-1, 0, false},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        fixtures::MemoryFrame frame(20, 10, 0);
        f.drawChar(c.x, c.y, 0, 7, -1);
        int lit = 0;
        for (uint8_t v : frame.data())
            lit += v == 7;
        EXPECT_EQ(lit, c.drawn ? 12 : 0) << c.x << "," << c.y;
    }
}

TEST(BitmapFont, StringsAndTextsAdvanceByTheCellAndSkipCharactersWithoutAGlyph) {
    // Glyph 65 'A' is the arrow, every other glyph below 66 the bar; 'B' (66) and above have no glyph.
    fixtures::FntFont desc{5, 6, 0, std::vector<std::vector<std::string>>(66, bar)};
    desc.glyphs[65] = arrow;
    BitmapFont f = fontOf(desc);
    fixtures::MemoryFrame frame(80, 40, 0);
    f.drawString(2, 1, "A\x01" "BA", 7, 0);
    EXPECT_EQ(picture(frame, 2, 1, 5, 6, 7, 0), arrow);
    EXPECT_EQ(picture(frame, 7, 1, 5, 6, 7, 0), bar);  // a control character is a glyph in a string
    EXPECT_EQ(picture(frame, 12, 1, 5, 6, 7, 0), std::vector<std::string>(6, "....."));  // 'B': nothing at all
    EXPECT_EQ(picture(frame, 17, 1, 5, 6, 7, 0), arrow);

    fixtures::MemoryFrame text(80, 40, 0);
    f.drawText(2, 1, "A\tA\nA", 7, -1);
    EXPECT_EQ(picture(text, 2, 1, 5, 6, 7, 0), arrow);
    EXPECT_EQ(picture(text, 7, 1, 20, 6, 7, 0), std::vector<std::string>(6, std::string(20, '.')));  // the tab
    EXPECT_EQ(picture(text, 27, 1, 5, 6, 7, 0), arrow);
    EXPECT_EQ(picture(text, 2, 7, 5, 6, 7, 0), arrow);  // the newline: back to x, one glyph height down
}

TEST(BitmapFont, DamagedHeadersAreRefusedAndLeaveTheFontEmpty) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> oneShort = fixtures::solidFnt(3, 7, 9);
    oneShort.pop_back();
    fixtures::FntFont tooMany{7, 2, 0, {bar, bar}};
    tooMany.countOverride = 3;
    const Case cases[] = {
        {"empty", {}},
        {"short header", {1, 0, 0, 0, 7, 0}},
        {"last glyph cut", oneShort},
        {"count beyond the glyphs", fixtures::encodeFnt(tooMany)},
        {"huge count", fixtures::patternFnt(0, 7, 9)},
        {"width 0", fixtures::solidFnt(1, 0, 4)},
        {"width 9", fixtures::solidFnt(1, 9, 4)},
        {"negative width", {1, 0, 0, 0, 0xF8, 0xFF, 1, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0, 0, 7, 0, 1, 0}},
        {"negative height", {1, 0, 0, 0, 7, 0, 0xFF, 0xFF}},
    };
    for (Case c : cases) {
        if (std::string(c.name) == "huge count") {
            c.bytes[0] = 0xFF;
            c.bytes[1] = 0x7F;
        }
        BitmapFont f;
        XLoadStatus s = f.build(c.bytes);
        ASSERT_FALSE(s.ok()) << c.name;
        EXPECT_STREQ(s.message, "Bad font file") << c.name;
        EXPECT_EQ(s.value, static_cast<int>(c.bytes.size())) << c.name;
        EXPECT_EQ(f.count, 0) << c.name;
        EXPECT_TRUE(f.glyphs.empty()) << c.name;
        fixtures::MemoryFrame frame(40, 40, 0);
        f.drawString(1, 1, "\x01\x02", 7, 3);
        EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(40, 40, 0).checksum()) << c.name;
    }
    // Exactly fitting files, with and without glyphs.
    BitmapFont f;
    EXPECT_TRUE(f.build(fixtures::solidFnt(3, 7, 9)).ok());
    EXPECT_TRUE(f.build(fixtures::solidFnt(0, 8, 0)).ok());
}

TEST(BitmapFont, StartUpLoadsBothFontsAndAFaultyOneIsFatal) {
    fixtures::TempDir dir;
    fixtures::writeFnt(dir.file("road.fnt"), fixtures::solidFnt(2, 7, 9));
    fixtures::writeFnt(dir.file("zfont.fnt"), fixtures::patternFnt(3, 6, 5));
    auto ok = fixtures::runInChild(
        [] {
            loadBitmapFonts();
            if (textFont.count != 2 || textFont.height != 9 || chatFont.count != 3 || chatFont.width != 6)
                std::exit(10);
        },
        dir.path());
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.log, "");

    fixtures::writeFnt(dir.file("zfont.fnt"), {3, 0, 0, 0, 6, 0, 5, 0, 1});
    auto bad = fixtures::runInChild([] { loadBitmapFonts(); }, dir.path());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.log, "Abbort: Bad font file code:1 val:9\nSubj:zfont.fnt\n");

    fixtures::TempDir empty;
    auto missing = fixtures::runInChild([] { loadBitmapFonts(); }, empty.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:road.fnt\n");
}
