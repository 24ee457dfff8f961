// Tests of a geyser's splashes: every fourth count of an active geyser throws up a splash from the effects' pool.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "game/effects/effects_env.h"
#include "world/effects/particle_objects.h"
#include "world/danger_data.h"

namespace {

TEST(Geyser, ActiveCountThrowsASplashOnEveryMultipleOfFour) {
    effects_test::EffectsWorld env;
    fixtures::GameListSpec spec;
    spec.effectPools[POOL_SPLASH_30] = 2;
    env.init(spec);
    CurrentWorld = 0;

    DangerDataType geyser;
    geyser.place(300, 40, 10, 24, 1);
    geyser.active = 1;
    geyser.counter = 9;
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {  // counts 8, 7, 6, 5, 4
        geyser.Quant();
        counts.push_back(effectDispatcher.count);
    }
    EXPECT_EQ(geyser.counter, 4);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2}));

    // The newest splash: 30 frames, first phase 5, spread 128, the geyser's radius, drawn at the geyser, gathering.
    auto* splash = static_cast<WaterParticleObject*>(effectDispatcher.tail);
    EXPECT_EQ(splash->life, 30);
    EXPECT_EQ(splash->firstPhase, 5);
    EXPECT_EQ(splash->spread, 128);
    EXPECT_EQ(splash->gather, 1);
    EXPECT_EQ(splash->centerX, 300 << 8);
    EXPECT_EQ(splash->centerY, 40 << 8);

    // The pool is empty now: the next multiple of four starts nothing and nothing breaks.
    for (int i = 0; i < 4; ++i) geyser.Quant();
    EXPECT_EQ(geyser.counter, 0);
    EXPECT_EQ(effectDispatcher.count, 2);
}

}  // namespace
