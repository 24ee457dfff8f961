// Golden frames of the effects over a small world: an explosion partly hidden by a raised half of the ground, and
// a fire ball. Each frame is an 8-bit BMP with its palette under tests/game/golden/, compared byte for byte;
// TOVRELS_UPDATE_GOLDEN=1 rewrites the files instead; the expected files are found whatever the working directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "game/effects/effects_env.h"
#include "world/effects/explosion.h"
#include "world/effects/fireball.h"
#include "core/game_random.h"

using namespace effects_test;
using fixtures::GameListSpec;

namespace {

// Checks the frame against tests/game/golden/<name>.bmp, in the fire palette the effects draw with.
void checkGolden(const std::string& name, const fixtures::MemoryFrame& frame) {
    const std::vector<uint8_t> pal6 = firePaletteForTests();
    fixtures::Palette pal(256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[i][c] = static_cast<unsigned char>(pal6[3 * i + c] * 4);
    fixtures::expectGoldenFrame("game", name, frame.width(), frame.height(), frame.data(), pal);
}

// The background the terrain renderer would leave: a gradient of the low palette entries.
void paintBackground(fixtures::MemoryFrame& frame) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) frame.set(x, y, static_cast<uint8_t>(16 + (x + y) / 8));
}

TEST(EffectsGolden, ExplosionHalfHiddenByHigherGround) {
    EffectsWorld env;
    for (int y = 0; y < env.world.rows(); ++y)
        for (int x = 1024; x < 1024 + 64; ++x) env.world.voxel(x, y, 120, 1 << 3);  // the right half stands high
    GameListSpec spec;
    spec.effectPools[0] = 1;
    env.init(spec);
    gameRandomState = 83;
    maskRandomState = 83838383u;
    ASSERT_NE(effectDispatcher.createExplosion({1024, 32, 0}, 0, nullptr, 0x8000, 0), nullptr);
    for (int n = 0; n < 7; ++n) {
        paintBackground(env.frame);
        env.frameStep();
    }
    checkGolden("effects_explosion", env.frame);
}

TEST(EffectsGolden, FireBallSecondFrame) {
    EffectsWorld env;
    std::vector<uint8_t> pixels;
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int d = std::abs(2 * x - 7) + std::abs(2 * y - 7);
                pixels.push_back(static_cast<uint8_t>(d < 8 + 2 * k ? 40 + 60 * k + 10 * d : 0));
            }
    env.writeFile("ball.spr", fixtures::spriteSetBytes(3, 0, 8, 8, pixels));
    GameListSpec spec;
    spec.effectPools[9] = 1;
    spec.fireBallSets = {"ball.spr"};
    env.init(spec);
    ASSERT_NE(effectDispatcher.createFireBall({1020, 28, 0}, 0, nullptr, 512, 128), nullptr);
    for (int n = 0; n < 2; ++n) {
        paintBackground(env.frame);
        env.frameStep();
    }
    checkGolden("effects_fire_ball", env.frame);
}

}  // namespace
