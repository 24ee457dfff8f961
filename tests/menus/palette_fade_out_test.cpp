// The menus' blocking fade of the screen palette to black.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"
#include "menus/palette_fade_out.h"

namespace {

// One entry per wait, filled by recordDelay. They are globals because the delay hook is a plain
// function without a context, so the test clears them before the fade.
std::vector<int> sleeps;
std::vector<int> redOfEntry1;
void recordDelay(int ms) {
    sleeps.push_back(ms);
    // The fade writes each palette before it waits, so reading the screen here catches every step.
    // Entries take three bytes, which puts the red of entry 1 at index 3.
    unsigned char pal[768];
    xgrScreen.getpal(pal);
    redOfEntry1.push_back(pal[3]);
}

TEST(PaletteFadeOut, ScalesDownByStepsThenGoesBlackAndClearsTheFrame) {
    fixtures::MemoryFrame frame(8, 4, 9);
    unsigned char start[768] = {};
    start[3] = 40;  // entry 1 red
    start[767] = 63;
    xgrScreen.setpal(start, 0, 256);
    // The hook is global, so the old one is put back right after the fade.
    auto savedDelay = xtDelayFunction;
    xtDelayFunction = recordDelay;
    sleeps.clear();
    redOfEntry1.clear();
    unsigned char work[768] = {};
    palette_fade_out(work, 32);
    xtDelayFunction = savedDelay;
    EXPECT_EQ(work[3], 40);  // the palette read first
    // Scales 224, 192, ..., 32 out of 256, 10 ms after each: 40 * 224 / 256 = 35, then 30, 25, 20, 15, 10, 5.
    EXPECT_EQ(sleeps, (std::vector<int>(7, 10)));
    EXPECT_EQ(redOfEntry1, (std::vector<int>{35, 30, 25, 20, 15, 10, 5}));
    unsigned char end[768];
    xgrScreen.getpal(end);
    EXPECT_EQ(end[3], 0);
    EXPECT_EQ(end[767], 0);
    EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(8, 4, 0).checksum());
}

}  // namespace
