// Hordes and horde nests: the leash around home, the vehicles a horde may chase, the barrier, the limited life
// counted on screen only, the nest hit during its own step, and the populations of single play by world.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/task_event_recorder.h"
#include "fixtures/world_builder.h"
#include "game/data/game_data.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/barrier.h"
#include "world/bullet_object.h"
#include "world/fish_warrior.h"
#include "world/horde.h"
#include "world/world_lists.h"

namespace {

// Steps the global horde, nest, fish and bullet lists on a small flat map and compares the exact
// integers that come out. The fixture resets the globals a step reads, so the expected speeds,
// places and draw counts rest on its values. Tests place hordes and vehicles by hand, move the
// camera to pick the on-screen or off-screen path, then call Quant and read target, velocity and
// position. Table tests empty the lists after a case, since the next one counts from zero.
// barrierPoint carries a test's barrier to the finder callback, so it is set before the step.
Int3 barrierPoint;
// Overwrites the passed coordinates and reports a barrier whatever they were. Whether the barrier
// acts is therefore decided by the horde's own distance check, which the cases at 79 and 80 probe.
bool barrierAt(int32_t& x, int32_t& y, int32_t& z) {
    x = barrierPoint.x;
    y = barrierPoint.y;
    z = barrierPoint.z;
    return true;
}

// The model catalogue lent to a test and taken back when it ends, also when a check ends it early (a catalogue
// left pointing into an ended test's frame would be read by the next).
struct CatalogueOnLoan {
    CatalogueOnLoan(char** names, Object* models, int count) {
        modelList.names = names;
        modelList.models = models;
        modelList.count = count;
    }
    // Leaves the catalogue empty instead of restoring what it held before, so loans must not be
    // nested.
    ~CatalogueOnLoan() {
        modelList.count = 0;
        modelList.names = nullptr;
        modelList.models = nullptr;
    }
    // A copy's destructor would empty the catalogue while the first loan is still in use.
    CatalogueOnLoan(const CatalogueOnLoan&) = delete;
    CatalogueOnLoan& operator=(const CatalogueOnLoan&) = delete;
};

class Hordes : public ::testing::Test {
protected:
    void SetUp() override {
        init_fixed_tables();
        world.fill(10);
        UnitTimeConst = 10;
        // The tests that replay the generator start from this same 83; change them together.
        gameRandomState = 83;
        net_game_on = 0;
        ViewState::perspective = 0;
        ViewState::turn = 0;
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        // With a half width of 400 this view reaches from x 700 to 1500, around the home at 1000
        // and the vehicles placed near it.
        lookAt(1100, 100);
        set_barrier_finder(nullptr);
    }
    // Runs after a failed ASSERT too, so no list or barrier finder leaks into the next test. The
    // lists close while the vehicles still exist, because a horde keeps a plain pointer to its
    // target; the units member is destroyed only after this.
    void TearDown() override {
        set_barrier_finder(nullptr);
        hordeList.Close();
        hordeSourceList.Close();
        fishWarriorList.Close();
        bulletList.Close();
        fixtures::releaseDispatcherUnits();
    }
    static void lookAt(int x, int y) {
        ViewState::cameraX = x;
        ViewState::cameraY = y;
    }
    // An active horde with its home at (1000, 100, 50), seen the frame before, standing at `x`.
    HordeObject* activeHorde(int x) {
        HordeObject* h = hordeList.create_horde();
        h->init_at(1000, 100, 50, 20, 240, 400, nullptr);
        // Skips the spawn step. A horde still in HORDE_SPAWN does nothing off screen and takes 400
        // random draws on its first step on screen.
        h->state = HORDE_ACTIVE;
        h->x = x;
        // A horde coming back on screen spawns its points again and draws random numbers. Marking
        // it as already seen avoids that, which the barrier test's check of an unchanged random
        // state needs.
        h->Visibility = 1;
        return h;
    }
    // A chaseable vehicle on screen at (x, 100, 50).
    TovrelUnit& vehicle(int x) {
        TovrelUnit& u = fixtures::addDispatcherVehicle(units, STATUS_COMPUTER_DRIVEN, 10);
        u.x = x;
        u.y = 100;
        u.z = 50;
        u.Visibility = 1;
        // No contact bits: some of them bar a vehicle from being chased, and the test of those
        // bits sets its own.
        u.dynamicState = 0;
        return u;
    }
    // The 8 gives the 256 rows the checks rely on, as where y 260 wraps to 4.
    fixtures::WorldBuilder world{8};
    // A deque, because adding at its end leaves references to earlier vehicles valid; the tests
    // hold several at once.
    std::deque<TovrelUnit> units;
};

TEST_F(Hordes, StartAtAPoint) {
    TovrelUnit releaser;
    HordeObject* h = hordeList.create_horde();
    ASSERT_NE(h->points, nullptr);
    // A releaser makes the horde limited, and the null one further down leaves limited at 0. The
    // start wraps on both axes: 2050 & 2047 is 2, and 260 - 256 is 4.
    h->init_at(2050, 260, 70, 20, 240, 400, &releaser);
    EXPECT_EQ(h->ID, ID_HORDE);
    EXPECT_EQ(Int3(h->x, h->y, h->z), Int3(2, 4, 70));  // x masked, y wrapped by the 256 rows
    EXPECT_EQ(Int3(h->homeX, h->homeY, h->homeZ), Int3(2, 4, 70));
    EXPECT_EQ(h->state, HORDE_SPAWN);
    EXPECT_EQ(h->maxSpeed, 10);
    EXPECT_EQ(h->acceleration, 7);
    EXPECT_EQ(h->damage, 327680);  // 50.0 in 16.16 over a time constant of 10
    EXPECT_EQ(h->sight, 200);
    EXPECT_EQ(h->life, 150);
    EXPECT_EQ(h->limited, 1);
    EXPECT_EQ(h->pointCount, 200);
    EXPECT_EQ(h->target, nullptr);
    UnitTimeConst = 0;
    h->init_at(0, 0, 0, 20, 240, 400, nullptr);
    EXPECT_EQ(h->damage, 0);  // no time constant: no harm instead of a division by zero
    EXPECT_EQ(h->limited, 0);
}

// The leash equals the sight of 200 and is inclusive: at 1200 the horde is exactly 200 from home
// and keeps its target, at 1201 it drops it. Starting from rest, one step adds the acceleration of
// 7 towards the goal, giving 1200 + 7 = 1207 or 1201 - 7 = 1194.
TEST_F(Hordes, LeashedBeyondItsSightHeadsHome) {
    struct Case {
        const char* name;
        bool onScreen;
        int x;              // the horde's x; home is at 1000, the target 100 farther east
        bool targetKept;
        int xAfter;
    };
    const Case cases[] = {
        {"on screen at 200 from home", true, 1200, true, 1207},
        {"on screen at 201 from home", true, 1201, false, 1194},
        {"off screen at 200 from home", false, 1200, true, 1207},
        {"off screen at 201 from home", false, 1201, false, 1194},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second view is centred at x 100, over 900 columns from the horde even the short way
        // round the map, far beyond the half width of 400. The leash must give the same result
        // from there.
        lookAt(c.onScreen ? 1100 : 100, c.onScreen ? 100 : 228);
        HordeObject* h = activeHorde(c.x);
        TovrelUnit& u = vehicle(c.x + 100);
        h->target = &u;
        h->Quant();
        EXPECT_EQ(h->target != nullptr, c.targetKept);
        EXPECT_EQ(Int3(h->vx, h->vy, h->vz), Int3(c.targetKept ? 7 : -7, 0, 0));
        EXPECT_EQ(h->x, c.xAfter);
        // Order matters: hordes point at vehicles, so the list goes first, and clear() destroys
        // the vehicles last.
        hordeList.Close();
        fixtures::releaseDispatcherUnits();
        units.clear();
    }
}

TEST_F(Hordes, ContactBitsExcludeATargetAndDropAChasedOne) {
    struct Case {
        int32_t bits;
        bool chaseable;
    };
    // Bits 0x01, 0x02, 0x04 and 0x10 rule a vehicle out, together the mask 0x17. The others, and
    // no bit at all, leave it chaseable.
    const Case cases[] = {{0x01, false}, {0x02, false}, {0x04, false}, {0x10, false},
                          {0x08, true},  {0x20, true},  {0x40, true},  {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // A horde at home without a target looks for one: the vehicle 100 away is within sight minus radius.
        HordeObject* idle = activeHorde(1000);
        TovrelUnit& near = vehicle(1100);
        near.dynamicState = c.bits;
        idle->Quant();
        EXPECT_EQ(idle->target, c.chaseable ? &near : nullptr);
        // A horde chasing the vehicle from 100 east of home: dropped and heading home, or kept.
        HordeObject* chasing = activeHorde(1100);
        chasing->target = &near;
        // Moved east of the horde at 1100, so the sign of vx tells the outcomes apart: +7 is
        // towards the vehicle, -7 is back to the home at 1000.
        near.x = 1150;
        chasing->Quant();
        EXPECT_EQ(chasing->target, c.chaseable ? &near : nullptr);
        EXPECT_EQ(chasing->vx, c.chaseable ? 7 : -7);
        hordeList.Close();
        fixtures::releaseDispatcherUnits();
        units.clear();
    }
}

// The four vehicles from 1010 to 1040 are nearer than the expected one, each with a single
// property that rules it out, so a lost filter would change the choice. The limit is strict: 180
// is not below 200 - 20.
TEST_F(Hordes, TheNearestVehicleWithinSightLessRadiusIsChosen) {
    HordeObject* h = activeHorde(1000);
    TovrelUnit& beyond = vehicle(1180);  // 180: not below 200 - 20
    TovrelUnit& far = vehicle(1150);
    TovrelUnit& cloaked = vehicle(1010);
    cloaked.cloak = 2;
    TovrelUnit& offScreen = vehicle(1020);
    offScreen.Visibility = 0;
    TovrelUnit& disguised = vehicle(1030);
    disguised.disguiseFlag = 1;
    TovrelUnit& noCollisions = vehicle(1040);
    noCollisions.collisionsOn = 0;
    TovrelUnit& nearest = vehicle(1100);
    h->Quant();
    EXPECT_EQ(h->target, &nearest);
    (void)beyond;
    (void)far;
}

TEST_F(Hordes, AVehicleThatLeavesTheMapIsNoLongerChased) {
    HordeObject* h = activeHorde(1100);
    TovrelUnit& u = vehicle(1150);
    h->target = &u;
    // Clears the pointer at once, without waiting for the horde's next step.
    release_creature_targets(&u);
    EXPECT_EQ(h->target, nullptr);
    // Marked for removal while chased: dropped, and nothing else that frame.
    h->target = &u;
    u.Status |= STATUS_REMOVE;
    // A velocity that would show: if the step still moved the horde, x would leave 1100.
    h->vx = 3;
    h->Quant();
    EXPECT_EQ(h->target, nullptr);
    EXPECT_EQ(h->x, 1100);
    EXPECT_EQ(h->vx, 3);
}

// Nearer than 80, the barrier sets the velocity to the maximum speed of 10 straight away from it.
// For the barrier at (970, 140) the offset is (30, -40), length 50, which scales to (6, -8). On
// the centre there is no direction, so the velocity becomes zero. At exactly 80 a chasing horde
// moves on by its old (3, -2) without accelerating, while an idle one stays put.
TEST_F(Hordes, TheBarrier) {
    // Home and horde at (1000, 100, 50); a vehicle 100 east could be chased.
    struct Case {
        const char* name;
        bool withTarget;
        Int3 barrier;
        Int3 velocityAfter;
        Int3 positionAfter;
        bool targetAfter;
    };
    const Case cases[] = {
        {"chasing, barrier 50 west", true, {950, 100, 50}, {10, 0, 0}, {1010, 100, 50}, true},
        {"chasing, barrier at (-30, -40)", true, {970, 140, 50}, {6, -8, 0}, {1006, 92, 50}, true},
        {"chasing, barrier 80 away keeps the velocity", true, {920, 100, 50}, {3, -2, 0}, {1003, 98, 50}, true},
        {"chasing, on the barrier's centre", true, {1000, 100, 50}, {0, 0, 0}, {1000, 100, 50}, true},
        {"idle, barrier 79 below", false, {1000, 100, -29}, {0, 0, 10}, {1000, 100, 60}, false},
        {"idle, barrier 80 away: nothing at all", false, {1080, 100, 50}, {3, -2, 0}, {1000, 100, 50}, false},
        {"idle, on the barrier's centre", false, {1000, 100, 50}, {0, 0, 0}, {1000, 100, 50}, false},
    };
    set_barrier_finder(barrierAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barrierPoint = c.barrier;
        HordeObject* h = activeHorde(1000);
        h->vx = 3;
        h->vy = -2;
        // Present in the idle cases too: 100 away is within reach of an idle horde's search, yet
        // with a barrier found it ends the step without a target.
        TovrelUnit& u = vehicle(1100);
        if (c.withTarget) h->target = &u;
        const uint32_t before = gameRandomState;
        h->Quant();
        EXPECT_EQ(Int3(h->vx, h->vy, h->vz), c.velocityAfter);
        EXPECT_EQ(Int3(h->x, h->y, h->z), c.positionAfter);
        EXPECT_EQ(h->target != nullptr, c.targetAfter);
        EXPECT_EQ(gameRandomState, before);
        hordeList.Close();
        fixtures::releaseDispatcherUnits();
        units.clear();
    }
}

// The distance must be taken round the map: from 2040 to 20 it is 2048 - 2040 + 20 = 28, inside
// the 80. A plain difference of 2020 would give no push.
TEST_F(Hordes, TheBarrierAcrossTheSeamOfX) {
    set_barrier_finder(barrierAt);
    barrierPoint = Int3(20, 100, 50);
    lookAt(2040, 100);
    HordeObject* h = activeHorde(2040);
    h->Quant();
    // 28 west of the barrier the other way round the map: driven west at the maximum speed.
    EXPECT_EQ(Int3(h->vx, h->vy, h->vz), Int3(-10, 0, 0));
    EXPECT_EQ(h->x, 2030);
}

TEST_F(Hordes, ALimitedHordeCountsItsLifeOnScreenOnly) {
    struct Case {
        const char* name;
        int onScreen, offScreen;  // frames, alternating while both last
        int lifeAfter;
        bool removed;
    };
    const Case cases[] = {
        {"149 frames on screen", 149, 0, 1, false},
        {"150 frames on screen", 150, 0, 0, true},
        {"149 on and 149 off screen", 149, 149, 1, false},
        {"300 frames off screen", 0, 300, 150, false},
    };
    TovrelUnit releaser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HordeObject* h = hordeList.create_horde();
        h->init_at(1000, 100, 50, 20, 240, 400, &releaser);
        int on = c.onScreen, off = c.offScreen;
        // Frames alternate starting on screen, so in the mixed case the horde is already active
        // when it first leaves the view. The step that spawns the points counts as well: 150 steps
        // on screen bring 150 down to 0.
        while (on > 0 || off > 0) {
            if (on > 0) {
                lookAt(1100, 100);
                h->Quant();
                --on;
            }
            if (off > 0) {
                lookAt(100, 228);
                h->Quant();
                --off;
            }
        }
        EXPECT_EQ(h->life, c.lifeAfter);
        EXPECT_EQ((h->Status & STATUS_REMOVE) != 0, c.removed);
        hordeList.Close();
    }
    // A horde without a limiter never counts.
    lookAt(1100, 100);
    HordeObject* free = hordeList.create_horde();
    free->init_at(1000, 100, 50, 20, 240, 400, nullptr);
    // 200 steps, more than the 150 that would use up a limited horde's life.
    for (int i = 0; i < 200; ++i) free->Quant();
    EXPECT_EQ(free->life, 150);
    EXPECT_EQ(free->Status, 0);
}

TEST_F(Hordes, PointsSpawnOnScreenFromTwoDrawsEach) {
    HordeObject* h = hordeList.create_horde();
    h->init_at(1000, 100, 50, 0, 240, 400, nullptr);
    // Would show if motion entered the spawn: 4 columns are 1024 in 1/256 units, but x has to be
    // exactly 1000 * 256 = 256000.
    h->vx = 4;
    lookAt(100, 228);
    h->Quant();  // off screen and not yet active: nothing
    EXPECT_EQ(h->state, HORDE_SPAWN);
    EXPECT_EQ(gameRandomState, 83u);
    lookAt(1100, 100);
    h->Quant();
    EXPECT_EQ(h->state, HORDE_ACTIVE);
    // Radius 0: every point at the centre in 1/256 units, 400 draws taken.
    EXPECT_EQ(h->points[0].particle.x, 256000);
    EXPECT_EQ(h->points[199].particle.y, 25600);
    EXPECT_EQ(h->points[57].particle.z, 12800);
    EXPECT_EQ(h->points[3].colour, 1);
    // Replays the generator from the fixture's seed: 200 points at two draws each are 400 steps. s
    // is kept, so the check after the return to the screen covers 800 draws in all.
    uint32_t s = 83;
    for (int i = 0; i < 400; ++i) s = gameRandomStep(s);
    EXPECT_EQ(gameRandomState, s);
    // Off screen for a frame and back: the points are spawned again.
    lookAt(100, 228);
    h->Quant();
    EXPECT_EQ(h->state, HORDE_ACTIVE);
    lookAt(1100, 100);
    h->Quant();
    for (int i = 0; i < 400; ++i) s = gameRandomStep(s);
    EXPECT_EQ(gameRandomState, s);
}

// Touch is called directly, so no step or distance check takes part. The loss is the damage for a
// time constant of 10, 50 * 65536 / 10 = 327680, and the disguised vehicle must stay at the energy
// left by the first touch.
TEST_F(Hordes, TouchHitsAVehicleUnlessDisguised) {
    HordeObject* h = activeHorde(1000);
    TovrelUnit& u = vehicle(1000);
    const int32_t energy = u.energy;
    h->Touch(&u);
    EXPECT_EQ(u.energy, energy - 327680);
    u.disguiseFlag = 1;
    h->Touch(&u);
    EXPECT_EQ(u.energy, energy - 327680);
}

TEST_F(Hordes, ANestHitDuringItsOwnStepReleasesItsHordeAtTheEndOfTheListStep) {
    struct Case {
        const char* name;
        int32_t kind;
        bool ownShooter;
        bool hit;
        bool taskEvent;
    };
    const Case cases[] = {
        {"a bullet of the own vehicle", ID_BULLET, true, true, true},
        {"a bullet of another vehicle", ID_BULLET, false, true, false},
        {"an item", ID_ITEM, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of calls is global and would otherwise carry over from the case before.
        ektCheckTabuTasksCalls.clear();
        HordeSource* nest = hordeSourceList.create_nest();
        nest->init(1000, 100, 50, -1, 20, 60);
        TovrelUnit& shooter = fixtures::addDispatcherVehicle(units, c.ownShooter ? STATUS_DRIVEN_HERE : 0, 10);
        BulletObject* b = bulletList.create_bullet();
        // The item case sits in the same bullet list at the same place, so only its ID keeps the
        // nest from being hit.
        b->ID = c.kind;
        // The offset from the nest is (3, 0, 2), about 3.6, which is inside the bullet's own
        // radius of 5.
        b->x = 1003;
        b->y = 100;
        b->z = 52;
        b->BaseObject::radius = 5;
        b->Visibility = 1;
        b->shooter = &shooter;
        // One list step covers the whole path: the nest meets the bullet, leaves its list, and a
        // horde stands in its place. That horde is still in HORDE_SPAWN, as it has not had a step
        // of its own, and it is not limited.
        hordeSourceList.Quant();
        if (c.hit) {
            EXPECT_EQ(hordeSourceList.count, 0);
            // ASSERT, because the tail is dereferenced next and would be no horde if the list were
            // empty.
            ASSERT_EQ(hordeList.count, 1);
            const HordeObject* h = static_cast<HordeObject*>(hordeList.tail);
            EXPECT_EQ(Int3(h->x, h->y, h->z), Int3(1000, 100, 50));
            EXPECT_EQ(h->radius, 20);
            EXPECT_EQ(h->state, HORDE_SPAWN);
            EXPECT_EQ(h->limited, 0);
        } else {
            EXPECT_EQ(hordeSourceList.count, 1);
            EXPECT_EQ(hordeList.count, 0);
        }
        EXPECT_EQ(ektCheckTabuTasksCalls, c.taskEvent ? std::vector<int>{2} : std::vector<int>{});
        hordeSourceList.Close();
        hordeList.Close();
        bulletList.Close();
        fixtures::releaseDispatcherUnits();
        units.clear();
    }
}

TEST_F(Hordes, SinglePlayPopulationsByWorld) {
    // Writable arrays, since the catalogue takes char** and a string literal does not convert to
    // char*.
    char horde[] = "Horde";
    char fish[] = "FishWarrior";
    char* names[2] = {horde, fish};
    Object models[2];
    // Declared after the names and models, so it is destroyed before them and the catalogue never
    // points at dead arrays.
    const CatalogueOnLoan loan(names, models, 2);
    struct Case {
        int world, nests, hordes, fish;
    };
    // Worlds 0 and 3 open with nests, 6 and 9 with roaming hordes, and only 6 adds fish; 4, 5 and
    // 7 stay empty of all three.
    const Case cases[] = {{0, 32, 0, 0}, {3, 32, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0},
                          {6, 0, 50, 32}, {7, 0, 0, 0}, {9, 0, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        CurrentWorld = c.world;
        hordeSourceList.Open();
        hordeList.Open();
        fishWarriorList.Open();
        EXPECT_EQ(hordeSourceList.count, c.nests);
        EXPECT_EQ(hordeList.count, c.hordes);
        EXPECT_EQ(fishWarriorList.count, c.fish);
        EXPECT_EQ(fishWarriorList.warriorCount, c.fish);
        // The count check above does not stop the test when it fails, so the tail is tested before
        // use.
        if (c.nests && hordeSourceList.tail) {
            const auto* n = static_cast<HordeSource*>(hordeSourceList.tail);
            EXPECT_EQ(n->ID, ID_HORDE_NEST);
            EXPECT_EQ(n->z, 270);
            EXPECT_EQ(n->hordeRadius, 20);
            EXPECT_EQ(n->hordeValue, 60);
            EXPECT_EQ(n->analysis_off, 1);
        }
        if (c.hordes && hordeList.tail) {
            const auto* h = static_cast<HordeObject*>(hordeList.tail);
            EXPECT_EQ(h->z, 270);
            EXPECT_EQ(h->radius, 20);
        }
        if (c.fish && fishWarriorList.warriors) {
            const FishWarrior& f = fishWarriorList.warriors[0];
            EXPECT_EQ(f.baseSpeed, 20);
            EXPECT_EQ(f.speedLimit, 20);
            EXPECT_EQ(f.acceleration, 5);
            EXPECT_EQ(f.mode, FISH_HUNT);
            EXPECT_EQ(f.timer, 2000);
            // 1000 * 65536 / 10 = 6553600, the 16.16 form over the time constant again.
            EXPECT_EQ(f.damage, 6553600);
        }
        hordeSourceList.Close();
        hordeList.Close();
        fishWarriorList.Close();
    }
}

// Pins the order of the draws: swapping y and x, or drawing anything before the first nest, would
// put it elsewhere for the same seed.
TEST_F(Hordes, PlacesDrawYThenX) {
    char horde[] = "Horde";
    char* names[1] = {horde};
    Object models[1];
    const CatalogueOnLoan loan(names, models, 1);
    CurrentWorld = 0;
    hordeSourceList.Open();
    // The first nest (the oldest): y from the first draw modulo 256 rows, x from the second masked.
    BaseObject* first = hordeSourceList.tail;
    while (first->older) first = first->older;
    // The two draws chain, the second starting from the state the first left.
    const uint32_t r1 = gameRandomStep(83), r2 = gameRandomStep(r1);
    EXPECT_EQ(first->y, static_cast<int>(r1 % 256));
    EXPECT_EQ(first->x, static_cast<int>(r2 & 2047));
    hordeSourceList.Close();
}

}  // namespace
