// Tests of the computer driver on a small network: the choice of a random map point, enter centers chosen twice,
// the handling and completion of targets, the release of flagged targets after the AI step, the lane and escape
// points of the direct drives and their end, the set-up of the stuck test, the duel balance, contact raising by
// kind, the gear of a unit without AI mode and the player's target taken from the compass.
#include <gtest/gtest.h>

#include "world/bullet_control.h"

#include <cstdint>
#include <vector>

#include "core/game_random.h"
#include "fixtures/track_writer.h"
#include "game/data/game_data.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "world/sensor_data.h"
#include "world/items_dispatcher.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"

namespace {

struct NetworkScope {
    int savedRows = MapRows, savedMask = MapRowMask;
    explicit NetworkScope(const fixtures::TrackFileSpec& spec) {
        MapRows = 1024;
        MapRowMask = 1023;
        init_fixed_tables();
        const std::vector<uint8_t> bytes = fixtures::trackFileBytes(spec);
        XReader in(bytes);
        EXPECT_TRUE(trackNetwork.read(in).ok());
    }
    ~NetworkScope() {
        TrackNetwork::free();
        MapRows = savedRows;
        MapRowMask = savedMask;
    }
};

std::vector<std::array<int32_t, 3>> line(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int count) {
    std::vector<std::array<int32_t, 3>> points;
    for (int i = 0; i < count; ++i) points.push_back({x0 + dx * i, y0 + dy * i, 50});
    return points;
}

// Nodes A (100, 100), B (300, 100), C (500, 100); lanes A-B (sections x 120 .. 280 by 32) and B-C (320 .. 480).
fixtures::TrackFileSpec lineOfThree() {
    fixtures::TrackFileSpec spec;
    for (int32_t x : {100, 300, 500}) spec.nodes.push_back(fixtures::trackNodeAt(x, 100, 40));
    fixtures::addLane(spec, 0, 1, line(120, 100, 32, 0, 6), 24, 1024);
    fixtures::addLane(spec, 1, 2, line(320, 100, 32, 0, 6), 24, 1024);
    fixtures::linkTrackNodes(spec, 20);
    return spec;
}

// A computer-driven unit of radius 10 at (x, 100) on the network.
struct Driver {
    TovrelUnit u;
    explicit Driver(int32_t x) {
        u.Open();
        u.Status = STATUS_COMPUTER_DRIVEN;
        u.radius = 10;
        u.gear = 1;
        u.x = u.trackLink.x = x;
        u.y = u.trackLink.y = 100;
        u.z = 60;
        u.place_on_track();
        u.fill_branch_weights();
        u.stuckLimit = 4;
        u.jumpRange = 200;
    }
};

void* point(int32_t x) { return reinterpret_cast<void*>(static_cast<intptr_t>(x)); }

}  // namespace

TEST(AiTargets, ARandomMapPointForARivalWithoutATarget) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    gameRandomState = 83;
    // The draws: y first (below the row mask - 600 = 423), then x (below 2047).
    uint32_t s = gameRandomStep(83);
    const int32_t y = 300 + static_cast<int32_t>(s % 423);
    s = gameRandomStep(s);
    const int32_t x = static_cast<int32_t>(s % 2047);
    d.u.choose_target();
    ASSERT_EQ(d.u.moveTargets.count, 1);
    const AiEvent& e = *d.u.moveTargets.head;
    EXPECT_EQ(e.type, AI_EVENT_POINT);
    EXPECT_EQ(e.flags, AI_EVENT_REACH);
    EXPECT_EQ(e.object, point(x));
    EXPECT_EQ(e.value, y);
    EXPECT_EQ(e.relocationCount, d.u.targetRelocationLimit);
    EXPECT_EQ(d.u.targetLink.x, x);
    EXPECT_EQ(d.u.targetLink.y, y);
    EXPECT_NE(d.u.targetLink.state, TRACK_NONE);  // placed on the network
}

TEST(AiTargets, TheSameTownTwiceGivesTwoEventsAndBecomesTheCurrentTownEvent) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    int townRecord = 0;
    AiEvent* a = d.u.add_way_target(AI_EVENT_TOWN, nullptr, 0, &townRecord, 0, 0);
    AiEvent* b = d.u.add_way_target(AI_EVENT_TOWN, nullptr, 0, &townRecord, 0, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(d.u.moveTargets.count, 2);
    EXPECT_EQ(d.u.townEvent, b);
    EXPECT_EQ(d.u.aiTargetType, AI_EVENT_TOWN);
}

TEST(AiTargets, TheCurrentTargetSteersTheTargetLinkAndCompletes) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    // A map point at (460, 100) reached within 4 radii (flag 8).
    AiEvent* e = d.u.moveTargets.add(AI_EVENT_POINT, point(460), 100, nullptr, 0, AI_EVENT_NEAR);
    e->relocationCount = d.u.targetRelocationLimit;
    d.u.targetCheckMode = 0;
    d.u.target_quant(e);
    EXPECT_EQ(d.u.targetLink.x, 460);
    EXPECT_EQ(d.u.targetLink.y, 100);
    EXPECT_EQ(e->relocationCount, 0);   // placed and seeded on the first pass
    EXPECT_TRUE(d.u.aiFlags & 2);       // a way table is being built
    EXPECT_EQ(d.u.targetLink.branch, &trackNetwork.branches[1]);
    EXPECT_EQ(d.u.targetCheckMode, 1);
    EXPECT_FALSE(e->flags & AI_EVENT_DONE);
    EXPECT_EQ(d.u.directAim, 0);
    // Within 4 radii (39 < 40 in x): completed, in a further check too.
    d.u.x = 421;
    d.u.target_quant(e);
    EXPECT_TRUE(e->flags & AI_EVENT_DONE);
}

TEST(AiTargets, ATimedEventRunsOut) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    AiEvent* e = d.u.moveTargets.add(AI_EVENT_POINT, point(460), 100, nullptr, 2, AI_EVENT_TIMED);
    for (int frame = 0; frame < 2; ++frame) {
        d.u.targetCheckMode = 0;
        d.u.target_quant(e);
        EXPECT_FALSE(e->flags & AI_EVENT_DONE) << frame;
    }
    d.u.targetCheckMode = 0;
    d.u.target_quant(e);  // the timer is already 0
    EXPECT_TRUE(e->flags & AI_EVENT_DONE);
}

TEST(AiTargets, TheAiStepFreesFlaggedTargetsAndTheTownEvent) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    d.u.aiMode = 3;
    d.u.Visibility = 2;
    TovrelUnit enemy;
    AiEvent* town = d.u.add_way_target(AI_EVENT_TOWN, nullptr, 0, nullptr, 0, 0);
    d.u.attackTargets.add(AI_EVENT_UNIT, &enemy, 0, nullptr, 0, AI_EVENT_DONE);
    d.u.moveTargets.add(AI_EVENT_POINT, point(460), 100, nullptr, 0, 0);
    town->flags |= AI_EVENT_DONE;
    d.u.ai_step();
    EXPECT_EQ(d.u.attackTargets.count, 0);
    ASSERT_EQ(d.u.moveTargets.count, 1);
    EXPECT_EQ(d.u.moveTargets.head->type, AI_EVENT_POINT);
    EXPECT_EQ(d.u.townEvent, nullptr);
    EXPECT_EQ(d.u.aiTargetType, 0);
    // A unit that leaves releases every target and contact on it.
    d.u.attackTargets.add(AI_EVENT_UNIT, &enemy, 0, nullptr, 0, 0);
    d.u.contacts.push(AI_CONTACT_UNIT, nullptr, &enemy);
    d.u.release_unit_targets(&enemy);
    EXPECT_TRUE(d.u.attackTargets.head->flags & AI_EVENT_DONE);
    EXPECT_EQ(d.u.contacts.head->active, 0);
}

TEST(AiDirectDrive, LanePointAheadBelowTheLimitAndNeverAtDistanceZero) {
    NetworkScope net(lineOfThree());
    Driver d(152);  // on section 1's centre: the piece between sections 0 (120) and 1 (152) of the first lane
    ASSERT_EQ(d.u.trackLink.section, 1);
    int32_t px = 0, py = 0;
    d.u.direction = 1;
    // Ahead: sections 2 (184), 3 (216), 4 (248), 5 (280): squared distances 1024, 4096, 9216, 16384.
    ASSERT_TRUE(d.u.lane_point(10000, px, py));
    EXPECT_EQ(px, 248);
    ASSERT_TRUE(d.u.lane_point(100000, px, py));
    EXPECT_EQ(px, 280);
    EXPECT_FALSE(d.u.lane_point(1024, px, py));  // strictly below the limit
    // Backward: only section 0 (120) lies before section 1, ...
    d.u.direction = 0;
    ASSERT_TRUE(d.u.lane_point(100000, px, py));
    EXPECT_EQ(px, 120);
    // ... and a unit standing on section 0's centre never takes it.
    d.u.x = 120;
    EXPECT_FALSE(d.u.lane_point(100000, px, py));
}

TEST(AiDirectDrive, JumpAheadStartsAndEndsTheDirectDrive) {
    NetworkScope net(lineOfThree());
    Driver d(152);
    d.u.Visibility = 1;
    d.u.direction = 1;
    d.u.jump_ahead();  // limit: 200² / 4 = 10000: section 4 (248)
    EXPECT_EQ(d.u.wayRequest, 2);
    EXPECT_EQ(d.u.directAim, 1);
    EXPECT_EQ(d.u.targetCheckMode, 2);
    EXPECT_EQ(d.u.targetLink.x, 248);
    EXPECT_EQ(d.u.startDistance2, 96 * 96);
    EXPECT_EQ(d.u.manoeuvreTimer, 16);
    EXPECT_EQ(d.u.startBranch, d.u.trackLink.branch);
    // Closer to the point each frame: the drive goes on; the timer runs down.
    d.u.x = 170;
    d.u.direct_drive_step();
    EXPECT_EQ(d.u.wayRequest, 2);
    EXPECT_EQ(d.u.manoeuvreTimer, 15);
    // Once the own piece meets the target's piece the drive ends and the look-ahead is seeded anew.
    d.u.trackLink.set_piece(d.u.trackLink.branch, d.u.targetLink.section);
    d.u.aiFlags = 0;
    d.u.direct_drive_step();
    EXPECT_EQ(d.u.wayRequest, 0);
    EXPECT_EQ(d.u.directAim, 0);
    EXPECT_TRUE(d.u.aiFlags & 8);
}

TEST(AiDirectDrive, EscapePointIsANodeNearerTheTargetWhenThereIsOne) {
    NetworkScope net(lineOfThree());
    Driver d(152);
    // Finished way values: A 3, B 2, C 1 (the target at C); the own node is A.
    d.u.finishedWays[0] = 3;
    d.u.finishedWays[1] = 2;
    d.u.finishedWays[2] = 1;
    ASSERT_EQ(d.u.trackLink.node, &trackNetwork.nodes[0]);
    int32_t px = 0, py = 0, pz = 0;
    d.u.jumpRange = 200;  // below 400 in |dx| + |dy|: B (148) and C (348); the farther wins
    ASSERT_TRUE(d.u.escape_point(px, py, pz));
    EXPECT_EQ(px, 500);
    d.u.jumpRange = 100;  // below 200: only B
    ASSERT_TRUE(d.u.escape_point(px, py, pz));
    EXPECT_EQ(px, 300);
    // Below 60: no node; the sections of both lanes (each touches a lower node) at 120 and 184 lie 32 away, the
    // own section's centre 0 away: the first of the two farthest wins (a later one must be strictly farther).
    d.u.jumpRange = 30;
    ASSERT_TRUE(d.u.escape_point(px, py, pz));
    EXPECT_EQ(px, 120);
    EXPECT_EQ(d.u.run_away(), 1);
    EXPECT_EQ(d.u.wayRequest, 2);
}

TEST(AiSetup, StuckLimitDividesByTheSpeedParameterAndZeroMeansNoStuckTest) {
    struct Case {
        int32_t radius, speed, limit;
    };
    const Case cases[] = {{20, 50, 6}, {20, 7, 45}, {10, 200, 0}, {20, 0, AI_NO_STUCK_LIMIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        TovrelUnit u;
        u.radius = c.radius;
        u.maxArmor = 300;
        u.speed_factor = 1.0;
        const int32_t saved = TotalTovrelSpeed;
        TotalTovrelSpeed = c.speed;
        u.ai_reset();
        TotalTovrelSpeed = saved;
        EXPECT_EQ(u.stuckLimit, c.limit);
        EXPECT_EQ(u.speedParameter, c.speed);
        EXPECT_EQ(u.wanderSpeed, c.speed);
        EXPECT_EQ(u.stuckDistance, 4 * c.radius);
        EXPECT_EQ(u.probeDistance, 3 * c.radius);
        EXPECT_EQ(u.armorThreshold, 200);
        EXPECT_GE(u.cargoThreshold, 5);
        EXPECT_LE(u.cargoThreshold, 14);
    }
}

TEST(AiDuel, BalanceByDamageRatesOrArmor) {
    UnitMatrix withSlots;
    int32_t slotNumber = 0;
    withSlots.slotCount = 1;
    withSlots.slotNumbers = &slotNumber;
    struct Case {
        int32_t r1, r2;
        bool enemySlots;
        int32_t armor1, energy1, armor2, energy2, result;
    };
    const Case cases[] = {
        {0, 0, false, 50, 0, 80, 0, -30},      // no slots, no damage: armor against armor
        {3, 0, false, 50, 0, 80, 0, 1},        // no slots, but a gun of its own
        {4, 0, true, 10, 10, 100, 100, 1},     // the enemy does no damage
        {4, 5, true, 100, 100, 60, 20, 20},    // 200 / 5 - 80 / 4 = 40 - 20
        {0, 5, true, 100, 0, 60, 20, -20},     // -100 / 5
        {0, 0, true, 70, 0, 60, 0, 10},
    };
    for (const Case& c : cases) {
        TovrelUnit a, b;
        a.damageRate = c.r1, b.damageRate = c.r2;
        a.armor = c.armor1, a.energy = c.energy1, b.armor = c.armor2, b.energy = c.energy2;
        b.slotLayout = c.enemySlots ? &withSlots : nullptr;
        // The enemy's rate is summed over the guns of its matrix: one gun of power r2 and no wait.
        BulletControlType gun;
        gun.power = c.r2;
        gun.waitTime = 0;
        if (c.r2) b.slots[0].bulletType = &gun;
        EXPECT_EQ(duel_balance(a, b), c.result) << c.r1 << " " << c.r2;
    }
    withSlots.slotCount = 0;
    withSlots.slotNumbers = nullptr;
}

TEST(AiContacts, RaisedByKindUpToItsCapAndItemsBecomeTargets) {
    TovrelUnit u, other;
    u.aiMaxFrontCollision = 10, u.aiMaxBackCollision = 20, u.aiMaxSideCollision = 30, u.aiMaxAttack = 40;
    u.add_contact(AI_CONTACT_UNIT, nullptr, &other);
    u.add_contact(AI_CONTACT_UNIT, nullptr, &other);  // the same contact again
    ASSERT_EQ(u.contacts.count, 1);
    AiContact& c = *u.contacts.head;
    c.threat = 9;
    u.raise_contact(&other, 5, 0);
    EXPECT_EQ(c.threat, 14);  // below the cap before: raised past it
    u.raise_contact(&other, 5, 0);
    EXPECT_EQ(c.threat, 14);
    u.raise_contact(&other, 5, 1);
    EXPECT_EQ(c.threat, 19);
    u.raise_contact(&other, 20, 3);
    EXPECT_EQ(c.threat, 39);
    TovrelUnit stranger;
    u.raise_contact(&stranger, 5, 2);  // no contact: nothing
    EXPECT_EQ(c.threat, 39);
    // An item seen becomes a contact and a movement target of type 2.
    TovrelUnit item;
    u.targetRelocationLimit = 50;
    u.add_contact(AI_CONTACT_ITEM, &item, nullptr);
    EXPECT_EQ(u.contacts.count, 2);
    ASSERT_EQ(u.moveTargets.count, 1);
    EXPECT_EQ(u.moveTargets.head->type, AI_EVENT_ITEM);
    EXPECT_EQ(u.moveTargets.head->relocationCount, 50);
}

TEST(AiQuant, CollisionsOfThePreviousFrameRaiseByTheirAngle) {
    init_fixed_tables();
    struct Case {
        int32_t ox, oy;
        int32_t threat;
    };
    // The unit at (500, 500) facing east; front +1, side +2, back +3.
    const Case cases[] = {{600, 500, 1}, {500, 600, 2}, {400, 500, 3}, {590, 550, 1}, {420, 440, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ox * 10000 + c.oy);
        TovrelUnit u, other;
        u.x = u.y = u.stuckX = u.stuckY = 500;
        u.Visibility = 2;
        u.stuckCounter = 10;
        u.stuckLimit = 5;
        u.stuckDistance = 40;
        u.aiAddFrontCollision = 1, u.aiAddSideCollision = 2, u.aiAddBackCollision = 3;
        u.aiMaxFrontCollision = u.aiMaxSideCollision = u.aiMaxBackCollision = 100;
        u.aiMaxView = 0;
        u.aiMainLevel = 1000;
        other.x = c.ox, other.y = c.oy;
        u.contacts.push(AI_CONTACT_UNIT, nullptr, &other);
        u.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);
        ActionDispatcher& d = actionDispatcher;
        const int side = d.touchPrevSide;
        d.touchCounts[side][TOUCH_CONTACT] = 1;
        d.touches[side][TOUCH_CONTACT][0] = TouchEvent{0x40, 1, &u, &other};
        u.ai_quant();
        d.touchCounts[side][TOUCH_CONTACT] = 0;
        EXPECT_EQ(u.contacts.head->threat, c.threat);
    }
}

TEST(AiDriving, AUnitWithoutAiModeStopsItsGear) {
    NetworkScope net(lineOfThree());
    Driver d(152);
    d.u.aiMode = 0;
    d.u.inView = 0;
    d.u.gear = 1;
    d.u.wanderSpeed = 40;
    d.u.driving_branch();
    EXPECT_EQ(d.u.gear, 0);
    EXPECT_EQ(d.u.x, 152);  // off screen a gear of 0 leaves it where it is
}

// The player's automatic driving takes the compass's target: with none chosen the newest entry is made current;
// a sensor becomes a sensor target, an item target gives nothing.
TEST(AiTargets, ThePlayersTargetIsTheCompasss) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    SensorDataType sensor;
    sensor.x = 480;
    sensor.y = 100;
    int item = 0;
    compas_add(COMPAS_ITEM, &item, 0, 0, nullptr, "Protractor");
    compas_add(COMPAS_SENSOR, &sensor, 0, 0, "Gate", "Gate");
    d.u.choose_player_target();
    EXPECT_STREQ(compas_target_name(), "Gate");
    ASSERT_NE(d.u.moveTargets.head, nullptr);
    EXPECT_EQ(d.u.moveTargets.head->type, AI_EVENT_SENSOR);
    EXPECT_EQ(d.u.moveTargets.head->object, &sensor);
    EXPECT_EQ(d.u.moveTargets.head->relocationCount, d.u.targetRelocationLimit);
    EXPECT_EQ(d.u.targetLink.x, 480);

    d.u.moveTargets.clear();
    compas_select("Protractor");
    d.u.choose_player_target();
    EXPECT_EQ(d.u.moveTargets.head, nullptr);
    Compas::close();
}

TEST(AiTargets, ADriverAtTheDollyRecordsItsReadingInTheCirtItems) {
    NetworkScope net(lineOfThree());
    Driver d(130);
    // Universe types up to 22, the cirt (22): code 24 while empty, 23 once it holds a reading.
    std::vector<ektItemType> types(23);
    std::vector<ektItemType*> table;
    for (ektItemType& t : types) table.push_back(&t);
    types[22].code = 24;
    types[22].altCode = 23;
    ItemTypeTable = table.data();
    ItemTypeCount = static_cast<int>(table.size());
    // A free dolly of id 2 whose whole trail lies where it stands, under the driver.
    ektDolly dolly;
    dolly.id = 2;
    dolly.state = 0;
    dolly.x = 130;
    dolly.y = 100;
    for (int i = 0; i < 10; ++i) dolly.trailX[i] = 130, dolly.trailY[i] = 100;
    StuffObject cirt, other;
    cirt.itemType = 22;
    cirt.itemCode = 24;
    other.itemType = 5;
    other.itemCode = 20;
    cirt.cargoNext = &other;
    d.u.cargo = &cirt;
    AiEvent* e = d.u.moveTargets.add(AI_EVENT_DOLLY, &dolly, 0, nullptr, 0, 0);
    e->relocationCount = 0;
    gameRandomState = 83;  // the first draw below 5 radii (50) is not 0: the distance 0 is below it
    ASSERT_NE(gameRandomStep(83) % 50, 0u);
    d.u.targetCheckMode = 0;
    d.u.target_quant(e);
    EXPECT_TRUE(e->flags & AI_EVENT_DONE);
    EXPECT_EQ(cirt.param1, 7 << 6);  // the nearest closeness at distance 0, in the dolly's three bits
    EXPECT_EQ(cirt.charges, 1 << 2);
    EXPECT_EQ(cirt.itemCode, 23);
    EXPECT_EQ(other.param1, 0);
    EXPECT_EQ(other.itemCode, 20);
    d.u.cargo = nullptr;
    ItemTypeTable = nullptr;
    ItemTypeCount = 0;
}
