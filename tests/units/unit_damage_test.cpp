// Tests of a vehicle's damage and destruction: hits and collision damage, the player's task events, the kill
// credit of network team play, the blast around a destroyed unit, the 28 destruction frames and the outcomes of
// the player's death, and release_object.
#include <gtest/gtest.h>

#include "fixtures/dispatcher_units.h"

#include <deque>

#include "core/current_world.h"
#include "game/flow/game_rto.h"
#include "game/net/net_start.h"
#include "core/object_lists.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "fixtures/task_event_recorder.h"
#include "universe/universe_state.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"
#include "core/core_state.h"
#include "game/flow/game_flow_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"

namespace {

constexpr int32_t U = 1 << 16;  // one whole unit of energy or armor

class DamageTest : public ::testing::Test {
protected:
    std::deque<TovrelUnit> owned;
    std::deque<ektTovrel> drivers;
    std::deque<ektMechos> cars;

    void SetUp() override {
        actionDispatcher.unitPool.init(200);
        CurrentWorld = 5;
    }
    void TearDown() override {
        fixtures::releaseDispatcherUnits();
    }
    // A unit in view at (1000, 1000, 100), radius 20, energy 10 and armor 20 of 100 each; it does not move.
    TovrelUnit& add(int32_t status, int x = 1000, int y = 1000) {
        TovrelUnit& u = owned.emplace_back();
        u.Init(&actionDispatcher.unitPool);
        u.Status = status;
        u.ID = ID_TOVREL;
        u.x = x;
        u.y = y;
        u.z = 100;
        u.BaseObject::radius = 20;
        u.inView = 1;
        u.analysis_off = 1;
        u.maxEnergy = u.maxArmor = 100 * U;
        u.energy = 10 * U;
        u.armor = 20 * U;
        actionDispatcher.connect_global(&u);
        return u;
    }
    TovrelUnit& player() {
        TovrelUnit& p = add(STATUS_DRIVEN_HERE, 1500, 1500);
        actionDispatcher.playerUnit = &p;
        return p;
    }
    // Gives the unit a universe driver with a car of the colour.
    void drive(TovrelUnit& u, int colour) {
        ektMechos& car = cars.emplace_back();
        car.colour = colour;
        ektTovrel& t = drivers.emplace_back();
        t.car = &car;
        u.tovrel = &t;
    }
};

}  // namespace

TEST_F(DamageTest, HitTakesEnergyFirstAndTheRestFromArmor) {
    struct Case {
        int32_t damage, energy, armor;
    } cases[] = {
        {4 * U, 6 * U, 20 * U},    // below the energy
        {10 * U, 0, 20 * U},       // exactly the energy
        {15 * U, 0, 15 * U},       // 5 more than the energy comes off the armor in the same call
        {40 * U, 0, -10 * U},      // another unit's armor may go below 0
    };
    for (const Case& c : cases) {
        TovrelUnit& u = add(0);
        u.hit(c.damage, nullptr);
        EXPECT_EQ(u.energy, c.energy) << c.damage / U;
        EXPECT_EQ(u.armor, c.armor) << c.damage / U;
    }
}

TEST_F(DamageTest, TheOwnUnitsArmorStopsAtZero) {
    TovrelUnit& p = player();
    p.hit(40 * U, nullptr);
    EXPECT_EQ(p.energy, 0);
    EXPECT_EQ(p.armor, 0);
}

TEST_F(DamageTest, AShrunkenUnitTakesFourTimesTheDamage) {
    TovrelUnit& u = add(0);
    u.scale_size_copy = 1.0;
    u.scale_size = 0.5;
    u.hit(2 * U, nullptr);
    EXPECT_EQ(u.energy, 2 * U);  // 10 - 4 x 2
}

TEST_F(DamageTest, CollisionDamageNeverTouchesEnergy) {
    TovrelUnit& u = add(0);
    u.Damage(5 * U, nullptr);
    EXPECT_EQ(u.energy, 10 * U);
    EXPECT_EQ(u.armor, 15 * U);
    u.Damage(50 * U, nullptr);
    EXPECT_EQ(u.energy, 10 * U);
    EXPECT_EQ(u.armor, 0);
}

TEST_F(DamageTest, TheOwnUnitsFirstCollisionReportsTaskEventFourOnce) {
    TovrelUnit& p = player();
    p.Damage(1 * U, nullptr);
    p.Damage(1 * U, nullptr);
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{4}));
    EXPECT_EQ(ektCheckTabuTasksValues, (std::vector<int>{1}));
}

TEST_F(DamageTest, ThePlayersHitsReportEachConditionOnce) {
    TovrelUnit& p = player();
    TovrelUnit& u = add(0);
    drive(u, 1);
    u.raceState = 2;
    u.armor = 1000 * U;
    u.hit(1 * U, &p);   // first hit: race 2 (512), colour 1 (32), and the race condition (4)
    u.hit(1 * U, &p);   // nothing new
    u.z = 301;
    u.hit(1 * U, &p);   // now flying high: 2
    u.hit(1 * U, nullptr);  // no attacker: no event
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{7, 7}));
    EXPECT_EQ(ektCheckTabuTasksValues, (std::vector<int>{512 | 32 | 4, 2}));
}

TEST_F(DamageTest, APlayersKillIsCountedOnce) {
    TovrelUnit& p = player();
    TovrelUnit& u = add(0);
    u.hit(30 * U, &p);  // 10 energy + 20 armor: destroyed
    EXPECT_EQ(u.killedByPlayer, 1);
    EXPECT_EQ(PlayerKills, 1);
    u.hit(5 * U, &p);   // already destroyed: no second credit
    EXPECT_EQ(PlayerKills, 1);
    TovrelUnit& v = add(0);
    v.Damage(25 * U, &p);  // a collision kill by the player counts too
    EXPECT_EQ(v.killedByPlayer, 1);
    EXPECT_EQ(PlayerKills, 2);
}

TEST_F(DamageTest, NetworkKillCreditByGameTypeAndTeamColour) {
    struct Case {
        int type, teamFlag, victimColour, attackerColour, credited;
    } cases[] = {
        {2, 1, 1, 1, 1},  // type 2 always
        {0, 0, 1, 1, 1},  // each for himself
        {0, 1, 1, 1, 0},  // team play, same colour: nobody
        {0, 1, 1, 2, 1},  // team play, other colour
        {1, 1, 0, 0, 0},
        {1, 0, 0, 0, 1},
        {3, 0, 0, 1, 0},  // other types never
    };
    net_game_on = 1;
    for (const Case& c : cases) {
        net_game_params.gameType = c.type;
        net_game_params.second = c.type == 0 ? c.teamFlag : 0;
        net_game_params.fifth = c.type == 1 ? c.teamFlag : 0;
        TovrelUnit& victim = add(STATUS_DRIVEN_HERE);
        TovrelUnit& attacker = add(0, 1100, 1000);
        attacker.NetID = (5 << 26) | (9 << 16) | 1;
        drive(victim, c.victimColour);
        drive(attacker, c.attackerColour);
        victim.hit(30 * U, &attacker);
        EXPECT_EQ(victim.killerClient, c.credited ? 5 : 0) << c.type << " " << c.teamFlag;
    }
}

TEST_F(DamageTest, InANetworkGameOnlyTheOwnUnitTakesDamage) {
    net_game_on = 1;
    TovrelUnit& other = add(0);
    other.hit(5 * U, nullptr);
    other.Damage(5 * U, nullptr);
    EXPECT_EQ(other.energy, 10 * U);
    EXPECT_EQ(other.armor, 20 * U);
}

TEST_F(DamageTest, AreaDamagePushesAndHitsTheUnitsInViewWithinFiveRadii) {
    TovrelUnit& dead = add(0);       // R = 100, maxEnergy / R = 65536
    TovrelUnit& near = add(0, 1050, 1000);
    TovrelUnit& far = add(0, 1100, 1000);
    TovrelUnit& hidden = add(0, 1030, 1000);
    hidden.inView = 0;
    near.energy = far.energy = hidden.energy = 100 * U;
    dead.area_damage();
    EXPECT_EQ(near.energy, 50 * U);  // (100 - 50) x 65536
    EXPECT_EQ(far.energy, 100 * U);  // D = R
    EXPECT_EQ(hidden.energy, 100 * U);
    EXPECT_EQ(dead.energy, 10 * U);
}

TEST_F(DamageTest, AreaDamageOfAUnitWithoutSizeReachesNobody) {
    TovrelUnit& dead = add(0);
    dead.BaseObject::radius = 0;
    TovrelUnit& other = add(0);
    dead.area_damage();
    EXPECT_EQ(other.energy, 10 * U);
}

TEST_F(DamageTest, AUnitDestroyedOutOfViewWaitsTwentyEightSilentFrames) {
    TovrelUnit& dead = add(0);
    TovrelUnit& neighbour = add(0, 1050, 1000);
    dead.inView = 0;
    dead.dynamicState = 0x20;
    dead.armor = 0;
    for (int i = 0; i < 27; ++i) dead.destroy_quant();
    EXPECT_FALSE(dead.Status & STATUS_REMOVE);
    dead.destroy_quant();
    EXPECT_TRUE(dead.Status & STATUS_REMOVE);
    EXPECT_EQ(dead.destroyStep, 28);
    EXPECT_EQ(neighbour.energy, 10 * U);  // no blast at frame 10
}

TEST_F(DamageTest, TheBlastComesAtFrameTenInViewAndAtFrameElevenUnderWater) {
    for (int water = 0; water < 2; ++water) {
        TovrelUnit& dead = add(0);
        TovrelUnit& neighbour = add(0, 1050, 1000);
        neighbour.energy = 100 * U;
        dead.dynamicState = water ? 0 : 0x20;
        dead.explosionClass = 1;
        const int blastFrame = water ? 11 : 10;
        for (int i = 0; i < blastFrame; ++i) dead.destroy_quant();
        EXPECT_EQ(neighbour.energy, 100 * U) << water;
        dead.destroy_quant();
        EXPECT_EQ(neighbour.energy, 50 * U) << water;
        dead.Status |= STATUS_REMOVE;
        neighbour.Status |= STATUS_REMOVE;
        dead.inView = neighbour.inView = 0;
    }
}

TEST_F(DamageTest, ThePlayersDeathWithItemFortyContinuesInWorldZero) {
    TovrelUnit& p = player();
    StuffObject item;
    item.itemCode = 40;
    p.cargo = &item;
    p.inView = 0;
    p.destroyStep = 27;
    p.destroy_quant();
    EXPECT_EQ(actionDispatcher.deathContinued, 1);
    EXPECT_EQ(ContinuationFlag, 1);
    EXPECT_EQ(nextWorld, 0);
    EXPECT_EQ(p.doorState, 22);
    EXPECT_EQ(p.doorTimer, 3);
    EXPECT_EQ(p.collisionsOn, 0);
    EXPECT_FALSE(p.Status & STATUS_REMOVE);
    EXPECT_EQ(gameEndType, 0);
    p.cargo = nullptr;
}

TEST_F(DamageTest, ThePlayersDeathWithoutItEndsTheGame) {
    TovrelUnit& p = player();
    p.inView = 0;
    p.destroyStep = 27;
    p.destroy_quant();
    EXPECT_TRUE(p.Status & STATUS_REMOVE);
    EXPECT_EQ(gameEndType, 1);
    EXPECT_EQ(pendingRTOID, RTO_LOADING3_ID);
    EXPECT_EQ(actionDispatcher.deathContinued, 0);
}

TEST_F(DamageTest, NetworkRespawnWorldByGameType) {
    GloryPlace places[4];
    const int worlds[4] = {1, 5, 2, 7};
    for (int i = 0; i < 4; ++i) places[i].world = worlds[i];
    gloryPlaces = places;
    gloryPlaceCount = 4;
    net_game_params.gameType = 2;
    gloryPlaceIndex = 0;
    EXPECT_EQ(respawn_world(), 1);   // no place passed: place 0's world
    gloryPlaceIndex = 4;
    EXPECT_EQ(respawn_world(), 2);   // back from place 3 (world 7) to place 2 (world 2)
    gloryPlaceIndex = 2;
    EXPECT_EQ(respawn_world(), 1);   // place 1 is in world 5: back to place 0
    gloryPlaces = nullptr;
    gloryPlaceCount = 0;
    net_game_params.gameType = 1;
    CurrentWorld = 6;
    EXPECT_EQ(respawn_world(), 6);
    net_game_params.gameType = 0;
    net_game_params.world = 3;
    EXPECT_EQ(respawn_world(), 3);
}

TEST_F(DamageTest, TheOwnUnitsNetworkDeathRespawns) {
    net_game_on = 1;
    net_game_params.gameType = 1;
    CurrentWorld = 2;
    TovrelUnit& p = player();
    p.inView = 0;
    p.destroyStep = 27;
    p.destroy_quant();
    EXPECT_EQ(p.doorState, 69);
    EXPECT_EQ(p.doorTimer, 10);
    EXPECT_EQ(nextWorld, 2);
    EXPECT_EQ(p.collisionsOn, 1);
    EXPECT_FALSE(p.Status & STATUS_REMOVE);
}

// The items step calls the destruction every frame while the armor is gone: the sequence ends once, with the
// step numbered 27, and the respawn's countdown then runs down (it was started again every frame, so the view of
// a network car destroyed stayed faded to black).
TEST_F(DamageTest, ADestroyedNetworkCarsRespawnCountsDownOnce) {
    net_game_on = 1;
    net_game_params.gameType = 1;
    CurrentWorld = 2;
    TovrelUnit& p = player();
    p.inView = 0;
    p.armor = 0;
    for (int frame = 1; frame <= 28; ++frame) {
        p.door_state_step();
        p.destroy_quant();
    }
    EXPECT_EQ(p.doorState, 69);
    EXPECT_EQ(p.doorTimer, 10);
    for (int frame = 1; frame <= 5; ++frame) {
        p.door_state_step();
        p.destroy_quant();
    }
    EXPECT_EQ(p.doorState, 69);
    EXPECT_EQ(p.doorTimer, 5);
    EXPECT_FALSE(p.Status & STATUS_REMOVE);
}

TEST_F(DamageTest, ReleaseObjectForgetsAVehicleEverywhere) {
    TovrelUnit& p = player();
    TovrelUnit& u = add(0);
    TovrelUnit& partner = add(0);
    u.exchangePartner = &partner;
    partner.exchangePartner = &u;
    partner.exchangeState = 3;
    actionDispatcher.holderOfItem37 = &u;
    actionDispatcher.add_touch(TOUCH_CONTACT, ID_TOVREL, &u, &p);
    actionDispatcher.add_touch(TOUCH_CONTACT, ID_TOVREL, &p, &partner);
    release_object(&u, 1);
    EXPECT_EQ(actionDispatcher.holderOfItem37, nullptr);
    EXPECT_EQ(partner.exchangePartner, nullptr);
    EXPECT_EQ(partner.exchangeState, 0);
    EXPECT_EQ(u.exchangePartner, nullptr);
    const auto& q = actionDispatcher.touches[actionDispatcher.touchSide][TOUCH_CONTACT];
    EXPECT_EQ(q[0].valid, 0);
    EXPECT_EQ(q[1].valid, 1);
    release_object(&p, 1);
    EXPECT_EQ(actionDispatcher.playerUnit, nullptr);
}
