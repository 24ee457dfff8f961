// Relief fonts (".fnh") and the menus' bitmap fonts: loading, margins, saving, text widths and drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/menu_map_case.h"
#include "menus/sfont.h"

using namespace menus_test;
using fixtures::FnhFont;
using fixtures::FnhGlyph;

namespace {

// A glyph of sx x sy whose every row has `lead` blank bytes, `sx - lead - trail` bytes of `v` and `trail` blank.
FnhGlyph rowsGlyph(int sx, int sy, int lead, int trail, uint8_t v = 200) {
    // Everything starts at 128, the blank value, and only the columns between the margins are
    // overwritten. For 15 wide with lead 2 and trail 5, columns 2 to 9 become `v`. If lead and
    // trail together cover the width, the glyph stays blank.
    FnhGlyph g;
    g.sx = sx;
    g.sy = sy;
    g.bytes.assign(static_cast<size_t>(sx) * sy, 128);
    for (int y = 0; y < sy; ++y)
        for (int x = lead; x < sx - trail; ++x)
            g.bytes[static_cast<size_t>(y) * sx + x] = v;
    return g;
}

// The name is passed along with the bytes, so a test can load a font straight from memory without
// writing a file first.
XLoadStatus loadFont(HFont& font, const std::vector<uint8_t>& bytes) {
    return font.load_bytes("font.fnh", bytes.data(), bytes.size());
}

TEST(ReliefFont, SharedGlyphsCarryNoBytesAndAreEmpty) {
    FnhFont f;
    f.sizeX = 15;
    f.sizeY = 20;
    f.first = 32;
    f.last = 127;
    for (int c = 32; c <= 127; ++c) {
        FnhGlyph g;
        g.sx = 15;
        g.sy = 20;
        // Only code 32 has flags 0 and the rest have 1, yet none is given bytes, so both ways of
        // having no picture are covered.
        g.flags = c == 32 ? 0 : 1;
        f.glyphs.push_back(g);
    }
    const std::vector<uint8_t> bytes = fixtures::encodeFnh(f);
    EXPECT_EQ(bytes.size(), 785u);  // 17 + 96 x 8
    HFont font;
    ASSERT_TRUE(loadFont(font, bytes).ok());
    EXPECT_TRUE(font.loaded());
    EXPECT_EQ(font.count, 96);
    // The first glyph, its neighbour and the last valid index of the 96.
    for (int n : {0, 1, 95}) {
        const HFontChar& g = font.chars[n];
        EXPECT_TRUE(g.is_empty());
        // The size is still 15 x 20 = 300, although the file holds no bytes for the glyph.
        EXPECT_EQ(g.size, 300);
        EXPECT_EQ(g.leftMargin, 5);  // 15 / 3
        EXPECT_EQ(g.rightMargin, 5);
        // This compares addresses, not contents: the glyphs without a picture must point at the
        // very same bytes as glyph 0.
        EXPECT_EQ(g.data, font.chars[0].data);
    }
}

TEST(ReliefFont, MarginsAreTheFewestBlankBytesAtTheRowsEnds) {
    FnhFont f;
    f.sizeX = 15;
    f.sizeY = 10;
    f.glyphs.push_back(FnhGlyph{15, 10, 0, {}});
    // Rows of 2 blank, 8 lit and 5 blank bytes. The margin is the minimum over the rows, so the
    // blank row added below, counted as 5 and 5, must not change the result of 2 and 5.
    FnhGlyph g = rowsGlyph(15, 10, 2, 5);
    for (int x = 0; x < 15; ++x)
        g.bytes[3 * 15 + x] = 128;  // one blank row counts as 15 / 3 = 5 on both sides
    f.glyphs.push_back(g);
    // Wider than the font's own sizeX of 15, so its margins must be measured with the glyph's
    // width, not the font's.
    FnhGlyph wide = rowsGlyph(20, 4, 4, 6);
    f.glyphs.push_back(wide);
    // Every byte is 0 at first. Once the last column is set to 5, each row has 9 blank bytes on
    // the left and none on the right, which is what drives the left margin into its cap.
    FnhGlyph zeroBlank = rowsGlyph(10, 2, 0, 0, 0);
    zeroBlank.flags = 2;  // blank value 0
    for (int y = 0; y < 2; ++y)
        zeroBlank.bytes[static_cast<size_t>(y) * 10 + 9] = 5;
    f.glyphs.push_back(zeroBlank);
    HFont font;
    ASSERT_TRUE(loadFont(font, fixtures::encodeFnh(f)).ok());
    EXPECT_EQ(font.chars[1].leftMargin, 2);
    EXPECT_EQ(font.chars[1].rightMargin, 5);
    // The range takes in the blank bytes too, so 128 is the lowest value here.
    EXPECT_EQ(font.chars[1].lowest, 128);
    EXPECT_EQ(font.chars[1].highest, 200);
    EXPECT_EQ(font.chars[2].leftMargin, 4);
    EXPECT_EQ(font.chars[2].rightMargin, 6);
    EXPECT_EQ(font.chars[3].leftMargin, 5);  // capped at 10 / 2
    EXPECT_EQ(font.chars[3].rightMargin, 0);
}

TEST(ReliefFont, SavedFontLoadsAgainTheSame) {
    FnhFont f;
    f.sizeX = 12;
    f.sizeY = 6;
    f.first = 0;
    f.glyphs.push_back(FnhGlyph{12, 6, 0, {}});
    // The glyphs differ on purpose: values above 128, a shared one with flag 1, and one of another
    // size with values below 128. Saving has to keep each glyph's own size, flags and bytes.
    f.glyphs.push_back(rowsGlyph(12, 6, 1, 3, 170));
    FnhGlyph shared{12, 6, 1, {}};
    f.glyphs.push_back(shared);
    f.glyphs.push_back(rowsGlyph(7, 9, 0, 2, 90));
    HFont font;
    // The encoded vector is a temporary that is gone after this statement, while the glyph bytes
    // are still read further down, so the font must not depend on the caller's buffer.
    ASSERT_TRUE(loadFont(font, fixtures::encodeFnh(f)).ok());
    fixtures::TempDir dir;
    ASSERT_TRUE(font.save(dir.file("again.fnh").c_str()));
    HFont again;
    ASSERT_TRUE(again.load(dir.file("again.fnh").c_str()).ok());
    // The whole file is compared with a fresh encoding, which also catches differences that the
    // field checks below would not show. The temporary behind the pointer lives until the end of
    // the full expression, long enough for the string to be built.
    EXPECT_EQ(fixtures::readFile(dir.file("again.fnh")),
              std::string(reinterpret_cast<const char*>(fixtures::encodeFnh(f).data()), fixtures::encodeFnh(f).size()));
    // Fatal on a mismatch, because the loop uses one count to index both fonts.
    ASSERT_EQ(again.count, font.count);
    EXPECT_EQ(again.SizeX, 12);
    for (int n = 0; n < font.count; ++n) {
        const HFontChar &a = font.chars[n], &b = again.chars[n];
        EXPECT_EQ(a.sx, b.sx);
        EXPECT_EQ(a.sy, b.sy);
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.leftMargin, b.leftMargin);
        EXPECT_EQ(a.rightMargin, b.rightMargin);
        // Contents are compared here, since the two fonts keep their bytes at different addresses.
        EXPECT_EQ(std::vector<uint8_t>(a.data, a.data + a.size), std::vector<uint8_t>(b.data, b.data + b.size));
    }
}

// One way to spoil a good font. Wrong field values are set before encoding, while truncations can
// only be made on the finished bytes, hence two hooks of which each case uses one.
struct BadFont {
    const char* what;
    void (*font)(FnhFont&);               // a change before encoding, or null
    void (*bytes)(std::vector<uint8_t>&);  // a change of the file's bytes, or null
    const char* message;
};

TEST(ReliefFont, BadFilesFailTheirLoad) {
    // The length decides the message: 5 bytes end inside the signature, while 14 get past it but
    // stop short of the 17-byte header and so count as bad data.
    const BadFont cases[] = {
        {"signature", [](FnhFont& f) { f.signature = "HFNT 1.00"; }, nullptr, "Bad HFont signature..."},
        {"short signature", nullptr, [](std::vector<uint8_t>& b) { b.resize(5); }, "Bad HFont signature..."},
        {"header cut", nullptr, [](std::vector<uint8_t>& b) { b.resize(14); }, "Bad HFont data..."},
        {"first above last", [](FnhFont& f) { f.first = 10, f.last = 9; }, nullptr, "Bad HFont data..."},
        {"width above 255", [](FnhFont& f) { f.glyphs[1].sx = 256; }, nullptr, "Bad HFont data..."},
        {"negative height", [](FnhFont& f) { f.glyphs[0].sy = -1; }, nullptr, "Bad HFont data..."},
        {"body cut", nullptr, [](std::vector<uint8_t>& b) { b.pop_back(); }, "Bad HFont data..."},
        {"more codes than records", [](FnhFont& f) { f.last = 40; }, nullptr, "Bad HFont data..."},
    };
    for (const BadFont& c : cases) {
        FnhFont f;
        f.sizeX = 8;
        f.sizeY = 8;
        // The unspoiled font is valid, so a failure comes from the single change made by the case.
        f.glyphs = {FnhGlyph{8, 8, 0, {}}, rowsGlyph(8, 8, 1, 1)};
        if (c.font)
            c.font(f);
        std::vector<uint8_t> bytes = fixtures::encodeFnh(f);
        if (c.bytes)
            c.bytes(bytes);
        HFont font;
        const XLoadStatus s = loadFont(font, bytes);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        // A failed load must leave the font reporting itself as not loaded, besides returning the
        // error.
        EXPECT_FALSE(font.loaded()) << c.what;
    }
}

// A loaded font of codes 0 .. 40 whose text glyphs (33 .. 40) are 16 wide with margins 2 and 3; code 10 is a line
// feed of height 6.
struct TextFont {
    HFont font;
    TextFont() {
        FnhFont f;
        f.sizeX = 16;
        f.sizeY = 4;
        // Glyph 0 is the empty one, and since the records start at code 0, a character's code is
        // also its index.
        f.glyphs.push_back(FnhGlyph{16, 4, 0, {}});
        for (int c = 1; c <= 40; ++c)
            f.glyphs.push_back(c == 10 ? FnhGlyph{16, 6, 1, {}} : rowsGlyph(16, 4, 2, 3, 160));
        // A fatal assertion cannot be used in a constructor because it expands to a return with a
        // value, so a failed load is only recorded here.
        EXPECT_TRUE(font.load_bytes("text.fnh", fixtures::encodeFnh(f).data(), fixtures::encodeFnh(f).size()).ok());
        // The text functions find their font by slot number, so the tests pass 0. The slot holds a
        // plain pointer to this object's member.
        iscreen_hfonts[0] = &font;
    }
    // The destructor's body runs before the member is destroyed, so the slot is cleared while the
    // font still exists.
    ~TextFont() { iscreen_hfonts[0] = nullptr; }
};

TEST(ReliefFont, TextWidthSumsTheGlyphsAndSkipsCodesBeyondTheFont) {
    TextFont t;
    EXPECT_EQ(hfont_text_width("!#$", 0, 1), 36);  // 3 x (16 + 1 - 2 - 3)
    EXPECT_EQ(hfont_text_width("", 0, 1), 0);
    EXPECT_EQ(hfont_text_width("!A", 0, 1), 12);  // 'A' (65) lies beyond the font's 41 glyphs
    // Where char is signed, 0xC0 reads as -64, so a check against the upper end alone would not
    // keep it out of the glyph table.
    EXPECT_EQ(hfont_text_width("!\xC0", 0, 1), 12);
}

TEST(ReliefFont, TextPressesGlyphsAndALineFeedReturnsToTheStart) {
    TextFont t;
    MenuMapCase map(identityRamps(), fixtures::MenuMapRows(64, 50, 0));
    map.openAll();
    iscreen_bump_open();
    // "!" at pen x 100 is put at 100 - 2: its bytes 2 .. 12 (160) give 160 + 70 - 128 = 102 on 100 .. 110. The
    // second goes to pen 100 + 16 + 1 - 2 - 3 = 112.
    hfont_put_text(100, 10, 0, "!!\n!", 0, 256, 1, 70, 1);
    EXPECT_EQ(height(99, 10), 50);   // the glyph's left blank bytes (at 98, 99) are not written in mode 1
    EXPECT_EQ(height(100, 10), 102);
    EXPECT_EQ(height(110, 10), 102);
    EXPECT_EQ(height(111, 10), 50);  // the right blank bytes of the first glyph
    EXPECT_EQ(height(112, 10), 102);
    // The line feed: back to x 100, 1 + 6 lower.
    EXPECT_EQ(height(100, 17), 102);
    EXPECT_EQ(height(112, 17), 50);
    EXPECT_EQ(iscreen_bump_count, 0);
    // With terrain: the written pixels take it.
    hfont_put_text_terrain(300, 30, 0, "!", 0, 128, 0, 70, 1, 5);
    // The byte 160 stands 32 above the relief zero. Scale 128 halves that to 16, giving 144, and
    // level 70 then makes 144 + 70 - 128 = 86.
    EXPECT_EQ(height(300, 30), 70 - 128 + 144);  // 128 + (32 * 128 >> 8)
    EXPECT_EQ(attr(300, 30), 5 << 2);
    iscreen_bump_close();
}

TEST(ReliefFont, APutCharacterIsItsGlyphPressedAtLevelZero) {
    TextFont t;
    MenuMapCase map(identityRamps(), fixtures::MenuMapRows(64, 50, 0));
    map.openAll();
    // "!" at (100, 10) unshifted: its bytes 2 .. 12 (160) give 160 + 0 - 128 = 32 on 102 .. 112, rows 10 .. 13;
    // its blank bytes (128) leave the map alone.
    t.font.put_char(100, 10, '!');
    EXPECT_EQ(height(101, 10), 50);
    EXPECT_EQ(height(102, 10), 32);
    EXPECT_EQ(height(112, 13), 32);
    EXPECT_EQ(height(113, 10), 50);
    EXPECT_EQ(height(102, 14), 50);
    // A number beyond the font's 41 glyphs presses nothing.
    t.font.put_char(300, 20, 41);
    t.font.put_char(300, 20, -1);
    for (int x = 300; x < 316; ++x) EXPECT_EQ(height(x, 20), 50) << x;
}

TEST(ReliefFont, TextIntoABufferSkipsTheReliefZero) {
    TextFont t;
    std::vector<uint8_t> buf(40 * 4, 7);
    // The pen at 2 less the left margin of 2 puts the glyph at column 0, so its lit bytes fall on
    // columns 2 to 12. No level is added: the raw 160 arrives, and blank bytes leave the 7
    // underneath.
    hfont_text_to_buffer(2, 0, 0, 40, 4, "!", buf.data(), 0, 0, 1);
    EXPECT_EQ(buf[0], 7);
    EXPECT_EQ(buf[2], 160);
    EXPECT_EQ(buf[12], 160);
    EXPECT_EQ(buf[13], 7);
}

TEST(BitmapFont, HeightIsTheFileSizeOver256AndMarginsAreMeasured) {
    // The division truncates: 4097 / 256 is still 16, so a stray trailing byte does not change the
    // height.
    for (size_t size : {4096u, 4097u}) {
        std::vector<uint8_t> bytes(size, 0);
        // A glyph starts at code x height. This row has 2 dark pixels on each side and the next
        // one 3, so the smaller 2 wins; the blank rows must not pull it to 0.
        bytes[65 * 16 + 3] = 0x3C;  // 'A': ..####..
        bytes[65 * 16 + 4] = 0x18;
        bytes[66 * 16] = 0x81;      // 'B': both edges lit
        // Measured like other glyphs, this row would give 3 and 3, so the zeros expected below
        // show that the space is exempt.
        bytes[32 * 16] = 0x18;      // space: always 0 and 0
        SFont font;
        font.measure_glyphs(bytes.data(), bytes.size());
        EXPECT_EQ(font.height, 16) << size;
        EXPECT_EQ(font.width, 8);
        EXPECT_EQ(font.leftMargin[65], 2);
        EXPECT_EQ(font.rightMargin[65], 2);
        EXPECT_EQ(font.leftMargin[66], 0);
        EXPECT_EQ(font.rightMargin[66], 0);
        EXPECT_EQ(font.leftMargin[67], 3);  // no lit pixel
        EXPECT_EQ(font.rightMargin[67], 3);
        EXPECT_EQ(font.leftMargin[32], 0);
        EXPECT_EQ(font.rightMargin[32], 0);
    }
    SFont small;
    std::vector<uint8_t> bytes(2050, 0);
    small.measure_glyphs(bytes.data(), bytes.size());
    EXPECT_EQ(small.height, 8);
}

TEST(BitmapFont, TextWidthAndDrawing) {
    std::vector<uint8_t> bytes(256 * 2, 0);
    // Two rows per glyph: 0x3C lights columns 2 to 5, and 0x24 only columns 2 and 5, so the second
    // row has a hole that the drawing check can look for.
    bytes[65 * 2] = 0x3C;
    bytes[65 * 2 + 1] = 0x24;
    SFont font;
    font.measure_glyphs(bytes.data(), bytes.size());
    iscreen_sfonts[0] = &font;
    // Each 'A' takes 5 and the space 9, which makes 19.
    EXPECT_EQ(sfont_text_width("A A", 0, 1), 2 * (8 + 1 - 4) + 9);  // the space: 8 + spacing
    std::vector<uint8_t> buf(20 * 3, 0);
    sfont_put_text(3, 1, 0, 9, "AA", 20, 0, buf.data(), 1);
    // Pen at 3 - 2 = 1: pixels 1 + 2 .. 1 + 5; then 1 + 8 + 1 - 2 = 8, less 2: pixels 8 .. 11.
    std::vector<uint8_t> row1(buf.begin() + 20, buf.begin() + 40);
    EXPECT_EQ(row1, (std::vector<uint8_t>{0, 0, 0, 9, 9, 9, 9, 0, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(buf[40 + 3], 9);
    EXPECT_EQ(buf[40 + 4], 0);
    // The slot points at a local font, so it is cleared before that font goes out of scope.
    iscreen_sfonts[0] = nullptr;
}

}  // namespace
