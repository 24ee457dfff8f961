// Every glyph of every font of the sample tree, read by the game's own font loaders, as golden pictures: the
// interface's eight mask fonts and four colour fonts, the game frame's and the chat's bitmap fonts, the menus'
// relief font and the in-game menu's two relief fonts, each as a grid of its 256 glyphs (16 to a row, code page
// 866: ASCII in rows 2 to 7, the Cyrillic letters in rows 8 to 10 and 14 to 15). Both editions read these files.
// Beside the pictures, "д" and "Д" keep their tail below the line ("д" is not "л", "Д" not "Л") and the widest
// letters keep both of their sides in the six-pixel fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/tempdir.h"
#include "media/bitmap_font.h"
#include "media/aci_font.h"
#include "menus/hfont.h"

namespace {

// A grey ramp: entry i is i in each component (the golden picture shows ink bright, margins dark).
fixtures::Palette greyPalette() {
    fixtures::Palette p(256);
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                     static_cast<unsigned char>(i)};
    return p;
}

// The 256 glyphs of a font of cells `w` x `h` in a 16 x 16 grid, two pixels apart; `pixel` (c, x, y) gives the
// frame's entry of a glyph pixel.
void expectGlyphGrid(const std::string& name, int w, int h, const std::function<uint8_t(int, int, int)>& pixel) {
    const int W = 16 * (w + 2) + 2, H = 16 * (h + 2) + 2;
    std::vector<uint8_t> frame(static_cast<size_t>(W) * H, 0);
    for (int c = 0; c < 256; ++c) {
        const int ox = 2 + (c % 16) * (w + 2), oy = 2 + (c / 16) * (h + 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame[static_cast<size_t>(oy + y) * W + ox + x] = pixel(c, x, y);
    }
    fixtures::expectGoldenFrame("interface", "glyphs_" + name, W, H, frame, greyPalette());
}

struct SampleFonts : ::testing::Test {
    fixtures::TempDir dir;
    void SetUp() override {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        fixtures::writeSamplePicturesArea(tree);
        fixtures::writeSampleMenusArea(tree);
        fixtures::writeSampleIngameMenu(dir.path());
    }
    std::string path(const std::string& file) const { return dir.path() + "/" + file; }
};

// The ink rows of glyph c of an interface font (code 1 of a mask font, any intensity of a colour font).
std::vector<std::string> inkRows(const aciFont& f, unsigned char c, bool colour) {
    std::vector<std::string> rows;
    const uint8_t* g = f.glyph(c);
    for (int y = 0; y < f.SizeY; ++y) {
        std::string row;
        for (int x = 0; x < f.SizeX; ++x) {
            const uint8_t v = g ? g[y * f.SizeX + x] : 0;
            row += (colour ? v != 0 : v == 1) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(SampleFonts, EveryGlyphOfTheInterfaceFonts) {
    for (int n = 0; n < ACI_SFONT_COUNT + ACI_CFONT_COUNT; ++n) {
        const bool colour = n >= ACI_SFONT_COUNT;
        const std::string file = colour ? "cfont0" + std::to_string(n - ACI_SFONT_COUNT) : "sfont0" + std::to_string(n);
        SCOPED_TRACE(file);
        aciFont f;
        ASSERT_TRUE(f.load(path("resource/actint/fonts/" + file + ".bml").c_str()).ok());
        ASSERT_GE(f.Size, 256);
        expectGlyphGrid(file, f.SizeX, f.SizeY, [&](int c, int x, int y) -> uint8_t {
            const uint8_t v = f.glyph(static_cast<unsigned>(c))[y * f.SizeX + x];
            if (colour)
                return static_cast<uint8_t>(v ? 96 + 5 * v : 0);
            return static_cast<uint8_t>(v == 1 ? 255 : v == 2 ? 110 : 0);
        });
    }
}

// In the six-pixel fonts "д" (0xA4) and "Д" (0x84) keep their bar on the line and their tail below it, as "ц"
// and "щ" do: the last row is inked, where "а" (0xA0) and "Л" (0x8B) have none; "Ж" (0x86) and "Ш" (0x98) keep
// their left and right strokes.
TEST_F(SampleFonts, TheSmallFontsKeepTheTailOfDeAndBothSidesOfTheWideLetters) {
    for (const char* file : {"sfont01", "sfont04", "cfont01"}) {
        SCOPED_TRACE(file);
        aciFont f;
        ASSERT_TRUE(f.load(path(std::string("resource/actint/fonts/") + file + ".bml").c_str()).ok());
        ASSERT_EQ(f.SizeY, 6);
        const bool colour = file[0] == 'c';
        const auto de = inkRows(f, 0xA4, colour), De = inkRows(f, 0x84, colour);
        EXPECT_EQ(de[4], "######") << "д";
        EXPECT_EQ(de[5], "##...#") << "д";
        EXPECT_EQ(De[4], "######") << "Д";
        EXPECT_EQ(De[5], "##...#") << "Д";
        for (unsigned char plain : {0xA0, 0x8B, 0xAB})  // а, Л, л
            EXPECT_EQ(inkRows(f, plain, colour)[5], "......") << int(plain);
        EXPECT_NE(de, inkRows(f, 0xAB, colour));
        EXPECT_NE(De, inkRows(f, 0x8B, colour));
    }
    BitmapFont chat;
    ASSERT_TRUE(bitmapFontLoad(chat, path("zfont.fnt").c_str()).ok());
    ASSERT_EQ(chat.width, 6);
    for (unsigned char wide : {0x86, 0x98, 0x57, 0x4D}) {  // Ж, Ш, W, M
        unsigned columns = 0;
        for (int y = 0; y < chat.height; ++y)
            columns |= chat.glyphs[wide][y];
        // Column 0 is the bit of 2^6, column 5 the bit of 2^1.
        EXPECT_TRUE(columns & 0x40) << "left side of " << int(wide);
        EXPECT_TRUE(columns & 0x02) << "right side of " << int(wide);
    }
}

TEST_F(SampleFonts, EveryGlyphOfTheBitmapFonts) {
    for (const char* file : {"road", "zfont"}) {
        SCOPED_TRACE(file);
        BitmapFont f;
        ASSERT_TRUE(bitmapFontLoad(f, path(std::string(file) + ".fnt").c_str()).ok());
        ASSERT_GE(f.count, 256);
        expectGlyphGrid(file, f.width, f.height, [&](int c, int x, int y) -> uint8_t {
            return (f.glyphs[static_cast<size_t>(c)][y] >> (f.width - x)) & 1 ? 255 : 0;
        });
    }
}

TEST_F(SampleFonts, EveryGlyphOfTheReliefFonts) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"menu_hfont00", "resource/iscreen/fonts/hfont00.fnh"},
                 {"ingame_font00", "resource/actint/640x480/hfonts/font00.fnc"},
                 {"ingame_font01", "resource/actint/640x480/hfonts/font01.fnc"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        HFont f;
        ASSERT_TRUE(f.load(path(k.file).c_str()).ok());
        ASSERT_GE(f.chars.size(), 256u);
        // The glyph's bytes as they stand (128 the flat ground, higher the raised letter; 0 a blank margin).
        expectGlyphGrid(k.name, f.SizeX, f.SizeY, [&](int c, int x, int y) -> uint8_t {
            const HFontChar& g = f.chars[static_cast<size_t>(c)];
            if (!g.data || x >= g.sx || y >= g.sy)
                return 0;
            return g.data[y * g.sx + x];
        });
        f.free();
    }
}

}  // namespace
