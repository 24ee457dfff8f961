// Tests of the insects: the swarm by world, the kinds by the counters, the pushes and the lure, the pull toward
// the goal off screen, the catch and the new place of an insect that was hit.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "fixtures/creature_models.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/task_event_recorder.h"
#include "fixtures/world_builder.h"
#include "core/object_lists.h"
#include "interface/aci_trade.h"
#include "network/network_state.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/terrain_state.h"
#include "terrain/vmap.h"
#include "units/device_effect.h"
#include "units/insect_unit.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/local_map_process.h"
#include "world/world_state.h"

namespace {

class InsectTest : public ::testing::Test {
protected:
    std::unique_ptr<fixtures::WorldBuilder> world;  // 64 rows, flat ground at 40
    std::unique_ptr<fixtures::CreatureModels> bugs;  // the insects' model, four units across
    std::deque<TovrelUnit> vehicles;

    void SetUp() override {
        init_fixed_tables();
        world = std::make_unique<fixtures::WorldBuilder>(6);
        world->fill(40);
        actionDispatcher.unitPool.init(8);
        MapGameKeys sizes;
        sizes.mapPoints = 8;
        localMapProcess.build(sizes);
        bugs = std::make_unique<fixtures::CreatureModels>();
        // The view far from every insect of the tests: they are off screen.
        ViewState::cameraX = 0;
        ViewState::cameraY = 0;
        ViewState::halfZoomX = ViewState::halfZoomY = 10;
        aciCash = 0;
    }
    void TearDown() override {
        insectList.Close();
        fixtures::releaseDispatcherUnits();
        localMapProcess.free();
        bugs.reset();
        world.reset();
    }
    // An insect of the given kind at (x, 32, 50), AI-driven with the insects' speeds, heading 0, gear 1.
    static void makeInsect(InsectUnit& insect, int x, int kind = 0) {
        insect.Init();
        insect.Status = STATUS_START_HINT;
        insect.x = x;
        insect.y = 32;
        insect.z = 50;
        insect.radius = 4;
        insect.maxSpeed = 5;
        insect.wanderSpeed = 3;
        insect.gear = 1;
        insect.kind = kind;
    }
    TovrelUnit& vehicle(int32_t status, int x, int y, int radius) {
        TovrelUnit& u = fixtures::addDispatcherVehicle(vehicles, status, radius);
        u.x = x;
        u.y = y;
        return u;
    }
};

}  // namespace

// The swarm by world and by the main town's cycle: none in worlds 4, 6 and 7 nor without a cycle left (no
// random draw is taken then); 30 elsewhere, the first of kind 2 and the second of kind 1.
TEST_F(InsectTest, TheSwarmIsMadeOnlyWhereAWorldHasOne) {
    struct Case {
        int world, noCycleLeft, insects;
    };
    const Case cases[] = {{0, 0, 30}, {1, 0, 30}, {3, 0, 30}, {4, 0, 0}, {5, 0, 30},
                          {6, 0, 0},  {7, 0, 0},  {9, 0, 30}, {0, 1, 0}, {5, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world * 10 + c.noCycleLeft);
        CurrentWorld = c.world;
        NoCycleLeft = c.noCycleLeft;
        gameRandomState = 83;
        insectList.Open();
        EXPECT_EQ(insectList.count, c.insects);
        EXPECT_EQ(insectList.insectCount, c.insects);
        if (c.insects == 0) {
            EXPECT_EQ(gameRandomState, 83u);
            EXPECT_EQ(insectList.tail, nullptr);
            insectList.Quant();  // nothing to do
        } else {
            const InsectUnit& first = insectList.insects[0];
            EXPECT_EQ(first.kind, 2);
            EXPECT_EQ(insectList.insects[1].kind, 1);
            EXPECT_EQ(first.ID, ID_INSECT);
            EXPECT_EQ(first.Status, STATUS_START_HINT);
            EXPECT_EQ(first.maxSpeed, 5);
            EXPECT_EQ(first.wanderSpeed, 3);
            EXPECT_EQ(insectList.kindCounts[0] + insectList.kindCounts[1] + insectList.kindCounts[2], 30);
            EXPECT_EQ(insectList.kindCounts[2], 1);
            // Each insect is on the map and in the record of all objects.
            int listed = 0;
            for (BaseObject* p = gameObjectDispatcher.head; p; p = p->allOlder) listed += p->ID == ID_INSECT;
            EXPECT_EQ(listed, 30);
            for (int i = 0; i < 30; ++i) {
                EXPECT_GE(insectList.insects[i].x, 0);
                EXPECT_LT(insectList.insects[i].x, 2047);
                EXPECT_GE(insectList.insects[i].y, 0);
                EXPECT_LT(insectList.insects[i].y, 63);
            }
        }
        insectList.Close();
        EXPECT_EQ(insectList.count, 0);
        EXPECT_EQ(insectList.insects, nullptr);
        EXPECT_EQ(gameObjectDispatcher.count, 0);
    }
}

// The kind of a new insect by the counters and the draws r3 (and r4); the goal from r1 and r2. The random states
// were chosen so that r3 and r4 fall as each row names.
TEST_F(InsectTest, KindsFollowTheCounters) {
    struct Case {
        int32_t counts[3];
        uint32_t seed;
        int kind;
        int32_t after[3];
        int32_t goalX, goalY;
        uint32_t stateAfter;  // three draws, or four when r4 was needed
    };
    const Case cases[] = {
        // No kind 2 yet: kind 2 whatever r3 is.
        {{0, 0, 0}, 1000, 2, {0, 0, 1}, -571, -665, 524288923u},
        // One kind 2: r3 mod 100 = 0 makes another.
        {{0, 0, 1}, 1008, 2, {0, 0, 2}, 429, -1114, 528483200u},
        // Else no kind 1 yet: kind 1 whatever r4 is.
        {{0, 0, 1}, 1009, 1, {0, 1, 1}, 998, -1571, 477627377u},
        // Two kind 2 (r3 mod 200 not 0), three kind 1, r4 mod 30 = 0: kind 1.
        {{0, 3, 2}, 1032, 1, {0, 4, 2}, 2564, 915, 608699400u},
        // The same counters and r4 mod 30 not 0: kind 0.
        {{5, 3, 2}, 1033, 0, {6, 3, 2}, 1995, 1372, 608175113u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        InsectList list;
        for (int k = 0; k < 3; ++k) list.kindCounts[k] = c.counts[k];
        InsectUnit insect;
        makeInsect(insect, 1000);
        gameRandomState = c.seed;
        insect.setup(list);
        EXPECT_EQ(insect.kind, c.kind);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(list.kindCounts[k], c.after[k]);
        EXPECT_EQ(insect.goal[0], c.goalX);
        EXPECT_EQ(insect.goal[1], c.goalY);
        EXPECT_EQ(insect.goal[2], 50);
        EXPECT_EQ(gameRandomState, c.stateAfter);
        EXPECT_EQ(insect.body_color_offset, ColorIdTable[c.kind == 2 ? 16 : c.kind == 1 ? 14 : 13].base);
    }
}

// Off screen an insect steps straight at its base speed 3 after turning toward its flee vector (at most 512).
// With no player's vehicle, or the vehicle exactly on the insect, the goal is the insect's own position: no pull,
// so it keeps its heading 0. A vehicle 100 rows ahead pulls by 5 x 100 / 400 = 1 in y: heading 1024, clamped to
// a turn of 512, then the step (3 cos 512, 3 sin 512) = (2, 2).
TEST_F(InsectTest, AnInsectWhoseGoalIsItsOwnPositionIsNotPulled) {
    struct Case {
        int player;  // 0 none, 1 on the insect, 2 100 rows ahead
        int heading, x, y;
    };
    const Case cases[] = {{0, 0, 1003, 32}, {1, 0, 1003, 32}, {2, 512, 1002, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        fixtures::releaseDispatcherUnits();
        actionDispatcher.unitPool.init(8);
        actionDispatcher.playerUnit = nullptr;
        vehicles.clear();
        if (c.player) actionDispatcher.playerUnit = &vehicle(STATUS_DRIVEN_HERE, 1000, c.player == 1 ? 32 : 132, 0);
        InsectUnit insect;
        makeInsect(insect, 1000);
        insect.PreQuant();
        EXPECT_EQ(insect.Visibility, 0);
        EXPECT_EQ(insect.z, 80);  // off screen
        insect.Quant();
        EXPECT_EQ(insect.goal[0], 1000);
        EXPECT_EQ(insect.goal[1], c.player == 2 ? 132 : 32);
        EXPECT_EQ(insect.heading, c.heading);
        EXPECT_EQ(insect.x, c.x);
        EXPECT_EQ(insect.y, c.y);
        EXPECT_EQ(insect.speedTarget, 3);
        EXPECT_EQ(insect.dynamicState, 6);
        // The flee vector is the step taken.
        EXPECT_EQ(insect.aimVector[0], c.x - 1000);
        EXPECT_EQ(insect.aimVector[1], c.y - 32);
    }
}

// Pushes away from a vehicle and another insect: the insect at 1000 is 10 left of an insect of radius 4 (reach 20:
// 5 - 10 x 5 / 20 = 3, so -3 in x) and 20 below a vehicle of radius 10 (reach 50: 5 - 20 x 5 / 50 = 3, so -3 in y).
// With the lure's point set nothing pushes and the point is the goal.
TEST_F(InsectTest, TheAttractorSwitchesOffRepulsion) {
    struct Case {
        bool lure;
        int neighbours, fleeX, fleeY;
    };
    const Case cases[] = {{false, 2, -3, -3}, {true, 0, 0, 0}};
    vehicle(0, 1000, 52, 10);
    InsectUnit insects[2];
    makeInsect(insects[0], 1000);
    makeInsect(insects[1], 1010);
    insectList.Connect(&insects[0]);
    insectList.Connect(&insects[1]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lure);
        insectAttractor.clear();
        if (c.lure) insectAttractor.x = 1500, insectAttractor.y = 40, insectAttractor.z = 60;
        insects[0].PreQuant();
        EXPECT_EQ(insects[0].neighbours, c.neighbours);
        EXPECT_EQ(insects[0].aimVector[0], c.fleeX);
        EXPECT_EQ(insects[0].aimVector[1], c.fleeY);
        EXPECT_EQ(insects[0].aimVector[2], 0);
        if (c.lure) {
            insects[0].Quant();
            EXPECT_EQ(insects[0].goal[0], 1500);
            EXPECT_EQ(insects[0].goal[1], 40);
            EXPECT_EQ(insects[0].goal[2], 60);
        }
    }
    // Beyond the attack radius (300) in x nothing pushes, however large the other's radius.
    insectAttractor.clear();
    insects[1].x = 1300;
    vehicles.front().BaseObject::radius = 1000;
    vehicles.front().x = 700;
    vehicles.front().y = 32;
    insects[0].PreQuant();
    EXPECT_EQ(insects[0].neighbours, 0);
    insectList.Disconnect(&insects[1]);
    insectList.Disconnect(&insects[0]);
}

// A touch: the player's own vehicle catches the insect (cash by kind, the task event 11 for kind 2, else 0), any
// vehicle, bullet or jump ball leaves a map point of kind 2 where it was and moves it at once to
// x = (1023 - r mod 2047) masked, y = (31 - r' mod 63) masked; other objects change nothing. From state 5000 the
// place is (452, 21).
TEST_F(InsectTest, ACaughtInsectIsPlacedAnewAtOnce) {
    struct Case {
        int32_t otherId, otherStatus;
        int kind;
        int cash, taskCode;  // taskCode -1: no task event
        bool moved;
    };
    const Case cases[] = {
        {ID_TOVREL, STATUS_DRIVEN_HERE, 0, 1, 0, true},
        {ID_TOVREL, STATUS_DRIVEN_HERE, 1, 10, 0, true},
        {ID_TOVREL, STATUS_DRIVEN_HERE, 2, 100, 11, true},
        {ID_TOVREL, STATUS_START_HINT, 2, 0, -1, true},   // a rival's vehicle
        {ID_BULLET, 0, 2, 0, -1, true},
        {ID_JUMP_BALL, 0, 1, 0, -1, true},
        {ID_ITEM, 0, 2, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherId * 10 + c.kind);
        InsectList& list = insectList;
        CurrentWorld = 0;
        gameRandomState = 83;
        list.Open();
        ASSERT_EQ(list.count, 30);
        InsectUnit& insect = list.insects[5];
        insect.x = 1000;
        insect.y = 32;
        insect.z = 50;
        insect.heading = 300;
        insect.kind = c.kind;
        aciCash = 7;
        ektCheckTabuTasksCalls.clear();
        ektCheckTabuTasksValues.clear();
        localMapProcess.mapPoints.depth = 0;
        GeneralObject other;
        other.ID = c.otherId;
        other.Status = c.otherStatus;
        other.x = 990;
        gameRandomState = 5000;
        insect.Touch(&other);
        EXPECT_EQ(aciCash, 7 + c.cash);
        if (c.taskCode >= 0) {
            ASSERT_EQ(ektCheckTabuTasksCalls.size(), 1u);
            EXPECT_EQ(ektCheckTabuTasksCalls[0], c.taskCode);
            EXPECT_EQ(ektCheckTabuTasksValues[0], 1);
        } else {
            EXPECT_TRUE(ektCheckTabuTasksCalls.empty());
        }
        if (c.moved) {
            EXPECT_EQ(insect.x, 452);
            EXPECT_EQ(insect.y, 21);
            ASSERT_EQ(localMapProcess.mapPoints.depth, 1);
            const MapPointType& m = localMapProcess.mapPoints.items[0];
            EXPECT_EQ(m.kind, 2);
            EXPECT_EQ(m.x, 1000);
            EXPECT_EQ(m.y, 32);
            EXPECT_EQ(m.z, 50);
            EXPECT_EQ(m.parameter, 300);
        } else {
            EXPECT_EQ(insect.x, 1000);
            EXPECT_EQ(insect.y, 32);
            EXPECT_EQ(localMapProcess.mapPoints.depth, 0);
            EXPECT_EQ(gameRandomState, 5000u);
        }
        // The swarm keeps its 30 insects.
        EXPECT_EQ(list.count, 30);
        list.Close();
    }
}

// The swarm's step: every insect stays listed (none is ever freed one by one); one marked for removal is
// unlinked from the list and the record of all objects but stays in the array until the world closes.
TEST_F(InsectTest, TheSwarmStepsAndUnlinksOnlyMarkedInsects) {
    CurrentWorld = 2;
    gameRandomState = 83;
    insectList.Open();
    insectList.Quant();
    EXPECT_EQ(insectList.count, 30);
    insectList.insects[3].Status |= STATUS_REMOVE;
    insectList.Quant();
    EXPECT_EQ(insectList.count, 29);
    EXPECT_EQ(gameObjectDispatcher.count, 29);
    EXPECT_EQ(insectList.insectCount, 30);
    insectList.Close();
    EXPECT_EQ(insectList.count, 0);
    EXPECT_EQ(gameObjectDispatcher.count, 0);
}
