// The sample tree's interface fonts as a golden picture: a line of each of the eight sfonts (with a second ink
// where the font has one, and the digit colours) and of the four cfonts (their intensity ramps over a base colour).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "interface/aci_font.h"
#include "interface/interface_test_helpers.h"
#include "interface/aci_text.h"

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

}  // namespace
