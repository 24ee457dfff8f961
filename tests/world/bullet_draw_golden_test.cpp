// Golden frames of bullets drawn by look over a small world, in the flat and the perspective view: a laser beam
// fading toward its tail, a fire ball carried along, and a rocket's smoke trail of particles. Each frame is an
// 8-bit BMP with its palette under tests/world/golden/; TOVRELS_UPDATE_GOLDEN=1 rewrites the files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "fixtures/golden_frame.h"
#include "game/effects/effects_env.h"
#include "world/effects/particle_random.h"
#include "terrain/fixed_tables.h"
#include "world/bullet_object.h"

using namespace effects_test;

namespace {

BulletControlType look(int show, int showType, int extention, int speed) {
    BulletControlType r;
    r.bulletId = BULLET_ROCKET;
    r.showId = show;
    r.showType = showType;
    r.extentionShowType = extention;
    r.bulletMode = BULLET_FLY;
    r.speed = speed;
    r.lifeTime = 50;
    r.craterType = -1;
    r.power = 65536;
    r.scale = 256;
    return r;
}

// Three shots crossing the view above the ground, three frames of flight and drawing, then the frame.
void drawShots(EffectsWorld& env, const std::string& name) {
    std::vector<uint8_t> pixels;
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const int d = std::abs(2 * x - 11) + std::abs(2 * y - 11);
                pixels.push_back(static_cast<uint8_t>(d < 8 + 2 * k ? 60 + 40 * k + 8 * (12 - d) : 0));
            }
    env.writeFile("ball.spr", fixtures::spriteSetBytes(4, 0, 12, 12, pixels));
    fixtures::GameListSpec spec;
    spec.effectPools[POOL_PARTICLE_500] = 2;
    spec.fireBallSets = {"ball.spr"};
    fixtures::GameListSpec::ParticleTypeSpec smoke;
    smoke.lifeTime = 10;
    smoke.velocity = 16;
    smoke.firstRadius = 1;
    smoke.endRadius = 3;
    smoke.firstColor = 200;
    smoke.endColor = 180;
    spec.particleTypes = {smoke};
    env.init(spec);
    gameRandomState = 83;
    particleRandomState = 8383;

    BulletObject* laser = bulletList.create_bullet();
    laser->launch(Int3(990, 12, 40), Int3(1090, 42, 40), nullptr, look(BULLET_SHOW_LASER, 0, 0, 14), nullptr, 0);
    BulletObject* fire = bulletList.create_bullet();
    fire->launch(Int3(1050, 60, 30), Int3(950, 50, 30), nullptr, look(BULLET_SHOW_FIRE_BALL, 0, 0, 6), nullptr, 0);
    BulletObject* rocket = bulletList.create_bullet();
    rocket->launch(Int3(1000, 70, 25), Int3(1100, 10, 60), nullptr,
                   look(BULLET_SHOW_PARTICLE, POOL_PARTICLE_500, 0, 8), nullptr, 0);
    for (int n = 0; n < 3; ++n) {
        for (int y = 0; y < FRAME_H; ++y)
            for (int x = 0; x < FRAME_W; ++x) env.frame.set(x, y, static_cast<uint8_t>(16 + (x + y) / 8));
        for (BulletObject* b : {laser, fire, rocket}) {
            b->Visibility = 1;
            b->Move();
            b->DrawQuant();
        }
        env.frameStep();
    }
    EXPECT_EQ(bulletList.count, 3);
    bulletList.Close();

    const std::vector<uint8_t> pal6 = firePaletteForTests();
    fixtures::Palette pal(256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[i][c] = static_cast<unsigned char>(pal6[3 * i + c] * 4);
    fixtures::expectGoldenFrame("world", name, env.frame.width(), env.frame.height(), env.frame.data(), pal);
}

TEST(BulletDrawGolden, FlatView) {
    EffectsWorld env(0);
    drawShots(env, "bullets_flat");
}

TEST(BulletDrawGolden, PerspectiveView) {
    EffectsWorld env(0);
    init_fixed_tables();
    fixtures::perspectiveView(1024, 32, FRAME_W, FRAME_H, -512);
    ViewState::focusReal = 512.0;
    ViewState::focus = 512;
    view_projected = 1;
    drawShots(env, "bullets_perspective");
    view_projected = 0;
}

}  // namespace
