// Fish warriors: the set-up, the speed limit lowered by a roaming step and restored at the body's speed, the
// hunt of the player's vehicle, the barrier's push, the explosion on contact and the network life cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "terrain/common_params.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/world_builder.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/barrier.h"
#include "world/fish_warrior.h"

namespace {

Int3 barrierPoint;
bool barrierAt(int32_t& x, int32_t& y, int32_t& z) {
    x = barrierPoint.x;
    y = barrierPoint.y;
    z = barrierPoint.z;
    return true;
}

class FishWarriors : public ::testing::Test {
protected:
    void SetUp() override {
        init_fixed_tables();
        world.fill(0).waterLevel(100);
        actionDispatcher.playerUnit = nullptr;
        net_game_on = 0;
        gameRandomState = 83;
        commonParameters.k_distance_to_force = 1;
        ViewState::perspective = 0;
        ViewState::turn = 0;
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        ViewState::cameraX = 1000;
        ViewState::cameraY = 100;
        set_barrier_finder(nullptr);
    }
    void TearDown() override {
        set_barrier_finder(nullptr);
        for (FishWarrior& f : fish) f.target = nullptr;
        fixtures::releaseDispatcherUnits();
        net_game_on = 0;
    }
    // A fish warrior at (1000, 100, 10) heading east at base speed 20, held still by its motion analysis being
    // off, so that its body keeps the speed a case gives it.
    FishWarrior& warrior(int mode) {
        FishWarrior& f = fish.emplace_back();
        f.Init();
        f.init(1000, 100, 10, 20, 0, 5, 2000, mode, -1, nullptr, 6553600);
        f.analysis_off = 1;
        f.mass = 1;
        return f;
    }
    fixtures::WorldBuilder world{8};
    std::deque<FishWarrior> fish;
    std::deque<TovrelUnit> units;
};

TEST_F(FishWarriors, SetUp) {
    FishWarrior& f = warrior(FISH_HUNT);
    EXPECT_EQ(f.ID, ID_FISH_WARRIOR);
    EXPECT_EQ(f.state, FISH_ALIVE);
    EXPECT_EQ(f.speedLimit, 20);
    EXPECT_EQ(Int3(f.vx, f.vy, f.vz), Int3(20, 0, 0));
    EXPECT_EQ(Int3(f.x, f.y, f.z), Int3(1000, 100, 10));
    EXPECT_EQ(f.chaseCounter, 0);
    EXPECT_EQ(f.Status, 0);
    FishWarrior& g = fish.emplace_back();
    g.Init();
    g.init(2050, 300, 10, 20, 1024, 5, 2000, FISH_HUNT, -1, nullptr, 6553600);
    EXPECT_EQ(Int3(g.vx, g.vy, g.vz), Int3(0, 20, 0));
    EXPECT_EQ(Int3(g.x, g.y, g.z), Int3(2, 44, 10));  // x masked, y wrapped by the 256 rows
}

TEST_F(FishWarriors, TheSpeedLimitReturnsToTheBaseSpeedOnceReached) {
    struct Case {
        const char* name;
        int limit;
        double bodySpeed;
        int limitAfter;
    };
    const Case cases[] = {
        {"lowered limit reached", 5, 5.0, 20},
        {"lowered limit reached from a fraction above", 5, 5.9, 20},
        {"lowered limit not yet reached", 5, 4.9, 5},
        {"lowered limit passed", 5, 7.0, 5},
        {"base speed reached", 20, 20.0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishWarrior& f = warrior(3);  // a mode without steering: no draws
        f.speedLimit = c.limit;
        f.V = Real3(0, c.bodySpeed, 0);
        const uint32_t before = gameRandomState;
        f.Quant();
        EXPECT_EQ(f.speedLimit, c.limitAfter);
        EXPECT_EQ(gameRandomState, before);
    }
}

TEST_F(FishWarriors, ARoamingStepLowersTheLimitOnceInFifty) {
    // A state whose next draw is a multiple of 50.
    uint32_t s = 83;
    while (gameRandomStep(s) % 50 != 0) s = gameRandomStep(s);
    gameRandomState = s;
    FishWarrior& f = warrior(FISH_ROAM);
    f.V = Real3(0, 20, 0);
    f.Quant();
    // Five draws: the test, z, y, x and the limit below the base speed.
    uint32_t e = s;
    for (int i = 0; i < 5; ++i) e = gameRandomStep(e);
    EXPECT_EQ(gameRandomState, e);
    EXPECT_EQ(f.speedLimit, static_cast<int>(e % 20));
    // A draw that is no multiple of 50 leaves the limit and the velocity.
    while (gameRandomStep(gameRandomState) % 50 == 0) gameRandomState = gameRandomStep(gameRandomState);
    FishWarrior& g = warrior(FISH_ROAM);
    g.V = Real3(0, 20, 0);
    g.Quant();
    EXPECT_EQ(g.speedLimit, 20);
    EXPECT_EQ(Int3(g.vx, g.vy, g.vz), Int3(20, 0, 0));
}

TEST_F(FishWarriors, TheHuntTakesThePlayerAndChasesItsTarget) {
    TovrelUnit& player = fixtures::addDispatcherVehicle(units, STATUS_DRIVEN_HERE, 10);
    player.x = 1000;
    player.y = 200;
    player.z = 10;
    actionDispatcher.playerUnit = &player;
    while (gameRandomStep(gameRandomState) % 50 == 0) gameRandomState = gameRandomStep(gameRandomState);
    FishWarrior& f = warrior(FISH_HUNT);
    f.vx = f.vy = f.vz = 0;
    f.V = Real3(0, 20, 0);
    f.Quant();
    EXPECT_EQ(f.target, &player);  // without a target in play: the roam rule, then the player
    f.chaseCounter = 3;
    f.Quant();
    // 100 south: the velocity gains the acceleration toward it, the counter goes down.
    EXPECT_EQ(Int3(f.vx, f.vy, f.vz), Int3(0, 5, 0));
    EXPECT_EQ(f.chaseCounter, 2);
    // A cloaked target is out of play: the fish roams and takes the player again.
    player.cloak = 2;
    f.Quant();
    EXPECT_EQ(f.chaseCounter, 2);
}

TEST_F(FishWarriors, TheBarrierPushesItAway) {
    struct Case {
        const char* name;
        Int3 barrier;
        double push;  // the speed the push adds (power over the square root of a mass of 1)
    };
    const Case cases[] = {
        {"40 west", {960, 100, 10}, 15.0},
        {"10 below", {1000, 100, 0}, 26.0},
        {"at its reach of 79", {921, 100, 10}, 0.0},
        {"80 west", {920, 100, 10}, 0.0},
    };
    set_barrier_finder(barrierAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barrierPoint = c.barrier;
        FishWarrior& f = warrior(3);
        f.V = Real3();
        f.Quant();
        EXPECT_NEAR(f.V.norm(), c.push, 1e-9);
    }
}

TEST_F(FishWarriors, ContactExplodesIt) {
    TovrelUnit& u = fixtures::addDispatcherVehicle(units, STATUS_COMPUTER_DRIVEN, 10);
    const int32_t energy = u.energy;
    FishWarrior& f = warrior(FISH_HUNT);
    f.damage = 65536;
    f.Touch(&u);
    EXPECT_EQ(u.energy, energy - 65536);
    EXPECT_NE(f.Status & STATUS_REMOVE, 0);
    // Gone already: a second vehicle in the same pass is not hit again.
    f.Touch(&u);
    EXPECT_EQ(u.energy, energy - 65536);
    // A disguised vehicle is not hit and the fish warrior stays.
    FishWarrior& g = warrior(FISH_HUNT);
    u.disguiseFlag = 1;
    g.Touch(&u);
    EXPECT_EQ(g.Status, 0);
}

TEST_F(FishWarriors, NetworkGamesCycleBetweenAliveAndDead) {
    net_game_on = 1;
    FishWarrior& f = warrior(3);
    f.timer = 2;
    ViewState::cameraX = 100;  // off screen
    f.Quant();
    EXPECT_EQ(f.timer, 1);
    EXPECT_EQ(f.state, FISH_ALIVE);
    f.Quant();
    EXPECT_EQ(f.state, FISH_DEAD);
    EXPECT_EQ(f.timer, 30);
    for (int i = 0; i < 29; ++i) f.Quant();
    EXPECT_EQ(f.state, FISH_DEAD);
    const uint32_t s = gameRandomState;
    f.Quant();
    EXPECT_EQ(f.state, FISH_ALIVE);
    const uint32_t rx = gameRandomStep(s), ry = gameRandomStep(rx), rt = gameRandomStep(ry);
    EXPECT_EQ(f.x, static_cast<int>(rx & 2047));
    EXPECT_EQ(f.y, static_cast<int>(ry % 256));
    EXPECT_EQ(f.z, 10);
    EXPECT_EQ(f.timer, 900 + static_cast<int>(rt % 900));
    // Touched in a network game: dead at once with 30 frames, not removed; dead, it is not seen.
    TovrelUnit& u = fixtures::addDispatcherVehicle(units, STATUS_COMPUTER_DRIVEN, 10);
    f.Touch(&u);
    EXPECT_EQ(f.state, FISH_DEAD);
    EXPECT_EQ(f.timer, 30);
    EXPECT_EQ(f.Status, 0);
    ViewState::cameraX = f.x;
    ViewState::cameraY = f.y;
    f.Quant();
    EXPECT_EQ(f.Visibility, 0);
}

}  // namespace
