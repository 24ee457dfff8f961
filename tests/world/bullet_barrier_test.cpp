// The barrier of a running device effect: a bullet on screen within its reach is turned along it and moved again
// from where it stood; a jump ball within its reach is pushed away from its centre.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/common_params.h"
#include "fixtures/world_builder.h"
#include "terrain/fixed_tables.h"
#include "world/barrier.h"
#include "world/bullet_case.h"
#include "world/bullet_object.h"
#include "world/jump_ball.h"

namespace {

using world_test::rocketRecord;

int32_t barrierX = 0, barrierY = 0, barrierZ = 0;
bool barrierAt(int32_t& x, int32_t& y, int32_t& z) {
    x = barrierX;
    y = barrierY;
    z = barrierZ;
    return true;
}

class BarrierTest : public ::testing::Test {
protected:
    fixtures::WorldBuilder world{6};
    void SetUp() override {
        init_fixed_tables();
        world.fill(10).waterLevel(0);
        CurrentWorld = 0;
        gameRandomState = 83;
    }
    void TearDown() override {
        set_barrier_finder(nullptr);
        bulletList.Close();
    }
};

TEST_F(BarrierTest, BulletWithinReachIsTurnedAlongTheBarrier) {
    // A bullet from (300, 30, 100) at speed 20 toward +x ends its step at (320, 30).
    struct Case {
        const char* name;
        bool barrier;
        int bx, by;
        bool visible;
        Int3 v, at;
    };
    const Case cases[] = {
        {"no barrier", false, 0, 0, true, {20, 0, 0}, {320, 30, 100}},
        // Offset (-20, 0): angle half a turn, velocity (-20 sin, 20 cos) = (0, -20), from (300, 30).
        {"straight ahead", true, 340, 30, true, {0, -20, 0}, {300, 10, 100}},
        // Offset (-10, -10): angle 5/8 of a turn, velocity (14.14, -14.14) rounded.
        {"to the side", true, 330, 40, true, {14, -14, 0}, {314, 16, 100}},
        {"at its reach of 79", true, 399, 30, true, {0, -20, 0}, {300, 10, 100}},
        {"one beyond", true, 400, 30, true, {20, 0, 0}, {320, 30, 100}},
        {"off screen", true, 340, 30, false, {20, 0, 0}, {320, 30, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barrierX = c.bx;
        barrierY = c.by;
        set_barrier_finder(c.barrier ? barrierAt : nullptr);
        BulletObject* b = bulletList.create_bullet();
        b->launch(Int3(300, 30, 100), Int3(400, 30, 100), nullptr, rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 20, 10),
                  nullptr, 0);
        b->Visibility = c.visible ? 1 : 0;
        b->Move();
        EXPECT_EQ(Int3(b->vx, b->vy, b->vz), c.v);
        EXPECT_EQ(Int3(b->x, b->y, b->z), c.at);
        EXPECT_EQ(Int3(b->savedX, b->savedY, b->savedZ), Int3(300, 30, 100));
        EXPECT_EQ(b->life(), 9);  // one step of its life, turned or not
        bulletList.Close();
    }
}

TEST_F(BarrierTest, BarrierAcrossTheSeamOfX) {
    barrierX = 2040;
    barrierY = 30;
    set_barrier_finder(barrierAt);
    BulletObject* b = bulletList.create_bullet();
    // From 2000 at speed 20: to 2020, offset -20 from the barrier on the far side of the seam.
    b->launch(Int3(2000, 30, 100), Int3(2047, 30, 100), nullptr, rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 20, 10),
              nullptr, 0);
    b->Visibility = 1;
    b->Move();
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(0, -20, 0));
    EXPECT_EQ(Int3(b->x, b->y, b->z), Int3(2000, 10, 100));
}

}  // namespace
