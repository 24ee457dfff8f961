// The sample tree's interface fonts as a golden picture: a line of each of the eight sfonts (with a second ink
// where the font has one, and the digit colours) and of the four cfonts (their intensity ramps over a base colour).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "interface/interface_test_helpers.h"
#include "media/aci_text.h"

namespace {

TEST(SampleInterfaceFonts, EveryFontWritesItsLine) {
    fixtures::TempDir dir;
    {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciInitFontsC();
    }
    constexpr int W = 320, H = 160;
    std::vector<uint8_t> pixels(W * H, 0);
    const aciBuffer buf{pixels.data(), W, H};
    // "Tovrels 1250$ " and the first Cyrillic capitals of code page 866.
    const std::string text = std::string("Tovrels 1250$ ") + "\x80\x81\x82\x83\x84" + " tq";
    int y = 2;
    for (int n = 0; n < ACI_SFONT_COUNT; ++n) {
        // Letters in the fifth colour range (a step brighter per font), shadows dark in the second, digits in the
        // fourth with their shadows in the third.
        aciOutTextBufS(2, y, n, 0x487C2898 + n, text.c_str(), buf, 1);
        y += aciFntTableS[n]->SizeY + 2;
    }
    for (int n = 0; n < ACI_CFONT_COUNT; ++n) {
        aciOutText2(2, y, n, 0x60 + 32 * (n % 2), 0, text.c_str(), buf, 1);
        y += aciFontHeightC(n) + 2;
    }
    ASSERT_LE(y, H);
    fixtures::expectGoldenFrame("interface", "sample_fonts", W, H, pixels);
    interface_test::deleteFonts(aciFntTableS);
    interface_test::deleteFonts(aciFntTableC);
}

// The six-pixel fonts keep the tails of g, j, p, q and y in their last row, apart from the letters' foot in the row
// above: "y" is not "u" ("Day" on the clock reads "Day"), "q" not "a"; the eight-pixel font keeps them as drawn.
TEST(SampleInterfaceFonts, TheSmallLettersKeepTheirTails) {
    fixtures::TempDir dir;
    {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciInitFontsC();
    }
    // The letter's own ink in a row: code 1 of a mask font (code 2 is its shadow), any intensity of a colour font.
    auto row = [](const aciFont& f, char c, int r) {
        std::string ink;
        const uint8_t* g = f.glyph(static_cast<unsigned char>(c));
        for (int x = 0; x < f.SizeX; ++x) {
            const uint8_t v = g ? g[r * f.SizeX + x] : 0;
            ink += ((f.flags & 1) ? v != 0 : v == 1) ? '#' : '.';
        }
        return ink;
    };
    struct Case {
        const char* what;
        const aciFont* font;
    } cases[] = {{"sfont 1", aciFntTableS[1]}, {"sfont 4", aciFntTableS[4]}, {"cfont 1", aciFntTableC[1]},
                 {"sfont 0", aciFntTableS[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.font, nullptr);
        const int last = c.font->SizeY - 1;
        for (char tail : {'g', 'j', 'p', 'q', 'y'})
            EXPECT_NE(row(*c.font, tail, last), std::string(static_cast<size_t>(c.font->SizeX), '.')) << tail;
        for (char plain : {'a', 'u', 'D'})
            EXPECT_EQ(row(*c.font, plain, last), std::string(static_cast<size_t>(c.font->SizeX), '.')) << plain;
    }
    // In six rows: "y" ends in its tail under a foot of its own, "u" in its foot; "0" keeps its slash in its
    // middle row where "8" has its waist.
    EXPECT_EQ(row(*aciFntTableS[1], 'y', 4), "....##");
    EXPECT_EQ(row(*aciFntTableS[1], 'y', 5), ".####.");
    EXPECT_EQ(row(*aciFntTableS[1], 'u', 4), ".###.#");
    EXPECT_EQ(row(*aciFntTableS[1], '0', 2), "##.###");
    EXPECT_EQ(row(*aciFntTableS[1], '8', 2), ".#####");
    // A "3" keeps its open left side where an "8" is closed, in the rows above and below the middle.
    for (int r : {1, 3}) {
        EXPECT_EQ(row(*aciFntTableS[1], '3', r)[0], '.') << r;
        EXPECT_EQ(row(*aciFntTableS[1], '8', r)[0], '#') << r;
    }
    interface_test::deleteFonts(aciFntTableS);
    interface_test::deleteFonts(aciFntTableC);
}

}  // namespace
