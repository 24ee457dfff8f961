// Particle effects over a small in-memory world: clouds across the x seam, their life and jitter, splashes that
// gather or change their ramp over water, homing and linear trails, generators, the swarm particle step, and the
// divisions by zero that leave the state unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/effects/effects_env.h"
#include "core/game_random.h"
#include "world/effects/particle_objects.h"
#include "world/effects/particle_random.h"
#include "core/sin_tables.h"
#include "terrain/fixed_tables.h"

using namespace effects_test;
using fixtures::GameListSpec;

namespace {

GameListSpec::ParticleTypeSpec type(int life, int velocity, int firstRadius, int endRadius, int firstColor,
                                    int endColor) {
    GameListSpec::ParticleTypeSpec t;
    t.lifeTime = life;
    t.velocity = velocity;
    t.firstRadius = firstRadius;
    t.endRadius = endRadius;
    t.firstColor = firstColor;
    t.endColor = endColor;
    return t;
}

int pixelsOf(const fixtures::MemoryFrame& f, int colour) {
    int n = 0;
    for (uint8_t p : f.data()) n += p == colour;
    return n;
}

}  // namespace

TEST(ParticleObjects, CloudAcrossTheSeamIsCentredOnItAndTakesTheShorterWay) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[6] = 1;
    spec.particleTypes = {type(10, 0, 0, 0, 100, 120)};
    env.init(spec);
    ParticleObject* e = effectDispatcher.createParticleBetween(0, {2040, 30, 20}, {8, 30, 24}, 6);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, 0);
    EXPECT_EQ(e->y, 30);
    EXPECT_EQ(e->z, 22);
    EXPECT_EQ(e->radius, 8);
    // Advance per point: nearest(16 * 256 / 30) = 137, nearest(4 * 256 / 30) = 34; no spread, no speed.
    EXPECT_EQ(e->points[0].x, 2040 * 256);
    EXPECT_EQ(e->points[1].x, 2040 * 256 + 137);
    EXPECT_EQ(e->points[29].x, 2040 * 256 + 29 * 137);
    EXPECT_EQ(e->points[29].z, 20 * 256 + 29 * 34);
    EXPECT_EQ(e->points[29].y, 30 * 256);
    EXPECT_EQ(e->points[3].colour, 100 * 256);
    EXPECT_EQ(e->points[3].colourStep, 512);  // (120 - 100) * 256 / 10
    e->DrawQuant();
    EXPECT_EQ(e->points[29].x, (2040 * 256 + 29 * 137) & 0x7FFFF);  // wrapped by the first step
    EXPECT_EQ(e->points[29].colour, 100 * 256 + 512);
    // A cloud lives `life` quants and is removed by the next one.
    for (int n = 0; n < 10; ++n) {
        e->Quant();
        EXPECT_EQ(e->Status & STATUS_REMOVE, 0) << n;
    }
    e->Quant();
    EXPECT_NE(e->Status & STATUS_REMOVE, 0);
}

TEST(ParticleObjects, CloudJitterStaysInsideTheSpreadAndSpeedRange) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[12] = 1;
    spec.particleTypes = {type(20, 40, 3, 9, 50, 60)};
    env.init(spec);
    particleRandomState = 8383;
    ParticleObject* e = effectDispatcher.createParticleBetween(0, {1000, 20, 30}, {1010, 20, 30}, 12);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(particleRandomState, 8383u);
    int spreadMax = 0;
    for (int i = 0; i < e->capacity; ++i) {
        const ParticlePoint& p = e->points[i];
        EXPECT_TRUE(p.vx > -40 && p.vx <= 40 && p.vy > -40 && p.vy <= 40 && p.vz > -40 && p.vz <= 40) << i;
        // Base i * nearest(10 * 256 / 500) = i * 5 along x; spread 768 growing by (2304 - 768) / 500 = 3 a point.
        const int R = 768 + 3 * i;
        EXPECT_LE(std::abs(p.x - (1000 * 256 + 5 * i)), R) << i;
        EXPECT_LE(std::abs(p.y - 20 * 256), R) << i;
        EXPECT_LE(std::abs(p.z - 30 * 256), R) << i;
        spreadMax = std::max(spreadMax, std::abs(p.y - 20 * 256));
    }
    EXPECT_GT(spreadMax, 700);
}

TEST(ParticleObjects, ZeroLifeAndZeroSpreadGiveDefinedStarts) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[6] = 1;
    spec.effectPools[8] = 1;
    spec.particleTypes = {type(0, 0, 0, 0, 10, 90)};
    env.init(spec);
    ParticleObject* e = effectDispatcher.createParticleBetween(0, {100, 20, 0}, {100, 20, 0}, 6);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->points[0].colourStep, 0);
    e->Quant();
    EXPECT_NE(e->Status & STATUS_REMOVE, 0);
    // A splash whose life equals its first phase has no second ramp step; radius 0 puts every drop at the centre.
    auto* w = static_cast<WaterParticleObject*>(effectDispatcher.pool(8)->pop());
    w->start(5, 5, 0, 0, 100, 110, 120, {100, 20, 30}, 0);
    EXPECT_EQ(w->secondStep, 0);
    EXPECT_EQ(w->drops[0].colourStep, 512);
    EXPECT_EQ(w->drops[7].x, 100 * 256);
    EXPECT_EQ(w->drops[7].y, 20 * 256);
    effectDispatcher.pool(8)->push(w);
}

TEST(ParticleObjects, GatheringSplashStartsStillAndDrawsIn) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[10] = 1;
    env.init(spec);
    effectDispatcher.quant();  // the particle frame constants
    init_fixed_tables();
    auto* w = static_cast<WaterParticleObject*>(effectDispatcher.pool(10)->pop());
    ASSERT_NE(w, nullptr);
    w->start(20, 10, 16, 8, 100, 110, 120, {1024, 32, 30}, 1);
    auto distance = [&](const ParticlePoint& p) {
        const double dx = p.x - w->centerX, dy = p.y - w->centerY;
        return static_cast<int>(dx * dx + dy * dy);
    };
    std::vector<int> before;
    for (int i = 0; i < w->capacity; ++i) {
        EXPECT_EQ(w->drops[i].vx, 0);
        EXPECT_EQ(w->drops[i].vy, 0);
        EXPECT_EQ(w->drops[i].vz, 0);
        EXPECT_LE(distance(w->drops[i]), 8 * 256 * 8 * 256 + 2);
        before.push_back(distance(w->drops[i]));
    }
    w->Quant();
    w->DrawQuant();
    int closer = 0;
    for (int i = 0; i < w->capacity; ++i) closer += distance(w->drops[i]) < before[i];
    EXPECT_GT(closer, w->capacity * 9 / 10);
    effectDispatcher.pool(10)->push(w);
}

TEST(ParticleObjects, SplashSwitchFrameDrawsOnlyOverWater) {
    for (int water = 0; water <= 1; ++water) {
        EffectsWorld env;
        if (water)
            for (int y = 0; y < env.world.rows(); ++y)
                for (int x = 990; x < 1060; ++x) env.world.voxel(x, y, 10, 0);
        GameListSpec spec;
        spec.effectPools[8] = 1;
        env.init(spec);
        effectDispatcher.quant();
        auto* w = static_cast<WaterParticleObject*>(effectDispatcher.pool(8)->pop());
        w->start(6, 2, 0, 10, 100, 110, 120, {1024, 32, 30}, 0);  // still drops, ramps 100 -> 110 -> 120
        std::vector<int> drawn;
        for (int f = 0; f < 4; ++f) {
            env.frame.data();
            for (int y = 0; y < FRAME_H; ++y)
                for (int x = 0; x < FRAME_W; ++x) env.frame.set(x, y, 0);
            w->Quant();
            w->DrawQuant();
            drawn.push_back(FRAME_W * FRAME_H - pixelsOf(env.frame, 0));
        }
        EXPECT_GT(drawn[0], 0) << water;
        EXPECT_EQ(drawn[1] > 0, water == 1) << "the switch frame (age 2)";
        EXPECT_GT(drawn[2], 0) << water;
        EXPECT_EQ(w->drops[0].colourStep, 640);  // (120 - 110) * 256 / (6 - 2)
        effectDispatcher.pool(8)->push(w);
    }
}

TEST(ParticleObjects, TrailsHomeOrFollowTheirLegs) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[7] = 1;
    env.init(spec);
    effectDispatcher.quant();
    auto* t = static_cast<TargetParticleObject*>(effectDispatcher.pool(7)->pop());
    t->start({1024, 32, 0}, 120, 1);
    t->addPoint({1024, 32, 0}, 77, 10, 5);  // exactly on its target
    t->DrawQuant();
    EXPECT_EQ(pixelsOf(env.frame, 77), 0);
    EXPECT_EQ(t->points[0].x, 1024 * 256);
    t->addPoint({1034, 32, 0}, 78, 300, 50);
    EXPECT_EQ(t->radius, 10);
    // (dx, dy) = (-10, 0), D = 10: u = -300, w = 0, velocity (-300, 300).
    EXPECT_EQ(t->points[1].vx, -300);
    EXPECT_EQ(t->points[1].vy, 300);
    t->DrawQuant();
    EXPECT_EQ(pixelsOf(env.frame, 78), 1);
    // Homing: the fade starts 30 quants before the end and takes point count / 30 a quant.
    t->Quant();
    EXPECT_EQ(t->fadeStart, 90);
    EXPECT_EQ(t->fadeStep, 0);

    // Linear legs: out to the object in life / 2 steps and back to the point in life / 2.
    t->start({1024, 32, 0}, 10, 0);
    BaseObject o;
    o.x = 1000;
    o.y = 32;
    t->addFrom(o, {1010, 32, 0}, 79, 1);
    const int xs[10] = {1008, 1006, 1004, 1002, 1000, 1002, 1004, 1006, 1008, 1010};
    for (int f = 0; f < 10; ++f) {
        t->DrawQuant();
        EXPECT_EQ(t->points[0].x, xs[f] * 256) << f;
    }
    t->DrawQuant();  // no steps left: the point stays
    EXPECT_EQ(t->points[0].x, 1010 * 256);
    EXPECT_EQ(t->points[0].y, 32 * 256);
    effectDispatcher.pool(7)->push(t);
}

TEST(ParticleObjects, GeneratorsSteerAndLeaveClouds) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[13] = 3;
    spec.effectPools[14] = 4;
    for (int i = 0; i < 9; ++i) spec.particleTypes.push_back(type(5, 0, 0, 0, 60, 70));
    env.init(spec);
    // Kind 2 feels both turns, which cancel: with a kick draw of 50 or more and the target under it, the velocity
    // stays.
    uint32_t seed = 1;
    while (gameRandomStep(seed) % 100 < 50) ++seed;
    ParticleGenerator* g = effectDispatcher.createGenerator(100, 20, 0, 100, 20, 0, 3, 0, 0, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->life, 100);
    EXPECT_EQ(g->maxSpeed, 5);
    gameRandomState = seed;
    g->Quant();
    EXPECT_EQ(g->vx, 3);
    EXPECT_EQ(g->vy, 0);
    EXPECT_EQ(g->x, 103);
    EXPECT_EQ(g->prevX, 100);
    EXPECT_EQ(g->z, 10 + 100);  // the ground under it plus its radius
    // An orbiting generator exactly at its target keeps its (zero) velocity.
    ParticleGenerator* still = effectDispatcher.createGenerator(300, 20, 0, 300, 20, 0, 0, 0, 0, 0);
    still->Quant();
    EXPECT_EQ(still->x, 300);
    EXPECT_EQ(still->vx, 0);
    EXPECT_EQ(still->vy, 0);
    // Kind 1 lives 40 quants and leaves a cloud of type 8 in pool 14 each time it is drawn.
    ParticleGenerator* k1 = effectDispatcher.createGenerator(500, 20, 0, 520, 20, 0, 0, 0, 0, 1);
    EXPECT_EQ(k1->particleType, 8);
    EXPECT_EQ(k1->pool, 14);
    const int before = effectDispatcher.count;
    k1->Quant();
    k1->DrawQuant();
    EXPECT_EQ(effectDispatcher.count, before + 1);
    for (int n = 1; n < 40; ++n) {
        EXPECT_EQ(k1->Status & STATUS_REMOVE, 0) << n;
        k1->Quant();
    }
    EXPECT_NE(k1->Status & STATUS_REMOVE, 0);
}

TEST(ParticleObjects, SwarmParticleAim) {
    EffectsWorld env;
    GameListSpec spec;
    env.init(spec);
    effectDispatcher.quant();
    ParticleUnit u;
    u.x = 1000 * 256;
    u.y = 20 * 256;
    u.aim(1000 * 256 + 50, 20 * 256, 77, 1000, -500, 3, 768);  // within 100: no aim, no aim draw
    EXPECT_EQ(u.z, 77);
    EXPECT_EQ(u.vz, 3);
    EXPECT_EQ((u.vx - 1000 - 768) % 256, 0);
    EXPECT_TRUE(u.vx - 1000 >= -768 && u.vx - 1000 <= 768) << u.vx;
    EXPECT_TRUE(u.vy + 500 >= -768 && u.vy + 500 <= 768) << u.vy;
    EXPECT_EQ(u.x, 1000 * 256 + u.vx);
    // Far from the target some steps add speed * dx / m = 768 toward it: vx 1536 - 256k with the aim, 768 - 256k
    // without; 1024 and more come only with it, -512 and less only without.
    gameRandomState = 83;
    int aimed = 0, plain = 0;
    for (int n = 0; n < 200; ++n) {
        u.x = 1000 * 256;
        u.y = 20 * 256;
        u.aim(1100 * 256, 20 * 256, 0, 0, 0, 0, 768);
        ASSERT_EQ(u.vx % 256, 0);
        ASSERT_TRUE(u.vx >= -768 && u.vx <= 1536) << u.vx;
        EXPECT_TRUE(u.vy >= -768 && u.vy <= 768) << u.vy;
        aimed += u.vx >= 1024;
        plain += u.vx <= -512;
    }
    EXPECT_GT(aimed, 0);
    EXPECT_GT(plain, 0);
}

TEST(ParticleObjects, VortexSpinsAtAFixedSpeedWhenOld) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[14] = 1;
    env.init(spec);
    init_sin_tables();
    effectDispatcher.quant();
    ParticleObject* v = effectDispatcher.createParticleRaw(14, 1024, 32, 20, 5, 4, 100, 108, 2560);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mode, 1);
    EXPECT_EQ(v->points[0].x, 1024 * 256 + 2560);
    EXPECT_EQ(v->points[0].colourStep, 512);  // (108 - 100) * 256 / 4
    for (int f = 0; f < 8; ++f) {
        v->Quant();
        v->DrawQuant();
        for (int i = 0; i < v->capacity; ++i) {
            const ParticlePoint& p = v->points[i];
            EXPECT_EQ(p.z, 20 * 256);
            EXPECT_EQ(p.colour, 100 * 256 + 512 * (f + 1));
        }
    }
    // Past its life every point's speed is |sin16[4] * 25 >> 8| = 39, split between x and y.
    for (int i = 0; i < v->capacity; ++i) {
        const int s = std::abs(v->points[i].vx) + std::abs(v->points[i].vy);
        EXPECT_TRUE(s >= 37 && s <= 39) << i << " " << s;
    }
}

TEST(ParticleObjects, OwnRandomGeneratorStepsFrom8383) {
    const uint32_t gameState = gameRandomState;
    particleRandomState = 8383;
    EXPECT_EQ(particleRandom(), 9384u);
    EXPECT_EQ(particleRandom(), 1342185533u);
    EXPECT_EQ(gameRandomState, gameState);  // the game's generator is left alone
}

// The homing steering worked by hand, in 1/256 units: a point at (1034, 32) toward the centre (1024, 32) with speed
// 300 and pull 50 starts with velocity (-300, 300) and previous distance 10. Frame 1: d = -2560, e = 0, h = 2560:
// a = (-50, 0), v = (-350, 300 + 7) = (-350, 307); h above 10 brakes by a sixteenth: (-328, 288). Frame 2:
// d = -2232, e = -288, h = 2520: a = (-44, -5), v = (-328 - 44 - 1, 288 - 5 + 6) = (-373, 289), no brake.
TEST(ParticleObjects, HomingTrailSteersTowardItsCentre) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[7] = 1;
    env.init(spec);
    effectDispatcher.quant();
    auto* t = static_cast<TargetParticleObject*>(effectDispatcher.pool(7)->pop());
    t->start({1024, 32, 0}, 120, 1);
    t->addPoint({1034, 32, 0}, 78, 300, 50);
    ASSERT_EQ(t->points[0].distance, 10);
    const struct {
        int vx, vy, x, y, distance;
    } frames[] = {
        {-328, 288, 1034 * 256 - 328, 32 * 256 + 288, 2560},
        {-373, 289, 1034 * 256 - 328 - 373, 32 * 256 + 288 + 289, 2520},
    };
    for (const auto& f : frames) {
        t->DrawQuant();
        const TrailPoint& p = t->points[0];
        EXPECT_EQ(p.vx, f.vx);
        EXPECT_EQ(p.vy, f.vy);
        EXPECT_EQ(p.x, f.x);
        EXPECT_EQ(p.y, f.y);
        EXPECT_EQ(p.distance, f.distance);
    }
    effectDispatcher.pool(7)->push(t);
}
