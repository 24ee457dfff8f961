// Bullets: launch vectors across the seams, the shot with no direction, a steered bullet losing its target,
// and the end of life off screen, on screen and together with a terrain hit.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/world_builder.h"
#include "world/bullet_case.h"
#include "world/bullet_object.h"

namespace {

using world_test::rocketRecord;
using world_test::stepsAhead;

// Launches single bullets over small worlds and steps them with Move, or with the list's Quant,
// checking velocity, position, life and the remove flag. A typical test builds a world, takes a
// bullet from the global bulletList, launches it, sets Visibility by hand and then moves it, in
// that order. Visibility matters because bullets on screen and off screen end differently. Effects
// are not looked at directly: the tests count how far gameRandomState has advanced, which is why
// the fixture seeds it before each test.
class BulletTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentWorld = 0;
        gameRandomState = 83;
    }
    void TearDown() override {
        // Runs even when an assertion has cut a test short, so no bullet is left in the global
        // list for the next one.
        bulletList.Close();
    }
};

// The velocity is the offset to the target, scaled to the speed and rounded. Offsets in x and y
// take the shorter way round: from x 2040 to 8 is 16 forward, not 2032 back, and from y 60 to 2 on
// 64 rows is 6 forward. Equal points must give a zero velocity instead of a division by a zero
// length.
TEST_F(BulletTest, LaunchVelocityPointsAtTheTargetTheShorterWayRound) {
    fixtures::WorldBuilder world(6);  // 64 rows
    struct Case {
        const char* name;
        Int3 from, to;
        int speed;
        Int3 v;
    };
    const Case cases[] = {
        {"across the x seam forward", {2040, 10, 100}, {8, 10, 100}, 20, {20, 0, 0}},
        {"across the x seam backward", {5, 10, 0}, {2045, 10, 0}, 20, {-20, 0, 0}},
        {"3-4-5", {0, 0, 0}, {30, 0, 40}, 10, {6, 0, 8}},
        {"across the y wrap with height", {100, 60, 0}, {100, 2, 8}, 10, {0, 6, 8}},
        // |(10, 10, 0)| = 14.14 -> 14; 100 / 14 = 7.14 -> 7.
        {"integer length", {0, 0, 0}, {10, 10, 0}, 10, {7, 7, 0}},
        // |(1, 2, 2)| = 3; 10/3 -> 3, 20/3 -> 7.
        {"rounded components", {0, 0, 0}, {1, 2, 2}, 10, {3, 7, 7}},
        {"no direction", {7, 7, 7}, {7, 7, 7}, 10, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletObject* b = bulletList.create_bullet();
        b->launch(c.from, c.to, nullptr, rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, c.speed, 10), nullptr, 0);
        EXPECT_EQ(Int3(b->vx, b->vy, b->vz), c.v);
        // A launch does not end a bullet, not even one with no direction; that is left to Move.
        EXPECT_EQ(b->Status, 0);
    }
}

TEST_F(BulletTest, ExtraSpeedAndHeightOffsetEnterTheLaunch) {
    fixtures::WorldBuilder world(6);
    BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 6, 10);
    // The offset has to be added before the direction is worked out. Aimed from z 0, the offset
    // (50, 0, 30) of length 58 would give about (9, 0, 5) instead of level flight.
    r.altOffset = 30;
    BulletObject* b = bulletList.create_bullet();
    // The start is raised to z 30, level with the target: (10, 0, 0) at speed 6 + 4.
    b->launch(Int3(0, 0, 0), Int3(50, 0, 30), nullptr, r, nullptr, 4);
    EXPECT_EQ(b->z, 30);
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(10, 0, 0));
    EXPECT_EQ(b->life(), 10);
}

TEST_F(BulletTest, AShotWithNoDirectionEndsWhereItStandsOnScreen) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    BulletObject* b = bulletList.create_bullet();
    // At height 200 over land at 10, and with a life of 50, neither a terrain hit nor old age can
    // explain the end; only the zero velocity can.
    b->launch(Int3(100, 20, 200), Int3(100, 20, 200), nullptr, rocketRecord(BULLET_SHOW_LASER, BULLET_FLY, 10, 50),
              nullptr, 0);
    b->Visibility = 1;
    b->Move();
    EXPECT_TRUE(b->Status & STATUS_REMOVE);
    EXPECT_EQ(Int3(b->x, b->y, b->z), Int3(100, 20, 200));
}

TEST_F(BulletTest, AControlBulletWhoseTargetDiesFliesStraightOn) {
    fixtures::WorldBuilder world(6);
    BaseObject target;
    target.ID = ID_EFFECT;
    target.x = 0;
    target.y = 20;
    target.z = 100;
    BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_TARGET, 10, 50);
    r.targetMode = BULLET_TARGET_CONTROL;
    r.precision = 5;
    BulletObject* b = bulletList.create_bullet();
    // The aim point and the target object differ on purpose: the launch direction comes from the
    // point, the later steering from the object.
    b->launch(Int3(0, 0, 100), Int3(100, 0, 100), &target, r, nullptr, 0);
    b->Visibility = 0;
    ASSERT_EQ(Int3(b->vx, b->vy, b->vz), Int3(10, 0, 0));
    // Steered: (10, 0, 0) + 5 * (0, 20, 0) / 20 = (10, 5, 0), length 11 > 10: (9.09, 4.55, 0) -> (9, 5, 0).
    b->Move();
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(9, 5, 0));
    // The position has moved by the new velocity, so steering comes before the step within a Move.
    EXPECT_EQ(Int3(b->x, b->y, b->z), Int3(9, 5, 100));
    // The target is only marked, not destroyed. The bullet holds a plain pointer and learns of the
    // end in its next Move, so the object must still exist then.
    target.Status = STATUS_REMOVE;
    b->Move();
    EXPECT_EQ(b->target, nullptr);
    // The target bit is dropped along with the pointer, and the steering vector is cleared, so
    // later steps keep the velocity (9, 5, 0).
    EXPECT_EQ(b->bulletMode, BULLET_FLY);
    EXPECT_EQ(Int3(b->steerX, b->steerY, b->steerZ), Int3(0, 0, 0));
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(9, 5, 0));
    EXPECT_EQ(Int3(b->x, b->y, b->z), Int3(18, 10, 100));
    EXPECT_EQ(b->life(), 48);
}

// This mode needs no target object, since the steering vector comes from the bullet's own velocity
// as it was before the turn.
TEST_F(BulletTest, RoundSteeringTurnsAcrossTheVelocity) {
    fixtures::WorldBuilder world(6);
    BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_TARGET, 10, 50);
    r.targetMode = BULLET_TARGET_LEFT_ROUND;
    r.precision = 10;
    BulletObject* b = bulletList.create_bullet();
    b->launch(Int3(0, 0, 0), Int3(100, 0, 0), nullptr, r, nullptr, 0);
    b->Visibility = 0;
    // Steering (vy, -vx, 0) = (0, -10, 0): (10, -10, 0), length 14 -> (7.14, -7.14) -> (7, -7, 0).
    b->Move();
    EXPECT_EQ(Int3(b->steerX, b->steerY, b->steerZ), Int3(0, -10, 0));
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(7, -7, 0));
}

TEST_F(BulletTest, EndOfLifeOffScreenOnScreenAndWithATerrainHit) {
    // A particle look with "MapDestruction": the end of life throws 6 particle streams and a hit 6 particle
    // lines, each drawing one random angle; the landscape is land at height 50.
    struct Case {
        const char* name;
        int visible, life, startZ;
        bool removed;
        int randoms;
        int endZ;  // -1: not checked
    };
    const Case cases[] = {
        {"life ends off screen: silent", 0, 1, 100, true, 0, 80},
        {"life ends on screen: explodes", 1, 1, 100, true, 6, 80},
        {"life goes on", 1, 2, 100, false, 0, 80},
        {"life end and terrain hit in one frame: both", 1, 1, 60, true, 12, 50},
        {"terrain hit alone", 1, 5, 60, true, 6, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that nothing a "MapDestruction" bullet does to the land
        // can reach the next one.
        fixtures::WorldBuilder world(6);
        world.fill(50).waterLevel(0);
        BulletObject* b = bulletList.create_bullet();
        // Straight down at speed 20: from 100 the step ends at 80, clear of the land, while from
        // 60 it would end at 40, below it, and the bullet is set on the surface at 50.
        b->launch(Int3(300, 30, c.startZ), Int3(300, 30, 0), nullptr,
                  rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_MAP_DESTRUCTION, 20, c.life), nullptr, 0);
        b->Visibility = c.visible;
        const uint32_t before = gameRandomState;
        b->Move();
        EXPECT_EQ((b->Status & STATUS_REMOVE) != 0, c.removed);
        // The random state stands in for the effects: 0 draws means silence, 6 one effect, and 12
        // both the end of life and the hit.
        EXPECT_EQ(gameRandomState, stepsAhead(before, c.randoms));
        EXPECT_EQ(b->z, c.endZ);
        EXPECT_EQ(Int3(b->savedX, b->savedY, b->savedZ), Int3(300, 30, c.startZ));
        bulletList.Close();
    }
}

TEST_F(BulletTest, TheListFreesEndedBulletsInItsStep) {
    fixtures::WorldBuilder world(6);
    world.fill(0);
    BulletObject* a = bulletList.create_bullet();
    a->launch(Int3(0, 0, 200), Int3(10, 0, 200), nullptr, rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 5, 1), nullptr, 0);
    BulletObject* keep = bulletList.create_bullet();
    keep->launch(Int3(0, 0, 200), Int3(10, 0, 200), nullptr, rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 5, 9), nullptr, 0);
    EXPECT_EQ(bulletList.count, 2);
    // The first bullet is freed inside this call, so its pointer must not be used afterwards; the
    // checks touch only the second.
    bulletList.Quant();  // on screen or off, the first runs out of life and the second flies on in the air
    EXPECT_EQ(bulletList.count, 1);
    EXPECT_EQ(bulletList.tail, keep);
}

TEST_F(BulletTest, SteeringModesRenewTheSteeringVector) {
    fixtures::WorldBuilder world(6);  // 64 rows
    // A seed whose next draw is at most 9 below 100 (a new random vector), and one whose next is not.
    uint32_t turning = 1, keeping = 1;
    while (gameRandomStep(turning) % 100 > 9) ++turning;
    while (gameRandomStep(keeping) % 100 <= 9) ++keeping;
    // The first draw decides whether the vector is renewed, and the next three supply z, y and x.
    // So x comes from t4 and z from t2, each 128 less a low byte, within -127 to 128.
    const uint32_t t1 = gameRandomStep(turning), t2 = gameRandomStep(t1), t3 = gameRandomStep(t2),
                   t4 = gameRandomStep(t3);
    const Int3 randomSteer(128 - static_cast<int>(t4 & 0xff), 128 - static_cast<int>(t3 & 0xff),
                           128 - static_cast<int>(t2 & 0xff));
    struct Case {
        const char* name;
        int mode;
        uint32_t seed;
        // Random mode spends one draw even when it keeps the vector, and four when it renews it.
        int draws;
        Int3 steer;
    };
    // From (0, 0, 0) toward (100, 0, 0) at speed 10.
    const Case cases[] = {
        {"None keeps the vector (zero)", BULLET_TARGET_NONE, 83, 0, {0, 0, 0}},
        // Offset from the target point (-100, 0): (dx - dy, dx + dy, 0).
        {"Wall", BULLET_TARGET_WALL, 83, 0, {-100, -100, 0}},
        {"Random: a new vector (z, y, x drawn in that order)", BULLET_TARGET_RANDOM, turning, 4, randomSteer},
        {"Random: kept", BULLET_TARGET_RANDOM, keeping, 1, {0, 0, 0}},
        {"RightRound", BULLET_TARGET_RIGHT_ROUND, 83, 0, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_TARGET, 10, 50);
        r.targetMode = c.mode;
        r.precision = 10;
        BulletObject* b = bulletList.create_bullet();
        b->launch(Int3(0, 0, 0), Int3(100, 0, 0), nullptr, r, nullptr, 0);
        b->Visibility = 0;
        // Seeded after the launch and just before the Move, so the count below covers the draws of
        // this one step only.
        gameRandomState = c.seed;
        b->Move();
        EXPECT_EQ(gameRandomState, stepsAhead(c.seed, c.draws));
        EXPECT_EQ(Int3(b->steerX, b->steerY, b->steerZ), c.steer);
        bulletList.Close();
    }
    // Wall's vector (-100, -100, 0), length 141, precision 10: (10, 0, 0) + (-7, -7, 0) = (3, -7, 0), length 7.
    BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_TARGET, 10, 50);
    r.targetMode = BULLET_TARGET_WALL;
    r.precision = 10;
    BulletObject* b = bulletList.create_bullet();
    b->launch(Int3(0, 0, 0), Int3(100, 0, 0), nullptr, r, nullptr, 0);
    b->Visibility = 0;
    b->Move();
    // A sum longer than the speed is cut down to it, but a shorter one is not stretched: this
    // bullet now flies at 7, not 10.
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(3, -7, 0));
    EXPECT_EQ(Int3(b->x, b->y, b->z), Int3(3, 57, 0));  // y wrapped round the 64 rows
}

// A shot with no direction off screen waits out its life and vanishes without an effect.
TEST_F(BulletTest, AShotWithNoDirectionOffScreenWaitsOutItsLife) {
    fixtures::WorldBuilder world(6);
    world.fill(10).waterLevel(0);
    BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 10, 3);
    BulletObject* b = bulletList.create_bullet();
    b->launch(Int3(100, 20, 200), Int3(100, 20, 200), nullptr, r, nullptr, 0);
    b->Visibility = 0;
    const uint32_t before = gameRandomState;
    b->Move();
    b->Move();
    // With a life of 3, two steps leave one frame, and the third removes the bullet.
    EXPECT_FALSE(b->Status & STATUS_REMOVE);
    b->Move();
    EXPECT_TRUE(b->Status & STATUS_REMOVE);
    EXPECT_EQ(gameRandomState, before);
    // On screen the same shot ends at once as a hit: a particle look bursts in 6 lines (6 draws).
    BulletObject* c = bulletList.create_bullet();
    c->launch(Int3(100, 20, 200), Int3(100, 20, 200), nullptr, r, nullptr, 0);
    c->Visibility = 1;
    c->Move();
    EXPECT_TRUE(c->Status & STATUS_REMOVE);
    // Counting from the same starting state works because the shot off screen drew nothing.
    EXPECT_EQ(gameRandomState, stepsAhead(before, 6));
}

}  // namespace
