// Tests of the cycle games: the race start and its luck draw, the Gamer's finish, rival deliveries, the harvest
// places, the race rewards and the racers' start delay.
#include <gtest/gtest.h>

#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "interface/aci_trade.h"
#include "universe/cycle_game.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/interface_lists.h"
#include "visit_fixture.h"

namespace {

// Podish (world Oriel) runs a RACE in cycle 1 (goods 34, supply 3, to the spot B-Zone, finish goods 37) and a
// HARVEST in cycle 2 (goods 35 delivered at Podish); Lampasso's cycle 1 is a RACE of supply 0 from the spot
// Ogorod. Item type 34 has the interface code 'a', type 37 'd'.
class CycleGame : public VisitUniverse {
protected:
    ektBunch* podish() { return escave("Podish")->bunch; }
    ektCycleGame* race() { return podish()->cycles[1].game; }
    ektCycleGame* harvest() { return podish()->cycles[2].game; }
    // Every rival leaves the towns, so that none joins a race.
    static void rivalsAway() {
        for (ektElement* e = ElementList; e; e = e->next)
            if (e->type == 2 && static_cast<ektTovrel*>(e) != Gamer)
                static_cast<ektTovrel*>(e)->status = EKT_STATUS_TRAVELLING;
    }
    static ektTovrel* rival(ektEscave* at) {
        auto* t = new ektTovrel;
        t->kind = EKT_TRADER;
        t->world = at->world;
        t->escave = at;
        ektLinkElement(t);
        return t;
    }
    static void give(ektTovrel* t, int type, int p2) {
        auto* i = new ektItem;
        i->type = type;
        i->param2 = p2;
        ektLink(t->cargo, i);
    }
};

TEST_F(CycleGame, SupplyZeroOffersTheGoodsWithoutADraw) {
    rivalsAway();
    gamerIn(spot("Ogorod"), false);
    CurrentTownName = "Ogorod";
    LUCK = 0;  // a luck draw could never grant a place
    LuckBonus = 0;
    ektBunch* b = escave("Lampasso")->bunch;
    b->currentCycle = 1;
    const uint32_t before = gameRandomState;
    ektCycleGameStart(b);
    ektCycleGame* g = b->cycles[1].game;
    EXPECT_EQ(gameRandomState, before);
    EXPECT_EQ(g->goodsLeft, 6);
    EXPECT_EQ(g->registration, 0);
    EXPECT_EQ(g->startSignal, 1);
    EXPECT_EQ(words()[10], 0);
    EXPECT_EQ(CycleSwitched, 1);
    ASSERT_NE(aciPendingItems, nullptr);
    EXPECT_EQ(aciPendingItems->code, 'a');
    EXPECT_EQ(aciPendingItems->param1, 1 << 16);  // Glorx is world 1
}

TEST_F(CycleGame, LuckAtZeroOrBelowNeverWinsAPlace) {
    struct Case { int luck, bonus; uint32_t seed; int registration, word10, signal; bool offer; };
    const std::vector<Case> cases = {
        {0, 0, 1, 1, 1, 1, false},     {0, 0, 777, 1, 1, 1, false},  {10, -10, 42, 1, 1, 1, false},
        {0, -50, 99999, 1, 1, 1, false}, {100, 0, 1, 2, 2, 0, true},  {60, 40, 777, 2, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        rivalsAway();
        Gamer = nullptr;
        gamerIn(escave("Podish"), true);
        CurrentTownName = "Podish";
        ektFreeActIntList(aciPendingItems);
        words()[10] = 0;
        LUCK = c.luck;
        LuckBonus = c.bonus;
        gameRandomState = c.seed;
        podish()->currentCycle = 1;
        ektCycleGameStart(podish());
        EXPECT_EQ(race()->registration, c.registration);
        EXPECT_EQ(words()[10], c.word10);
        EXPECT_EQ(race()->startSignal, c.signal);
        EXPECT_EQ(aciPendingItems != nullptr, c.offer);
        EXPECT_EQ(race()->goodsLeft, c.offer ? 2 : 3);  // supply 3; nobody waits for the leftover goods
    }
}

TEST_F(CycleGame, RacersWaitTheStartDelay) {
    rivalsAway();
    DOMINANCE = 20;
    DominanceBonus = 0;
    ektTovrel* t = rival(escave("Podish"));
    t->status = EKT_STATUS_RACE_WAIT_ESCAVE;
    t->car = new ektMechos;
    t->car->flags = 1;
    podish()->currentCycle = 1;
    ektCycleGameStart(podish());
    EXPECT_EQ(t->status, EKT_STATUS_START_DELAY_ESCAVE);  // supply 3: the start delay
    EXPECT_EQ(t->countdown, 360);                         // 20 x 300 / 100 + 300
    EXPECT_EQ(race()->count, 1);
    EXPECT_EQ(race()->goodsLeft, 2);
    EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(spot("B-Zone")));
    EXPECT_EQ(t->orders[0].mode, 2);
}

TEST_F(CycleGame, StartDelayByDominance) {
    struct Case { int base, dominance, bonus, delay; };
    const std::vector<Case> cases = {
        {300, 0, 0, 300}, {300, 50, 0, 450},  {300, 20, 30, 450}, {300, -100, 0, 0},
        {300, -33, 0, 201}, {250, 10, 0, 275}, {250, -7, 0, 233},  {208, 100, 0, 416},
    };
    for (const Case& c : cases) {
        RaceWaitBase = c.base;
        DOMINANCE = c.dominance;
        DominanceBonus = c.bonus;
        EXPECT_EQ(ektRaceStartDelay(), c.delay) << c.base << " " << c.dominance << " " << c.bonus;
    }
    RaceWaitBase = 300;
}

// The Gamer reaches B-Zone with the finish goods of Podish's race.
TEST_F(CycleGame, RaceFinishPlacesAndLuck) {
    struct Case { int count, finishers, wins, place, luck, countAfter, winsAfter; };
    const std::vector<Case> cases = {
        {1, 1, 0, 2, 15, 2, 0},   // last of two loses 5
        {3, 3, 0, 4, 15, 4, 0},   // last of four
        {3, 0, 0, 1, 23, 4, 1},   // first among three with no earlier win gains 3
        {3, 0, 1, 1, 22, 4, 2},   // one earlier win
        {2, 0, 2, 1, 20, 3, 3},   // no gain once the wins reach the count
        {3, 2, 0, 3, 20, 4, 0},   // two rivals ahead: place 3, not last
        {0, 0, 0, 1, 20, 1, 1},   // alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Gamer = nullptr;
        gamerIn(spot("B-Zone"), false);
        podish()->currentCycle = 1;
        ektCycleGame* g = race();
        g->count = c.count;
        g->finishers = c.finishers;
        g->wins = c.wins;
        g->plays = 0;
        LUCK = 20;
        aciCash = 0;
        spot("B-Zone")->shop->sellRow()[37] = 40;
        carry(37, 0, 0);
        carry(37, 0, 0);
        carry(37, 0, 0);
        carry(24, 0, 0);
        goodsRecord('d', 0, 0);
        EXPECT_EQ(ektCycleGameResult(Gamer, "B-Zone"), c.place);
        EXPECT_EQ(LUCK, c.luck);
        EXPECT_EQ(g->count, c.countAfter);
        EXPECT_EQ(g->wins, c.winsAfter);
        EXPECT_EQ(g->finishers, c.finishers + 1);
        EXPECT_EQ(g->plays, 1);
        EXPECT_EQ(words()[1], c.countAfter);
        EXPECT_EQ(words()[42], 4);
        EXPECT_EQ(aciCash, 80);  // (3 - 1) x 40
        EXPECT_EQ(cargoCount(37), 0);
        EXPECT_EQ(cargoCount(24), 1);
        EXPECT_EQ(aciGamerItems, nullptr);
        ektFreeItemList(Gamer->cargo);
    }
}

TEST_F(CycleGame, RaceFinishElsewhereOrEmptyHanded) {
    gamerIn(spot("B-Zone"), false);
    podish()->currentCycle = 1;
    carry(37, 0, 0);
    EXPECT_EQ(ektCycleGameResult(Gamer, "Podish"), 0);  // not the destination
    EXPECT_EQ(cargoCount(37), 1);
    ektFreeItemList(Gamer->cargo);
    race()->finishers = 2;
    race()->registration = 0;
    EXPECT_EQ(ektCycleGameResult(Gamer, "B-Zone"), 0);
    race()->registration = 1;
    race()->count = 3;
    EXPECT_EQ(ektCycleGameResult(Gamer, "B-Zone"), 2);  // registered: the finishers so far
    EXPECT_EQ(race()->count, 4);
    EXPECT_EQ(words()[42], 4);
}

// A trader arriving at Podish during its harvest scores its crop and gains 10 aggression per unit (its arrival
// adds 10 more without cirt).
TEST_F(CycleGame, RivalHarvestDeliveryScoresAndAggression) {
    struct Case { std::vector<int> crops; int type; int score; int count; int aggression; };
    const std::vector<Case> cases = {
        {{2, 3, 4, 5}, 35, 14, 2, 1 + 140 + 10},
        {{300}, 35, 255, 2, 1 + 3000 + 10},  // the score byte holds at most 255
        {{}, 35, 0, 1, 1 + 10},
        {{2, 3}, 36, 0, 1, 1 + 10},  // not this harvest's crop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        podish()->currentCycle = 2;
        ektCycleGame* g = harvest();
        g->count = 1;
        g->scores[0] = 5;
        g->scores[1] = 0;
        ektTovrel* t = rival(escave("Podish"));
        for (int p : c.crops)
            give(t, c.type, p);
        t->arriveEscave();
        EXPECT_EQ(t->aggression, c.aggression);
        EXPECT_EQ(g->count, c.count);
        EXPECT_EQ(g->scores[1], c.score);
        EXPECT_EQ(g->scores[0], 5);
    }
}

TEST_F(CycleGame, ScoreListRefusesPastItsSize) {
    podish()->currentCycle = 2;
    ektCycleGame* g = harvest();
    g->count = 200;
    ektTovrel* t = rival(escave("Podish"));
    give(t, 35, 7);
    EXPECT_EQ(t->gameDelivery(podish(), "Podish"), 70);
    EXPECT_EQ(g->count, 200);
    EXPECT_EQ(t->cargo, nullptr);
    give(t, 35, 7);
    EXPECT_EQ(t->gameDelivery(podish(), "Lampasso"), 0);  // not the destination: the crop stays
    EXPECT_NE(t->cargo, nullptr);
}

TEST_F(CycleGame, RivalRaceFinishCountsAFinisher) {
    podish()->currentCycle = 1;
    ektTovrel* t = rival(escave("Podish"));
    give(t, 37, 0);
    give(t, 37, 0);
    give(t, 24, 0);
    EXPECT_EQ(t->gameDelivery(podish(), "B-Zone"), 0);
    EXPECT_EQ(race()->finishers, 1);
    EXPECT_EQ(ektListCount(t->cargo), 1);
    EXPECT_EQ(t->gameDelivery(podish(), "B-Zone"), 0);
    EXPECT_EQ(race()->finishers, 1);
}

TEST_F(CycleGame, GamerHarvestDeliveryAddsBonusCrops) {
    gamerIn(escave("Podish"), true);
    podish()->currentCycle = 2;
    harvest()->count = 4;
    carry(35, 0, 3);
    carry(35, 0, 4);
    carry(47, 0, 0);
    carry(47, 0, 0);
    carry(46, 0, 0);  // counts only for the other crop
    goodsRecord('b', 0, 3);
    EXPECT_EQ(ektCycleGameResult(Gamer, "Podish"), 17);  // 3 + 4 + 2 x 5
    EXPECT_EQ(words()[42], 3);
    EXPECT_EQ(harvest()->finishers, 5);
    EXPECT_EQ(cargoCount(35), 0);
    EXPECT_EQ(cargoCount(47), 2);
    EXPECT_EQ(aciGamerItems, nullptr);
}

// The Gamer delivered 8; a rival's 8 delivered before the Gamer beats it, one delivered after does not.
TEST_F(CycleGame, HarvestTiesGoToTheEarlierDelivery) {
    struct Case { std::vector<int> scores; int entry; int place; int luck; int word1; };
    const std::vector<Case> cases = {
        {{8}, 2, 2, 15, 2},        // earlier 8 wins; last of two loses 5
        {{8}, 1, 1, 21, 2},        // Gamer first: gains count - wins = 1
        {{5, 8, 9, 8}, 3, 3, 20, 5},  // 8 earlier and 9 later are ahead; the later 8 is not
        {{9, 9, 9, 9, 9, 9, 9}, 8, 8, 15, 0},  // place 8: not booked, still last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        podish()->currentCycle = 2;
        ektCycleGame* g = harvest();
        for (size_t i = 0; i < c.scores.size(); ++i)
            g->scores[i] = static_cast<uint8_t>(c.scores[i]);
        g->count = static_cast<int>(c.scores.size());
        g->finishers = c.entry;
        g->wins = 0;
        g->plays = 0;
        words()[0] = 8;
        words()[1] = 0;
        words()[42] = 3;
        LUCK = 20;
        CycleSwitched = 0;
        ektCycleGameEnd(podish());
        EXPECT_EQ(words()[0], c.place);
        EXPECT_EQ(g->finishers, c.place);
        EXPECT_EQ(LUCK, c.luck);
        EXPECT_EQ(words()[1], c.word1);
        EXPECT_EQ(g->plays, 1);
        EXPECT_EQ(g->count, 0);
        EXPECT_EQ(CycleSwitched, 1);
    }
}

TEST_F(CycleGame, RaceRewardByKindAndPlace) {
    struct Case { int kind, place, word, points, cash; };
    const std::vector<Case> cases = {
        {1, 1, 2, 100, 2000}, {1, 5, 2, 5, 50},  {1, 6, 2, 1, 0},   {2, 3, 4, 30, 500}, {2, 4, 4, 10, 0},
        {3, 1, 3, 100, 3000}, {3, 2, 3, 50, 1000}, {4, 1, 5, 100, 5000}, {4, 2, 5, 50, 0},
    };
    for (const Case& c : cases) {
        for (int w = 2; w <= 5; ++w)
            words()[w] = 0;
        aciCash = 0;
        words()[0] = c.place;
        words()[42] = c.kind;
        ektRaceReward();
        EXPECT_EQ(words()[c.word], c.points) << c.kind << " " << c.place;
        EXPECT_EQ(aciCash, c.cash) << c.kind << " " << c.place;
    }
    for (int place : {0, 7}) {
        words()[0] = place;
        words()[42] = 1;
        words()[2] = 0;
        aciCash = 0;
        ektRaceReward();
        EXPECT_EQ(words()[2], 0);
        EXPECT_EQ(aciCash, 0);
    }
}

TEST_F(CycleGame, DepartureStartsAHeldRace) {
    gamerIn(escave("Podish"), true);
    podish()->currentCycle = 1;
    race()->startSignal = 0;
    race()->goodsLeft = 0;
    Gamer->raceDeparture();
    EXPECT_EQ(race()->startSignal, 1);
    EXPECT_EQ(race()->goodsLeft, 0);  // goods 34: nothing more to hand out
    EXPECT_EQ(podish()->raceStartSignal(nullptr), 1);
    race()->startSignal = 0;
    EXPECT_EQ(podish()->raceStartSignal(nullptr), 0);
}

}  // namespace

namespace {

// The end of a harvest in a world that is not open: its fly farmers go, and the tovrels of that world that
// were heading for one turn to the harvest's destination.
TEST_F(CycleGame, HarvestEndRemovesTheFlyFarmersOfItsWorld) {
    ektWorld* oriel = escave("Podish")->world;
    auto* f = new ektFlyFarmer;
    f->world = oriel;
    f->link(oriel->flyFarmers);
    ektTovrel* t = rival(escave("Podish"));
    t->orders[0].state = 1;
    t->orders[0].target = f;
    t->orders[0].targetType = EKT_TARGET_FLY_FARMER;
    CurrentWorld = -1;
    podish()->currentCycle = 2;
    ektCycleGameEnd(podish());
    EXPECT_EQ(oriel->flyFarmers, nullptr);
    EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(escave("Podish")));
}

}  // namespace
