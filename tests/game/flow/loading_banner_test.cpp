// The start-up title texts of the English edition and the loading banner's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "fixtures/fnt_writer.h"
#include "fixtures/memory_frame.h"
#include "media/bitmap_font.h"
#include "universe/loading_banner.h"

namespace {

// A seed after which rand() % 6 is `k`.
unsigned seedFor(int k) {
    // Tries seeds from 1 upwards and returns the first whose first draw gives `k`. The search
    // itself has used up that draw, so a caller must pass the result to srand again. A `k` outside
    // 0..5 would never be matched.
    for (unsigned s = 1;; ++s) {
        std::srand(s);
        if (std::rand() % 6 == k)
            return s;
    }
}

// textFont for the test: every glyph a solid block 7 wide and 9 high (the previous font comes back).
class BannerFont {
public:
    // The old font is moved out first, because build replaces the contents of textFont.
    BannerFont() : saved(std::move(textFont)) { textFont.build(fixtures::solidFnt(256, 7, 9)); }
    ~BannerFont() { textFont = std::move(saved); }

private:
    BitmapFont saved;
};

}  // namespace

TEST(LoadingBanner, EnglishTitlesArePrefixedAndTheSixthIsUlvarine) {
    std::srand(seedFor(5));
    EXPECT_STREQ(titleText(), "TOVRELS: Ulvarine...");
    std::set<std::string> seen;
    std::srand(77);
    for (int i = 0; i < 400; ++i) {
        std::string t = titleText();
        ASSERT_EQ(t.rfind("TOVRELS: ", 0), 0u) << t;
        // The prefix has 9 characters and the dots 3, so 12 is the least possible length. It also
        // keeps size() - 3 below from wrapping.
        ASSERT_GE(t.size(), 12u);
        ASSERT_EQ(t.substr(t.size() - 3), "...") << t;
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 6u);
    // The same buffer is refilled at every use.
    const char* a = titleText();
    EXPECT_EQ(a, titleText());
}

TEST(LoadingBanner, ClearsToBlackSetsTheTwoPaletteEntriesAndDrawsTwoLinesAndTheFrame) {
    BannerFont font;
    fixtures::MemoryFrame frame(800, 600, 9);
    const unsigned char grey[3] = {10, 10, 10};
    xgrScreen.setpal(grey, 0, 1);
    xgrScreen.setpal(grey, 255, 1);
    const unsigned seed = seedFor(2);
    // The title is drawn at random, so the same seed is set before both calls. The banner then
    // draws the very title whose length is measured here.
    std::srand(seed);
    const std::string title = titleText();
    std::srand(seed);
    drawLoadingBanner(1);

    EXPECT_EQ(xgrScreen.palette[255].r, 240);  // 6-bit (60, 40, 0)
    EXPECT_EQ(xgrScreen.palette[255].g, 160);
    EXPECT_EQ(xgrScreen.palette[255].b, 0);
    EXPECT_EQ(xgrScreen.palette[0].r + xgrScreen.palette[0].g + xgrScreen.palette[0].b, 0);

    // The frame is sized from the longer text at 8 pixels a character, although these glyphs are 7
    // wide.
    const int n = static_cast<int>(std::max(title.size(), std::strlen(loadingLineText)));
    const int titleEnd = 8 + 7 * static_cast<int>(title.size());
    const int lineEnd = 8 + 7 * static_cast<int>(std::strlen(loadingLineText));
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint8_t v = frame.at(x, y);
            ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
            const bool inTitle = y >= 565 && y < 574 && x >= 8 && x < titleEnd;
            const bool inLine = y >= 580 && y < 589 && x >= 8 && x < lineEnd;
            // The two frame lines cross at row 555. For n = 20 the horizontal one covers x 8..188
            // and the vertical one stands at x 179, rows 548..561.
            const bool horizontal = y == 555 && x >= 8 && x < 8 + 8 * n + 21;
            const bool vertical = x == 8 * n + 19 && y >= 548 && y < 562;
            ASSERT_EQ(v == 255, inTitle || inLine || horizontal || vertical) << x << "," << y;
            lit += v == 255;
        }
    EXPECT_GT(lit, 0);
}

TEST(LoadingBanner, WithoutClearingKeepsTheFrameAndThePalette) {
    BannerFont font;
    fixtures::MemoryFrame frame(800, 600, 9);
    const unsigned char grey[3] = {10, 10, 10};
    xgrScreen.setpal(grey, 255, 1);
    drawLoadingBanner(0);
    // The grey 10 set above is a 6-bit level and is held as 10 * 4 = 40.
    EXPECT_EQ(xgrScreen.palette[255].r, 40);
    EXPECT_EQ(frame.at(0, 0), 9);
    EXPECT_EQ(frame.at(8, 565), 255);
    EXPECT_EQ(frame.at(7, 565), 9);
}
