// Tests of the fixed-point tables, the integer angle functions and random_value.
#include "terrain/fixed_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the global lookup tables and the functions that go with them against values worked out in
// doubles or by hand. An angle counts 4096 units to the turn, so 1024 is a right angle and 2048 is
// pi. GoogleTest calls SetUpTestSuite once before the first test of the suite, and the tests share
// the tables it filled, so a test that writes to one has to put the old value back. The random
// generator keeps its state in a global too, which its test sets before drawing.
class FixedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_fixed_tables(); }
};

// a*b/128 rounded half away from zero, computed in doubles.
int roundedRatio(double num) { return static_cast<int>(std::round(num / 128.0)); }

TEST_F(FixedTables, CosineTable) {
    EXPECT_EQ(CosTable[0], 1.0f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(CosTable[i], static_cast<float>(std::cos(2 * M_PI * i / 4096))) << i;
    EXPECT_NEAR(fixed_sin(1024), 1.0f, 1e-7);
    EXPECT_NEAR(fixed_sin(0), 0.0f, 1e-7);
    EXPECT_NEAR(fixed_sin(3072), -1.0f, 1e-7);
    // One full turn past 2048: the angle has to wrap to give the cosine of pi.
    EXPECT_NEAR(fixed_cos(2048 + 4096), -1.0f, 1e-7);
}

TEST_F(FixedTables, ArcCosineAndArcTangentTables) {
    EXPECT_EQ(AcosTable[0], 1024);
    EXPECT_EQ(AcosTable[4096], 0);
    EXPECT_EQ(AtanTable[0], 0);
    EXPECT_EQ(AtanTable[4096], 512);
    for (int j = 0; j <= 4096; ++j) {
        // Index j stands for the ratio j / 4096 with both ends included, hence 4097 entries.
        // Angles are truncated, not rounded.
        double x = j / 4096.0;
        ASSERT_EQ(AcosTable[j], static_cast<int>(std::acos(x) / M_PI * 2048)) << j;
        ASSERT_EQ(AtanTable[j], static_cast<int>(std::atan(x) / M_PI * 2048)) << j;
    }
}

TEST_F(FixedTables, SquareRootTable) {
    // s = trunc(sqrt(k) + 0.5) exactly when (2s - 1)^2 <= 4k < (2s + 1)^2.
    for (long k = 0; k < 4096; ++k) {
        long s = SqrtTable[k];
        // With s = 0 the lower bound would read 1 <= 4k and fail at k = 0. For k = 3, s = 2: 9 <=
        // 12 < 25.
        if (s > 0) {
            ASSERT_LE((2 * s - 1) * (2 * s - 1), 4 * k) << k;
        }
        ASSERT_LT(4 * k, (2 * s + 1) * (2 * s + 1)) << k;
    }
}

TEST_F(FixedTables, MultiplyTable) {
    for (int a = -128; a <= 127; ++a)
        for (int b = -128; b <= 127; ++b) {
            // b picks the row of 256 and a the column, both as unsigned bytes. Entries for -128
            // hold 0 instead of a product.
            int want = (a == -128 || b == -128) ? 0 : roundedRatio(a * b);
            ASSERT_EQ(MulTable[((b & 255) << 8) | (a & 255)], want) << a << " " << b;
        }
    struct {
        int a, b, v;
    } cases[] = {{127, 127, 126}, {127, -127, -126}, {1, 64, 1}, {-1, 64, -1}, {1, 63, 0}, {0, 99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(mul8(c.a, c.b), c.v) << c.a << " " << c.b;
}

TEST_F(FixedTables, DivideTable) {
    for (int k = 0; k < 256; ++k)
        for (int a = -127; a <= 127; ++a) {
            // A zero divisor gives 0. Other quotients are cut toward zero: -127 * 256 / 255 is
            // about -127.5 and gives -127.
            int want = k == 0 ? 0 : static_cast<int>(std::trunc(a * 256.0 / k));
            ASSERT_EQ(DivTable[(k << 8) | (a & 255)], want) << k << " " << a;
        }
    EXPECT_EQ(DivTable[(1 << 8) | 127], 32512);
    EXPECT_EQ(DivTable[(255 << 8) | (-127 & 255)], -127);
}

TEST_F(FixedTables, PowerTables) {
    for (int m = 2; m <= 16; ++m)
        for (int c = -127; c <= 127; ++c) {
            double d = c;
            // Rounds after every multiplication, not once at the end: for -127 cubed, 16129 / 128
            // gives 126, then 126 * -127 / 128 gives -125.
            for (int i = 1; i < m; ++i)
                d = roundedRatio(d * c);
            ASSERT_EQ(PowerTables[(m - 2) * 256 + (c & 255)], static_cast<int>(d)) << m << " " << c;
        }
    EXPECT_EQ(PowerTables[0 * 256 + 127], 126);
    EXPECT_EQ(PowerTables[1 * 256 + (-127 & 255)], -125);
}

TEST_F(FixedTables, SecondInitReturnsAtOnce) {
    int8_t saved = MulTable[0x0101];
    // A rebuild would set this entry, 1 * 1 / 128, back to 0, so a surviving 42 shows that the
    // second call left it alone.
    MulTable[0x0101] = 42;
    init_fixed_tables();
    EXPECT_EQ(MulTable[0x0101], 42);
    MulTable[0x0101] = saved;
}

TEST_F(FixedTables, Atan2Cases) {
    // (-1, 100000) lies just below the positive x axis and gives 4096, not 0, so the results
    // include both ends of the turn.
    struct {
        int y, x, angle;
    } cases[] = {{0, 0, 0},      {0, 5, 0},       {5, 5, 512},     {5, 0, 1024},   {0, -5, 2048},
                 {-5, 0, 3072},  {-1, 100000, 4096}, {5, -5, 1536}, {-5, -5, 2560}, {-5, 5, 3584},
                 {3, 0, 1024},   {-3, 0, 3072}};
    for (const auto& c : cases)
        EXPECT_EQ(fixed_atan2(c.y, c.x), c.angle) << c.y << " " << c.x;
}

TEST_F(FixedTables, Atan2FollowsTheRealAngle) {
    for (int y = -300; y <= 300; y += 7)
        for (int x = -300; x <= 300; x += 11) {
            if (x == 0 && y == 0)
                continue;
            double want = std::atan2(y, x) / M_PI * 2048;
            if (want < 0)
                want += 4096;
            int got = fixed_atan2(y, x);
            double diff = std::fabs(got - want);
            // 0 and 4096 are the same direction, so the gap is measured the shorter way round:
            // 4095 against 1 counts as 2.
            diff = std::fmin(diff, 4096 - diff);
            ASSERT_LE(diff, 2.0) << y << " " << x;
            ASSERT_GE(got, 0);
            ASSERT_LE(got, 4096);
        }
}

TEST_F(FixedTables, Atan2ExtremeComponentsStayInTheTable) {
    // Scaling 1 << 20 by 4096 already gives 2^32, past a 32-bit int. Only the range of the result
    // is checked here.
    const int big[] = {1 << 20, 1 << 25, 2147483647, -2147483647 - 1};
    for (int y : big)
        for (int x : big) {
            int a = fixed_atan2(y, x);
            EXPECT_GE(a, 0);
            EXPECT_LE(a, 4096);
        }
}

TEST_F(FixedTables, AngleDeltaCases) {
    // The result is a - b taken the short way round: 10 - 4090 = -4080, plus 4096 is 16. At
    // exactly half a turn the sign flips: 2048 - 0 gives -2048.
    struct {
        int a, b, d;
    } cases[] = {{10, 4090, 16}, {4090, 10, -16}, {2048, 0, -2048}, {0, 2048, 2048},
                 {100, 50, 50},  {50, 100, -50},  {4096 + 5, 3, 2},  {-1, 1, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(angle_delta(c.a, c.b), c.d) << c.a << " " << c.b;
    for (int a = 0; a < 4096; a += 37)
        for (int b = 0; b < 4096; b += 41) {
            int d = angle_delta(a, b);
            ASSERT_GE(d, -2048);
            ASSERT_LE(d, 2048);
            ASSERT_EQ(((b + d) & 4095), a);
        }
}

TEST_F(FixedTables, ArcCosineOfARatio) {
    int half = static_cast<int>(std::acos(0.5) / M_PI * 2048);  // 682
    int nearOne = static_cast<int>(std::acos(4095 / 4096.0) / M_PI * 2048);  // index 4095
    // Ratios beyond 1 or -1 are clamped, and a zero divisor gives 0. A negative ratio mirrors the
    // positive one: -1/2 gives 2048 - 682 = 1366, where truncating the real angle would give 1365.
    struct {
        int a, b, angle;
    } cases[] = {{0, 1, 1024}, {1, 1, 0},        {5, 3, 0},  {-1, 1, 2048}, {-7, 3, 2048},
                 {1, 2, half}, {-1, 2, 2048 - half}, {3, 0, 0}, {1 << 30, (1 << 30) + 1, nearOne}};
    for (const auto& c : cases)
        EXPECT_EQ(fixed_acos(c.a, c.b), c.angle) << c.a << " " << c.b;
}

TEST_F(FixedTables, IntegerSquareRoot) {
    struct {
        int v, r;
    } cases[] = {{0, 0}, {-5, 0}, {1, 1}, {2, 1}, {3, 2}, {4095, 64}, {4096, 64}, {10000, 100}, {1 << 30, 32768}};
    for (const auto& c : cases)
        EXPECT_EQ(fixed_sqrt(c.v), c.r) << c.v;
    // v is 64 bits wide so that v * 3 + 1 can pass the int limit and end the loop.
    for (long long v = 1; v <= 2147483647; v = v * 3 + 1) {
        double want = std::sqrt(static_cast<double>(v));
        ASSERT_NEAR(fixed_sqrt(static_cast<int>(v)), want, want * 0.03 + 1) << v;
    }
}

TEST_F(FixedTables, RandomValueSequence) {
    randomValueState = 1;
    // From state 1: 1103515245 + 12345 = 1103527590, whose bits 16 to 30 are 16838.
    EXPECT_EQ(random_value(), 16838);
    EXPECT_EQ(random_value(), 5758);
    EXPECT_EQ(random_value(), 10113);
    uint64_t s = randomValueState;
    for (int i = 0; i < 1000; ++i) {
        s = (s * 1103515245ull + 12345ull) & 0xffffffffull;
        ASSERT_EQ(random_value(), static_cast<int>((s >> 16) & 0x7fff));
    }
}

}  // namespace
