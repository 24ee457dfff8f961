// The menus' blocking palette fades: the palettes written at each 10 ms wait and the end states.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"
#include "menus/palette_fades.h"

namespace {

// The screen as the fades leave it at each wait: the wait's length and colours 1 and 255 (red).
struct Pass {
    int ms, colour1, colour255;
    bool operator==(const Pass&) const = default;
};
std::vector<Pass> passes;
void recordDelay(int ms) {
    unsigned char pal[768];
    xgrScreen.getpal(pal);
    passes.push_back({ms, pal[3], pal[765]});
}

class Fades : public testing::Test {
protected:
    fixtures::MemoryFrame frame{8, 4, 9};
    unsigned char start[768] = {};

    void SetUp() override {
        start[3] = 63;    // colour 1 red at full
        start[765] = 40;  // colour 255 red
        xgrScreen.setpal(start, 0, 256);
        xtDelayFunction = recordDelay;
        passes.clear();
    }
    unsigned char screen(int index) const {
        unsigned char pal[768];
        xgrScreen.getpal(pal);
        return pal[index];
    }
};

TEST_F(Fades, FadeInWritesSixteenScaledPalettesThenThePaletteLeavingColour255) {
    unsigned char target[768] = {};
    target[3] = 63;
    target[765] = 10;
    palette_fade_in(target, 16);
    // Brightness 0, 16, ..., 240: 63 * b / 256.
    const int expected[16] = {0, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59};
    ASSERT_EQ(passes.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(passes[i], (Pass{10, expected[i], 40})) << i;
    EXPECT_EQ(screen(3), 63);
    EXPECT_EQ(screen(765), 40);  // colour 255 is never written
    EXPECT_EQ(target[3], 63);    // the buffer is not changed
    EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(8, 4, 9).checksum());
}

TEST_F(Fades, FadeOutWritesFourScaledPalettesThenBlackAndClearsTheFrame) {
    unsigned char work[768] = {};
    work[3] = 5;
    palette_fade_out(work, 64);
    // Brightness 256, 192, 128, 64.
    EXPECT_EQ(passes, (std::vector<Pass>{{10, 63, 40}, {10, 47, 40}, {10, 31, 40}, {10, 15, 40}}));
    EXPECT_EQ(screen(3), 0);
    EXPECT_EQ(screen(765), 40);
    EXPECT_EQ(work[3], 63);  // the caller's buffer holds the palette the fade started from
    EXPECT_EQ(work[765], 40);
    EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(8, 4, 0).checksum());
}

TEST_F(Fades, StepsOfThirtyTwoAndEightCountAsTheTextSays) {
    unsigned char work[768];
    palette_fade_out(work, 32);
    EXPECT_EQ(passes.size(), 8u);  // 256, 224, ..., 32
    EXPECT_EQ(passes.back().colour1, 7);  // 63 * 32 / 256
    passes.clear();
    palette_fade_in(start, 8);
    EXPECT_EQ(passes.size(), 32u);  // 0, 8, ..., 248
    EXPECT_EQ(passes.back().colour1, 61);  // 63 * 248 / 256
    EXPECT_EQ(screen(3), 63);
}

TEST_F(Fades, AStepOfZeroGoesToTheEndAtOnce) {
    unsigned char work[768];
    palette_fade_out(work, 0);
    EXPECT_TRUE(passes.empty());
    EXPECT_EQ(screen(3), 0);
    palette_fade_in(start, -4);
    EXPECT_TRUE(passes.empty());
    EXPECT_EQ(screen(3), 63);
}

}  // namespace
