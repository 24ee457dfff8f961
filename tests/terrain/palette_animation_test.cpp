// The terrain palette animation: wave highlight, oscillating ranges, ambient sounds and what is uploaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/palette_writer.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/terrain_state.h"
#include "terrain/vmap.h"

using fixtures::Palette;

namespace {

// The C-library style generator of the animation, written out: state * 1103515245 + 12345, bits 16..30.
struct RandomModel {
    // Unsigned, so the multiplication wraps modulo 2^32 as the generator needs; a signed overflow
    // would be undefined.
    uint32_t state;
    // The state steps first and the output comes from the new state, so a model built from the
    // same seed yields the very next number paletteQuant draws. The mask keeps results in
    // 0..32767.
    int next() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7fff);
    }
};

struct SoundCall {
    int id, loop, pan;
};
// The lambdas in linkSounds capture nothing, so the log and the three switches live at namespace
// scope. They outlive each test, which is why SetUp resets them.
std::vector<SoundCall> soundCalls;
int soundOnValue = 1, variantsValue = 0, loopAllowedValue = 0;

class PaletteAnimation : public testing::Test {
protected:
    // WorldPalette points into this storage, so a test can edit it after SetUp and paletteQuant
    // sees the change.
    Palette world = fixtures::patternPalette(11);

    void SetUp() override {
        gameStartTables();
        // Terrain t owns entries 16t..16t+15, so terrain 3 is 48..63 and the eight terrains
        // together cover 0..127.
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(16 * t);
            EndColors[t] = static_cast<uint8_t>(16 * t + 15);
        }
        WorldPalette = world.data();
        // Starting from zeros lets the tests tell entries that were written from those left alone.
        std::memset(CurrentPalette, 0, sizeof CurrentPalette);
        soundCalls.clear();
        soundOnValue = 1;
        variantsValue = 0;
        loopAllowedValue = 0;
    }
    void TearDown() override {
        // The storage goes away with the fixture, so the global must not keep pointing at it.
        WorldPalette = nullptr;
    }
    // Replaces the sound hooks with recorders. The switches are read at each call, so a test may
    // change them between frames.
    static void linkSounds() {
        paletteSoundLink.soundOn = [] { return soundOnValue; };
        paletteSoundLink.eventVariants = [] { return variantsValue; };
        paletteSoundLink.ambientLoopAllowed = [] { return loopAllowedValue; };
        paletteSoundLink.play = [](int id, int loop, int pan) { soundCalls.push_back({id, loop, pan}); };
    }
    static Palette screen() {
        Palette p(768);
        xgrScreen.getpal(p.data());
        return p;
    }
};

}  // namespace

TEST_F(PaletteAnimation, NothingAnimatedLeavesThePaletteAndUploadsEntries0To127) {
    for (int i = 0; i < 768; ++i)
        CurrentPalette[i] = static_cast<uint8_t>(i % 64);
    Palette before(CurrentPalette, CurrentPalette + 768);
    // Marks the whole screen palette first: entries 128..255 must still show 62 after the frame,
    // which proves that they were not uploaded.
    Palette mark = fixtures::solidPalette(62, 62, 62);
    xgrScreen.setpal(mark.data(), 0, 256);
    linkSounds();
    paletteQuant();
    EXPECT_EQ(Palette(CurrentPalette, CurrentPalette + 768), before);
    Palette s = screen();
    for (int e = 0; e < 256; ++e)
        ASSERT_EQ(s[3 * e + 1], e < 128 ? before[3 * e + 1] : 62) << e;
    EXPECT_TRUE(soundCalls.empty());  // wave terrain -1: no ambient sounds either
}

TEST_F(PaletteAnimation, WaveHighlightAddsThePatternAndCaps) {
    dynamicPalette.waveTerrain = 3;  // entries 48..63: b = 48, n = 15
    world[3 * 52] = 60;              // red of entry 52 will be capped at 63
    const int pattern[10] = {1, 3, 5, 7, 10, 8, 6, 4, 2, 1};
    CurrentPalette[3 * 48] = 9;  // entry b itself is not touched
    paletteQuant();
    for (int e = 49; e <= 63; ++e)
        for (int c = 0; c < 3; ++c) {
            // With offset 0 the ten pattern values fall on entries 49..58; entries 59..63 get the
            // plain world colour.
            int k = e - 49;  // offset 0
            int expected = world[3 * e + c] + (k < 10 ? pattern[k] : 0);
            ASSERT_EQ(CurrentPalette[3 * e + c], std::min(expected, 63)) << e << "/" << c;
        }
    // Entry 52 has k = 3, so red becomes 60 + 7 = 67 and is cut to 63.
    EXPECT_EQ(CurrentPalette[3 * 52], 63);
    EXPECT_EQ(CurrentPalette[3 * 48], 9);
    EXPECT_EQ(paletteWave.offset, 1);
    // One frame takes one off the counter; a restart sets it to 150.
    EXPECT_EQ(paletteWave.frameCounter, 149);

    paletteQuant();  // offset 1: the pattern starts one entry later
    // Entry 49 falls back to its world colour, so each frame is computed from the world palette
    // and highlights do not pile up.
    EXPECT_EQ(CurrentPalette[3 * 49 + 1], world[3 * 49 + 1]);
    EXPECT_EQ(CurrentPalette[3 * 50 + 1], std::min(world[3 * 50 + 1] + 1, 63));
}

TEST_F(PaletteAnimation, WaveOffsetOutsideTheRangeOnlyCopies) {
    dynamicPalette.waveTerrain = 3;
    paletteWave.offset = -10;  // offset + i < 0 for every i
    paletteQuant();
    for (int e = 49; e <= 63; ++e)
        ASSERT_EQ(CurrentPalette[3 * e + 2], world[3 * e + 2]);
    // The offset moves on even when no pattern value lands in the range, which is how a wave
    // enters from outside.
    EXPECT_EQ(paletteWave.offset, -9);
}

TEST_F(PaletteAnimation, WaveRestartPicksTheDirectionFromARandomBit) {
    dynamicPalette.waveTerrain = 2;  // b = 32, n = 15
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        SCOPED_TRACE(seed);
        // One frame before the restart, so the next call runs the counter out and draws the random
        // bit.
        paletteWave.frameCounter = 1;
        paletteRandomState = seed;
        RandomModel model{seed};
        bool up = model.next() & 1;
        paletteQuant();
        EXPECT_EQ(paletteWave.frameCounter, 150);
        EXPECT_EQ(paletteWave.direction, up ? 1 : -1);
        // An upward wave starts wholly below the range, a downward one at its last step, 14. Seed
        // 1 draws 16838, an even number, so it goes down; seed 3 draws 17747 and goes up.
        EXPECT_EQ(paletteWave.offset, up ? -10 : 15 - 1);
    }
}

TEST_F(PaletteAnimation, OscillatingRangesFollowTheSineTable) {
    // Sine scaled by 65536, with 4096 phase steps to a full turn.
    auto sin16 = [](int phase) { return std::lround(std::sin(phase * 2 * M_PI / 4096) * 65536); };
    dynamicPalette.terrainCount = 1;
    dynamicPalette.terrains[0] = 5;  // entries 80..95
    // An eighth of a turn per frame, so the eight frames below cover one full cycle and the phase
    // wraps to 0 on the last.
    dynamicPalette.speeds[0] = 512;
    dynamicPalette.amplitudes[0] = 20;
    dynamicPalette.red[0] = 1;
    dynamicPalette.blue[0] = 1;
    for (int e = 80; e <= 95; ++e) {
        // Red 60 at entry 80 hits the upper limit at the peak (60 + 20), and blue 2 at entry 81
        // hits the lower one at the trough (2 - 20).
        world[3 * e] = static_cast<uint8_t>(e == 80 ? 60 : 30);
        world[3 * e + 2] = static_cast<uint8_t>(e == 81 ? 2 : 30);
    }
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        paletteQuant();
        int phase = (512 * frame) & 4095;
        EXPECT_EQ(dynamicPalette.phases[0], phase);
        // The phase advances before it is used: frame 1 has phase 512 and 20 * 46341 / 65536 = 14.
        // Frame 5 gives -14, not -15, because division rounds toward zero.
        long a = 20 * sin16(phase) / 65536;  // truncating
        for (int e = 80; e <= 95; ++e) {
            EXPECT_EQ(CurrentPalette[3 * e], std::clamp<long>(world[3 * e] + a, 0, 63));
            EXPECT_EQ(CurrentPalette[3 * e + 1], world[3 * e + 1]);  // flag off: the world colour
            EXPECT_EQ(CurrentPalette[3 * e + 2], std::clamp<long>(world[3 * e + 2] + a, 0, 63));
        }
        EXPECT_EQ(CurrentPalette[3 * 79], 0);  // outside the range
        EXPECT_EQ(CurrentPalette[3 * 96], 0);
    }
}

TEST_F(PaletteAnimation, RangeEndingBelowItsBeginIsLeftAlone) {
    dynamicPalette.terrainCount = 1;
    dynamicPalette.terrains[0] = 4;
    dynamicPalette.speeds[0] = 1024;
    dynamicPalette.amplitudes[0] = 10;
    dynamicPalette.red[0] = 1;
    BeginColors[4] = 70;
    EndColors[4] = 60;
    paletteQuant();
    // The phase still advances. At 1024 the sine is at its peak, so the full offset of 10 would
    // show in any entry that was touched.
    EXPECT_EQ(dynamicPalette.phases[0], 1024);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(CurrentPalette[i], 0) << i;
}

TEST_F(PaletteAnimation, AmbientEventSoundWhenTheCountdownRunsOut) {
    linkSounds();
    dynamicPalette.waveTerrain = 0;
    variantsValue = 3;
    paletteWave.soundCountdown = 2;
    paletteRandomState = 1234;
    RandomModel model{1234};
    paletteQuant();
    EXPECT_TRUE(soundCalls.empty());
    EXPECT_EQ(paletteWave.soundCountdown, 1);
    paletteQuant();
    // The order of the draws matters: the first number picks the variant, the second the new
    // countdown. The frame before drew nothing, so the model starts here. Ids run 21..23,
    // countdowns 20..119.
    int which = model.next() % 3;
    int again = 20 + model.next() % 100;
    ASSERT_EQ(soundCalls.size(), 1u);
    EXPECT_EQ(soundCalls[0].id, 21 + which);
    EXPECT_EQ(soundCalls[0].loop, 0);
    EXPECT_EQ(soundCalls[0].pan, 0);
    EXPECT_EQ(paletteWave.soundCountdown, again);
}

TEST_F(PaletteAnimation, FirstUseSetsTheCountdownAndNoVariantsPlaySound21) {
    linkSounds();
    dynamicPalette.waveTerrain = 0;
    paletteRandomState = 99;
    RandomModel model{99};
    paletteQuant();
    // The countdown is drawn and already reduced by one in the same frame, giving 9..108.
    EXPECT_EQ(paletteWave.soundCountdown, 10 + model.next() % 100 - 1);
    paletteWave.soundCountdown = 1;
    paletteQuant();
    ASSERT_EQ(soundCalls.size(), 1u);
    EXPECT_EQ(soundCalls[0].id, 21);
}

TEST_F(PaletteAnimation, LoopingAmbientSoundEveryFrameWhileAllowed) {
    linkSounds();
    dynamicPalette.waveTerrain = 1;
    // High enough that no event sound joins the loop; the two frames below bring it to 48.
    paletteWave.soundCountdown = 50;
    loopAllowedValue = 1;
    paletteQuant();
    paletteQuant();
    ASSERT_EQ(soundCalls.size(), 2u);
    for (const auto& c : soundCalls) {
        EXPECT_EQ(c.id, 32);
        EXPECT_EQ(c.loop, 1);
    }
    soundOnValue = 0;  // sound off: neither the countdown nor the loop
    paletteQuant();
    EXPECT_EQ(soundCalls.size(), 2u);
    EXPECT_EQ(paletteWave.soundCountdown, 48);
}

TEST_F(PaletteAnimation, ExtremeSpeedsAndAmplitudesSaturateWithoutOverflow) {
    // Values straight from a world ini: the phase wraps modulo 4096 and an offset beyond ±63 saturates.
    auto sin16 = [](int phase) { return std::lround(std::sin(phase * 2 * M_PI / 4096) * 65536); };
    struct Case {
        int speed, amplitude;
    };
    // The phases become 4095, 4095, 0, 1024, 3072 and 3072. The offset is zero for INT32_MIN
    // speed, where the sine is 0; the others push far past one of the limits.
    const Case cases[] = {{INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX},
                          {1024, INT32_MAX}, {3072, INT32_MAX}, {-1024, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " amplitude " << c.amplitude);
        // Phases add up from frame to frame, so each case has to start again from 0 for the
        // expected phase to hold.
        paletteDynamicReset();
        dynamicPalette.terrainCount = 1;
        dynamicPalette.terrains[0] = 6;  // entries 96..111
        dynamicPalette.speeds[0] = c.speed;
        dynamicPalette.amplitudes[0] = c.amplitude;
        dynamicPalette.green[0] = 1;
        paletteQuant();
        const int phase = static_cast<int>(static_cast<uint32_t>(c.speed) & 4095u);
        EXPECT_EQ(dynamicPalette.phases[0], phase);
        // The product can reach about 2^47, hence the 64-bit arithmetic before dividing and
        // clamping.
        const long long a = static_cast<long long>(c.amplitude) * sin16(phase) / 65536;
        for (int e = 96; e <= 111; ++e) {
            const long long expected = std::clamp<long long>(world[3 * e + 1] + a, 0, 63);
            ASSERT_EQ(CurrentPalette[3 * e + 1], expected) << e;
            ASSERT_EQ(CurrentPalette[3 * e], world[3 * e]) << e;
        }
    }
}
