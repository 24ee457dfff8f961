// Tests of an explosion's byte field with values worked by hand: the scatter by law and centre, the flow step
// through the mask and the smooth step.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/game_random.h"
#include "world/effects/particle_map.h"

namespace {

// Mask type 4 (16 x 16) over a mask of our own whose flow steps are all 1 but the first, `first`.
struct Field {
    std::vector<int16_t> steps = std::vector<int16_t>(256, 1);
    MaskRecord mask;
    ParticleMapProcess p;
    uint32_t savedMask = maskRandomState, savedGame = gameRandomState;

    explicit Field(int first = 1) {
        steps[0] = static_cast<int16_t>(first);
        mask.width = mask.height = mask.baseWidth = 16;
        mask.frameCount = 1;
        mask.steps = steps.data();
        EXPECT_TRUE(p.setup(4, &mask).ok());
        EXPECT_TRUE(p.activate().ok());
        p.drift = 0;  // no drift: the offsets stay 0
    }
    ~Field() {
        p.release();
        mask.steps = nullptr;
        maskRandomState = savedMask;
        gameRandomState = savedGame;
    }
    // The nonzero bytes of a field by (row, column).
    static std::map<std::pair<int, int>, int> bytes(const uint8_t* f) {
        std::map<std::pair<int, int>, int> m;
        for (int i = 0; i < 256; ++i)
            if (f[i]) m[{i / 16, i % 16}] = f[i];
        return m;
    }
};

}  // namespace

// One particle from mask state 12345 with scatter radius 5 around centre (0, 0): draws 1610626622 (r = 2),
// 2080387321 (241 degrees: trunc(2 cos) = 0, trunc(2 sin) = -1) and 327169766, stored at (0 + 8) + 16 (-1 + 8)
// = 120. Law 0: k = 3 * 64 / 5 = 38, v = 26; law 1: k = 2 * 64 / 5 = 25, v = 16; law 3: the low five bits, 6.
TEST(ExplosionField, ScatterValueByLaw) {
    const struct {
        int law, value;
    } cases[] = {{0, 26}, {1, 16}, {3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.law);
        Field f;
        f.p.law = c.law;
        f.p.scatterRadius = 5;
        f.p.particleCount = 1;
        f.p.fieldA[0] = 9;  // the first row is cleared
        maskRandomState = 12345;
        f.p.scatter(f.p.fieldA, 0);
        EXPECT_EQ(Field::bytes(f.p.fieldA), (std::map<std::pair<int, int>, int>{{{7, 8}, c.value}}));
        EXPECT_EQ(maskRandomState, 327169766u);
    }
}

// Three particles take the three centres in turn, (0, 0), (3, 2) and (-3, -2), radius 6, law 0, mask state 777:
// offsets (-1, 1), (-1, 0) and (1, -2) from their centres give bytes 151 = 39, 170 = 40 and 134 = 8.
TEST(ExplosionField, ScatterTakesTheCentresInTurn) {
    Field f;
    f.p.law = 0;
    f.p.scatterRadius = 6;
    f.p.particleCount = 3;
    f.p.centreX[1] = 3;
    f.p.centreY[1] = 2;
    f.p.centreX[2] = -3;
    f.p.centreY[2] = -2;
    maskRandomState = 777;
    f.p.scatter(f.p.fieldA, 0);
    EXPECT_EQ(Field::bytes(f.p.fieldA),
              (std::map<std::pair<int, int>, int>{{{9, 7}, 39}, {{10, 10}, 40}, {{8, 6}, 8}}));
}

// A hot byte of 80 at row 5, column 5 of the field the step reads. The smooth step (the frame after the fade)
// gives 80 >> 3 = 10 to the eight bytes whose neighbourhood holds it: those of rows 4 to 6 it lies above-left,
// above, above-right, left, on, right, below-left or below of; and the step reports the end. The flow step of the
// first growth frame does the same through its mask: a first step of 4 moves the source three columns right, so
// the eight bytes lie three columns further left.
TEST(ExplosionField, FlowAndSmoothSpreadAByteOverItsNeighbourhood) {
    const std::map<std::pair<int, int>, int> smooth{{{6, 4}, 10}, {{6, 5}, 10}, {{6, 6}, 10}, {{5, 6}, 10},
                                                    {{5, 5}, 10}, {{5, 4}, 10}, {{4, 6}, 10}, {{4, 5}, 10}};
    {
        Field f;
        f.p.frame = 2 + 0 + 20 - 1;  // growth 2, hold 0, fade 20: the next frame ends
        f.p.next[5 * 16 + 5] = 80;   // the step swaps the fields first
        EXPECT_EQ(f.p.step(0, 0, 0x8000, 1, 0, 0, 0), 1);
        EXPECT_EQ(Field::bytes(f.p.next), smooth);
    }
    const struct {
        int first, shift;
    } cases[] = {{1, 0}, {4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Field f(c.first);
        f.p.particleMax = 0;  // nothing scattered in the growth frame
        f.p.next[5 * 16 + 5] = 80;
        EXPECT_EQ(f.p.step(0, 0, 0x8000, 1, 0, 0, 0), 0);
        std::map<std::pair<int, int>, int> want;
        for (const auto& [at, v] : smooth) want[{at.first, at.second - c.shift}] = v;
        EXPECT_EQ(Field::bytes(f.p.next), want);
        EXPECT_EQ(f.p.frame, 1);
    }
}
