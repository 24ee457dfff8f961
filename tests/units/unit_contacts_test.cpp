// Tests of the vehicles' contacts: the touch queues, the once-per-pair collision test, the nearest danger zone
// with its task event, the oxygen rules of the draw step and player_below_level.
#include <gtest/gtest.h>

#include "fixtures/dispatcher_units.h"

#include <deque>

#include "fixtures/box_vehicle.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "core/object_lists.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "fixtures/task_event_recorder.h"
#include "world/tnt_creature.h"
#include "world/vlc_tables.h"
#include "core/core_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"

namespace {

class ContactTest : public ::testing::Test {
protected:
    std::deque<TovrelUnit> owned;

    void SetUp() override {
        actionDispatcher.unitPool.init(200);
        CurrentWorld = 5;
    }
    void TearDown() override {
        fixtures::releaseDispatcherUnits();
    }
    // A unit in view at (1000, 1000, 100) with radius 20 and a point-sized collision box; it does not move.
    TovrelUnit& add(int32_t status) {
        TovrelUnit& u = owned.emplace_back();
        u.Init(&actionDispatcher.unitPool);
        u.Status = status;
        u.ID = ID_TOVREL;
        u.x = u.y = 1000;
        u.z = 100;
        u.BaseObject::radius = 20;
        u.inView = 1;
        u.analysis_off = 1;
        actionDispatcher.connect_global(&u);
        return u;
    }
    int32_t contacts() const { return actionDispatcher.touchCounts[actionDispatcher.touchSide][TOUCH_CONTACT]; }
    const TouchEvent& contact(int i) const {
        return actionDispatcher.touches[actionDispatcher.touchSide][TOUCH_CONTACT][i];
    }
};

}  // namespace

TEST_F(ContactTest, QueueKeepsFiveHundredAndDropsTheRest) {
    TovrelUnit& a = add(0);
    TovrelUnit& b = add(0);
    for (int i = 0; i < 500; ++i) actionDispatcher.add_touch(TOUCH_ITEM_TAKEN, 0x1000, &a, &b);
    EXPECT_EQ(actionDispatcher.touchCounts[1][TOUCH_ITEM_TAKEN], 500);
    actionDispatcher.add_touch(TOUCH_ITEM_TAKEN, 0x2000, &b, &a);  // the 501st
    EXPECT_EQ(actionDispatcher.touchCounts[1][TOUCH_ITEM_TAKEN], 500);
    const TouchEvent& last = actionDispatcher.touches[1][TOUCH_ITEM_TAKEN][499];
    EXPECT_EQ(last.kind, 0x1000);
    EXPECT_EQ(last.source, &a);
    // The other queues and the other side are untouched; a queue number out of range writes nothing.
    actionDispatcher.add_touch(3, 0x40, &a, &b);
    actionDispatcher.add_touch(-1, 0x40, &a, &b);
    EXPECT_EQ(actionDispatcher.touchCounts[1][0], 0);
    EXPECT_EQ(actionDispatcher.touchCounts[1][2], 0);
    EXPECT_EQ(actionDispatcher.touchCounts[0][1], 0);
}

TEST_F(ContactTest, The501stVehicleContactIsNotRecorded) {
    TovrelUnit& a = add(0);
    TovrelUnit& b = add(0);
    for (int i = 0; i < 501; ++i) a.Touch(&b);
    EXPECT_EQ(contacts(), 500);
    EXPECT_EQ(contact(0).kind, 0x40);
    EXPECT_EQ(contact(0).valid, 1);
    EXPECT_EQ(contact(0).source, &a);
    EXPECT_EQ(contact(0).target, &b);
}

TEST_F(ContactTest, TouchRecordsOnlyVehiclesAndInANetworkGameOnlyTheOwnUnit) {
    TovrelUnit& own = add(STATUS_DRIVEN_HERE);
    TovrelUnit& other = add(0);
    GeneralObject item;
    item.ID = ID_ITEM;
    own.Touch(&item);
    own.Touch(nullptr);
    EXPECT_EQ(contacts(), 0);
    net_game_on = 1;
    other.Touch(&own);
    EXPECT_EQ(contacts(), 0);
    own.Touch(&other);
    EXPECT_EQ(contacts(), 1);
    net_game_on = 0;
}

TEST_F(ContactTest, EachPairOfUnitsIsTestedOncePerFrame) {
    TovrelUnit* u[3] = {&add(0), &add(0), &add(0)};
    for (TovrelUnit* p : u) p->TestCollisions();
    // Three pairs, each touched both ways once: six events, every ordered pair once.
    ASSERT_EQ(contacts(), 6);
    int seen[3][3] = {};
    for (int i = 0; i < 6; ++i)
        for (int s = 0; s < 3; ++s)
            for (int t = 0; t < 3; ++t)
                if (contact(i).source == u[s] && contact(i).target == u[t]) ++seen[s][t];
    for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t) EXPECT_EQ(seen[s][t], s == t ? 0 : 1) << s << " " << t;
}

TEST_F(ContactTest, NoContactsOutOfViewBehindADoorOrWithTheRigRunning) {
    TovrelUnit& a = add(0);
    TovrelUnit& b = add(0);
    a.inView = 0;
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
    a.inView = 1;
    b.doorState = 2;
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
    b.doorState = 1;
    b.collisionsOn = 0;
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
    b.collisionsOn = 1;
    b.crot_rig_counter = 5;
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
}

TEST_F(ContactTest, NearestDangerZoneFirstOfEqualOnesAndItsTaskEventOnce) {
    TovrelUnit& own = add(STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &own;
    DangerDataType far, nearA, nearB, inactive, high;
    // Sorted by y. Unit radius 20: a zone counts below distance 20 + its radius.
    far.x = 1000, far.y = 960, far.radius = 30, far.active = 1, far.kind = 3;         // distance 40 < 50
    nearA.x = 1010, nearA.y = 1000, nearA.radius = 30, nearA.active = 1, nearA.kind = 1;  // 10
    nearB.x = 990, nearB.y = 1000, nearB.radius = 30, nearB.active = 1, nearB.kind = 0;   // 10, found later
    inactive.x = 1000, inactive.y = 1001, inactive.radius = 30, inactive.kind = 0;        // 1, off
    high.x = 1000, high.y = 1002, high.z = 70, high.radius = 30, high.active = 1;         // 100 >= 70 + 20
    for (DangerDataType* d : {&far, &nearA, &nearB, &inactive, &high}) d->z = d == &high ? 70 : 200;
    DangerDataType* sorted[] = {&far, &nearA, &nearB, &inactive, &high};
    VlcSorted.dangers = sorted;
    DangerTable.count = 5;
    own.TestCollisions();
    EXPECT_EQ(own.zone, &nearA);
    ASSERT_EQ(ektCheckTabuTasksCalls.size(), 1u);
    EXPECT_EQ(ektCheckTabuTasksCalls[0], 12);  // kind 1
    EXPECT_EQ(nearA.openWord, 1);
    own.TestCollisions();
    EXPECT_EQ(ektCheckTabuTasksCalls.size(), 1u);  // sent once
    // Moved off: no zone; at exactly the radius sum (20 + 30 from the nearest) nothing counts.
    own.x = 1040;
    nearA.x = 990;
    far.x = nearB.x = inactive.x = high.x = 500;
    own.TestCollisions();
    EXPECT_EQ(own.zone, nullptr);
}

TEST_F(ContactTest, OnlyTheOwnUnitsOxygenRuns) {
    TovrelUnit& own = add(STATUS_DRIVEN_HERE);
    TovrelUnit& ai = add(0);
    actionDispatcher.playerUnit = &own;
    own.oxygenMax = ai.oxygenMax = 100;
    own.oxygen = ai.oxygen = 2;
    own.armor = own.energy = 5 << 16;
    own.dynamicState = ai.dynamicState = 0;  // neither bit 0x10 nor 0x20
    for (int i = 0; i < 3; ++i) {
        own.DrawQuant();
        ai.DrawQuant();
    }
    EXPECT_EQ(own.oxygen, 0);
    EXPECT_EQ(own.armor, 0);  // the third frame found no oxygen left
    EXPECT_EQ(own.energy, 0);
    EXPECT_EQ(ai.oxygen, 2);
    // Above the surface outside world 4: +10 while below the maximum - 10.
    own.dynamicState = 0x20;
    own.oxygen = 85;
    own.DrawQuant();
    EXPECT_EQ(own.oxygen, 95);
    EXPECT_EQ(actionDispatcher.oxygenShown, 95);
    own.DrawQuant();
    EXPECT_EQ(own.oxygen, 95);  // not below 90
    CurrentWorld = 4;
    own.oxygen = 50;
    own.DrawQuant();
    EXPECT_EQ(own.oxygen, 50);
    CurrentWorld = 5;
    // Under water (0x10 without 0x20): one unit a frame.
    own.dynamicState = 0x10;
    own.DrawQuant();
    EXPECT_EQ(own.oxygen, 49);
    EXPECT_EQ(player_below_level(), 1);
    own.dynamicState = 0;
    EXPECT_EQ(player_below_level(), 0);
    actionDispatcher.playerUnit = nullptr;
    EXPECT_EQ(player_below_level(), 0);
}

namespace {
class RecordingTnt : public TntCreature {
public:
    int touched = 0;
    void Touch(GeneralObject*) override { ++touched; }
};
}  // namespace

TEST_F(ContactTest, WorldTwoExplosivesTouchedOnTheGroundOnly) {
    fixtures::WorldBuilder world(8);
    world.fill(50, 7 << 3);
    fixtures::BoxVehicle box(10);
    TovrelUnit& u = add(0);
    box.attach(u);
    u.place(1, 1000, 100, 70, 0, 1024, 0);  // bottom at 60: clear of the ground
    RecordingTnt nearT, farT, offT;
    nearT.x = u.x + 5, nearT.y = u.y - 40, nearT.z = u.z, nearT.radius = 10;  // y 40 away, 3-D distance 40.3
    farT.x = u.x + 200, farT.y = u.y + 1, farT.z = u.z, farT.radius = 10;
    offT.x = u.x, offT.y = u.y + 2, offT.z = u.z, offT.radius = 10, offT.active = 0;
    TntCreature* sorted[] = {&nearT, &farT, &offT};
    VlcSorted.tnt = sorted;
    TntTable.count = 3;
    u.BaseObject::radius = 40;
    CurrentWorld = 2;
    u.touch_explosives();
    EXPECT_EQ(nearT.touched, 0);  // not on the ground
    u.R.z = 55;  // bottom at 45: on the type-7 ground
    u.touch_explosives();
    EXPECT_EQ(nearT.touched, 1);
    EXPECT_EQ(farT.touched, 0);
    EXPECT_EQ(offT.touched, 0);
    CurrentWorld = 5;
    u.touch_explosives();
    EXPECT_EQ(nearT.touched, 1);
    VlcSorted.tnt = nullptr;
    TntTable.count = 0;
}

TEST_F(ContactTest, AUnitInTheInsectsShapeIsCrushedByAVehicleThatTouchesIt) {
    TovrelUnit& bug = add(0);
    TovrelUnit& car = add(0);
    bug.armor = bug.energy = car.armor = car.energy = 7 << 16;
    car.Touch(&bug);  // the touching unit is not in the shape: nothing happens to either
    EXPECT_EQ(bug.armor, 7 << 16);
    EXPECT_EQ(car.collisionsOn, 1);
    bug.disguiseFlag = 1;
    bug.Touch(&car);
    EXPECT_EQ(contacts(), 2);  // the contact is recorded first
    EXPECT_EQ(bug.armor, 0);
    EXPECT_EQ(bug.energy, 0);
    EXPECT_EQ(bug.collisionsOn, 0);
    EXPECT_EQ(car.armor, 7 << 16);
    // Touched by anything but a vehicle: no crush.
    TovrelUnit& other = add(0);
    other.disguiseFlag = 1;
    other.armor = 5;
    GeneralObject item;
    item.ID = ID_ITEM;
    other.Touch(&item);
    EXPECT_EQ(other.armor, 5);
    EXPECT_EQ(other.collisionsOn, 1);
}

TEST_F(ContactTest, SurfacingTimerKeepsVehiclesAndItemsAwayForTwentyFrames) {
    TovrelUnit& a = add(0);
    TovrelUnit& b = add(0);
    // Dug in fully, then up: the timer starts at 20 on the frame the depth leaves 256.
    b.crot_rig_counter = 256;
    b.surfacing_step();
    EXPECT_EQ(b.surfacingTimer, 0);
    b.crot_rig_counter = 0;
    b.surfacing_step();
    EXPECT_EQ(b.surfacingTimer, 20);
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
    for (int i = 0; i < 19; ++i) b.surfacing_step();
    EXPECT_EQ(b.surfacingTimer, 1);
    b.TestCollisions();
    EXPECT_EQ(contacts(), 0);
    b.surfacing_step();
    EXPECT_EQ(b.surfacingTimer, 0);
    b.TestCollisions();
    EXPECT_EQ(contacts(), 2);
    // Part of the way down and up again starts nothing.
    a.crot_rig_counter = 128;
    a.surfacing_step();
    a.crot_rig_counter = 0;
    a.surfacing_step();
    EXPECT_EQ(a.surfacingTimer, 0);
}
