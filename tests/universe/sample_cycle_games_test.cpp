// The sample tree's cycle games can be played: Podish's summer race (priced goods, a destination with a price for
// them), its autumn harvest (fly farmers with their crop), and a dolly for every cycle in a world it may live in.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "universe/cycle_game.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_state.h"

namespace {

class SampleCycleGames : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    ektEscave* podish = nullptr;

    void SetUp() override {
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleUniverseArea(tree);
        uniTovrPrepare();
        podish = ektFindByName(EscaveList, "Podish");
        ASSERT_TRUE(podish && podish->bunch && podish->bunch->cycleCount == 3);
    }
    void TearDown() override {
        ektFreeUniverse();
        CurrentWorld = 0;
        world_is_open = 0;
    }
    static int64_t price(const ektTown* town, int type) { return town->shop->priceRow()[type]; }
    static int64_t sell(const ektTown* town, int type) { return town->shop->sellRow()[type]; }
};

TEST_F(SampleCycleGames, PodishsSummerRaceTakesPricedGoodsToBZone) {
    const ektCycleGame* g = podish->bunch->cycles[1].game;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, 0);
    EXPECT_TRUE(ektGameTownIs(g->startKind, g->startTown, "Podish"));
    EXPECT_TRUE(ektGameTownIs(g->destKind, g->destTown, "B-Zone"));
    EXPECT_EQ(g->goods, 34);
    // The racers finish with the goods they took.
    EXPECT_EQ(g->finishGoods, 34);
    EXPECT_EQ(g->supply, 3);
    // The offer's prices at the start, the pay per unit at the finish.
    EXPECT_EQ(price(podish, 34), 150);
    EXPECT_EQ(sell(podish, 34), 60);
    const ektTown* bZone = ektGameTown(g->destKind, g->destTown);
    ASSERT_TRUE(bZone && bZone->shop);
    EXPECT_EQ(sell(bZone, 34), 100);
}

TEST_F(SampleCycleGames, PodishsAutumnHarvestSetsOutTwoFlyFarmersWithItsCrop) {
    ektBunch* b = podish->bunch;
    const ektCycleGame* g = b->cycles[2].game;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, 1);
    EXPECT_EQ(g->goods, 35);
    EXPECT_TRUE(ektGameTownIs(g->destKind, g->destTown, "Podish"));
    // Oriel closed: the fly farmers stay with the universe.
    CurrentWorld = -1;
    world_is_open = 0;
    ektFreeFlyFarmers(podish->world->flyFarmers);
    b->currentCycle = 2;
    ektCycleGameStart(b);
    int farmers = 0;
    for (const ektElement* f = podish->world->flyFarmers; f; f = f->next) {
        const auto* ff = static_cast<const ektFlyFarmer*>(f);
        ++farmers;
        EXPECT_EQ(ff->crop, 35);
        EXPECT_EQ(ff->cropLeft, 20);
        EXPECT_EQ(ff->world, podish->world);
    }
    EXPECT_EQ(farmers, 2);
}

TEST_F(SampleCycleGames, EveryCycleHasAFreeDollyInAnotherOfTheFirstFourWorlds) {
    int bunches = 0;
    for (const ektBunch* b = BunchList; b; b = ektNext(b)) {
        ++bunches;
        for (int i = 0; i < b->cycleCount; ++i) {
            const ektDolly* d = b->cycles[i].dolly;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->state, 0);
            ASSERT_NE(d->world, nullptr);
            EXPECT_LE(d->world->index, 3);
            EXPECT_NE(d->world, b->escave->world);
        }
    }
    EXPECT_EQ(bunches, 3);
}

}  // namespace
