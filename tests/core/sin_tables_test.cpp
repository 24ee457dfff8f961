// Tests of the 16.16 sine and cosine tables.
#include "core/sin_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Half away from zero, written out without std::round.
long roundHalfAway(double v) { return v >= 0 ? static_cast<long>(std::floor(v + 0.5)) : -static_cast<long>(std::floor(-v + 0.5)); }

TEST(SinTables, EveryEntryIsTheRoundedSineAndCosine) {
    init_sin_tables();
    for (int i = 0; i < 4096; ++i) {
        // A full turn has 4096 entries, so index 1024 is pi / 2. Entries are scaled by 65536 and
        // must match to the last unit.
        double angle = i * (2 * M_PI / 4096);
        ASSERT_EQ(sinTable16[i], roundHalfAway(std::sin(angle) * 65536)) << i;
        ASSERT_EQ(cosTable16[i], roundHalfAway(std::cos(angle) * 65536)) << i;
    }
}

TEST(SinTables, QuarterTurnsAreExact) {
    init_sin_tables();
    struct {
        // Index 512 is an eighth of a turn: 0.70710678 * 65536 = 46340.95, rounded to 46341.
        int i, sin, cos;
    } cases[] = {{0, 0, 65536}, {1024, 65536, 0}, {2048, 0, -65536}, {3072, -65536, 0}, {512, 46341, 46341}};
    for (const auto& c : cases) {
        EXPECT_EQ(sinTable16[c.i], c.sin) << c.i;
        EXPECT_EQ(cosTable16[c.i], c.cos) << c.i;
    }
}

TEST(SinTables, SineIsTheCosineAQuarterTurnEarlier) {
    init_sin_tables();
    // The mask wraps negative indices: i = 0 reads entry 3072. One unit of slack allows for
    // separate rounding.
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR(sinTable16[i], cosTable16[(i - 1024) & 4095], 1) << i;
}

}  // namespace
