// Bullets meeting things: the touch of a vehicle by look (pushes, the hits queue, the end), the explosive objects
// a hit sets off outside the first world, the vehicles' touch test of bullets, and the drawing by look.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/common_params.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/game_effects_state.h"
#include "core/object_lists.h"
#include "terrain/parser.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "fixtures/task_event_recorder.h"
#include "world/bullet_case.h"
#include "world/bullet_object.h"
#include "world/local_map_process.h"
#include "world/tnt_creature.h"

namespace {

using world_test::rocketRecord;
using world_test::stepsAhead;

class BulletEnds : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentWorld = 0;
        gameRandomState = 83;
        commonParameters.k_distance_to_force = 1;
        actionDispatcher.playerUnit = nullptr;
        clearTouches();
        ektCheckTabuTasksCalls.clear();
        // Four dust types, the fourth with room for four points.
        MapLevelKeys keys;
        keys.dustTypes = 4;
        keys.dustVolume[3] = 4;
        localMapProcess.open_world(keys);
    }
    void TearDown() override {
        bulletList.Close();
        clearTouches();
        ektCheckTabuTasksCalls.clear();
        localMapProcess.close();
        TntTable = TntTableType();
    }
    static void clearTouches() {
        for (auto& side : actionDispatcher.touchCounts)
            for (int32_t& n : side) n = 0;
    }
    static int32_t contacts() { return actionDispatcher.touchCounts[actionDispatcher.touchSide][TOUCH_CONTACT]; }

};

// A unit of mass 1 at rest, unturned, at (100, 0, 100).
void restingUnit(TovrelUnit& u) {
    u.x = 100;
    u.y = 0;
    u.z = 100;
    u.R = Real3(100, 0, 100);
    u.mass = 1;
    u.A_l2g = u.A_g2l = Matrix33();
}

TEST_F(BulletEnds, TouchOfAVehicleByLook) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    // Powers: 3 x 36864 pushes a "Crater" bullet by 3 (spin 110592 / 81920 = 1); 2 x 147456 pushes any other
    // by 2 along its velocity (spin 294912 / 327680 = 0).
    enum Who { NONE, OTHER, ITSELF };
    struct Case {
        const char* name;
        int show, mode;
        int32_t power;
        Who shooter;
        int disguised;
        Real3 push;
        bool ended;
        int queued;
    };
    const Case cases[] = {
        {"crater look pushed straight up", BULLET_SHOW_CRATER, BULLET_IMPULSE, 3 * 36864, NONE, 0, {0, 0, 3}, true, 0},
        {"particle look pushed along its flight", BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_IMPULSE, 2 * 147456, NONE,
         0, {2, 0, 0}, true, 0},
        {"without Impulse no push", BULLET_SHOW_FIRE_BALL, BULLET_FLY, 2 * 147456, NONE, 0, {0, 0, 0}, true, 0},
        {"Untouch flies on", BULLET_SHOW_LASER, BULLET_FLY | BULLET_UNTOUCH, 65536, NONE, 0, {0, 0, 0}, false, 0},
        {"a shooter's hit is queued for the AI", BULLET_SHOW_LASER, BULLET_FLY, 65536, OTHER, 0, {0, 0, 0}, true, 1},
        {"its own shooter is not touched", BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_IMPULSE, 2 * 147456, ITSELF, 0,
         {0, 0, 0}, false, 0},
        {"a disguised vehicle is not touched", BULLET_SHOW_PARTICLE, BULLET_FLY | BULLET_IMPULSE, 2 * 147456, OTHER, 1,
         {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTouches();
        TovrelUnit unit, other;
        restingUnit(unit);
        unit.disguiseFlag = c.disguised;
        GeneralObject* shooter = c.shooter == OTHER ? &other : c.shooter == ITSELF ? &unit : nullptr;
        BulletObject* b = bulletList.create_bullet();
        b->launch(Int3(90, 0, 100), Int3(190, 0, 100), nullptr, rocketRecord(c.show, c.mode, 10, 20, c.power), shooter, 0);
        b->Visibility = 0;
        b->Move();  // off screen: saved (90, 0, 100), now at (100, 0, 100)
        b->prevX = 95;
        b->Touch(&unit);
        EXPECT_EQ(unit.V, c.push);
        EXPECT_EQ((b->Status & STATUS_REMOVE) != 0, c.ended);
        EXPECT_EQ(contacts(), c.queued);
        if (c.queued) {
            const TouchEvent& e = actionDispatcher.touches[actionDispatcher.touchSide][TOUCH_CONTACT][0];
            EXPECT_EQ(e.kind, 1);
            EXPECT_EQ(e.source, &unit);
            EXPECT_EQ(e.target, &other);
        }
        // The drawing runs from the saved position after a touch, unless the touch was passed over.
        EXPECT_EQ(b->prevX, c.shooter == ITSELF || c.disguised ? 95 : 90);
        bulletList.Close();
    }
}

// A particle bullet falls onto land at height 50 beside an explosive object; in world 1 it never touches one.
TEST_F(BulletEnds, AHitSetsOffExplosiveObjectsOutsideTheFirstWorld) {
    struct Case {
        const char* name;
        int world;
        int barrelY;
        uint8_t active;
        bool player;
        int randoms;    // 6: the hit's particle burst; 0: an explosive object took the hit
        int taskEvents;
    };
    const Case cases[] = {
        {"world 0: the object takes the hit", 0, 30, 1, false, 0, 0},
        {"the player's shot tells the tasks", 0, 30, 1, true, 0, 1},
        {"world 1: never", 1, 30, 1, true, 6, 0},
        {"world 2: the object takes it", 2, 30, 1, false, 0, 0},
        {"an object 41 off in y is out of reach", 0, 71, 1, false, 6, 0},
        {"an inactive object is passed over", 0, 30, 0, false, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WorldBuilder world(8);  // 256 rows
        world.fill(50).waterLevel(0);
        CurrentWorld = c.world;
        ektCheckTabuTasksCalls.clear();
        TntCreature barrel;
        barrel.x = 310;
        barrel.y = c.barrelY;
        barrel.z = 50;
        barrel.active = c.active;
        TntCreature* table[1] = {&barrel};
        TntTable.count = 1;
        TntTable.barrels = table;
        TovrelUnit player;
        if (c.player) actionDispatcher.playerUnit = &player;
        BulletObject* b = bulletList.create_bullet();
        b->launch(Int3(300, 30, 60), Int3(300, 30, 0), nullptr,
                  rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 20, 9, 65536), c.player ? &player : nullptr, 0);
        b->Visibility = 1;
        const uint32_t before = gameRandomState;
        b->Move();
        EXPECT_TRUE(b->Status & STATUS_REMOVE);
        EXPECT_EQ(b->z, 50);
        EXPECT_EQ(gameRandomState, stepsAhead(before, c.randoms));
        EXPECT_EQ(static_cast<int>(ektCheckTabuTasksCalls.size()), c.taskEvents);
        actionDispatcher.playerUnit = nullptr;
        TntTable = TntTableType();
        bulletList.Close();
    }
}

// The vehicles' touch test: a ground bullet of the "Crater" look by the plane distance with a height limit,
// every other bullet by the 3-D distance; strict comparisons; bullets out of view are not tested.
TEST_F(BulletEnds, VehiclesTouchBulletsByDistance) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    struct Case {
        const char* name;
        int show;
        Int3 at;
        int visible;
        bool touched;
    };
    // Radii: the unit 10, the bullet 1 (launched toward a point): the reach is 11.
    const Case cases[] = {
        {"within reach in 3-D", BULLET_SHOW_PARTICLE, {106, 0, 108}, 1, true},
        {"at the reach exactly", BULLET_SHOW_PARTICLE, {111, 0, 100}, 1, false},
        {"too high for a body test", BULLET_SHOW_PARTICLE, {100, 0, 112}, 1, false},
        {"crater look: plane distance only", BULLET_SHOW_CRATER, {105, 0, 92}, 1, true},
        {"crater look at the plane reach", BULLET_SHOW_CRATER, {100, 11, 100}, 1, false},
        {"crater look under a unit more than the reach above it", BULLET_SHOW_CRATER, {100, 0, 88}, 1, false},
        {"out of view", BULLET_SHOW_PARTICLE, {100, 0, 100}, 0, false},
        {"across the x seam", BULLET_SHOW_PARTICLE, {2047, 0, 100}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TovrelUnit unit;
        unit.x = c.at.x == 2047 ? 3 : 100;
        unit.y = 0;
        unit.z = 100;
        unit.BaseObject::radius = 10;
        BulletObject* b = bulletList.create_bullet();
        b->launch(c.at, Int3(c.at.x, c.at.y + 50, c.at.z), nullptr,
                  rocketRecord(c.show, BULLET_FLY, 10, 20, 65536), nullptr, 0);
        b->Visibility = c.visible;
        unit.TestCollisions();
        EXPECT_EQ((b->Status & STATUS_REMOVE) != 0, c.touched);
        bulletList.Close();
    }
}

TEST_F(BulletEnds, DustAndJumpBallLooksAndThePreviousPositionAfterDrawing) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    BulletObject* dust = bulletList.create_bullet();
    BulletControlType r = rocketRecord(BULLET_SHOW_DUST, 0, 10, 20, 65536);
    r.showType = 3;
    dust->launch(Int3(100, 20, 30), Int3(200, 20, 30), nullptr, r, nullptr, 0);
    dust->Visibility = 1;
    dust->Move();  // on screen it follows the ground: terrain word 1, z 10
    ASSERT_EQ(dust->terrainWord, 1);
    dust->DrawQuant();
    // One dust point of type 3, its level the terrain word.
    const MapQueue<MapPointType>& queue = localMapProcess.dust[3].queue;
    ASSERT_EQ(queue.depth, 1);
    EXPECT_EQ(queue.items[0].x, 110);
    EXPECT_EQ(queue.items[0].y, 20);
    EXPECT_EQ(queue.items[0].z, 1);
    EXPECT_EQ(Int3(dust->prevX, dust->prevY, dust->prevZ), Int3(100, 20, 30));

    BulletObject* ball = bulletList.create_bullet();
    ball->launch(Int3(100, 20, 30), Int3(200, 20, 30), nullptr, rocketRecord(BULLET_SHOW_JUMP_BALL, BULLET_FLY, 10, 20, 1),
                 nullptr, 0);
    ball->Move();
    ball->DrawQuant();
    EXPECT_EQ(queue.depth, 1);
    EXPECT_EQ(Int3(ball->prevX, ball->prevY, ball->prevZ), Int3(100, 20, 30));
}

// A particle bullet draws one particle line from its previous position, two with a scale.
TEST_F(BulletEnds, ParticleLookDrawsALineOrTwo) {
    fixtures::WorldBuilder world(6);
    world.fill(10);
    fixtures::flatView(100, 32, 96, 96);
    ViewState::halfZoomX = ViewState::halfZoomY = 48;
    fixtures::GameListSpec spec;
    spec.effectPools[POOL_PARTICLE_30] = 8;
    spec.particleTypes.resize(1);
    const std::string text = fixtures::gameListText(spec);
    Parser gameList(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    effectDispatcher.init(gameList);
    Parser level(reinterpret_cast<const unsigned char*>(""), 0, nullptr);
    effectDispatcher.open(level);
    for (int scale : {0, 1}) {
        SCOPED_TRACE(scale);
        const int before = effectDispatcher.count;
        BulletControlType r = rocketRecord(BULLET_SHOW_PARTICLE, BULLET_FLY, 10, 20, 65536);
        r.showType = POOL_PARTICLE_30;
        r.scale = scale;
        BulletObject* b = bulletList.create_bullet();
        b->launch(Int3(100, 20, 100), Int3(200, 20, 100), nullptr, r, nullptr, 0);
        b->Move();
        b->DrawQuant();
        EXPECT_EQ(effectDispatcher.count - before, scale ? 2 : 1);
    }
    bulletList.Close();
    effectDispatcher.close();
    effectDispatcher.free();
}

}  // namespace
