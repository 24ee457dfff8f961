// The palette-fade object step by step, and the blocking fades on a controlled 1/18-second clock.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/palette_writer.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette.h"
#include "terrain/palette_clock.h"

using fixtures::Palette;
using palette_test::FakeClock;

namespace {

Palette screenPalette() {
    Palette p(768);
    xgrScreen.getpal(p.data());
    return p;
}

// Fills the screen palette with one colour so that uploads show.
void markScreen(int v) {
    Palette s = fixtures::solidPalette(v, v, v);
    xgrScreen.setpal(s.data(), 0, 256);
}

struct ComponentCase {
    int from;
    int to;
    std::vector<int> sequence;  // the component after each call until it reaches the target
};

}  // namespace

TEST(PaletteTransform, ComponentSequencesStepByStep) {
    // Step = (to - from) / 32 + 2 upward, -((from - to) / 32) - 2 downward; the last move lands on the target.
    std::vector<int> up63, down63, down40;
    for (int v = 3; v <= 63; v += 3)
        up63.push_back(v);  // 63 / 32 + 2 = 3: 21 calls
    for (int v = 60; v >= 0; v -= 3)
        down63.push_back(v);
    for (int v = 37; v >= 7; v -= 3)
        down40.push_back(v);  // 33 / 32 + 2 = 3
    const std::vector<ComponentCase> cases = {
        {0, 63, up63},
        {10, 12, {12}},           // step 2 reaches it in one call
        {63, 0, down63},
        {40, 7, down40},
        {0, 1, {1}},              // step 2 overshoots: lands on the target
        {20, 60, {23, 26, 29, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 60}},  // 40 / 32 + 2 = 3
    };
    ASSERT_EQ(up63.size(), 21u);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Palette from = fixtures::solidPalette(0, 0, 0), to = fixtures::solidPalette(0, 0, 0);
        from[3 * 5 + 1] = static_cast<uint8_t>(c.from);  // entry 5, green
        to[3 * 5 + 1] = static_cast<uint8_t>(c.to);
        PaletteTransform t;
        int done = 1;
        t.set(from.data(), to.data(), 0, 255, &done);
        EXPECT_EQ(t.active, 1);
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            ASSERT_EQ(t.step(), 1);
            EXPECT_EQ(t.current[3 * 5 + 1], c.sequence[i]) << "call " << i + 1;
            EXPECT_EQ(screenPalette()[3 * 5 + 1], c.sequence[i]);
        }
        // One more call notices that nothing moves: still 1, then the object is idle and the flag cleared.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(t.step(), 1);
        EXPECT_EQ(t.active, 0);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(t.step(), 0);
    }
}

TEST(PaletteTransform, IdleStepUploadsNothing) {
    PaletteTransform t;
    markScreen(9);
    EXPECT_EQ(t.step(), 0);  // never started
    EXPECT_EQ(screenPalette(), fixtures::solidPalette(9, 9, 9));

    Palette to = fixtures::patternPalette(3);
    t.set(nullptr, to.data(), 0, 255, nullptr);
    while (t.step()) {
    }
    markScreen(9);
    EXPECT_EQ(t.step(), 0);
    EXPECT_EQ(screenPalette(), fixtures::solidPalette(9, 9, 9));
}

TEST(PaletteTransform, NullSourceAndTargetAreBlackAndSetUploadsNothing) {
    Palette to = fixtures::solidPalette(40, 40, 40);
    PaletteTransform t;
    markScreen(7);
    t.set(nullptr, to.data(), 0, 255, nullptr);
    EXPECT_EQ(screenPalette(), fixtures::solidPalette(7, 7, 7));  // nothing uploaded by set
    EXPECT_EQ(t.current[0], 0);
    EXPECT_EQ(t.steps[0], 40 / 32 + 2);
    t.step();
    EXPECT_EQ(t.current[0], 3);

    Palette from = fixtures::solidPalette(63, 63, 63);
    t.set(from.data(), nullptr, 0, 255, nullptr);
    EXPECT_EQ(t.target[100], 0);
    EXPECT_EQ(t.steps[100], -(63 / 32) - 2);
}

TEST(PaletteTransform, OnlyTheRangeMovesAndIsUploaded) {
    Palette from = fixtures::solidPalette(0, 0, 0), to = fixtures::solidPalette(30, 30, 30);
    PaletteTransform t;
    t.set(from.data(), to.data(), 10, 5, nullptr);
    markScreen(50);
    while (t.step()) {
    }
    Palette s = screenPalette();
    for (int e = 0; e < 256; ++e) {
        int expected = (e >= 10 && e < 15) ? 30 : 50;
        EXPECT_EQ(s[3 * e], expected) << "entry " << e;
        EXPECT_EQ(t.current[3 * e + 2], (e >= 10 && e < 15) ? 30 : 0) << "entry " << e;
    }
}

TEST(PaletteTransform, Entry255IsNeverUploadedByWholePaletteFades) {
    Palette to = fixtures::solidPalette(20, 20, 20);
    PaletteTransform t;
    t.set(nullptr, to.data(), 0, 255, nullptr);
    markScreen(63);
    t.step();
    Palette s = screenPalette();
    EXPECT_EQ(s[3 * 254], 20 / 32 + 2);
    EXPECT_EQ(s[3 * 255], 63);
}

TEST(PaletteFadeIn, BlackTargetReturnsAfterOneTick) {
    FakeClock clock(1000);
    int startTick = FakeClock::tick();
    Palette cur = fixtures::solidPalette(0, 0, 0), target = fixtures::solidPalette(0, 0, 0);
    markScreen(33);
    paletteFadeIn(cur.data(), target.data());
    EXPECT_EQ(FakeClock::tick(), startTick + 1);
    Palette s = screenPalette();
    EXPECT_EQ(s[0], 0);          // uploaded once
    EXPECT_EQ(s[3 * 255], 33);   // entry 255 is not
}

TEST(PaletteFadeIn, FourUnitsPerTickUpToTheTarget) {
    FakeClock clock(5000);
    int startTick = FakeClock::tick();
    Palette cur = fixtures::solidPalette(0, 0, 0);
    Palette target = fixtures::patternPalette(5);
    target[0] = 63;  // the slowest component: ceil(63 / 4) = 16 ticks; on the 16th, 60 + 4 is no longer below 63
    target[3 * 255] = 63;
    markScreen(1);
    paletteFadeIn(cur.data(), target.data());
    EXPECT_EQ(FakeClock::tick() - startTick, 16);
    EXPECT_EQ(cur, target);
    Palette s = screenPalette();
    for (int i = 0; i < 3 * 255; ++i)
        ASSERT_EQ(s[i], target[i]) << i;
    EXPECT_EQ(s[3 * 255], 1);
}

TEST(PaletteFadeIn, ComponentsAboveTheTargetDropToIt) {
    FakeClock clock(0);
    Palette cur = fixtures::solidPalette(50, 10, 0), target = fixtures::solidPalette(20, 12, 0);
    paletteFadeIn(cur.data(), target.data());
    EXPECT_EQ(cur, target);
    EXPECT_EQ(FakeClock::tick(), 1);  // tick 1: red drops to 20, green 10 + 4 = 14 is not below 12: done
}

TEST(PaletteFadeOut, FourPerTickAndSmallComponentsToZero) {
    FakeClock clock(2000);
    int startTick = FakeClock::tick();
    Palette pal = fixtures::solidPalette(63, 6, 4);
    markScreen(40);
    paletteFadeOut(pal.data());
    // 63 -> 59 -> ... -> 7 -> 3 (15 ticks) -> 0 (tick 16); 6 -> 2 -> 0; 4 -> 0 at once.
    EXPECT_EQ(FakeClock::tick() - startTick, 16);
    EXPECT_EQ(pal, fixtures::solidPalette(0, 0, 0));
    Palette s = screenPalette();
    EXPECT_EQ(s[3 * 254], 0);
    EXPECT_EQ(s[3 * 255], 40);
}

TEST(PaletteFadeIn, TicksUntilTheStepNoLongerEndsBelowTheTarget) {
    // One component from `from` toward `to`: it is still below after a step while from + 4k < to, so the fade
    // takes the smallest k with from + 4k >= to ticks (at least one).
    struct Case {
        int from, to, ticks;
    };
    const Case cases[] = {{0, 4, 1}, {0, 5, 2}, {0, 8, 2}, {0, 9, 3}, {62, 63, 1}, {63, 63, 1}, {1, 63, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        FakeClock clock(3000);
        int startTick = FakeClock::tick();
        Palette cur = fixtures::solidPalette(0, 0, 0), target = fixtures::solidPalette(0, 0, 0);
        cur[3 * 7 + 2] = static_cast<uint8_t>(c.from);
        target[3 * 7 + 2] = static_cast<uint8_t>(c.to);
        paletteFadeIn(cur.data(), target.data());
        EXPECT_EQ(FakeClock::tick() - startTick, c.ticks);
        EXPECT_EQ(cur, target);
    }
}
