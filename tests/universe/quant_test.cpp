// The universe step: half rate in towns, the chance progress, the production cycles' step and ageing, the runs to
// a town's next cycle and the cycle queries.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_connect.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

namespace {

class UniverseQuant : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    ektBunch* podish = nullptr;  // the main bunch of world 0, the Gamer's world
    ektBunch* lampasso = nullptr;
    ektBunch* vigboo = nullptr;

    void SetUp() override {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        uniTovrPrepare();
        podish = WorldTable[0]->mainTown()->bunch;
        lampasso = WorldTable[1]->mainTown()->bunch;
        vigboo = WorldTable[2]->mainTown()->bunch;
        HalfStepToggle = 0;
        CycleSwitched = 0;
        CycleCheckRequest = 0;
    }
    void TearDown() override {
        ektFreeUniverse();
    }
    static void allDollies(ektBunch* b, int state) {
        for (int i = 0; i < b->cycleCount; ++i)
            b->cycles[i].dolly->state = state;
    }
};

// A state whose `which`-th next step (1 or 2) has its low ten bits clear while the other step's are not.
uint32_t stateWithChanceAt(int which) {
    for (uint32_t s = 1;; ++s) {
        const uint32_t r1 = gameRandomStep(s), r2 = gameRandomStep(r1);
        const bool hit1 = (r1 & 1023) == 0, hit2 = (r2 & 1023) == 0;
        if (which == 1 ? hit1 && !hit2 : hit2 && !hit1)
            return s;
    }
}

}  // namespace

TEST_F(UniverseQuant, InTownTheClockRunsOnEverySecondCallOnly) {
    Gamer->status = 18;
    const int t0 = ektClock.tick;
    for (int i = 0; i < 10; ++i)
        ektQuant();
    EXPECT_EQ(ektClock.tick, t0 + 5);
    Gamer->status = 11;
    for (int i = 0; i < 10; ++i)
        ektQuant();
    EXPECT_EQ(ektClock.tick, t0 + 15);
}

TEST_F(UniverseQuant, ChanceProgressInTownComesBeforeTheHalfStep) {
    Gamer->status = 18;
    podish->currentCycle = 0;
    podish->cycles[0].counter = 0;
    gameRandomState = stateWithChanceAt(2);
    const int t0 = ektClock.tick;
    ektQuant();  // the toggle becomes 1: the step ends after the progress
    EXPECT_EQ(podish->cycles[0].counter, 1);
    EXPECT_EQ(ektClock.tick, t0);
    EXPECT_EQ(HalfStepToggle, 1);

    // Out of town, or on the first draw only, nothing progresses.
    Gamer->status = 11;
    gameRandomState = stateWithChanceAt(2);
    ektQuant();
    EXPECT_EQ(podish->cycles[0].counter, 1);
    Gamer->status = 18;
    gameRandomState = stateWithChanceAt(1);
    ektQuant();
    EXPECT_EQ(podish->cycles[0].counter, 1);
}

TEST_F(UniverseQuant, BothDrawsAreTakenOnEveryCall) {
    Gamer->status = 18;
    HalfStepToggle = 0;
    // The first call ends after the half-step test: exactly the two chance draws were taken.
    gameRandomState = 1000;
    ektQuant();
    EXPECT_EQ(gameRandomState, gameRandomStep(gameRandomStep(1000)));
}

TEST_F(UniverseQuant, BunchEndsWithItsLastLiveCycle) {
    CurrentCycle = 2;
    allDollies(podish, 2);
    podish->cycles[podish->currentCycle].counter = 0;
    podish->Quant();
    EXPECT_EQ(podish->status, 2);
    EXPECT_EQ(podish->currentCycle, 0);
    EXPECT_EQ(CurrentCycle, 0);
    EXPECT_EQ(NoCycleLeft, 1);
    EXPECT_EQ(ektBunchFinished(), 1);
    // A finished bunch never steps again, with or without the caught-dolly bit.
    for (int status : {2, 3}) {
        podish->status = status;
        podish->timer = 0;
        podish->Quant();
        EXPECT_EQ(podish->timer, 0) << status;
        EXPECT_EQ(podish->status, status);
    }
}

TEST_F(UniverseQuant, DeliveredDollyEndsItsCycleOnTheNextStep) {
    allDollies(podish, 0);
    podish->currentCycle = 0;
    podish->cycles[0].counter = 0;
    podish->cycles[0].dolly->state = 2;
    podish->Quant();
    EXPECT_EQ(podish->currentCycle, 1);
    EXPECT_EQ(podish->cycles[0].counter, 1);  // cirtQ + 1 - cirtQ
    EXPECT_EQ(CurrentCycle, 1);
    EXPECT_EQ(podish->status, 0);
}

TEST_F(UniverseQuant, CycleEndsAtItsCirtQAndSkipsDeliveredCycles) {
    allDollies(podish, 0);
    podish->currentCycle = 0;
    podish->cycles[1].dolly->state = 2;
    podish->cycles[0].counter = 1;  // cirtQ 2
    podish->Quant();
    EXPECT_EQ(podish->currentCycle, 0);
    podish->cycles[0].counter = 3;
    podish->Quant();
    EXPECT_EQ(podish->currentCycle, 2);
    EXPECT_EQ(podish->cycles[0].counter, 1);
    EXPECT_EQ(CurrentCycle, 2);

    // Another world's bunch leaves the Gamer's cycle alone.
    allDollies(lampasso, 0);
    lampasso->currentCycle = 0;
    lampasso->cycles[0].counter = 2;
    lampasso->Quant();
    EXPECT_EQ(lampasso->currentCycle, 1);
    EXPECT_EQ(CurrentCycle, 2);
}

TEST_F(UniverseQuant, RestTimerRestartsBelowZero) {
    podish->timer = 5;
    podish->Quant();
    EXPECT_EQ(podish->timer, 4);
    for (uint32_t s : {83u, 4242u, 99999u}) {
        gameRandomState = s;
        podish->timer = 0;
        podish->Quant();
        EXPECT_EQ(podish->timer, 200 + static_cast<int>(gameRandomStep(s) % 400)) << s;
    }
}

TEST_F(UniverseQuant, CycleChangeAgesTheSpecialItemsOfItsWorld) {
    // Item type 24 has kind 5 in the test universe, type 8 kind 1.
    ektItem* own = ektCreateItem(1, 1, 0, 24, 3);
    own->param1 = (0 << 16) | 3;
    ektItem* other = ektCreateItem(1, 1, 0, 24, 3);
    other->param1 = (1 << 16) | 3;
    ektItem* plain = ektCreateItem(1, 1, 0, 8, 3);
    plain->param1 = 0;
    auto* copy = new ektActInt;
    copy->code = fixtures::testItemCode(24);
    copy->param1 = 7;
    ektLink(aciGamerItems, copy);

    allDollies(podish, 0);
    podish->currentCycle = 0;
    podish->cycles[0].counter = 2;
    podish->Quant();
    ASSERT_EQ(podish->currentCycle, 1);
    EXPECT_EQ(own->param1, 4);
    EXPECT_EQ(other->param1, (1 << 16) | 3);
    EXPECT_EQ(plain->param1, 0);
    EXPECT_EQ(copy->param1, 8);
}

TEST_F(UniverseQuant, CycleQueries) {
    lampasso->currentCycle = 0;
    vigboo->currentCycle = 0;
    podish->currentCycle = 1;  // RACE of Item34, three finishers below
    podish->cycles[1].game->finishers = 3;
    EXPECT_EQ(ektIsCycleItem(34), 1);
    EXPECT_EQ(ektIsCycleItem(35), 0);
    EXPECT_EQ(ektCurrentCycleValue(), 3);
    podish->currentCycle = 2;  // HARVEST of Item35
    EXPECT_EQ(ektIsCycleItem(35), 1);
    EXPECT_EQ(ektIsCycleItem(34), 0);
    EXPECT_EQ(ektCurrentCycleValue(), 0);
    EXPECT_EQ(ektWorldHasCycles(0), 1);
    EXPECT_EQ(ektWorldHasCycles(3), 0);
    EXPECT_EQ(ektWorldHasCycles(9), 0);
    EXPECT_EQ(ektWorldHasCycles(-1), 0);
}

TEST_F(UniverseQuant, RunToNextCycleAfterAHarvest) {
    Gamer->status = 18;
    allDollies(podish, 0);
    // Not a harvest: nothing runs.
    podish->currentCycle = 0;
    const int t0 = ektClock.tick;
    ektRunToNextCycle(0);
    EXPECT_EQ(ektClock.tick, t0);
    // The harvest of cycle 2 gives way to cycle 0.
    podish->currentCycle = 2;
    podish->cycles[2].counter = 0;
    ektRunToNextCycle(0);
    EXPECT_EQ(podish->currentCycle, 0);
    EXPECT_GT(ektClock.tick, t0);
}

TEST_F(UniverseQuant, RunToTheSameCycleStopsAtItsBound) {
    Gamer->status = 18;
    allDollies(podish, 2);
    podish->cycles[2].dolly->state = 0;
    podish->currentCycle = 2;  // the only live cycle, a harvest
    const int t0 = ektClock.tick;
    ektRunToNextCycle(0);
    // Each town call steps the clock on every second call at most.
    EXPECT_LE(ektClock.tick - t0, ektRunUntilLimit(1) / 2 + 1);
    EXPECT_EQ(podish->currentCycle, 2);
}

TEST_F(UniverseQuant, CycleCheckRunsToAGameTheGamerCanJoin) {
    Gamer->status = 18;
    allDollies(podish, 0);
    CurrentTownName = "Podish";
    podish->currentCycle = 0;
    ektCycleCheck(0);
    EXPECT_EQ(CycleCheckRequest, 1);
    EXPECT_EQ(podish->currentCycle, 1);  // the race that starts in Podish

    // From another town the race does not count: the harvest of cycle 2 does.
    CycleCheckRequest = 0;
    CurrentTownName = "Lampasso";
    podish->currentCycle = 0;
    podish->cycles[0].counter = 0;
    ektCycleCheck(0);
    EXPECT_EQ(podish->currentCycle, 2);

    // A world without a bunch asks nothing.
    CycleCheckRequest = 0;
    ektCycleCheck(3);
    EXPECT_EQ(CycleCheckRequest, 0);
}

TEST_F(UniverseQuant, NetworkFirstStepAnnouncesTheBunchesAndDriftsByChance) {
    net_game_on = 1;
    NetCycleDrift = 1;
    net_send_buffer.reset();
    ASSERT_TRUE(fixtures::openQuietSocket(net_socket));  // connected: the frame's receive finds nothing
    Gamer->status = 18;
    for (int i = 0; i < podish->cycleCount; ++i)
        podish->cycles[i].cirtQ = 100;  // no cycle ends here
    podish->cycles[podish->currentCycle].counter = 0;
    ektClock.init();
    gameRandomState = stateWithChanceAt(1);
    ektQuant();
    // Day 1, 00:00:00: one world event per bunch, whose identifier is the world << 22 | 83.
    EXPECT_EQ(podish->netId, 83);
    EXPECT_EQ(lampasso->netId, (1 << 22) | 83);
    EXPECT_EQ(vigboo->netId, (2 << 22) | 83);
    EXPECT_EQ(ektClock.second, 1);  // then the half step ends the call in town
    EXPECT_EQ(podish->cycles[podish->currentCycle].counter, 1);
    EXPECT_GT(net_send_buffer.tell(), 0);
    // The in-town chance of single play does not apply to a network game.
    gameRandomState = stateWithChanceAt(2);
    ektQuant();
    EXPECT_EQ(podish->cycles[podish->currentCycle].counter, 1);
    net_game_on = 0;
    NetCycleDrift = 0;
    net_send_buffer.reset();
    net_socket.close();
}

// Every universe step moves the free dollies, in single play with the other elements and in a network game after
// the bunches; a caught dolly stays where it is.
TEST(UniverseQuantDollies, EveryStepMovesTheFreeDolliesInBothKindsOfGame) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "single");
        fixtures::TempDir dir;
        fixtures::ScopedChdir cd{dir.path()};
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        coreStateReset();
        uniTovrPrepare();
        CurrentWorld = 0;
        Gamer->status = 11;  // on the road: full steps
        ektBunch* podish = WorldTable[0]->mainTown()->bunch;
        // Glorx is 2048 wide and 4096 high; it is not the current world.
        ektDolly* free = podish->cycles[0].dolly;
        ektDolly* caught = podish->cycles[1].dolly;
        for (ektDolly* d : {free, caught}) {
            d->world = WorldTable[1];
            d->x = 2047;
            d->y = 10;
            d->dx = 2;
            d->dy = -1;
        }
        caught->state = 1;
        if (network) {
            net_game_on = 1;
            net_send_buffer.reset();
            ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        }
        ektQuant();
        EXPECT_EQ(free->x, 1);
        EXPECT_EQ(free->y, 9);
        EXPECT_EQ(caught->x, 2047);
        EXPECT_EQ(caught->y, 10);
        if (network) {
            net_game_on = 0;
            net_send_buffer.reset();
            net_socket.close();
        }
        ektFreeUniverse();
        universeStateReset();
    }
}
