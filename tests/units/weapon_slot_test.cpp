// Weapon slots: the fire request by item kind (charges, refills, cash, the owner's state), the launch and reload
// step by shot kind with the mount point and the owner's speed, the sight test, and the launch of a bullet
// along the slot's direction.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "fixtures/world_builder.h"
#include "interface/aci_trade.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "units/weapon_slot.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"

namespace {

// Makes a shot record with fixed values that later checks rely on: speed 10 gives the expected
// velocities and radius 3 the bullet's size. Only the shot kind, the wait and the tape size vary.
BulletControlType kind(int id, int wait, int tape = 1) {
    BulletControlType r;
    r.bulletId = id;
    r.showId = BULLET_SHOW_PARTICLE;
    r.bulletMode = BULLET_FLY;
    r.speed = 10;
    r.lifeTime = 20;
    r.waitTime = wait;
    r.tapeSize = tape;
    r.craterType = -1;
    r.radius = 3;
    return r;
}

class WeaponSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        actionDispatcher.playerUnit = nullptr;
        // The launch test expects bullets to start from exactly this position.
        unit.x = 500;
        unit.y = 20;
        unit.z = 100;
    }
    // Launched bullets keep a pointer to the unit as their shooter, and the list outlives the
    // fixture, so it is emptied before the unit goes.
    void TearDown() override {
        bulletList.Close();
    }
    TovrelUnit unit;
    GunDevice gun;
};

TEST_F(WeaponSlotTest, FireRequestByItemKind) {
    const BulletControlType rocket = kind(BULLET_ROCKET, 5);
    struct Case {
        const char* name;
        int itemKind, charges, cash;
        bool player;
        int state, chargesAfter, cashAfter;
    };
    // A request that needs charges takes one: 2 becomes 1. Kind 7 costs the player 5 cash but
    // needs more than that in hand, so 6 leaves 1 while 5 is refused and stays 5. Other units pay
    // nothing for it.
    const Case cases[] = {
        {"kind 1 with charges", 1, 2, 0, false, SLOT_SHOT_REQUESTED, 1, 0},
        {"kind 2 with charges", 2, 1, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 3 with charges", 3, 5, 0, false, SLOT_SHOT_REQUESTED, 4, 0},
        {"kind 3 without charges or ammunition", 3, 0, 0, false, SLOT_READY, 0, 0},
        {"kind 5 with charges", 5, 1, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 10 with charges", 10, 3, 0, false, SLOT_SHOT_REQUESTED, 2, 0},
        {"kind 75 needs no charges", 75, 0, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 1 without charges", 1, 0, 0, false, SLOT_READY, 0, 0},
        {"kind 6 with charges", 6, 1, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 8 without charges", 8, 0, 0, false, SLOT_READY, 0, 0},
        {"kind 7 of another unit is free", 7, 0, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 7 of the player with 6 cash", 7, 0, 6, true, SLOT_SHOT_REQUESTED, 0, 1},
        {"kind 7 of the player with 5 cash", 7, 0, 5, true, SLOT_READY, 0, 5},
        {"kind 74 needs no charges", 74, 0, 0, false, SLOT_SHOT_REQUESTED, 0, 0},
        {"kind 20 does nothing", 20, 4, 0, false, SLOT_READY, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actionDispatcher.playerUnit = c.player ? &unit : nullptr;
        aciCash = c.cash;
        gun.itemCode = c.itemKind;
        gun.charges = c.charges;
        gun.bulletRecord = &rocket;
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        // Starts from a target that is not null, so the last check proves that even a refused
        // request clears it.
        slot.target = &unit;
        slot.fire();
        EXPECT_EQ(slot.state, c.state);
        EXPECT_EQ(gun.charges, c.chargesAfter);
        EXPECT_EQ(aciCash, c.cashAfter);
        EXPECT_EQ(slot.target, nullptr);  // every request clears the target
    }
}

// Brings up one obstacle at a time and removes it before the next, so each refusal has a single
// cause. The charge count stays at 3 throughout, as a refused request must not use any.
TEST_F(WeaponSlotTest, NoFireWhileDisguisedHeldOrReloading) {
    const BulletControlType rocket = kind(BULLET_ROCKET, 5);
    gun.itemCode = 1;
    gun.charges = 3;
    gun.bulletRecord = &rocket;
    WeaponSlot slot;
    slot.init(1, &unit, 1);
    slot.mount(&gun);
    unit.disguiseFlag = 1;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_READY);
    unit.disguiseFlag = 0;
    // This is the same flag a state record clears when it takes a unit out.
    unit.collisionsOn = 0;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_READY);
    unit.collisionsOn = 1;
    slot.state = SLOT_RELOADING;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_RELOADING);
    EXPECT_EQ(gun.charges, 3);
    slot.unmount();
    // Without this the leftover reloading state would refuse the request, and the empty slot would
    // go untested.
    slot.state = SLOT_READY;
    slot.fire();  // nothing mounted
    EXPECT_EQ(slot.state, SLOT_READY);
    EXPECT_EQ(gun.charges, 3);
}

TEST_F(WeaponSlotTest, LaunchAndReloadByShotKind) {
    fixtures::WorldBuilder world(6);
    struct Case {
        const char* name;
        BulletControlType record;
        int bullets;       // launched by the step after the request
        // The slot needs one step more than the record's wait: a wait of 0 takes 1 step, 1 takes 2
        // and 2 takes 3.
        int readyAfter;    // further steps until ready
    };
    const Case cases[] = {
        {"rocket, wait 0: ready one frame after launch", kind(BULLET_ROCKET, 0), 1, 1},
        {"fire ball, wait 2", kind(BULLET_FIRE_BALL, 2), 1, 3},
        {"laser tape of 3", kind(BULLET_LASER, 1, 3), 3, 2},
        {"chain gun launches nothing and reloads", kind(BULLET_CHAIN_GUN, 0), 0, 1},
        {"chain gun with a wait of 2", kind(BULLET_CHAIN_GUN, 2), 0, 3},
    };
    // This kind fires although the test gives the gun no charges, so the request is accepted in
    // every case.
    gun.itemCode = 73;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device keeps a pointer to the record, which is why it points into the table and not
        // at a temporary.
        gun.bulletRecord = &c.record;
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        slot.fire();
        ASSERT_EQ(slot.state, SLOT_SHOT_REQUESTED);
        // Bullets of earlier cases are still in the list, so only the difference counts.
        const int before = bulletList.count;
        slot.fire_step();
        EXPECT_EQ(bulletList.count - before, c.bullets);
        EXPECT_EQ(slot.state, SLOT_RELOADING);
        // Covers all steps but the last. With a wait of 2 the slot is still reloading after two of
        // them, and the third, after the loop, makes it ready.
        for (int i = 1; i < c.readyAfter; ++i) {
            slot.fire_step();
            EXPECT_EQ(slot.state, SLOT_RELOADING);
        }
        slot.fire_step();
        EXPECT_EQ(slot.state, SLOT_READY);
        // A chain gun adds no bullet, so the tail of the list would belong to an earlier case.
        if (c.bullets) {
            EXPECT_EQ(slot.launchPoint, Int3(500, 20, 100));
            const auto* b = static_cast<const BulletObject*>(bulletList.tail);
            EXPECT_EQ(b->shooter, &unit);
            EXPECT_EQ(b->BaseObject::radius, 3);
        }
    }
}

TEST_F(WeaponSlotTest, SlotLaunchFollowsTheDirectionMatrix) {
    fixtures::WorldBuilder world(6);
    // The world is set explicitly because the scale depends on it; here 256 has to come through
    // unchanged.
    CurrentWorld = 0;
    BulletControlType r = kind(BULLET_ROCKET, 0);
    r.scale = 256;
    // A quarter turn about the vertical axis: the forward axis (column 0) points along +y.
    const Matrix33 turned(0, -1, 0, 1, 0, 0, 0, 0, 1);
    BulletObject* b = bulletList.create_bullet();
    // The slot speed of 7 is passed but has no effect without BULLET_SPEED, so the velocity is the
    // record's 10 along the turned axis.
    b->launch_from_slot(Int3(100, 10, 50), turned, 7, nullptr, r, &unit);
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(0, 10, 0));
    EXPECT_EQ(b->scale, 256);
    // "Speed" adds the slot's speed value: 10 + 7 along x.
    r.bulletMode = BULLET_FLY | BULLET_SPEED;
    b = bulletList.create_bullet();
    b->launch_from_slot(Int3(100, 10, 50), Matrix33(), 7, nullptr, r, &unit);
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(17, 0, 0));
    // "Aim" with a target points straight at it: (0, 0, 30) from the slot, speed 10.
    r.bulletMode = BULLET_FLY | BULLET_AIM;
    BaseObject target;
    target.x = 100;
    target.y = 10;
    target.z = 80;
    b = bulletList.create_bullet();
    // The default matrix alone would send the bullet along x. The offset (0, 0, 30) has length 30
    // and is scaled to speed 10, giving (0, 0, 10).
    b->launch_from_slot(Int3(100, 10, 50), Matrix33(), 0, &target, r, &unit);
    EXPECT_EQ(Int3(b->vx, b->vy, b->vz), Int3(0, 0, 10));
    // These fields hold the launch point, not the target's position, whose z is 80.
    EXPECT_EQ(Int3(b->targetX, b->targetY, b->targetZ), Int3(100, 10, 50));
    // World 4 halves the scale.
    CurrentWorld = 4;
    b = bulletList.create_bullet();
    // The mode still asks for aiming, but with no target given the launch goes ahead all the same.
    b->launch_from_slot(Int3(100, 10, 50), Matrix33(), 0, nullptr, r, &unit);
    EXPECT_EQ(b->scale, 128);
}

// The division drops the fraction: 65536 / 3 gives 21845. A wait of 0 returns the power itself, so
// there is no division by zero.
TEST(WeaponDamageRate, PowerPerWaitFrame) {
    BulletControlType r;
    r.power = 65536;
    r.waitTime = 3;
    EXPECT_EQ(weapon_damage_rate(r), 21845);
    r.waitTime = 0;
    EXPECT_EQ(weapon_damage_rate(r), 65536);
}

}  // namespace

namespace {

TEST(WeaponFireRate, SummedOverTheSlotsOfTheMatrix) {
    int32_t numbers[2] = {1, 2};
    UnitMatrix matrix;
    matrix.slotCount = 2;
    matrix.slotNumbers = numbers;
    BulletControlType rocket, laser;
    rocket.power = 65536;  // wait 3: 21845 a frame
    rocket.waitTime = 3;
    laser.power = 6553;    // wait 0: the power itself
    TovrelUnit unit;
    unit.slotLayout = &matrix;
    // Sets up only the slots whose numbers the matrix lists, so the layout has to be assigned
    // first. Slot 0 keeps its null owner.
    init_weapon_slots(unit);
    EXPECT_EQ(unit.slots[1].owner, &unit);
    EXPECT_EQ(unit.slots[2].number, 2);
    EXPECT_EQ(unit.slots[0].owner, nullptr);  // not in the matrix
    GunDevice guns[3];
    guns[0].bulletRecord = &rocket;
    guns[1].bulletRecord = &laser;
    guns[2].bulletRecord = &rocket;
    unit.slots[1].mount(&guns[0]);
    unit.slots[2].mount(&guns[1]);
    unit.slots[5].mount(&guns[2]);  // a slot the matrix does not list counts for nothing
    tovrel_update_fire_rate(unit);
    // 21845 from slot 1 plus 6553 from slot 2. Counting slot 5 as well would give 50243.
    EXPECT_EQ(unit.damageRate, 28398);
    // A matrix without slots: rate 0, and the duel balance compares armor.
    matrix.slotCount = 0;
    tovrel_update_fire_rate(unit);
    EXPECT_EQ(unit.damageRate, 0);
    TovrelUnit enemy;
    enemy.slotLayout = &matrix;
    unit.armor = 70;
    enemy.armor = 50;
    // With no fire rate to compare, the balance is the armor difference, 70 - 50.
    EXPECT_EQ(duel_balance(unit, enemy), 20);
    // The number array lives on this function's stack, so the matrix gives up its pointer before
    // either is destroyed.
    matrix.slotNumbers = nullptr;
}

}  // namespace
