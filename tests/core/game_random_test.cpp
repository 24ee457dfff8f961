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

class GameRandom : public ::testing::Test {
protected:
    void SetUp() override { saved = gameRandomState; }
    void TearDown() override { gameRandomState = saved; }
    uint32_t saved = 0;
};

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

}  // namespace
