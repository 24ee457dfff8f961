// Tests of the computer driver: the event lists, the reaction's windows and decision ties, contacts rising
// without a unit in sight, the drive control's commands, steering without a border force, the stuck push, the
// jump charge, the lane point and the movement off screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/game_random.h"
#include "terrain/common_params.h"
#include "dynamics/vehicle_motion.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "universe/ekt_values.h"
#include "world/sky_farmer.h"

namespace {

std::vector<int> codes(const ActionUnit& u) {
    return std::vector<int>(u.issuedCode, u.issuedCode + std::min(u.issuedCount, 16));
}
std::vector<int> values(const ActionUnit& u) {
    return std::vector<int>(u.issuedValue, u.issuedValue + std::min(u.issuedCount, 16));
}

}  // namespace

TEST(AiEventList, OnlyItemsSensorsAndUnitsAreMerged) {
    int objects[2] = {};
    for (int type : {2, 3, 9}) {
        SCOPED_TRACE(type);
        AiEventList list;
        AiEvent* first = list.add(type, &objects[0], 0, nullptr, 5, AI_EVENT_TIMED);
        list.add(4, &objects[1], 0, nullptr, 0, 0);
        // The same object under another type still refreshes the first node: timer grows, it moves to the head,
        // its flags stay.
        AiEvent* again = list.add(type == 9 ? 2 : 9, &objects[0], 0, nullptr, 7, 0);
        EXPECT_EQ(again, first);
        EXPECT_EQ(list.head, first);
        EXPECT_EQ(first->timer, 12);
        EXPECT_EQ(first->flags, AI_EVENT_TIMED);
        EXPECT_EQ(list.count, 2);
    }
    for (int type : {4, 5, 6, 8}) {
        SCOPED_TRACE(type);
        AiEventList list;
        AiEvent* a = list.add(type, &objects[0], 0, nullptr, 0, 0);
        AiEvent* b = list.add(type, &objects[0], 0, nullptr, 0, 0);  // the same enter center chosen twice
        EXPECT_NE(a, b);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(list.head, b);
        EXPECT_EQ(b->next, a);
        EXPECT_EQ(a->previous, b);
    }
}

TEST(AiEventList, DoneNodesAreFreedAfterTheFrame) {
    int o[3] = {};
    AiEventList list;
    AiEvent* a = list.add(8, &o[0], 0, nullptr, 0, 0);
    list.add(8, &o[1], 0, nullptr, 0, 0);
    AiEvent* c = list.add(8, &o[2], 0, nullptr, 0, 0);
    a->flags |= AI_EVENT_DONE;
    c->flags |= AI_EVENT_DONE;
    int dropped = 0;
    list.remove_done([&](AiEvent*) { ++dropped; });
    EXPECT_EQ(dropped, 2);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.head->object, &o[1]);
    EXPECT_EQ(list.head->next, nullptr);
    list.clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
}

// The contacts' pool against the list: after each step, the contacts read slot by slot are exactly the listed ones,
// the pool's slots in use are the list's count, and the list keeps its order (the newest at the head); blocks of 16
// slots are made as the list first needs them and kept, so refilled contacts take the old slots.
TEST(AiContactList, ThePoolHoldsExactlyTheListedContacts) {
    GeneralObject* units[40] = {};
    for (int i = 0; i < 40; ++i) units[i] = reinterpret_cast<GeneralObject*>(static_cast<intptr_t>(16 * (i + 1)));
    AiContactList list;
    auto listed = [&] {
        std::vector<intptr_t> out;
        for (const AiContact* c = list.head; c; c = c->next) out.push_back(reinterpret_cast<intptr_t>(c->other) / 16);
        return out;
    };
    auto inStep = [&](const char* step) {
        std::vector<const AiContact*> walked, slots;
        for (const AiContact* c = list.head; c; c = c->next) walked.push_back(c);
        list.for_each_unordered([&](AiContact& c) { slots.push_back(&c); });
        std::sort(walked.begin(), walked.end());
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, walked) << step;
        EXPECT_EQ(list.pool_used(), list.count) << step;
    };
    EXPECT_EQ(list.pool_blocks(), 0);
    for (int i = 0; i < 20; ++i) list.push(AI_CONTACT_UNIT, nullptr, units[i]);
    inStep("20 pushed");
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(list.pool_blocks(), 2);
    EXPECT_EQ(listed(), (std::vector<intptr_t>{20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // Every third one inactive (units 1, 4, 7, ...), then the head and the tail removed one by one.
    for (AiContact* c = list.head; c; c = c->next) c->active = (reinterpret_cast<intptr_t>(c->other) / 16) % 3 == 1 ? 0 : 1;
    list.remove_inactive();
    inStep("inactive removed");
    EXPECT_EQ(listed(), (std::vector<intptr_t>{20, 18, 17, 15, 14, 12, 11, 9, 8, 6, 5, 3, 2}));
    list.remove(list.head);
    AiContact* tail = list.head;
    while (tail->next) tail = tail->next;
    list.remove(tail);
    inStep("head and tail removed");
    EXPECT_EQ(listed(), (std::vector<intptr_t>{18, 17, 15, 14, 12, 11, 9, 8, 6, 5, 3}));
    // The freed slots take the next contacts: 20 more make 31, which the two blocks of 16 hold.
    for (int i = 20; i < 40; ++i) list.push(AI_CONTACT_UNIT, nullptr, units[i]);
    inStep("refilled");
    EXPECT_EQ(list.count, 31);
    EXPECT_EQ(list.pool_blocks(), 2);
    list.push(AI_CONTACT_ITEM, units[0], nullptr);
    list.push(AI_CONTACT_ITEM, units[1], nullptr);
    inStep("a third block");
    EXPECT_EQ(list.count, 33);
    EXPECT_EQ(list.pool_blocks(), 3);
    // Each contact's own work, slot by slot.
    list.for_each_unordered([](AiContact& c) { c.threat += 3; });
    int raised = 0;
    for (const AiContact* c = list.head; c; c = c->next) raised += c->threat == 3 ? 1 : 0;
    EXPECT_EQ(raised, 33);
    list.clear();
    inStep("cleared");
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.pool_blocks(), 3);
    // A contact made again starts as a new one: active, threat 0, no links.
    AiContact* again = list.push(AI_CONTACT_UNIT, nullptr, units[5]);
    EXPECT_EQ(again->active, 1);
    EXPECT_EQ(again->threat, 0);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->previous, nullptr);
    EXPECT_EQ(again->object, nullptr);
    inStep("one again");
}

namespace {

// Two units on no track: the other stands 100 east, both facing east; the other is not computer-driven.
struct Pair {
    TovrelUnit self, other;
    Pair() {
        effectiveDominance = 0;
        furyLevel = 0;
        other.x = 100;
        self.aiFindLevel = 1000;
        self.aiAttackTime = 0.5f;
        // No window bounds at all.
        for (int32_t* bound : {&self.aiAttackUp, &self.aiAttackDown, &self.aiRunUp, &self.aiRunDown, &self.aiIgnoreUp,
                               &self.aiIgnoreDown, &self.aiNoWayUp, &self.aiNoWayDown})
            *bound = -1;
    }
};

}  // namespace

TEST(AiReaction, WindowBoundsAreInclusive) {
    struct Case {
        int32_t threat;
        int answer;  // the attack stamp (threat x 0.5 rounded) or -1 for ignore
    };
    // Attack 1 inside 10..20; everything else 0.
    const Case cases[] = {{9, -1}, {10, 5}, {15, 8}, {20, 10}, {21, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threat);
        Pair p;
        p.self.aiFactorAttack = 1.0f;
        p.self.aiAttackDown = 10;
        p.self.aiAttackUp = 20;
        EXPECT_EQ(p.self.react_to_unit(&p.other, c.threat), c.answer);
        EXPECT_EQ(p.self.attackTargets.count, c.answer > 0 ? 1 : 0);
        EXPECT_EQ(p.self.moveTargets.count, 0);  // below aiFindLevel
        if (c.answer > 0) {
            EXPECT_EQ(p.self.attackTargets.head->timer, c.answer + 10);
            EXPECT_EQ(p.self.attackTargets.head->flags, AI_EVENT_TIMED);
        }
    }
}

TEST(AiReaction, NegativeBoundsAreNoBounds) {
    Pair p;
    p.self.aiFactorAttack = 1.0f;
    p.self.aiAttackDown = -1;
    p.self.aiAttackUp = -1;
    EXPECT_EQ(p.self.react_to_unit(&p.other, 1000), 500);
}

TEST(AiReaction, DecisionTies) {
    {
        SCOPED_TRACE("NoWay equal to Ignore is an Ignore decision");
        Pair p;
        p.self.aiFactorNoWay = 2.0f;
        p.self.aiFactorIgnore = 2.0f;
        EXPECT_EQ(p.self.react_to_unit(&p.other, 0), -1);
        EXPECT_EQ(p.self.wayRequest, 0);
    }
    {
        SCOPED_TRACE("NoWay above Ignore asks to turn back");
        Pair p;
        p.self.aiFactorNoWay = 3.0f;
        p.self.aiFactorIgnore = 2.0f;
        EXPECT_EQ(p.self.react_to_unit(&p.other, 0), 0);
        EXPECT_EQ(p.self.wayRequest, 1);
    }
    {
        SCOPED_TRACE("Run equal to Attack lets the attack win");
        Pair p;
        p.self.aiFactorAttack = 2.0f;
        p.self.aiFactorRun = 2.0f;
        p.self.aiFindLevel = 4;
        EXPECT_EQ(p.self.react_to_unit(&p.other, 4), 2);
        EXPECT_EQ(p.self.attackTargets.count, 1);
        EXPECT_EQ(p.self.moveTargets.count, 1);  // at aiFindLevel the other is also a movement target
        EXPECT_EQ(p.self.moveTargets.head->type, AI_EVENT_UNIT);
        EXPECT_EQ(p.self.moveTargets.head->relocationCount, p.self.targetRelocationLimit);
    }
    {
        SCOPED_TRACE("a second attack decision in the frame returns the stamp");
        Pair p;
        p.self.aiFactorAttack = 2.0f;
        p.self.attackStamp = 7;
        EXPECT_EQ(p.self.react_to_unit(&p.other, 4), 7);
        EXPECT_EQ(p.self.attackTargets.count, 0);
    }
}

TEST(AiReaction, ScoresAddTheAlarmTheFuryAndTheForcedDirection) {
    Pair p;
    actionDispatcher.playerUnit = &p.other;
    furyLevel = 3;
    p.self.aiFuryLevel = 0.5f;
    p.self.alarmTimer = 5;
    p.self.aiAlarmRun = 0.25f;
    p.self.forcedDirection = 1;
    EXPECT_EQ(p.self.react_to_unit(&p.other, 0), 0);  // attack 1.5 > ignore 0, run 0.25: attack, stamp 0
    EXPECT_FLOAT_EQ(p.self.scoreAttack, 1.5f);
    EXPECT_FLOAT_EQ(p.self.scoreRun, 0.25f);
    EXPECT_FLOAT_EQ(p.self.scoreNoWay, -100.0f);
    actionDispatcher.playerUnit = nullptr;
    furyLevel = 0;
}

TEST(AiQuant, ContactsRiseByAddViewUpToMaxViewWithNoUnitInSight) {
    TovrelUnit self, far;
    far.x = 1000;
    self.aiAddView = 3;
    self.aiMaxView = 7;
    self.aiMainLevel = 1000;
    self.Visibility = 2;  // never a scan frame: no unit is seen again
    self.contacts.push(AI_CONTACT_UNIT, nullptr, &far);
    self.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);  // a target: no new one is chosen
    const int32_t expected[] = {3, 6, 9, 9, 9};
    for (int32_t threat : expected) {
        self.ai_quant();
        ASSERT_NE(self.contacts.head, nullptr);
        EXPECT_EQ(self.contacts.head->threat, threat);
    }
    EXPECT_EQ(self.aiStatus & 0x24, 0x24);
}

TEST(AiQuant, OnlyTheCollectorCountsItsCargoAndWithoutSkyFarmersItHasEnough) {
    for (const int mode : {0, 5}) {
        SCOPED_TRACE(mode);
        TovrelUnit u;
        u.aiMode = mode;
        u.Visibility = 2;
        u.cargoThreshold = 7;
        u.previousCargoSum = 7;  // already past the threshold: no new start
        u.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);
        ASSERT_EQ(skyFarmerList.count, 0);
        u.ai_quant();
        EXPECT_EQ(u.cargoSum, mode == 5 ? 7 : 0);
        EXPECT_EQ(u.previousCargoSum, 7);
        ASSERT_NE(u.moveTargets.head, nullptr);
        EXPECT_EQ(u.moveTargets.head->flags & AI_EVENT_DONE, 0);
    }
}

TEST(AiQuant, StuckCounterAndNearTarget) {
    TovrelUnit u;
    u.radius = 10;
    u.stuckDistance = 40;
    u.Visibility = 2;
    u.x = 500, u.y = 500;
    u.stuckX = 480, u.stuckY = 500;
    u.targetLink.x = 509, u.targetLink.y = 491;
    u.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);
    u.ai_quant();
    EXPECT_EQ(u.stuckCounter, 1);  // within 40 of the stuck point
    EXPECT_EQ(u.aiStatus & 0x100, 0x100);
    u.x = 541;
    u.ai_quant();
    EXPECT_EQ(u.stuckCounter, 0);
    EXPECT_EQ(u.stuckX, 541);
    EXPECT_EQ(u.aiStatus & 0x100, 0);
}

namespace {

struct DriveCase {
    const char* name;
    int gear;
    int heading, desired, speed, speedTarget, acceleration;
    std::vector<int> codes, values;
    int relative;  // the relative desired heading stored
    int speedTargetAfter;
};

}  // namespace

TEST(DriveControl, CommandSequences) {
    const DriveCase cases[] = {
        {"r = 0: turbo, traction up, rudder 0", 1, 0, 0, 0, 0, 10, {4, 0, 12}, {0, 83, 0}, 0, 10},
        {"small r: turbo, rudder -r", 1, 100, 200, 5, 5, 10, {4, 0, 12}, {0, 83, -100}, 100, 15},
        {"r = 204: no turbo", 1, 0, 204, 0, 0, 10, {0, 12}, {83, -204}, 204, 10},
        {"large r clamped to 512", 1, 0, 1000, 0, 0, 10, {0, 12}, {83, -512}, 512, 10},
        {"large negative r clamped to -512", 1, 0, 3000, 0, 0, 10, {0, 12}, {83, 512}, -512, 10},
        {"speed target clamped to the maximum", 1, 0, 0, 40, 45, 10, {4, 0, 12}, {0, 83, 0}, 0, 50},
        {"speed target 0 while moving backward brakes", 1, 0, 0, -10, 0, 0, {4, 5, 12}, {0, 83, 0}, 0, 0},
        {"slowing to a positive target: brake and traction down", 1, 0, 0, 30, 20, 0, {4, 5, 1, 12},
         {0, 83, 83, 0}, 0, 20},
        {"reversing (d not below the target): traction down only", 1, 0, 0, 0, -5, -5, {4, 1, 12}, {0, 83, 0}, 0,
         -10},
        {"negative gear turns the heading round", -1, 0, 2048, -5, -5, 0, {4, 1, 12}, {0, 83, 0}, 0, -5},
        {"rudder with r while the speed is negative", 1, 0, 100, -5, 0, 0, {4, 5, 12}, {0, 83, 100}, 100, 0},
        {"gear 0: the brake alone", 0, 0, 1000, 10, 10, 10, {5}, {0}, 1000, 10},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TovrelUnit u;
        u.gear = static_cast<int8_t>(c.gear);
        u.heading = c.heading;
        u.desiredHeading = c.desired;
        u.speed = c.speed;
        u.speedTarget = c.speedTarget;
        u.acceleration = c.acceleration;
        u.maxSpeed = 50;
        u.drive_control();
        EXPECT_EQ(codes(u), c.codes);
        EXPECT_EQ(values(u), c.values);
        EXPECT_EQ(u.desiredHeading, c.relative);
        EXPECT_EQ(u.speedTarget, c.speedTargetAfter);
    }
}

TEST(SteerByBorder, NoForceGivesNoOffsetAndTheBaseAcceleration) {
    build_steering_tables();
    TovrelUnit u;
    u.baseAcceleration = 200;
    u.heading = 700;
    int32_t offset = -1, accel = -1;
    u.gear = 1;
    u.steer_by_border(offset, accel);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(accel, 200);
    u.gear = -1;
    u.steer_by_border(offset, accel);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(accel, -200);
    // Full forces (length capped at 255): from behind the unit the acceleration turns to -200; from its left
    // side it is 0 and the heading turns by a quarter turn (1024 << 10 x 1024 >> 20).
    u.gear = 1;
    u.heading = 0;
    u.borderForce[0] = -300;
    u.steer_by_border(offset, accel);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(accel, -200);
    u.borderForce[0] = 0;
    u.borderForce[1] = 300;
    u.steer_by_border(offset, accel);
    EXPECT_EQ(offset, 1024);
    EXPECT_EQ(accel, 0);
    free_steering_tables();
}

TEST(AiDrive, StuckUnitFacingItsHeadingPushesWithCommand8) {
    TovrelUnit u;
    u.heading = 0;
    u.aimVector[0] = 50;  // desired heading 0
    u.steerMode = 0;
    u.stuckCounter = 10;
    u.stuckLimit = 5;
    u.slowMemory = 3;
    u.dynamicState = 1;  // wheel contact bits 0..1 equal to 1
    u.ai_drive();
    ASSERT_GE(u.issuedCount, 1);
    EXPECT_EQ(u.issuedCode[0], CMD_SIDE_RIGHT);
    EXPECT_EQ(u.issuedValue[0], 20);
    EXPECT_EQ(u.steerMode, 0);   // slow: the border force does not steer
    EXPECT_EQ(u.wayRequest, 0);  // not yet twice the limit: no manoeuvre
    // Turned a little to the left of the aim: command 7.
    TovrelUnit v;
    v.heading = 100;
    v.aimVector[0] = 50;
    v.steerMode = 0;
    v.stuckCounter = 10;
    v.stuckLimit = 5;
    v.dynamicState = 1;
    v.ai_drive();
    EXPECT_EQ(v.issuedCode[0], CMD_SIDE_LEFT);
}

TEST(AiDrive, JumpChargeNeverAboveTheMaximumMinusOne) {
    const int32_t saved = commonParameters.max_jump_power;
    commonParameters.max_jump_power = 40;
    struct Case {
        int32_t distance, range, charge;
    };
    const Case cases[] = {{50, 100, 19}, {99, 100, 38}, {100, 100, 39}, {5000, 100, 39}, {50, 0, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        TovrelUnit u;
        u.wayRequest = 2;
        u.directAimState = 2;
        u.aiStatus = 0x24;
        u.dynamicState = 1;
        u.jumpRange = c.range;
        u.targetLink.x = c.distance;
        u.aimVector[0] = 10;
        u.ai_drive();
        EXPECT_EQ(u.jump_charge, c.charge);  // the unit has no mass: the jump leaves the charge in place
        EXPECT_EQ(u.jumpState, 1);
        EXPECT_EQ(codes(u).front(), CMD_JUMP_RELEASE);
    }
    // The copter's climb-and-jump: the charge grows with the stuck counter up to the same cap.
    TovrelUnit u;
    u.wayRequest = 2;
    u.directAimState = 1;
    u.aiStatus = 0x2C;
    u.dynamicState = 1;
    u.stuckLimit = 4;
    u.stuckCounter = 20;
    u.z = 100;
    u.ai_drive();
    EXPECT_EQ(u.jump_charge, 39);
    EXPECT_EQ(codes(u)[0], CMD_COPTER_CLIMB);
    EXPECT_EQ(codes(u)[1], CMD_JUMP_RELEASE);
    commonParameters.max_jump_power = saved;
}

TEST(OffscreenMove, StepsAlongTheHeadingAndOverwritesTheAim) {
    init_fixed_tables();
    MapRows = 1024;
    TovrelUnit u;
    u.gear = 1;
    u.wanderSpeed = 20;
    u.heading = 0;
    u.x = 2040;
    u.y = 100;
    u.aimVector[0] = 0;
    u.aimVector[1] = 10;  // desired 1024: the turn is clamped to 512
    gameRandomState = 83;
    u.offscreen_move();
    EXPECT_EQ(u.heading, 512);
    EXPECT_EQ(u.desiredHeading, 512);
    EXPECT_EQ(u.dynamicState, 6);
    EXPECT_GE(u.speedTarget, 10);
    EXPECT_LT(u.speedTarget, 20);
    EXPECT_EQ(u.aimVector[0], (u.x - 2040 + 2048) % 2048);
    EXPECT_EQ(u.aimVector[1], u.y - 100);
    EXPECT_GT(u.aimVector[0], 0);
    EXPECT_GT(u.aimVector[1], 0);
    EXPECT_LT(u.x, 2040);  // wrapped past 2047
    TovrelUnit still;
    still.gear = 0;
    still.x = 300;
    still.offscreen_move();
    EXPECT_EQ(still.x, 300);
}
