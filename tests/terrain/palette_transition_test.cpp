// The palette transition queue: every kind's set-up, the choice of entry, resumption as kind 4, the fallback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/palette_writer.h"
#include "game/current_world.h"
#include "game/world_open.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/palette_transition.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"

using fixtures::Palette;

namespace {

int entryCount() {
    int n = 0;
    for (PaletteTransition* t = paletteTransitionQueue.head; t; t = t->next)
        ++n;
    return n;
}

// 16.16 end value of a component moved from `from` toward `to` in n truncated steps.
int endValue(int from, int to, int n) { return (from << 16) + n * (((to << 16) - (from << 16)) / n); }

class PaletteQueue : public testing::Test {
protected:
    int playerStandIn = 0;
    uint8_t savedBegin[8], savedEnd[8];
    Palette current0 = fixtures::patternPalette(4);
    PaletteTransform transform;

    void SetUp() override {
        std::memcpy(savedBegin, BeginColors, 8);
        std::memcpy(savedEnd, EndColors, 8);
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
        actionDispatcher.playerUnit = reinterpret_cast<TovrelUnit*>(&playerStandIn);
        paletteTransitionQueue.reset();
        CurrentWorld = 0;
        WorldCycleIndex = 0;
        WorldCycleFactor = 256;
        paletteTransform = &transform;
        paletteDynamicReset();
    }
    void TearDown() override {
        paletteTransitionQueue.reset();
        free_palette_buffers();
        world_is_open = 0;
        actionDispatcher.playerUnit = nullptr;
        paletteTransform = nullptr;
        std::memcpy(BeginColors, savedBegin, 8);
        std::memcpy(EndColors, savedEnd, 8);
    }
    static Palette current() { return Palette(CurrentPalette, CurrentPalette + 768); }
    static Palette world() { return Palette(WorldPalette, WorldPalette + 768); }
};

}  // namespace

TEST_F(PaletteQueue, Kind1MovesNTimesToItsTargetThenLeaves) {
    Palette target = fixtures::patternPalette(40);
    const int n = 7;
    paletteTransitionQueue.post(1, n, target.data());
    EXPECT_EQ(current(), current0);  // posting changes nothing yet
    Palette mark = fixtures::solidPalette(61, 61, 61);
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        xgrScreen.setpal(mark.data(), 0, 256);
        paletteTransitionQueue.quant();
        Palette s(768);
        xgrScreen.getpal(s.data());
        for (int i = 0; i < 768; ++i) {
            int c = current0[i];
            int expected = ((c << 16) + k * (((target[i] << 16) - (c << 16)) / n)) >> 16;
            ASSERT_EQ(CurrentPalette[i], expected) << i;
            ASSERT_EQ(WorldPalette[i], expected) << i;
            if (i < 3 * 255) {
                ASSERT_EQ(s[i], expected) << i;
            }
        }
        EXPECT_EQ(s[3 * 255], 61);  // entry 255 is not uploaded
        EXPECT_EQ(entryCount(), k < n ? 1 : 0);
    }
    for (int i = 0; i < 768; ++i) {
        EXPECT_EQ(CurrentPalette[i], endValue(current0[i], target[i], n) >> 16);
        EXPECT_LE(std::abs(CurrentPalette[i] - target[i]), 1);  // truncated steps may end one short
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
        paletteTransitionQueue.quant();
        EXPECT_EQ(WorldCycleFactor, expected[k]) << k;
    }
    EXPECT_EQ(WorldCycleFactor, 256);

    WorldCycleFactor = 100;
    paletteTransitionQueue.post(5, 2, nullptr);  // other kinds leave it
    paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    EXPECT_EQ(WorldCycleFactor, 100);
}

TEST_F(PaletteQueue, Kind2RaisesFromBlackAndKeepsTerrain5) {
    const int n = 4;
    paletteTransitionQueue.post(2, n, nullptr);
    paletteTransitionQueue.quant();
    for (int e = 0; e < 256; ++e)
        for (int c = 0; c < 3; ++c) {
            int i = 3 * e + c, f = FadePalette[i];
            int expected = (e >= 80 && e <= 95) ? f : ((f << 16) / n) >> 16;
            ASSERT_EQ(CurrentPalette[i], expected) << e;
        }
    for (int k = 2; k <= n; ++k)
        paletteTransitionQueue.quant();
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(CurrentPalette[i], (n * ((FadePalette[i] << 16) / n)) >> 16);
}

TEST_F(PaletteQueue, Kind3DarkensAllButTerrain5AndStopsTheFallback) {
    const int n = 3;
    paletteTransitionQueue.post(3, n, nullptr);
    EXPECT_EQ(paletteTransitionQueue.fallbackEnabled, 0);
    for (int k = 0; k < n; ++k)
        paletteTransitionQueue.quant();
    for (int e = 0; e < 256; ++e)
        for (int c = 0; c < 3; ++c) {
            int i = 3 * e + c, v = current0[i] << 16;
            int expected = (e >= 80 && e <= 95) ? current0[i] : (v + n * (-v / n)) >> 16;
            ASSERT_EQ(CurrentPalette[i], expected) << e;
        }
}

TEST_F(PaletteQueue, Kinds5And6GoToWhiteAndToTheFadePalette) {
    struct Case {
        int kind;
        int n;
    };
    for (Case c : {Case{5, 3}, Case{6, 9}}) {
        SCOPED_TRACE(c.kind);
        std::memcpy(CurrentPalette, current0.data(), 768);
        paletteTransitionQueue.reset();
        paletteTransitionQueue.post(c.kind, c.n, nullptr);
        EXPECT_EQ(paletteTransitionQueue.fallbackEnabled, 0);
        for (int k = 0; k < c.n; ++k)
            paletteTransitionQueue.quant();
        for (int i = 0; i < 768; ++i) {
            int to = c.kind == 5 ? 63 : FadePalette[i];
            ASSERT_EQ(CurrentPalette[i], endValue(current0[i], to, c.n) >> 16) << i;
        }
    }
}

TEST_F(PaletteQueue, Kind7RampsTerrain2ThenMovesToTheWorldPalette) {
    BeginColors[2] = 40;
    EndColors[2] = 44;  // components 120..134: 5 * (i - 120) / 12
    const int n = 2;
    paletteTransitionQueue.post(7, n, nullptr);
    for (int i = 120; i <= 134; ++i) {
        EXPECT_EQ(WorldPalette[i], 5 * (i - 120) / 12) << i;
        EXPECT_EQ(FadePalette[i], 5 * (i - 120) / 12) << i;
    }
    Palette ramped = world();
    paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(CurrentPalette[i], endValue(current0[i], ramped[i], n) >> 16) << i;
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
}

TEST_F(PaletteQueue, HigherKindRunsFirstAndTheResumedKind1StillReachesItsTarget) {
    const int n6 = 5, n1 = 10;
    Palette target = fixtures::patternPalette(50);
    paletteTransitionQueue.post(6, n6, nullptr);
    paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    Palette atPost = current();
    paletteTransitionQueue.post(1, n1, target.data());
    for (int k = 0; k < n6 - 2; ++k)
        paletteTransitionQueue.quant();
    // The kind 6 entry ran to its end first.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(CurrentPalette[i], endValue(current0[i], FadePalette[i], n6) >> 16) << i;
    ASSERT_EQ(entryCount(), 1);
    Palette atResume = current();
    paletteTransitionQueue.quant();
    EXPECT_EQ(paletteTransitionQueue.head->kind, 4);  // set up again as kind 4
    for (int k = 1; k < n1; ++k)
        paletteTransitionQueue.quant();
    EXPECT_EQ(entryCount(), 0);
    for (int i = 0; i < 768; ++i) {
        int end = endValue(atPost[i], target[i], n1);  // where the kind 1 entry was heading
        int cur = atResume[i] << 16;
        int expected = (cur + n1 * ((end - cur) / n1)) >> 16;
        ASSERT_EQ(CurrentPalette[i], expected) << i;
        ASSERT_LE(std::abs(CurrentPalette[i] - target[i]), 1) << i;
    }
}

TEST_F(PaletteQueue, SameKindTheLaterPostedRunsFirst) {
    Palette black = fixtures::solidPalette(0, 0, 0), white = fixtures::solidPalette(63, 63, 63);
    std::memcpy(CurrentPalette, fixtures::solidPalette(32, 32, 32).data(), 768);
    paletteTransitionQueue.post(1, 2, black.data());
    paletteTransitionQueue.post(1, 2, white.data());
    paletteTransitionQueue.quant();
    EXPECT_GT(CurrentPalette[0], 32);  // toward white
    paletteTransitionQueue.quant();
    EXPECT_EQ(CurrentPalette[0], (endValue(32, 63, 2)) >> 16);
    paletteTransitionQueue.quant();  // the earlier entry, resumed as kind 4, goes to black
    EXPECT_LT(CurrentPalette[0], 63);
    paletteTransitionQueue.quant();
    EXPECT_EQ(CurrentPalette[0], 0);
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(PaletteQueue, NothingRunsWithoutAnOpenWorldOrAPlayer) {
    paletteTransitionQueue.post(5, 2, nullptr);
    world_is_open = 0;
    paletteTransitionQueue.quant();
    EXPECT_EQ(current(), current0);
    world_is_open = 1;
    actionDispatcher.playerUnit = nullptr;
    paletteTransitionQueue.quant();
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
    paletteTransitionQueue.quant();
    EXPECT_EQ(transform.current[0], 30 / 32 + 2);  // the fade object stepped
    EXPECT_EQ(dynamicPalette.phases[0], 0);        // the animation did not run
    while (transform.active)
        paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    EXPECT_EQ(dynamicPalette.phases[0], 1024);
}

TEST_F(PaletteQueue, AfterAWhiteTransitionTheFallbackStaysOffUntilAWorldOpens) {
    dynamicPalette.terrainCount = 1;
    dynamicPalette.speeds[0] = 100;
    paletteTransitionQueue.post(5, 1, nullptr);
    paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    paletteTransitionQueue.quant();
    EXPECT_EQ(dynamicPalette.phases[0], 0);
    paletteTransitionQueue.reset();  // a world opens
    paletteTransitionQueue.quant();
    EXPECT_EQ(dynamicPalette.phases[0], 100);
}

TEST_F(PaletteQueue, BadKindsAreIgnoredAndZeroStepsCountAsOne) {
    paletteTransitionQueue.post(0, 5, nullptr);
    paletteTransitionQueue.post(9, 5, nullptr);
    EXPECT_EQ(entryCount(), 0);
    paletteTransitionQueue.post(5, 0, nullptr);
    paletteTransitionQueue.quant();
    EXPECT_EQ(current(), fixtures::solidPalette(63, 63, 63));
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(PaletteQueue, ClearFreesEveryEntry) {
    for (int k = 1; k <= 8; ++k)
        paletteTransitionQueue.post(k, 10, nullptr);
    EXPECT_EQ(entryCount(), 8);
    paletteTransitionQueue.quant();
    paletteTransitionQueue.clear();
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(paletteTransitionQueue.lastRun, nullptr);
}
