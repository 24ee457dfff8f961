// Weapons of a unit: refills from the cargo, homing targets, used-up guns, the launch point on the mount point
// with the owner's speed, "Hypnotise", the sight test, the computer driver's arming and attack step, and the
// player's active positions.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world_builder.h"
#include "core/object_lists.h"
#include "units/action_dispatcher.h"
#include "units/ai_events.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "units/weapon_slot.h"
#include "universe/ekt_actors.h"
#include "fixtures/task_event_recorder.h"
#include "universe/universe_state.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"
#include "world/horde.h"
#include "world/jump_ball.h"

namespace {

// The defaults give a reach of speed 10 x life 20 = 200, on which the distances in the sight tests
// rest. A gun keeps only a pointer to its record, so the record must outlive the gun's use of it,
// and a later change to it shows without mounting again.
BulletControlType kind(int id, int wait = 0, int power = 0, int speed = 10, int life = 20) {
    BulletControlType r;
    r.bulletId = id;
    r.showId = BULLET_SHOW_PARTICLE;
    r.bulletMode = BULLET_FLY;
    r.speed = speed;
    r.lifeTime = life;
    r.waitTime = wait;
    r.power = power;
    r.tapeSize = 1;
    r.craterType = -1;
    return r;
}

// Links the items into the unit's cargo in the order given.
void setCargo(TovrelUnit& unit, std::vector<StuffObject*> items) {
    // The list is rebuilt from null, so the last item ends the chain. Walking the items backwards
    // and putting each in front keeps the given order: for {gun, spare}, spare goes in first and
    // gun then becomes the head. An item has a single cargoNext, so it can be in one cargo at a
    // time.
    unit.cargo = nullptr;
    unit.cargoCount = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        (*it)->cargoNext = unit.cargo;
        unit.cargo = *it;
        ++unit.cargoCount;
    }
}

// Item codes from the head of the cargo on, so that one comparison checks both which items are
// left and their order.
std::vector<int> cargoKinds(const TovrelUnit& unit) {
    std::vector<int> kinds;
    for (StuffObject* p = unit.cargo; p; p = p->cargoNext) kinds.push_back(p->itemCode);
    return kinds;
}

// Sets only these three fields. A test that needs another, such as deviceClass or the bullet
// record, sets it itself.
void setItem(StuffObject& s, int code, int charges, int param1 = 0) {
    s.itemCode = code;
    s.charges = charges;
    s.param1 = param1;
}

// Gives each test a unit at (500, 20, 100) with radius 10, eight slots and an unmounted gun with a
// plain rocket record. The dispatchers and object lists are globals that outlive the fixture, so
// whatever a test leaves in them has to be taken out again.
class WeaponFireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dispatcher is global, and a test that makes its unit the player's leaves the pointer
        // set. That unit is gone by now, so the pointer is cleared before anything reads it.
        actionDispatcher.playerUnit = nullptr;
        actionDispatcher.spyTarget = nullptr;
        unit.x = 500;
        unit.y = 20;
        unit.z = 100;
        unit.radius = 10;
        rocket = kind(BULLET_ROCKET);
        gun.bulletRecord = &rocket;
        for (int i = 0; i < 8; ++i) unit.slots[i].init(i, &unit, static_cast<uint8_t>(i));
    }
    void TearDown() override {
        // A gun thrown by a test is still held by the items dispatcher, although it is a member of
        // this fixture. It has to leave the map before its memory goes away.
        if (gun.onMap) {
            release_object(&gun, 0);
            itemsDispatcher.disconnect_item(&gun);
        }
        unlinkAll();
        bulletList.Close();
        // The active positions may point at items local to the finished test, so they are emptied
        // for the next one.
        for (StuffObject*& a : actionDispatcher.activeItems) a = nullptr;
    }
    // The dispatcher keeps pointers to the linked units. A test that links its own local units
    // must call this before it ends, because locals are destroyed before TearDown runs; the second
    // call then finds an empty list and does nothing.
    void unlinkAll() {
        for (BaseObject* u : linked) actionDispatcher.disconnect(u);
        linked.clear();
    }
    void link(TovrelUnit& u) {
        actionDispatcher.connect(&u);
        linked.push_back(&u);
    }
    TovrelUnit unit;
    BulletControlType rocket;
    GunDevice gun;
    std::vector<BaseObject*> linked;
};

// For these kinds an empty gun makes fire() look for ammunition in the cargo instead of shooting:
// the matching item gives its charges, leaves the cargo and sets the slot's homing flag by its
// kind.
TEST_F(WeaponFireTest, RefillsTakeTheFirstCarriedAmmunitionAndDoNotFire) {
    struct Case {
        const char* name;
        int gunKind;
        std::vector<int> ammoKinds;      // carried after the gun, each with charges 4 + its index
        int chargesAfter, homingAfter;
        std::vector<int> cargoAfter;
    };
    // The charges tell which item was taken, since item i carries 4 + i. In the first case 5 means
    // the second item, the kind 12, was preferred to the kind 11 ahead of it, and homing is 1; a
    // kind 11 item leaves homing at 0.
    const Case cases[] = {
        {"kind 3 with kind 11 and 12 items takes the kind 12", 3, {11, 12}, 5, 1, {3, 11}},
        {"kind 3 with a kind 11 item only", 3, {11}, 4, 0, {3}},
        {"kind 4 with two kind 12 items takes the first", 4, {12, 12}, 4, 1, {4, 12}},
        {"kind 4 without ammunition stays empty", 4, {13}, 0, 0, {4, 13}},
        {"kind 8 takes a kind 13 item", 8, {11, 13}, 5, 0, {8, 11}},
        {"kind 8 ignores kind 11 and 12", 8, {11, 12}, 0, 0, {8, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gun.itemCode = c.gunKind;
        gun.charges = 0;
        StuffObject ammo[2];
        std::vector<StuffObject*> cargo = {&gun};
        for (size_t i = 0; i < c.ammoKinds.size(); ++i) {
            setItem(ammo[i], c.ammoKinds[i], 4 + int(i));
            cargo.push_back(&ammo[i]);
        }
        setCargo(unit, cargo);
        // A new slot for each case, so that the homing flag set by a kind 12 item does not carry
        // over into the next.
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        slot.fire();
        EXPECT_EQ(slot.state, SLOT_READY);  // no shot in the frame of the refill
        EXPECT_EQ(gun.charges, c.chargesAfter);
        EXPECT_EQ(slot.homing, c.homingAfter);
        EXPECT_EQ(cargoKinds(unit), c.cargoAfter);
        EXPECT_EQ(unit.cargoCount, int(c.cargoAfter.size()));
        // A refill leaves the slot ready with no shot requested, so the step that follows must not
        // add a bullet either.
        const int before = bulletList.count;
        slot.fire_step();
        EXPECT_EQ(bulletList.count, before);
    }
}

// From (500, 20) the hidden unit is 10 away, near about 108 and far 200. The hidden one is closest
// but has Visibility 0, so near is the right answer. The firing unit is linked as well and must
// not choose itself.
TEST_F(WeaponFireTest, HomingAndSpecialGunsAimAtTheNearestVisibleUnit) {
    TovrelUnit far, near, hidden;
    far.x = 700;  // 200 away
    far.y = 20;
    near.x = 400;  // 100 away the other way
    near.y = 60;
    hidden.x = 510;
    hidden.y = 20;
    far.Visibility = near.Visibility = 1;
    hidden.Visibility = 0;
    link(unit);
    link(far);
    link(near);
    link(hidden);
    gun.itemCode = 3;
    gun.charges = 2;
    WeaponSlot slot;
    slot.init(0, &unit, 0);
    slot.mount(&gun);
    slot.fire();  // not homing: no target
    EXPECT_EQ(slot.target, nullptr);
    // No fire_step runs in this test, so the slot would stay at the requested shot. It is set back
    // to ready by hand before each further fire().
    slot.state = SLOT_READY;
    slot.homing = 1;
    slot.fire();
    EXPECT_EQ(slot.target, &near);
    // Kind 9 fires only while the unit touches the ground; kind 10 always; both aim at the nearest unit.
    gun.itemCode = 9;
    gun.charges = 3;
    slot.state = SLOT_READY;
    unit.dynamicState = 0;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_READY);
    EXPECT_EQ(gun.charges, 3);
    // Contact state 0x2 is enough for kind 9. The charge is spent in fire() itself, 3 to 2, before
    // any fire_step; the refused attempt above cost nothing.
    unit.dynamicState = 0x2;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_SHOT_REQUESTED);
    EXPECT_EQ(slot.target, &near);
    EXPECT_EQ(gun.charges, 2);
    gun.itemCode = 10;
    unit.dynamicState = 0;
    slot.state = SLOT_READY;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_SHOT_REQUESTED);
    EXPECT_EQ(gun.charges, 1);
    unlinkAll();  // the units of this test go away before the fixture's
}

TEST_F(WeaponFireTest, ASpecialGunAtItsLastChargeRefillsOrIsUsedUp) {
    fixtures::WorldBuilder world(6);
    // Another kind 9 item gives both its parameters.
    gun.itemCode = 9;
    // With one charge left, a single fire() both requests the shot and refills, unlike the kinds
    // whose refill takes the place of the shot. The spare's values replace the gun's whole:
    // charges become 6 and param1 becomes 3, and the spare leaves the cargo.
    gun.charges = 1;
    gun.param1 = 1;
    StuffObject spare;
    setItem(spare, 9, 6, 3);
    setCargo(unit, {&gun, &spare});
    unit.dynamicState = 0x1;
    WeaponSlot slot;
    slot.init(0, &unit, 0);
    slot.mount(&gun);
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_SHOT_REQUESTED);
    EXPECT_EQ(gun.charges, 6);
    EXPECT_EQ(gun.param1, 3);
    EXPECT_EQ(cargoKinds(unit), (std::vector<int>{9}));
    EXPECT_EQ(slot.item, &gun);
    // Without another: the gun leaves the cargo, its last shot still flies and the slot is emptied.
    slot.fire_step();
    // Two steps bring the slot from the requested shot back to ready; the rocket's waitTime is 0.
    slot.fire_step();
    ASSERT_EQ(slot.state, SLOT_READY);
    gun.charges = 1;
    slot.fire();
    EXPECT_EQ(slot.state, SLOT_SHOT_REQUESTED);
    EXPECT_TRUE(cargoKinds(unit).empty());
    // The gun leaves the cargo in fire(), but the bullet is made only in fire_step(). The slot
    // must therefore keep what the shot needs until that step, and is emptied only after the
    // launch.
    const int before = bulletList.count;
    slot.fire_step();
    EXPECT_EQ(bulletList.count - before, 1);
    EXPECT_EQ(slot.bulletType, nullptr);
    EXPECT_EQ(slot.item, nullptr);
    EXPECT_EQ(gun.slotIndex, -1);
}

TEST_F(WeaponFireTest, LaunchPointOnTheMountPointWithTheOwnersSpeed) {
    fixtures::WorldBuilder world(6);  // 64 rows
    // Slot 1 of the model sits at (10, 0, 5) model units; scale 2; the unit is turned a quarter (forward +y).
    unit.slot_mask = 0x2;
    // Bit 1 of the mask marks slot 1 as having a model point. (10, 0, 5) x 2 = (20, 0, 10), which
    // the matrix turns into (0, 20, 10). Added to the unit at (500, 50, 100) this gives (500, 70,
    // 110), and y wraps to 70 - 64 = 6.
    unit.slot_positions[1] = Int3(10, 0, 5);
    unit.scale_size = 2.0;
    unit.A_l2g = Matrix33(0, -1, 0, 1, 0, 0, 0, 0, 1);
    unit.y = 50;
    struct Case {
        const char* name;
        int slot, speed;
        Int3 point;
        int launchSpeed;
    };
    const Case cases[] = {
        {"slot 1 of the model: (0, 20, 10) turned, y wrapped past 64", 1, 7, Int3(500, 6, 110), 7},
        {"slot 0 without a model point: the unit's position", 0, -4, Int3(500, 50, 100), 0},
    };
    gun.itemCode = 73;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.speed = c.speed;
        WeaponSlot slot;
        slot.init(c.slot, &unit, static_cast<uint8_t>(c.slot));
        slot.mount(&gun);
        slot.fire();
        slot.fire_step();
        EXPECT_EQ(slot.launchPoint, c.point);
        EXPECT_EQ(slot.launchSpeed, c.launchSpeed);
        // New bullets are appended at the tail. The first case's bullet is still in the list
        // during the second, so reading the tail is what picks the right one.
        const auto* b = static_cast<const BulletObject*>(bulletList.tail);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Int3(b->x, b->y, b->z), c.point);
    }
    // Mounting puts the gun on the model's mount point; unmounting clears it.
    WeaponSlot slot;
    // Mounting ties three things together: the slot's item, the unit's slot_data entry and the
    // gun's slotIndex. Unmounting has to undo them together, and -1 marks a gun that sits in no
    // slot.
    slot.init(1, &unit, 1);
    slot.mount(&gun);
    EXPECT_EQ(unit.slot_data[1], &gun);
    EXPECT_EQ(gun.slotIndex, 1);
    slot.unmount();
    EXPECT_EQ(unit.slot_data[1], nullptr);
    EXPECT_EQ(gun.slotIndex, -1);
}

TEST_F(WeaponFireTest, AShotLeavesAlongTheDirectionTheCarDrives) {
    // The body drives along its own y axis (its forward speed is V.y); its matrix, as the dynamics leave it on level
    // ground, has that axis in column 1 and the body's x axis in column 0 (a car driving north, toward -y, has the
    // matrix (1 0 0 / 0 -1 0 / 0 0 1)). In each of the four headings, from (500, 300, 100): a rocket of speed 10
    // leaves along the drive direction, the sight test (reach 10 x 20 = 200) sees a car 100 ahead and not one 100
    // to the body's side, and the hypnotising device is thrown toward the point 100 ahead.
    fixtures::WorldBuilder world(10);
    // The points lie at y from 200 to 400, which would wrap in the 64-row world used by other
    // tests, so this one is larger.
    unit.y = 300;
    struct Case {
        const char* name;
        Matrix33 body;
        int heading;
        Int3 velocity;
        Int3 ahead, aside;
    };
    // A full turn is 4096, so the quarter turns are 1024 apart. Driving south, column 1 of the
    // matrix is (0, 1, 0): the rocket flies at (0, 10, 0) and the point ahead is y 300 + 100 =
    // 400. Column 0 is (-1, 0, 0), which puts the point aside at x 500 - 100 = 400.
    const Case cases[] = {
        {"driving east", Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1), 0, Int3(10, 0, 0), Int3(600, 300, 100),
         Int3(500, 400, 100)},
        {"driving south", Matrix33(-1, 0, 0, 0, 1, 0, 0, 0, 1), 1024, Int3(0, 10, 0), Int3(500, 400, 100),
         Int3(400, 300, 100)},
        {"driving west", Matrix33(0, -1, 0, -1, 0, 0, 0, 0, 1), 2048, Int3(-10, 0, 0), Int3(400, 300, 100),
         Int3(500, 200, 100)},
        {"driving north", Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1), 3072, Int3(0, -10, 0), Int3(500, 200, 100),
         Int3(600, 300, 100)},
    };
    const BulletControlType hypnotise = kind(BULLET_HYPNOTISE, 3, 0, 10, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.A_l2g = c.body;
        // Derives the heading from the matrix just set. Without this call the unit would keep the
        // heading of the previous case.
        unit.take_body_axes();
        EXPECT_EQ(unit.heading, c.heading);
        gun.bulletRecord = &rocket;
        gun.itemCode = 73;
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        slot.fire();
        slot.fire_step();
        const auto* b = static_cast<const BulletObject*>(bulletList.tail);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Int3(b->vx, b->vy, b->vz), c.velocity);
        // Emptied for each heading, so that a shot that fails to appear leaves a null tail instead
        // of the previous heading's bullet.
        bulletList.Close();

        TovrelUnit other;
        other.radius = 5;
        other.x = c.ahead.x, other.y = c.ahead.y, other.z = c.ahead.z;
        EXPECT_EQ(slot.in_sight(&other), 1);
        // This point is also 100 away, well within the reach of 200, so only the direction can
        // refuse it.
        other.x = c.aside.x, other.y = c.aside.y, other.z = c.aside.z;
        EXPECT_EQ(slot.in_sight(&other), 0);
        // The gun has one slotIndex, so it leaves this slot before the same gun is mounted in the
        // thrower.
        slot.unmount();

        gun.bulletRecord = &hypnotise;
        gun.itemCode = 74;
        setCargo(unit, {&gun});
        WeaponSlot thrower;
        thrower.init(0, &unit, 0);
        thrower.mount(&gun);
        thrower.fire();
        thrower.fire_step();
        ASSERT_EQ(gun.onMap, 1);
        EXPECT_EQ(gun.targetX, c.ahead.x);
        EXPECT_EQ(gun.targetY, c.ahead.y);
        // The same gun is thrown again for the next heading, so it must first come off the map.
        release_object(&gun, 0);
        itemsDispatcher.disconnect_item(&gun);
    }
}

TEST_F(WeaponFireTest, JumpBallsAreThrownFromAboveTheUnit) {
    fixtures::WorldBuilder world(6);
    struct Case {
        const char* name;
        int targetMode, tape, balls;
    };
    // Both records ask for a tape of 3. Only the Control steering turns that into three balls; the
    // other case throws one and ignores the tape size.
    const Case cases[] = {
        {"a tape with the Control steering", BULLET_TARGET_CONTROL, 3, 3},
        {"one ball otherwise", BULLET_TARGET_NONE, 3, 1},
    };
    gun.itemCode = 73;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletControlType r = kind(BULLET_JUMP_BALL, 1);
        r.targetMode = c.targetMode;
        r.tapeSize = c.tape;
        gun.bulletRecord = &r;
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        slot.fire();
        const int before = jumpBallList.count;
        slot.fire_step();
        EXPECT_EQ(jumpBallList.count - before, c.balls);
        EXPECT_EQ(slot.launchPoint, Int3(500, 20, 120));  // two radii of 10 above the unit
        // The record's waitTime of 1 holds the slot in reloading after the launch, where a rocket
        // with waitTime 0 is soon ready again.
        EXPECT_EQ(slot.state, SLOT_RELOADING);
        // TearDown closes only the bullet list, so the balls are removed here.
        jumpBallList.Close();
    }
}

TEST_F(WeaponFireTest, AHordeStartsAtTheLaunchPointLimitedByItsUnit) {
    fixtures::WorldBuilder world(6);
    const BulletControlType horde = kind(BULLET_HORDE, 1);
    gun.bulletRecord = &horde;
    gun.itemCode = 73;
    WeaponSlot slot;
    slot.init(0, &unit, 0);
    slot.mount(&gun);
    slot.fire();
    slot.fire_step();
    // The test expects exactly one horde in the global list, so the list must be empty when it
    // starts; for the same reason it is closed at the end.
    ASSERT_EQ(hordeList.count, 1);
    const auto* h = static_cast<const HordeObject*>(hordeList.tail);
    EXPECT_EQ(Int3(h->x, h->y, h->z), Int3(500, 20, 120));  // two radii of 10 above the unit
    // Home is fixed at the launch point, the same place where the horde starts.
    EXPECT_EQ(Int3(h->homeX, h->homeY, h->homeZ), Int3(500, 20, 120));
    EXPECT_EQ(h->radius, 20);
    EXPECT_EQ(h->limited, 1);
    EXPECT_EQ(h->state, HORDE_SPAWN);
    EXPECT_EQ(slot.state, SLOT_RELOADING);
    hordeList.Close();
}

TEST_F(WeaponFireTest, HypnotiseLeavesTheSlotEmptyAndTheItemOnTheMap) {
    const BulletControlType hypnotise = kind(BULLET_HYPNOTISE, 3, 0, 10, 90);
    gun.bulletRecord = &hypnotise;
    gun.itemCode = 74;
    actionDispatcher.playerUnit = &unit;
    setCargo(unit, {&gun});
    // The call mounts the item in the player's unit, slot 0 for position 0, so playerUnit has to
    // be set before it.
    actionDispatcher.put_active_item(0, &gun);
    ASSERT_EQ(unit.slots[0].item, &gun);
    unit.slots[0].fire();
    const int before = bulletList.count;
    // Here the gun itself is what gets thrown, so no bullet is added. The record's lifeTime of 90
    // becomes the gun's timer, and the slot and the active position let go of it, since the unit
    // no longer carries it.
    unit.slots[0].fire_step();
    EXPECT_EQ(bulletList.count, before);
    EXPECT_EQ(unit.slots[0].bulletType, nullptr);
    EXPECT_EQ(unit.slots[0].item, nullptr);
    EXPECT_EQ(unit.slots[0].state, SLOT_READY);
    EXPECT_EQ(gun.timer, 90);
    EXPECT_EQ(gun.slotIndex, -1);
    EXPECT_EQ(actionDispatcher.activeItems[0], nullptr);
    // Thrown ahead out of the cargo onto the map.
    EXPECT_EQ(unit.cargo, nullptr);
    EXPECT_EQ(gun.onMap, 1);
    EXPECT_EQ(gun.thrown, 1);
    EXPECT_EQ(gun.carrier, nullptr);
}

TEST_F(WeaponFireTest, SightTest) {
    // Range 10 x 20 = 200 along the forward axis (+x, heading 0) from (500, 100, 50).
    unit.y = 100;
    unit.z = 50;
    unit.heading = 0;
    StuffObject spy;
    setItem(spy, ITEM_SPY, 0);
    struct Case {
        const char* name;
        int mode;
        bool spyItem;
        int carFlags, directAim;
        Int3 target;
        int result;
        bool sighted;
    };
    // In target mode the angle decides. The offset (100, 50) is atan(0.5), 302 of 4096, and is
    // accepted; (60, 80) is 604 and is refused though it is only 100 away. Aiming accepts 50
    // straight to the side but refuses 250, which is past the reach. With neither bit set, a
    // target 4 off the axis still counts because its radius is 5.
    const Case cases[] = {
        {"ahead within range", BULLET_FLY, false, 0, 0, Int3(600, 100, 50), 1, false},
        {"behind", BULLET_FLY, false, 0, 0, Int3(400, 100, 50), 0, false},
        {"beside, no kind-22 item", BULLET_FLY | BULLET_AIM, false, 2, 0, Int3(500, 150, 50), 0, false},
        {"beside, aiming with a kind-22 item", BULLET_FLY | BULLET_AIM, true, 2, 0, Int3(500, 150, 50), 1, true},
        {"aiming beyond the range", BULLET_FLY | BULLET_AIM, true, 2, 0, Int3(500, 350, 50), 0, false},
        {"target mode, 302 off the heading", BULLET_FLY | BULLET_TARGET, true, 2, 0, Int3(600, 150, 50), 1, true},
        {"target mode, 604 off the heading", BULLET_FLY | BULLET_TARGET, true, 2, 0, Int3(560, 180, 50), 0, false},
        {"kind-22 item without the car flag", BULLET_FLY | BULLET_AIM, true, 0, 0, Int3(500, 150, 50), 0, false},
        {"kind-22 item while aiming directly", BULLET_FLY | BULLET_AIM, true, 2, 1, Int3(500, 150, 50), 0, false},
        {"neither bit: the forward segment", BULLET_FLY, true, 2, 0, Int3(650, 104, 50), 1, false},
    };
    BulletControlType r = kind(BULLET_ROCKET);
    gun.bulletRecord = &r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.bulletMode = c.mode;
        setCargo(unit, c.spyItem ? std::vector<StuffObject*>{&gun, &spy} : std::vector<StuffObject*>{&gun});
        // Aiming and target mode need three things at once: the kind-22 item in the cargo, car
        // flag 2 and no direct aiming. Two cases each take away one of the last two.
        unit.carFlags = static_cast<uint8_t>(c.carFlags);
        unit.directAimState = c.directAim;
        TovrelUnit other;
        other.x = c.target.x;
        other.y = c.target.y;
        other.z = c.target.z;
        other.radius = 5;
        WeaponSlot slot;
        slot.init(0, &unit, 0);
        slot.mount(&gun);
        // Starts as a unit that is not the target, so the expected null shows that in_sight clears
        // an old sighting and does not merely leave the field alone.
        slot.sightedTarget = &unit;
        EXPECT_EQ(slot.in_sight(&other), c.result);
        EXPECT_EQ(slot.sightedTarget, c.sighted ? &other : nullptr);
    }
}

TEST_F(WeaponFireTest, SightThroughTheTerrainWithoutFly) {
    fixtures::WorldBuilder world(8);
    world.fill(0);
    // The wall is 200 high at x 550 in row 100. The sight line runs at height 50 from x 500 to 600
    // in that row and so meets it halfway.
    world.heights(100, 550, {200});  // a wall between the unit and the target
    unit.y = 100;
    unit.z = 50;
    BulletControlType r = kind(BULLET_ROCKET);
    r.bulletMode = 0;
    gun.bulletRecord = &r;
    TovrelUnit other;
    other.x = 600;
    other.y = 100;
    other.z = 50;
    other.radius = 5;
    WeaponSlot slot;
    slot.init(0, &unit, 0);
    slot.mount(&gun);
    EXPECT_EQ(slot.in_sight(&other), 0);
    // The slot reads the mode through the gun's record, so the change takes effect without
    // mounting again. With BULLET_FLY the terrain is not tested, and the same target is seen over
    // the same wall.
    r.bulletMode = BULLET_FLY;
    EXPECT_EQ(slot.in_sight(&other), 1);
}

// Matrix of three slots, sizes 2, 1, 0 (slot numbers 0, 1, 2).
struct ThreeSlotMatrix {
    // Sizes first and slot numbers after them in one block, the layout that reading a matrix also
    // produces.
    int32_t data[6] = {2, 1, 0, 0, 1, 2};
    UnitMatrix m;
    ThreeSlotMatrix() {
        m.slotCount = 3;
        m.slotSizes = data;
        m.slotNumbers = data + 3;
    }
    // The array belongs to this struct, so the matrix gives up its pointers to it before it is
    // destroyed.
    ~ThreeSlotMatrix() { m.slotSizes = m.slotNumbers = nullptr; }
};

TEST_F(WeaponFireTest, ArmingChoosesTheLargestStrongestFittingChargedGun) {
    ThreeSlotMatrix matrix;
    unit.slotLayout = &matrix.m;
    // Sets the slots up from the matrix, so slotLayout must already point to it.
    init_weapon_slots(unit);
    struct Gun {
        const char* name;
        int size, power, charges, deviceClass, speed;
    };
    // C has no charges and F has device class 1, so neither is considered. For the size 2 slot
    // power counts before gun size: E and A at 100 beat B at 50, and E wins the tie. The size 1
    // slot then takes A, since B does not fit, and the size 0 slot takes D. B stays unmounted.
    const Gun table[] = {
        {"A", 1, 100, 1, 0, 5},
        {"B larger but weaker", 2, 50, 1, 0, 10},
        {"C empty", 2, 200, 0, 0, 10},
        {"D size 0", 0, 10, 1, 0, 30},
        {"E ties A and wins", 1, 100, 1, 0, 10},
        {"F not a gun", 2, 500, 1, 1, 10},
    };
    std::vector<BulletControlType> records;
    std::vector<GunDevice> guns(6);
    // The guns point at elements of this vector, so it must not reallocate while it is being
    // filled.
    records.reserve(6);
    std::vector<StuffObject*> cargo;
    for (int i = 0; i < 6; ++i) {
        records.push_back(kind(BULLET_ROCKET, 0, table[i].power, table[i].speed, 20));
        guns[i].size = table[i].size;
        guns[i].charges = table[i].charges;
        guns[i].deviceClass = table[i].deviceClass;
        guns[i].itemCode = 1;
        guns[i].bulletRecord = &records[i];
        cargo.push_back(&guns[i]);
    }
    setCargo(unit, cargo);
    // F could never be chosen, so its slotIndex of -1 afterwards shows that arming clears the old
    // mounts before it picks.
    unit.slots[1].mount(&guns[5]);  // mounted before: taken off first
    tovrel_arm_weapons(unit);
    EXPECT_EQ(unit.slots[0].item, &guns[4]);  // size 2 slot: E
    EXPECT_EQ(unit.slots[1].item, &guns[0]);  // size 1 slot: A
    EXPECT_EQ(unit.slots[2].item, &guns[3]);  // size 0 slot: D
    EXPECT_EQ(guns[5].slotIndex, -1);
    // Powers of the mounted guns: E 100 + A 100 + D 10 = 210. Their reaches are E 200, A 100 and D
    // 30 x 20 = 600, so the shortest is A's.
    EXPECT_EQ(unit.damageRate, 210);
    EXPECT_EQ(unit.shortestRange, 100);  // A: 5 x 20
    EXPECT_TRUE(unit.has_mounted_kind() == false);
    // The kind is read from the mounted gun at the time of the call, so changing the item code is
    // enough; kind 1 does not count and kind 4 does.
    guns[0].itemCode = 4;
    EXPECT_TRUE(unit.has_mounted_kind());
}

TEST_F(WeaponFireTest, OutOfAmmoWhenEveryOccupiedSlotIsEmpty) {
    struct Case {
        const char* name;
        std::vector<int> charges;  // of guns in slots 0, 1, ...
        int outOfAmmo;
    };
    // A unit with no gun at all counts as out of ammunition, and a single charged gun anywhere is
    // enough to clear the flag.
    const Case cases[] = {
        {"no slot occupied", {}, 1},
        {"one empty gun", {0}, 1},
        {"one charged gun among empty ones", {0, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TovrelUnit u;
        std::vector<GunDevice> guns(c.charges.size());
        for (size_t i = 0; i < guns.size(); ++i) {
            guns[i].charges = c.charges[i];
            guns[i].bulletRecord = &rocket;
            u.slots[i].init(int(i), &u, uint8_t(i));
            u.slots[i].mount(&guns[i]);
        }
        // Starts at 0, so an expected 1 can only come from check_ammo.
        u.outOfAmmo = 0;
        u.check_ammo();
        EXPECT_EQ(u.outOfAmmo, c.outOfAmmo);
    }
}

TEST_F(WeaponFireTest, AttackStepFiresTheSightedReadySlotsWithinTheRadius) {
    fixtures::WorldBuilder world(10);
    ThreeSlotMatrix matrix;
    unit.slotLayout = &matrix.m;
    unit.y = 100;
    unit.z = 50;
    unit.attackRadius = 300;
    unit.Visibility = 1;
    init_weapon_slots(unit);
    gun.itemCode = 1;
    gun.charges = 5;
    unit.slots[0].mount(&gun);
    struct Case {
        const char* name;
        Int3 enemy;
        int state;
    };
    // The first enemy is 150 ahead, inside both the attack radius of 300 and the rocket's reach of
    // 200. The second is as far away but behind, so the sight test refuses it. The third is only
    // 20 off in x but 301 off in y.
    const Case cases[] = {
        {"ahead within the radius", Int3(650, 100, 50), SLOT_SHOT_REQUESTED},
        {"within the radius but behind", Int3(350, 100, 50), SLOT_READY},
        {"beyond the radius in y", Int3(520, 401, 50), SLOT_READY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TovrelUnit enemy;
        enemy.x = c.enemy.x;
        enemy.y = c.enemy.y;
        enemy.z = c.enemy.z;
        enemy.radius = 10;
        // The first case leaves a requested shot and no fire_step follows, so the state is reset
        // for the others.
        unit.slots[0].state = SLOT_READY;
        AiEvent e;
        e.object = &enemy;
        unit.attack_event(&e);
        EXPECT_EQ(unit.slots[0].state, c.state);
        EXPECT_EQ(e.flags & AI_EVENT_DONE, 0);
    }
    // A timed event runs out.
    AiEvent timed;
    timed.flags = AI_EVENT_TIMED;
    // A timer of 1 lasts for one call: the first attack step leaves the event running and the
    // second marks it done.
    timed.timer = 1;
    unit.attack_event(&timed);
    EXPECT_EQ(timed.flags & AI_EVENT_DONE, 0);
    unit.attack_event(&timed);
    EXPECT_NE(timed.flags & AI_EVENT_DONE, 0);
}

TEST_F(WeaponFireTest, AMatrixWithNoSlotNeverFires) {
    UnitMatrix empty;
    // The gun is charged and carried, and the enemy is visible 50 ahead, so the missing slots are
    // the only thing that prevents a shot. Arming must leave the gun unmounted, and the repeated
    // attack and item steps must cope with a unit that has no slot to fire.
    unit.slotLayout = &empty;
    unit.attackRadius = 300;
    unit.Visibility = 1;
    gun.itemCode = 1;
    gun.charges = 5;
    gun.size = 1;
    setCargo(unit, {&gun});
    init_weapon_slots(unit);
    tovrel_arm_weapons(unit);
    EXPECT_EQ(unit.damageRate, 0);
    EXPECT_EQ(gun.slotIndex, -1);
    TovrelUnit enemy;
    enemy.x = 550;
    enemy.y = 20;
    enemy.z = 100;
    enemy.Visibility = 1;
    AiEvent e;
    e.object = &enemy;
    const int before = bulletList.count;
    for (int frame = 0; frame < 5; ++frame) {
        unit.attack_event(&e);
        unit.ItemsQuant();
    }
    EXPECT_EQ(bulletList.count, before);
    for (const WeaponSlot& s : unit.slots) EXPECT_EQ(s.bulletType, nullptr);
    EXPECT_FALSE(unit.has_mounted_kind());
}

TEST_F(WeaponFireTest, ActivePositionsMountFireAndRelease) {
    actionDispatcher.playerUnit = &unit;
    // The player and the quant flag are globals. They are saved here and restored at the end,
    // because Gamer would otherwise go on pointing at a local object.
    ektTovrel* savedGamer = Gamer;
    const uint8_t savedFlag = gameObjectDispatcher.firstQuantFlag;
    ektTovrel gamer;
    Gamer = &gamer;
    gameObjectDispatcher.firstQuantFlag = 0;
    ektCheckTabuTasksCalls.clear();
    GunDevice special;
    setItem(special, 9, 2);
    special.bulletRecord = &rocket;
    StuffObject changer;
    setItem(changer, 1, 2);
    // Device class 1 makes this item something other than a gun. It can take an active position
    // but is never mounted, although its item code is the same as the gun's.
    changer.deviceClass = 1;
    gun.itemCode = 1;
    gun.charges = 3;
    unit.dynamicState = 0x1;
    actionDispatcher.put_active_item(1, &gun);
    EXPECT_EQ(unit.slots[1].item, &gun);
    EXPECT_EQ(gun.slotIndex, 1);
    // Outside the first quant, placing an item raises one task event. The two placements made with
    // the flag set add nothing, so the list still holds just this entry.
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{8}));
    gameObjectDispatcher.firstQuantFlag = 1;  // before the world's first quant: no task event
    actionDispatcher.put_active_item(2, &special);
    actionDispatcher.put_active_item(3, &changer);
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{8}));
    EXPECT_EQ(unit.slots[3].item, nullptr);  // not a gun: not mounted
    // The fire keys' checks: keys 1 to 3 look at their own position only, Ctrl at every one; a special gun answers
    // only the special question, a changer none.
    struct Ask {
        int position;
        bool special, expected;
    };
    // Position 1 holds the plain gun, 2 the special one, 3 the changer, and 0 is empty. Position
    // -1 asks about all of them, so it finds a gun for either question.
    for (const Ask& a : {Ask{0, false, false}, Ask{1, false, true}, Ask{2, false, false}, Ask{2, true, true},
                         Ask{3, false, false}, Ask{0, true, false}, Ask{-1, false, true}, Ask{-1, true, true}})
        EXPECT_EQ(actionDispatcher.has_gun(a.position, a.special), a.expected) << a.position << " " << a.special;
    // The plain fire keys skip the special kinds and the special keys fire only them.
    actionDispatcher.fire_all();
    EXPECT_EQ(unit.slots[1].state, SLOT_SHOT_REQUESTED);
    EXPECT_EQ(unit.slots[2].state, SLOT_READY);
    // Position 1 holds a plain gun, so this call must do nothing; the gun's count going only from
    // 3 to 2 shows that fire_all alone spent a charge. The special gun is fired by the next call,
    // 2 to 1, with the unit touching the ground as kind 9 requires.
    actionDispatcher.fire_special(1);
    actionDispatcher.fire_all_special();
    EXPECT_EQ(unit.slots[2].state, SLOT_SHOT_REQUESTED);
    EXPECT_EQ(gun.charges, 2);
    EXPECT_EQ(special.charges, 1);
    // Release unmounts slots 0-2; a gun in position 5 is mounted there but its release leaves the slot.
    actionDispatcher.release_item(&gun);
    EXPECT_EQ(unit.slots[1].bulletType, nullptr);
    EXPECT_EQ(actionDispatcher.activeItems[1], nullptr);
    GunDevice fifth;
    setItem(fifth, 1, 1);
    fifth.bulletRecord = &rocket;
    actionDispatcher.put_active_item(5, &fifth);
    EXPECT_EQ(unit.slots[5].item, &fifth);
    // The active position is cleared, but slot 5 keeps the gun, unlike slot 1 above. Code that
    // releases an item from a later position cannot count on its slot being empty.
    actionDispatcher.release_item(&fifth);
    EXPECT_EQ(actionDispatcher.activeItems[5], nullptr);
    EXPECT_EQ(unit.slots[5].item, &fifth);
    // unmount_item clears the position and the slot of that position.
    actionDispatcher.unmount_item(&special);
    EXPECT_EQ(actionDispatcher.activeItems[2], nullptr);
    EXPECT_EQ(unit.slots[2].bulletType, nullptr);
    EXPECT_EQ(special.slotIndex, -1);
    Gamer = savedGamer;
    gameObjectDispatcher.firstQuantFlag = savedFlag;
}

}  // namespace
