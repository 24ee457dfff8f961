// Golden frames across the map's x seam: a fading disc light and a flickering ring light on the terrain colour
// rows, and a particle cloud drawn into the frame.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/golden_frame.h"
#include "game/effects/effects_env.h"
#include "core/game_random.h"
#include "world/effects/light_point.h"
#include "terrain/light_tables.h"
#include "world/effects/particle_objects.h"
#include "world/effects/particle_random.h"
#include "terrain/background_stack.h"
#include "terrain/vmap.h"

using namespace effects_test;

// The disc and the ring overlap on both sides of the seam, so one golden image covers wrapping,
// the wall and light added to light.
TEST(ParticleLightGolden, LightsAcrossTheSeam) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    for (int y = 0; y < 64; ++y) world.heights(y, 4, {200, 200});  // a wall above the lights
    // Diagonal bands of colours 64..71, inside the single table range 64..127 set up below; light
    // falling on a colour outside every range would turn it to 0.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < MAP_WIDTH; ++x) vMap->rowColor[y][x] = static_cast<uint8_t>(64 + ((x + y) >> 2 & 7));
    std::vector<uint8_t> light(LIGHT_TABLE_SIZE), dark(DARKENING_TABLE_SIZE);
    // A first above its last, as in 1 and 0, leaves a range empty.
    const uint8_t first[8] = {64, 1, 1, 1, 1, 1, 1, 1}, last[8] = {127, 0, 0, 0, 0, 0, 0, 0};
    buildLightTables(light.data(), dark.data(), first, last);
    uint8_t* savedLight = LightColorTable;
    LightColorTable = light.data();
    backgroundStack.init(200);

    LightPoint disc, ring;
    disc.alloc(20);
    ring.alloc(20);
    disc.setup(16, 32, LIGHT_FADE);
    // Square 2028..2059 by rows 4..35, wrapping to columns 0..11; the ring's square, -4..23 by
    // 32..59, shares rows 32..35 with it.
    disc.setPosition(2044, 20, 100);
    ring.setup(14, 32, LIGHT_FLICKER | LIGHT_RING);
    ring.setPosition(10, 46, 100);
    disc.Quant();
    // Without this the second frame would add its light to colours already lit at level 15.
    backgroundStack.restore_all();
    disc.Quant();  // level 31
    ring.Quant();

    // Columns 2016..2047 and 0..31, rows 0..63.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y)
        for (int x = -32; x < 32; ++x) pixels.push_back(vMap->rowColor[y][x & MAP_WIDTH_MASK]);
    fixtures::expectGoldenFrame("game", "light_points_seam", 64, 64, pixels);

    backgroundStack.restore_all();
    for (int y = 0; y < 64; ++y)
        for (int x = -32; x < 32; ++x)
            ASSERT_EQ(vMap->rowColor[y][x & MAP_WIDTH_MASK], 64 + (((x & MAP_WIDTH_MASK) + y) >> 2 & 7));
    // The global must stop pointing into the local table before that vector is destroyed.
    LightColorTable = savedLight;
    backgroundStack.clear();
}

TEST(ParticleLightGolden, ParticleCloudAcrossTheSeam) {
    EffectsWorld env;
    fixtures::flatView(0, 32, FRAME_W, FRAME_H);
    fixtures::GameListSpec spec;
    spec.effectPools[12] = 1;
    fixtures::GameListSpec::ParticleTypeSpec t;
    t.lifeTime = 12;
    t.velocity = 48;
    t.firstRadius = 2;
    t.endRadius = 6;
    t.firstColor = 100;
    t.endColor = 130;
    spec.particleTypes = {t};
    env.init(spec);
    // Seeded before the cloud is created, because creation already draws the random spread and
    // speeds of its points.
    particleRandomState = 8383;
    // The shorter way from 2020 to 24 is 52 columns over the seam, which centres the cloud near
    // the view's middle.
    ASSERT_NE(effectDispatcher.createParticleBetween(0, {2020, 20, 20}, {24, 44, 30}, 12), nullptr);
    for (int n = 0; n < 4; ++n) {
        // Repainted before each step, so the golden image holds the last step's particles alone.
        for (int y = 0; y < FRAME_H; ++y)
            for (int x = 0; x < FRAME_W; ++x) env.frame.set(x, y, static_cast<uint8_t>(x < FRAME_W / 2 ? 16 : 20));
        env.frameStep();
    }
    fixtures::expectGoldenFrame("game", "particle_cloud_seam", FRAME_W, FRAME_H, env.frame.data());
}
