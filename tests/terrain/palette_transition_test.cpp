// The palette transition queue: every kind's set-up, the choice of entry, resumption as kind 4, the fallback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/core_state.h"
#include "fixtures/palette_writer.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/palette_transition.h"
#include "terrain/terrain_state.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

using fixtures::Palette;

namespace {

int entryCount() {
    int n = 0;
    for (PaletteTransition* t = paletteTransitionQueue.head; t; t = t->next)
        ++n;
    return n;
}

// The colour of every entry of a palette, or the entry that differs.
testing::AssertionResult allEntries(const uint8_t* palette, int r, int g, int b, int first = 0, int last = 255) {
    for (int e = first; e <= last; ++e)
        if (palette[3 * e] != r || palette[3 * e + 1] != g || palette[3 * e + 2] != b)
            return testing::AssertionFailure() << "entry " << e << " is (" << int(palette[3 * e]) << ", "
                                               << int(palette[3 * e + 1]) << ", " << int(palette[3 * e + 2])
                                               << "), not (" << r << ", " << g << ", " << b << ")";
    return testing::AssertionSuccess();
}

// The palettes the component sequences start from: current (10, 40, 63), fade (45, 62, 1).
void setSolidPalettes() {
    std::memcpy(CurrentPalette, fixtures::solidPalette(10, 40, 63).data(), 768);
    std::memcpy(WorldPalette, CurrentPalette, 768);
    std::memcpy(FadePalette, fixtures::solidPalette(45, 62, 1).data(), 768);
}

class PaletteQueue : public testing::Test {
protected:
    Palette current0 = fixtures::patternPalette(4);
    PaletteTransform transform;

    void SetUp() override {
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(16 * t);
            EndColors[t] = static_cast<uint8_t>(16 * t + 15);
        }
        alloc_palette_buffers();
        std::memcpy(CurrentPalette, current0.data(), 768);
        std::memcpy(WorldPalette, current0.data(), 768);
        Palette fade = fixtures::patternPalette(21);
        std::memcpy(FadePalette, fade.data(), 768);
        world_is_open = 1;
        paletteTransform = &transform;
    }
    void TearDown() override {
        free_palette_buffers();
        paletteTransform = nullptr;
    }
    static Palette current() { return Palette(CurrentPalette, CurrentPalette + 768); }
    static Palette world() { return Palette(WorldPalette, WorldPalette + 768); }
};

}  // namespace

// Kind 1 from (10, 40, 63) to (50, 3, 0) in 7 steps, worked out by hand in 16.16 with truncated steps:
// red 655360 + k * trunc(2621440 / 7 = 374491.43), so 10 + 5.71k truncated, ending one short at 49;
// green 2621440 - k * 346404 (trunc of 2424832 / 7); blue 63 - 9k exactly.
TEST_F(PaletteQueue, Kind1MovesNTimesToItsTargetThenLeaves) {
    setSolidPalettes();
    Palette target = fixtures::solidPalette(50, 3, 0);
    const int n = 7;
    const int red[n] = {15, 21, 27, 32, 38, 44, 49}, green[n] = {34, 29, 24, 18, 13, 8, 3},
              blue[n] = {54, 45, 36, 27, 18, 9, 0};
    paletteTransitionQueue.post(1, n, target.data());
    EXPECT_TRUE(allEntries(CurrentPalette, 10, 40, 63));  // posting changes nothing yet
    Palette mark = fixtures::solidPalette(61, 61, 61);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k + 1);
        xgrScreen.setpal(mark.data(), 0, 256);
        paletteTransitionQueue.quant(true);
        Palette s(768);
        xgrScreen.getpal(s.data());
        ASSERT_TRUE(allEntries(CurrentPalette, red[k], green[k], blue[k]));
        ASSERT_TRUE(allEntries(WorldPalette, red[k], green[k], blue[k]));
        ASSERT_TRUE(allEntries(s.data(), red[k], green[k], blue[k], 0, 254));
        EXPECT_TRUE(allEntries(s.data(), 61, 61, 61, 255, 255));  // entry 255 is not uploaded
        EXPECT_EQ(entryCount(), k + 1 < n ? 1 : 0);
    }
}

TEST_F(PaletteQueue, Kind1AndKind4MoveTheCycleFactor) {
    CurrentWorld = 1;
    WorldCycleIndex = 1;  // table value 256
    WorldCycleFactor = 205;
    paletteTransitionQueue.post(1, 4, current0.data());
    // Running value starts at 205 * 256 = 52480 and steps by (65536 - 52480) / 4 = 3264.
    const int expected[4] = {55744 >> 8, 59008 >> 8, 62272 >> 8, 65536 >> 8};
    for (int k = 0; k < 4; ++k) {
        paletteTransitionQueue.quant(true);
        EXPECT_EQ(WorldCycleFactor, expected[k]) << k;
    }
    EXPECT_EQ(WorldCycleFactor, 256);

    WorldCycleFactor = 100;
    paletteTransitionQueue.post(5, 2, nullptr);  // other kinds leave it
    paletteTransitionQueue.quant(true);
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(WorldCycleFactor, 100);
}

// Kind 2 from black to the fade palette (45, 62, 1) in 4 steps: red 11.25k, green 15.5k, blue 0.25k
// truncated; terrain 5's range (80..95) shows the fade palette from the first step.
TEST_F(PaletteQueue, Kind2RaisesFromBlackAndKeepsTerrain5) {
    setSolidPalettes();
    const int n = 4;
    const int red[n] = {11, 22, 33, 45}, green[n] = {15, 31, 46, 62}, blue[n] = {0, 0, 0, 1};
    paletteTransitionQueue.post(2, n, nullptr);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k + 1);
        paletteTransitionQueue.quant(true);
        ASSERT_TRUE(allEntries(CurrentPalette, red[k], green[k], blue[k], 0, 79));
        ASSERT_TRUE(allEntries(CurrentPalette, 45, 62, 1, 80, 95));
        ASSERT_TRUE(allEntries(CurrentPalette, red[k], green[k], blue[k], 96, 255));
    }
}

// Kind 3 from (10, 40, 63) to black in 3 steps: red 655360 - k * 218453 (6.67, 3.33, 0.00002), green
// 26.67, 13.33, 0.00002, blue 42, 21, 0 exactly; terrain 5's range stays.
TEST_F(PaletteQueue, Kind3DarkensAllButTerrain5AndStopsTheFallback) {
    setSolidPalettes();
    const int n = 3;
    const int red[n] = {6, 3, 0}, green[n] = {26, 13, 0}, blue[n] = {42, 21, 0};
    paletteTransitionQueue.post(3, n, nullptr);
    EXPECT_EQ(paletteTransitionQueue.fallbackEnabled, 0);
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k + 1);
        paletteTransitionQueue.quant(true);
        ASSERT_TRUE(allEntries(CurrentPalette, red[k], green[k], blue[k], 0, 79));
        ASSERT_TRUE(allEntries(CurrentPalette, 10, 40, 63, 80, 95));
        ASSERT_TRUE(allEntries(CurrentPalette, red[k], green[k], blue[k], 96, 255));
    }
}

// Kind 5 to white in 3 steps from (10, 40, 63): red 655360 + k * 1157802 (trunc of 53 << 16 / 3) ends
// one short at 62, green likewise, blue stays. Kind 6 to the fade palette (45, 62, 1) in 9 steps: red
// 10 + 3.89k, green 40 + 2.44k, blue 63 - 6.89k, truncated (each ends at 44, 61, 1).
TEST_F(PaletteQueue, Kinds5And6GoToWhiteAndToTheFadePalette) {
    struct Case {
        int kind;
        int n;
        std::vector<int> red, green, blue;
    } cases[] = {
        {5, 3, {27, 45, 62}, {47, 55, 62}, {63, 63, 63}},
        {6, 9, {13, 17, 21, 25, 29, 33, 37, 41, 44}, {42, 44, 47, 49, 52, 54, 57, 59, 61},
         {56, 49, 42, 35, 28, 21, 14, 7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setSolidPalettes();
        paletteTransitionQueue.reset();
        paletteTransitionQueue.post(c.kind, c.n, nullptr);
        EXPECT_EQ(paletteTransitionQueue.fallbackEnabled, 0);
        for (int k = 0; k < c.n; ++k) {
            paletteTransitionQueue.quant(true);
            ASSERT_TRUE(allEntries(CurrentPalette, c.red[k], c.green[k], c.blue[k])) << "step " << k + 1;
        }
        EXPECT_EQ(entryCount(), 0);
    }
}

// Kind 7 in 2 steps from (10, 40, 63): terrain 2's entries 40..44 first get the ramp (0, 0, 0), (1, 1, 2),
// (2, 2, 3), (3, 4, 4), (5, 5, 5) in the world palette; the current palette goes half way (the half step is
// exact in 16.16, the value truncated: (10 + 1) / 2 = 5.5 -> 5) and then onto the ramp; the rest stays.
TEST_F(PaletteQueue, Kind7RampsTerrain2ThenMovesToTheWorldPalette) {
    setSolidPalettes();
    BeginColors[2] = 40;
    EndColors[2] = 44;  // components 120..134: 5 * (i - 120) / 12
    const int n = 2;
    paletteTransitionQueue.post(7, n, nullptr);
    for (int i = 120; i <= 134; ++i) {
        EXPECT_EQ(WorldPalette[i], 5 * (i - 120) / 12) << i;
        EXPECT_EQ(FadePalette[i], 5 * (i - 120) / 12) << i;
    }
    const int half[5][3] = {{5, 20, 31}, {5, 20, 32}, {6, 21, 33}, {6, 22, 33}, {7, 22, 34}};
    const int ramp[5][3] = {{0, 0, 0}, {1, 1, 2}, {2, 2, 3}, {3, 4, 4}, {5, 5, 5}};
    for (const auto* expected : {half, ramp}) {
        paletteTransitionQueue.quant(true);
        for (int e = 0; e < 5; ++e)
            EXPECT_TRUE(allEntries(CurrentPalette, expected[e][0], expected[e][1], expected[e][2], 40 + e, 40 + e));
        EXPECT_TRUE(allEntries(CurrentPalette, 10, 40, 63, 0, 39));
        EXPECT_TRUE(allEntries(CurrentPalette, 10, 40, 63, 45, 255));
    }
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(paletteTransitionQueue.fallbackEnabled, 1);
}

TEST_F(PaletteQueue, Kind8GreysTerrains0127AndSkipsOneEntryRanges) {
    BeginColors[1] = 20;
    EndColors[1] = 20;  // one entry: left alone
    Palette before = world();
    paletteTransitionQueue.post(8, 1, nullptr);
    for (int t : {0, 7}) {
        int b = BeginColors[t], e = EndColors[t];
        for (int x = b; x <= e; ++x)
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(WorldPalette[3 * x + c], (x - b) * 63 / (e - b));
                ASSERT_EQ(FadePalette[3 * x + c], (x - b) * 63 / (e - b));
            }
    }
    EXPECT_EQ(WorldPalette[3 * 20], before[3 * 20]);
    // Terrain 2 gets the grey ramp and then kind 7's ramp over it.
    EXPECT_EQ(WorldPalette[3 * 47 + 2], 5 * (3 * 47 + 2 - 3 * 32) / (3 * 15));
    // Terrain 3 is untouched.
    EXPECT_EQ(WorldPalette[3 * 50], before[3 * 50]);
    // One step takes the current palette onto the greys, worked out by hand: terrain 0 (0..15), entry 5:
    // 5 * 63 / 15 = 21; terrain 7 (112..127), entry 120: 8 * 63 / 15 = 33.6 -> 33.
    paletteTransitionQueue.quant(true);
    EXPECT_TRUE(allEntries(CurrentPalette, 21, 21, 21, 5, 5));
    EXPECT_TRUE(allEntries(CurrentPalette, 33, 33, 33, 120, 120));
    EXPECT_TRUE(allEntries(CurrentPalette, 0, 0, 0, 0, 0));
    EXPECT_TRUE(allEntries(CurrentPalette, 63, 63, 63, 127, 127));
}

// Kind 6 (5 steps, to the fade palette (45, 62, 1)) runs while kind 1 (10 steps, to (0, 63, 30)) is posted
// after its second step. Worked out by hand in 16.16: kind 6 moves red by 7 a step (17, 24, ...), green by
// 4.4 and blue by -12.4. The kind 1 entry, posted at (24, 48, 38), holds values 24 << 16 ... and steps
// trunc(-24 << 16 / 10) = -157286, 98304, -52428; set up again as kind 4 at (45, 61, 1) its steps become
// trunc((10 * step + old value - value) / 10): red -294911, green 13107, blue 190055, so it reaches the
// end point it was heading for: red 0, green 62 (the truncated kind 1 steps ended one short), blue 30.
TEST_F(PaletteQueue, HigherKindRunsFirstAndTheResumedKind1StillReachesItsTarget) {
    setSolidPalettes();
    const int n6 = 5, n1 = 10;
    const int red6[n6] = {17, 24, 31, 38, 45}, green6[n6] = {44, 48, 53, 57, 61}, blue6[n6] = {50, 38, 25, 13, 1};
    const int red4[n1] = {40, 36, 31, 27, 22, 18, 13, 9, 4, 0}, green4[n1] = {61, 61, 61, 61, 61, 62, 62, 62, 62, 62},
              blue4[n1] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
    Palette target = fixtures::solidPalette(0, 63, 30);
    paletteTransitionQueue.post(6, n6, nullptr);
    for (int k = 0; k < n6; ++k) {
        if (k == 2)
            paletteTransitionQueue.post(1, n1, target.data());
        paletteTransitionQueue.quant(true);
        ASSERT_TRUE(allEntries(CurrentPalette, red6[k], green6[k], blue6[k])) << "kind 6 step " << k + 1;
    }
    // The kind 6 entry ran to its end first.
    ASSERT_EQ(entryCount(), 1);
    for (int k = 0; k < n1; ++k) {
        paletteTransitionQueue.quant(true);
        if (k == 0) {
            EXPECT_EQ(paletteTransitionQueue.head->kind, 4);  // set up again as kind 4
        }
        ASSERT_TRUE(allEntries(CurrentPalette, red4[k], green4[k], blue4[k])) << "kind 4 step " << k + 1;
    }
    EXPECT_EQ(entryCount(), 0);
}

// Two kind 1 entries from grey 32, the later one to white, then the earlier one to black in 2 steps each:
// 47.5 -> 47, 63; the earlier, resumed as kind 4 at 63, keeps its end point 0: step (2 * -1048576 +
// 2097152 - 4128768) / 2 = -2064384, so 31.5 -> 31, 0.
TEST_F(PaletteQueue, SameKindTheLaterPostedRunsFirst) {
    Palette black = fixtures::solidPalette(0, 0, 0), white = fixtures::solidPalette(63, 63, 63);
    std::memcpy(CurrentPalette, fixtures::solidPalette(32, 32, 32).data(), 768);
    paletteTransitionQueue.post(1, 2, black.data());
    paletteTransitionQueue.post(1, 2, white.data());
    for (int expected : {47, 63, 31, 0}) {
        paletteTransitionQueue.quant(true);
        ASSERT_TRUE(allEntries(CurrentPalette, expected, expected, expected));
    }
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(PaletteQueue, NothingRunsWithoutAnOpenWorldOrAPlayer) {
    paletteTransitionQueue.post(5, 2, nullptr);
    world_is_open = 0;
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(current(), current0);
    world_is_open = 1;
    paletteTransitionQueue.quant(false);
    EXPECT_EQ(current(), current0);
    EXPECT_EQ(paletteTransitionQueue.head->remaining, 2);
}

TEST_F(PaletteQueue, EmptyQueueStepsTheFadeObjectThenTheAnimation) {
    Palette to = fixtures::solidPalette(30, 30, 30);
    transform.set(nullptr, to.data(), 0, 255, nullptr);
    dynamicPalette.terrainCount = 1;
    dynamicPalette.terrains[0] = 1;
    dynamicPalette.speeds[0] = 1024;  // sin = 1: +10 on red
    dynamicPalette.amplitudes[0] = 10;
    dynamicPalette.red[0] = 1;
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(transform.current[0], 30 / 32 + 2);  // the fade object stepped
    EXPECT_EQ(dynamicPalette.phases[0], 0);        // the animation did not run
    while (transform.active)
        paletteTransitionQueue.quant(true);
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(dynamicPalette.phases[0], 1024);
}

TEST_F(PaletteQueue, AfterAWhiteTransitionTheFallbackStaysOffUntilAWorldOpens) {
    dynamicPalette.terrainCount = 1;
    dynamicPalette.speeds[0] = 100;
    paletteTransitionQueue.post(5, 1, nullptr);
    paletteTransitionQueue.quant(true);
    paletteTransitionQueue.quant(true);
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(dynamicPalette.phases[0], 0);
    paletteTransitionQueue.reset();  // a world opens
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(dynamicPalette.phases[0], 100);
}

TEST_F(PaletteQueue, BadKindsAreIgnoredAndZeroStepsCountAsOne) {
    paletteTransitionQueue.post(0, 5, nullptr);
    paletteTransitionQueue.post(9, 5, nullptr);
    EXPECT_EQ(entryCount(), 0);
    paletteTransitionQueue.post(5, 0, nullptr);
    paletteTransitionQueue.quant(true);
    EXPECT_EQ(current(), fixtures::solidPalette(63, 63, 63));
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(PaletteQueue, ClearFreesEveryEntry) {
    for (int k = 1; k <= 8; ++k)
        paletteTransitionQueue.post(k, 10, nullptr);
    EXPECT_EQ(entryCount(), 8);
    paletteTransitionQueue.quant(true);
    paletteTransitionQueue.clear();
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(paletteTransitionQueue.lastRun, nullptr);
}
