// Tests of the game random generator.
#include "core/game_random.h"

#include <gtest/gtest.h>

namespace {

// The step written out with 64-bit arithmetic and explicit masks.
uint32_t referenceStep(uint32_t s) {
    uint64_t v = s;
    v ^= v >> 3;
    v ^= (v << 28) & 0xffffffffull;
    return static_cast<uint32_t>(v & 0x7fffffffull);
}

// The state as the program starts (a constant initial value, read before any test steps it).
const uint32_t stateAtProgramStart = gameRandomState;

// Every case starts from the state at program start (the test entry resets the program before each one).
class GameRandom : public ::testing::Test {};

TEST_F(GameRandom, StartStateIs83) { EXPECT_EQ(stateAtProgramStart, 83u); }

TEST_F(GameRandom, FirstStepFrom83) {
    gameRandomState = 83;
    gameRandom(1000);
    EXPECT_EQ(gameRandomState, 89u + (1u << 28));
}

TEST_F(GameRandom, SequenceMatchesTheStepAndModulo) {
    const uint32_t ns[] = {1, 2, 3, 7, 100, 4096, 0x7fffffff, 0xffffffffu};
    uint32_t ref = 83;
    gameRandomState = 83;
    for (int i = 0; i < 2000; ++i) {
        uint32_t n = ns[i % 8];
        uint32_t got = gameRandom(n);
        ref = referenceStep(ref);
        ASSERT_EQ(gameRandomState, ref) << i;
        ASSERT_EQ(got, ref % n) << i;
        ASSERT_LT(got, n);
        ASSERT_EQ(gameRandomState >> 31, 0u);
    }
}

TEST_F(GameRandom, StepIsThePureFunctionOfTheState) {
    for (uint32_t s : {1u, 83u, 0x7fffffffu, 0x12345678u, 0xdeadbeefu})
        EXPECT_EQ(gameRandomStep(s), referenceStep(s)) << s;
}

TEST_F(GameRandom, ZeroRangeGivesZeroInsteadOfDividingByZero) {
    gameRandomState = 83;
    EXPECT_EQ(gameRandom(0), 0u);
    EXPECT_EQ(gameRandomState, 89u + (1u << 28));  // still steps
}

// Two and four steps at once agree with single steps on every bit alone (all are linear over the 31 bits, so this
// covers every state) and along the sequence from the start state.
TEST_F(GameRandom, TwoAndFourStepsAtOnce) {
    for (int b = 0; b < 31; ++b) {
        const uint32_t s = 1u << b;
        EXPECT_EQ(gameRandomStep2(s), referenceStep(referenceStep(s))) << "bit " << b;
        EXPECT_EQ(gameRandomStep4(s), referenceStep(referenceStep(referenceStep(referenceStep(s))))) << "bit " << b;
    }
    // By hand from state 1, step by step: 0x10000001, 0x02000001, 0x12400001, 0x00080001.
    EXPECT_EQ(gameRandomStep2(1), 0x02000001u);
    EXPECT_EQ(gameRandomStep4(1), 0x00080001u);
    uint32_t s = 83;
    for (int i = 0; i < 1000; ++i, s = referenceStep(s)) {
        EXPECT_EQ(gameRandomStep2(s), referenceStep(referenceStep(s)));
        EXPECT_EQ(gameRandomStep4(s), referenceStep(referenceStep(referenceStep(referenceStep(s)))));
    }
}

// The remainder by multiplication equals the division's for small, odd, power-of-two and largest divisors.
TEST_F(GameRandom, RemainderByMultiplication) {
    const uint32_t ns[] = {0, 1, 2, 3, 20, 35, 64, 1000, 0x7fffffff, 0xffffffffu};
    const uint32_t values[] = {0, 1, 19, 20, 34, 35, 36, 0x7ffffffe, 0x7fffffff, 0xfffffffeu, 0xffffffffu};
    for (uint32_t n : ns) {
        const GameRandomBelow below(n);
        for (uint32_t v : values) {
            EXPECT_EQ(below.of(v), n ? v % n : 0u) << v << " % " << n;
            // The remainder against a bound from 1 to n - 1 by one multiplication and the bound's threshold.
            for (uint32_t need : {1u, 2u, 19u, 20u, n / 2, n - 1})
                if (need >= 1 && need < n) {
                    EXPECT_EQ(below.below(v, below.threshold(need)), v % n < need) << v;
                }
        }
    }
}

// The bound's threshold is the ceiling of need * 2^64 / n, worked here with 128-bit division.
TEST_F(GameRandom, ThresholdIsTheCeilingOfTheBoundsShare) {
    const uint32_t ns[] = {2, 3, 5, 20, 35, 64, 1000, 1024, 0x7fffffff, 0x80000000u, 0xffffffffu};
    for (uint32_t n : ns) {
        const GameRandomBelow below(n);
        for (uint32_t need : {1u, 2u, 3u, 19u, n / 3, n / 2, n - 2, n - 1})
            if (need >= 1 && need < n) {
                const unsigned __int128 share = (static_cast<unsigned __int128>(need) << 64) + n - 1;
                EXPECT_EQ(below.threshold(need), static_cast<uint64_t>(share / n)) << need << " of " << n;
            }
    }
    // For 3: 2^64 = 3 * 6148914691236517205 + 1, so one third of 2^64 rounds up to 6148914691236517206.
    EXPECT_EQ(GameRandomBelow(3).threshold(1), 6148914691236517206u);
    EXPECT_EQ(GameRandomBelow(4).threshold(1), uint64_t{1} << 62);
}

}  // namespace
