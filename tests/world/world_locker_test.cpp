// The world locker: made only in world 7 at one of three places, destroyed by a bullet (not by a jump ball or a
// vehicle), which lets the world's sensors react; its memory stays with the list until the world closes.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/vehicle_motion_guard.h"
#include "fixtures/world_builder.h"
#include "terrain/model_catalogue.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/bullet_object.h"
#include "world/jump_ball.h"
#include "world/world_locker.h"

using vehicle_test::MotionGuard;

namespace {

class WorldLocker : public ::testing::Test {
protected:
    void SetUp() override {
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        box.attach(proto);
        proto.radius = 6;
        modelList.names = names;
        modelList.models = &proto;
        modelList.count = 1;
        world.fill(20);
        actionDispatcher.world7Sensors = 0;
        actionDispatcher.playerUnit = nullptr;
    }
    void TearDown() override {
        clefList.Close();
        bulletList.Close();
        jumpBallList.Close();
        modelList.count = 0;
        modelList.names = nullptr;
        modelList.models = nullptr;
        actionDispatcher.world7Sensors = 0;
    }
    // The locker of world 7 with the view on it.
    ClefObject* openWorld7(uint32_t seed) {
        CurrentWorld = CLEF_WORLD;
        gameRandomState = seed;
        clefList.Open();
        if (clefList.locker) fixtures::flatView(clefList.locker->x, clefList.locker->y, 800, 600);
        return clefList.locker;
    }
    MotionGuard guard;
    fixtures::WorldBuilder world{11};
    fixtures::BoxVehicle box{4};
    Object proto;
    char name[12] = "WorldLocker";
    char* names[1] = {name};
};

}  // namespace

TEST_F(WorldLocker, OneOfThreePlacesInWorldSevenOnly) {
    struct Case {
        uint32_t seed;
        int x, y;
    };
    // The first draw from 83 is 0x10000059 (mod 24: 9, place 1); from 7 it is 0x70000007 (mod 24: 23, place 2);
    // from 0x1000 it is 0x1200 (mod 24: 0, place 0).
    for (const Case& c : {Case{83, 699, 1785}, Case{7, 1188, 1843}, Case{0x1000, 808, 1630}}) {
        ClefObject* l = openWorld7(c.seed);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(gameRandomState, gameRandomStep(c.seed));
        EXPECT_EQ(l->x, c.x);
        EXPECT_EQ(l->y, c.y);
        EXPECT_EQ(l->ID, ID_CLEF);
        EXPECT_EQ(l->Status, 0);
        EXPECT_EQ(l->active, 0);
        EXPECT_EQ(clefList.count, 1);
        clefList.Close();
        EXPECT_EQ(clefList.locker, nullptr);
    }
    for (int w : {0, 1, 6, 8, 9}) {
        CurrentWorld = w;
        const uint32_t before = gameRandomState;
        clefList.Open();
        EXPECT_EQ(clefList.count, 0) << w;
        EXPECT_EQ(clefList.locker, nullptr) << w;
        EXPECT_EQ(gameRandomState, before) << w;
    }
}

TEST_F(WorldLocker, OnlyABulletDestroysIt) {
    ClefObject* l = openWorld7(83);
    ASSERT_NE(l, nullptr);
    TovrelUnit vehicle;
    l->Touch(&vehicle);
    JumpBallObject ball;
    ball.Init();
    ball.ID = ID_JUMP_BALL;
    l->Touch(&ball);
    EXPECT_EQ(l->Status, 0);
    EXPECT_EQ(actionDispatcher.world7Sensors, 0);

    BulletObject* b = bulletList.create_bullet();
    b->Status = 0;
    b->x = l->x + 3;
    b->y = l->y;
    b->z = l->z;
    b->BaseObject::radius = 2;
    b->Visibility = 1;
    l->TestCollisions();
    EXPECT_TRUE(l->Status & STATUS_REMOVE);
    EXPECT_EQ(actionDispatcher.world7Sensors, 1);

    // Removed from the list at the end of its pass, but still there in memory until the world closes.
    clefList.Quant();
    EXPECT_EQ(clefList.count, 0);
    EXPECT_EQ(clefList.locker, l);
    clefList.Close();
    EXPECT_EQ(clefList.locker, nullptr);
}

TEST_F(WorldLocker, ABulletOutOfReachOrOffScreenMissesIt) {
    ClefObject* l = openWorld7(83);
    ASSERT_NE(l, nullptr);
    BulletObject* b = bulletList.create_bullet();
    b->Status = 0;
    b->BaseObject::radius = 2;
    b->x = l->x + l->radius + 2;  // just out of reach: the distance equals the sum of the radii
    b->y = l->y;
    b->z = l->z;
    b->Visibility = 1;
    l->TestCollisions();
    EXPECT_EQ(l->Status, 0);
    b->x = l->x;
    b->Visibility = 0;  // on it, but not on screen
    l->TestCollisions();
    EXPECT_EQ(l->Status, 0);
    EXPECT_EQ(actionDispatcher.world7Sensors, 0);
}

TEST_F(WorldLocker, OffScreenItIsNotStepped) {
    ClefObject* l = openWorld7(83);
    ASSERT_NE(l, nullptr);
    fixtures::flatView((l->x + 1024) & 2047, l->y, 800, 600);
    const Real3 at = l->R;
    l->Quant();
    EXPECT_EQ(l->Visibility, 0);
    EXPECT_EQ(l->R, at);
}
