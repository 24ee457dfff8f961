// Tovrel drivers of the universe: leaving a town with goods, buying, aggression, thefts and deliveries, the kill
// reward and the arrival table by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "core/world_open.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "core/core_state.h"
#include "universe/universe_state.h"
#include "universe/rival_fixture.h"

namespace {

class TovrelDrivers : public universe_test::RivalFixture {
protected:
    // The rival's car: a new one of the type with the flags.
    void giveCar(int type, int flags) {
        delete t->car;
        t->car = new ektMechos;
        t->car->type = type;
        t->car->flags = flags;
    }
    static void setItems(ektItem*& list, const std::vector<int>& types) {
        ektFreeItemList(list);
        for (int type : types) {
            auto* i = new ektItem;
            i->type = type;
            ektLink(list, i);
        }
    }
    static std::vector<int> typesOf(const ektItem* list) {
        std::vector<int> v;
        for (const ektItem* i = list; i; i = ektNext(i))
            v.push_back(i->type);
        return v;
    }
};

}  // namespace

// Goods kinds of the sample items: 8 and 38 are trade goods of kinds 1 and 8, 44 to 50 are loot (kind 7); car type
// 1 has class 2, car type 3 class 0.

TEST_F(TovrelDrivers, AggressionTurnsABanditAtFifteenAndAClassZeroCarResetsIt) {
    const struct {
        const char* what;
        int kind, carType, aggression, points;
        int kindAfter, aggressionAfter;
    } cases[] = {
        {"trader at 14 stays", EKT_TRADER, 1, 10, 4, EKT_TRADER, 14},
        {"trader at 15 turns bandit", EKT_TRADER, 1, 10, 5, EKT_BANDIT, 0},
        {"trader at 30 keeps 15", EKT_TRADER, 1, 10, 20, EKT_BANDIT, 15},
        {"hunter turns bandit", EKT_HUNTER, 1, 10, 10, EKT_BANDIT, 5},
        {"thief never", EKT_THIEF, 1, 10, 10, EKT_THIEF, 20},
        {"courier never", EKT_COURIER, 1, 10, 10, EKT_COURIER, 20},
        {"class 0 resets a bandit", EKT_BANDIT, 3, 10, 10, EKT_TRADER, 0},
        {"class 0 resets below 15 too", EKT_THIEF, 3, 2, 1, EKT_TRADER, 0},
        {"no car: only counts", EKT_TRADER, -1, 10, 10, EKT_TRADER, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.carType < 0) {
            delete t->car;
            t->car = nullptr;
        } else {
            giveCar(c.carType, 0);
        }
        t->kind = c.kind;
        t->aggression = c.aggression;
        t->addAggression(c.points);
        EXPECT_EQ(t->kind, c.kindAfter);
        EXPECT_EQ(t->aggression, c.aggressionAfter);
    }
}

// A hunter that buys first takes an item 3, two items 2 (all fit) and ten items 14 whatever the room; a shop
// that stocks none of the everyday goods sells a trader nothing.
TEST_F(TovrelDrivers, AHunterBuysItsKitBeforeTheGoods) {
    ektShop* shop = escave("Podish")->shop;
    std::memset(shop->flags, 0, static_cast<size_t>(shop->typeCount));
    t->escave = escave("Podish");
    t->world = WorldTable[0];
    for (int kind : {EKT_HUNTER, EKT_TRADER}) {
        SCOPED_TRACE(kind);
        ektFreeItemList(t->cargo);
        giveCar(1, 0);
        t->kind = kind;
        t->buyGoods();
        std::vector<int> types = typesOf(t->cargo);
        std::sort(types.begin(), types.end());
        if (kind == EKT_HUNTER) {
            EXPECT_EQ(types, (std::vector<int>{2, 2, 3, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}));
        } else {
            EXPECT_TRUE(types.empty());
        }
    }
    // A car of class 0 buys nothing, even for a hunter.
    ektFreeItemList(t->cargo);
    giveCar(3, 0);
    t->kind = EKT_HUNTER;
    t->buyGoods();
    EXPECT_EQ(t->cargo, nullptr);
}

// The Poponka of Ogorod's link takes a colour below 4 drawn again while it is the unique one: from state 12345 the
// link draw is followed by 2080387321 (colour 1) and 327169766 (colour 2). Ogorod lies in world 1 and sends it to
// the escave VigBoo, which becomes the tovrel's escave.
TEST_F(TovrelDrivers, LeavingASpotWithAPoponkaRedrawsTheUniqueColour) {
    const struct {
        int unique, colour;
        uint32_t state;
    } cases[] = {{1, 2, 327169766u}, {3, 1, 2080387321u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unique);
        clearOrders(t);
        ektFreeItemList(t->cargo);
        giveCar(3, 0);
        t->world = WorldTable[1];
        t->spot = spot("Ogorod");
        t->escave = nullptr;
        t->status = 4;
        UniquePoponkaColour = c.unique;
        gameRandomState = 12345;
        t->go_from_spot();
        ASSERT_NE(t->cargo, nullptr);
        EXPECT_EQ(t->cargo->type, 28);
        EXPECT_EQ(t->cargo->param2, c.colour);
        EXPECT_EQ(t->cargo->param1, 1 << 16);
        EXPECT_EQ(gameRandomState, c.state);
        EXPECT_EQ(t->orders[0].target, escave("VigBoo"));
        EXPECT_EQ(t->orders[0].mode, 3);
        EXPECT_EQ(t->escave, escave("VigBoo"));
        EXPECT_EQ(t->status, 11);
    }
}

// A destination that names both a spot and an escave is the spot; one that names no town is fatal.
TEST_F(TovrelDrivers, DestinationsAreSpotsFirstAndAnUnknownOneIsFatal) {
    spot("B-Zone")->name = "Podish";  // a spot of the escave's name
    giveCar(3, 0);
    t->world = WorldTable[1];
    t->escave = escave("Lampasso");  // its link: item 26 to "Podish"
    t->go_from_escave();
    EXPECT_EQ(t->orders[0].target, spot("Podish"));
    EXPECT_EQ(t->orders[0].mode, 2);
    EXPECT_EQ(t->spot, spot("Podish"));

    escave("Lampasso")->goods->destination = "Nowhere";
    spot("Ogorod")->goods->destination = "Nowhere";
    const auto fromEscave = fixtures::runInChild([&] {
        t->escave = escave("Lampasso");
        t->go_from_escave();
    });
    EXPECT_EQ(fromEscave.exitCode, 1);
    EXPECT_NE(fromEscave.log.find("ektTovrel::go_from_escave - go nothing"), std::string::npos) << fromEscave.log;
    const auto fromSpot = fixtures::runInChild([&] {
        t->spot = spot("Ogorod");
        t->go_from_spot();
    });
    EXPECT_EQ(fromSpot.exitCode, 1);
    EXPECT_NE(fromSpot.log.find("ektTovrel::go_from_spot - go nothing"), std::string::npos) << fromSpot.log;
}

// Stealing from a shop needs a car that may steal and a shop without an arrival; the first loot item moves.
TEST_F(TovrelDrivers, ThiefFromShopTakesTheFirstLoot) {
    ektShop* shop = escave("Podish")->shop;
    const struct {
        const char* what;
        int flags, arrival;
        std::vector<int> items;
        std::vector<int> cargo, left;
        int kind;
    } cases[] = {
        {"loot taken", 4, 0, {8, 45, 46}, {45}, {8, 46}, EKT_THIEF},
        {"no loot", 4, 0, {8, 38}, {}, {8, 38}, EKT_TRADER},
        {"car may not steal", 1, 0, {45}, {}, {45}, EKT_TRADER},
        {"shop in an arrival", 4, 1, {45}, {}, {45}, EKT_TRADER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveCar(3, c.flags);
        ektFreeItemList(t->cargo);
        t->kind = EKT_TRADER;
        t->world = WorldTable[0];
        setItems(shop->items, c.items);
        shop->arrival = c.arrival;
        t->thief_from_shop(shop);
        EXPECT_EQ(typesOf(t->cargo), c.cargo);
        EXPECT_EQ(typesOf(shop->items), c.left);
        EXPECT_EQ(t->kind, c.kind);
    }
    shop->arrival = 0;
}

// Robbing the shop of the escave it rests in: the first trade item of kind 1, else of kind 8, and the tovrel
// turns courier; not when the car may not steal or the world's production is over.
TEST_F(TovrelDrivers, RobShopTakesGoodsBeforeRareOnes) {
    ektShop* shop = escave("Podish")->shop;
    std::memset(shop->flags, 0, static_cast<size_t>(shop->typeCount));  // the buying after takes nothing
    const struct {
        const char* what;
        int flags, bunchStatus;
        std::vector<int> items, cargo;
        int kind;
    } cases[] = {
        {"goods first", 4, 0, {38, 8}, {8}, EKT_COURIER},
        {"then the rare kind", 4, 0, {45, 38}, {38}, EKT_COURIER},
        {"nothing to take", 4, 0, {45}, {}, EKT_TRADER},
        {"car may not steal", 1, 0, {8}, {}, EKT_TRADER},
        {"no cycle left", 4, 2, {8}, {}, EKT_TRADER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveCar(3, c.flags);
        ektFreeItemList(t->cargo);
        t->kind = EKT_TRADER;
        t->world = WorldTable[0];
        t->escave = escave("Podish");
        t->spot = nullptr;
        t->status = 1;
        escave("Podish")->bunch->status = c.bunchStatus;
        setItems(shop->items, c.items);
        t->robShop();
        EXPECT_EQ(typesOf(t->cargo), c.cargo);
        EXPECT_EQ(t->kind, c.kind);
    }
    escave("Podish")->bunch->status = 0;
}

// Deliveries: the preferred rare item, else a kind-1 item moves to the shop; the tovrel turns bandit when nothing
// of either kind is left (or nothing moved and no rare item is carried). Loot is sold one item at a time.
TEST_F(TovrelDrivers, DeliverGoodsAndSellLoot) {
    ektShop* shop = escave("Podish")->shop;
    const struct {
        const char* what;
        int sell, prefer, arrival;
        std::vector<int> cargo, cargoAfter, moved;
        int kind;
    } cases[] = {
        {"rare preferred", 0, 1, 0, {8, 38}, {8}, {38}, EKT_COURIER},
        {"goods without the preference", 0, 0, 0, {8, 38}, {38}, {8}, EKT_COURIER},
        {"last goods: bandit", 0, 1, 0, {8}, {}, {8}, EKT_BANDIT},
        {"only rare, not preferred: kept", 0, 0, 0, {38}, {38}, {}, EKT_COURIER},
        {"nothing to deliver: bandit", 0, 0, 0, {45}, {45}, {}, EKT_BANDIT},
        {"shop in an arrival", 0, 1, 1, {8}, {8}, {}, EKT_COURIER},
        {"loot sold, more left", 1, 0, 0, {45, 46}, {46}, {45}, EKT_THIEF},
        {"last loot: bandit", 1, 0, 0, {8, 45}, {8}, {45}, EKT_BANDIT},
        {"no loot: bandit", 1, 0, 0, {8}, {8}, {}, EKT_BANDIT},
        {"loot, shop in an arrival", 1, 0, 1, {45}, {45}, {}, EKT_THIEF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setItems(t->cargo, c.cargo);
        ektFreeItemList(shop->items);
        shop->arrival = c.arrival;
        t->kind = c.sell ? EKT_THIEF : EKT_COURIER;
        if (c.sell)
            t->sellLoot(shop);
        else
            t->deliverGoods(shop, c.prefer);
        EXPECT_EQ(typesOf(t->cargo), c.cargoAfter);
        EXPECT_EQ(typesOf(shop->items), c.moved);
        EXPECT_EQ(t->kind, c.kind);
    }
    shop->arrival = 0;
}

// A thief bringing back Podish's treasure (type 44) becomes a trader of Podish, the treasure is home again, other
// loot goes to the shop and the rest of the cargo is gone. Without the treasure nothing happens.
TEST_F(TovrelDrivers, ReturnTreasureBringsItHome) {
    ektEscave* podish = escave("Podish");
    ASSERT_EQ(podish->treasure->type, 44);
    ektFreeItemList(podish->shop->items);
    t->kind = EKT_THIEF;
    t->bunch = escave("Lampasso")->bunch;
    podish->treasure->param1 = 1;
    setItems(t->cargo, {45});
    EXPECT_EQ(t->returnTreasure(podish), 0);
    EXPECT_EQ(t->kind, EKT_THIEF);
    EXPECT_EQ(podish->treasure->param1, 1);
    EXPECT_EQ(typesOf(t->cargo), std::vector<int>{45});

    setItems(t->cargo, {8, 44, 45, 46});
    EXPECT_EQ(t->returnTreasure(podish), 1);
    EXPECT_EQ(t->kind, EKT_TRADER);
    EXPECT_EQ(t->bunch, podish->bunch);
    EXPECT_EQ(podish->treasure->param1, 0);
    EXPECT_EQ(t->cargo, nullptr);
    EXPECT_EQ(typesOf(podish->shop->items), (std::vector<int>{45, 46}));
    EXPECT_EQ(t->returnTreasure(escave("VigBoo")), 0);  // a town without treasure
}

// Destroying a rival raises DOMINANCE by 5 minus the kills of its car type (at least 1), capped at 100.
TEST_F(TovrelDrivers, KillRewardFallsWithTheKillsOfTheCarType) {
    const struct {
        int kills, dominance, dominanceAfter;
    } cases[] = {{0, 0, 5}, {3, 0, 2}, {4, 10, 11}, {5, 10, 11}, {9, 10, 11}, {0, 98, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        giveCar(5, 0);
        MechosTypeTable[5]->kills = c.kills;
        DOMINANCE = c.dominance;
        t->kind = EKT_TRADER;
        ektTovrelKilled(t);
        EXPECT_EQ(DOMINANCE, c.dominanceAfter);
        EXPECT_EQ(MechosTypeTable[5]->kills, c.kills + 1);
    }
    // A former Gamer and a tovrel without a car give nothing.
    DOMINANCE = 0;
    MechosTypeTable[5]->kills = 0;
    t->kind = EKT_FORMER_GAMER;
    ektTovrelKilled(t);
    t->kind = EKT_TRADER;
    delete t->car;
    t->car = nullptr;
    ektTovrelKilled(t);
    EXPECT_EQ(DOMINANCE, 0);
    EXPECT_EQ(MechosTypeTable[5]->kills, 0);
}

// A cirt delivered to its home escave advances every cycle of the bunch whose dolly id bit it carries by that
// dolly's 3-bit level; a trader gains 2 aggression when the hand-over passed, else 10. Podish's current cycle has
// no game, so nothing else is delivered.
TEST_F(TovrelDrivers, DeliveredCirtAdvancesItsTownsProduction) {
    ektEscave* podish = escave("Podish");
    ektBunch* b = podish->bunch;
    ASSERT_EQ(b->cycleCount, 3);
    const int id = b->cycles[0].dolly->id;
    ASSERT_NE(b->cycles[1].dolly->id, id);
    ASSERT_NE(b->cycles[2].dolly->id, id);
    const int otherId = id == 9 ? 8 : id + 1;
    const struct {
        const char* what;
        uint32_t ids, levels;
        int advance, aggression;
    } cases[] = {
        {"level 3 of its dolly", 1u << id, 3u << (3 * id), 3, 3},
        {"level 7, other levels ignored", 1u << id, (7u << (3 * id)) | (5u << (3 * otherId)), 7, 3},
        {"level 0: fails", 1u << id, 0u, 0, 11},
        {"level of a dolly without its bit: fails", 1u << otherId, 3u << (3 * id), 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveCar(1, 0);
        t->kind = EKT_TRADER;
        t->aggression = 1;
        t->world = WorldTable[0];
        t->escave = podish;
        t->spot = spot("B-Zone");
        b->cycles[0].counter = 1;
        const int counter1 = b->cycles[1].counter;
        setItems(t->cargo, {ektCirtItemType, 8});
        t->cargo->param1 = static_cast<int>(c.levels);
        t->cargo->param2 = static_cast<int>(c.ids);
        t->arriveEscave();
        EXPECT_EQ(b->cycles[0].counter, 1 + c.advance);
        EXPECT_EQ(b->cycles[1].counter, counter1);
        EXPECT_EQ(t->aggression, c.aggression);
        EXPECT_EQ(t->cargo, nullptr);
        EXPECT_EQ(t->spot, nullptr);
        EXPECT_EQ(t->kind, EKT_TRADER);
    }
    // Without an escave the hand-over stops the game.
    const auto r = fixtures::runInChild([&] {
        t->escave = nullptr;
        t->handOverCirt();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektTovrel:: empty container dont have Escave"), std::string::npos) << r.log;
}

// The arrival table at an escave for the kinds without chance, and the bandit's three outcomes by the random bits:
// from 1610626622 the next state is odd (trader of the main bunch), from 12345 even then odd (destroyed and
// reborn), from 2080387321 even twice (stays a bandit).
TEST_F(TovrelDrivers, ArrivalAtAnEscaveByKind) {
    ektEscave* podish = escave("Podish");
    ektShop* shop = podish->shop;
    const struct {
        const char* what;
        int kind;
        uint32_t seed;
        int kindAfter, aggressionAfter, statusAfter;
        bool cleared, marked, carKept;
    } cases[] = {
        {"bandit becomes a trader", EKT_BANDIT, 1610626622u, EKT_TRADER, 6, 11, true, true, true},
        {"bandit destroyed", EKT_BANDIT, 12345u, EKT_TRADER, 1, 1, true, true, false},
        {"bandit stays", EKT_BANDIT, 2080387321u, EKT_BANDIT, 6, 11, true, true, true},
        {"task rival", EKT_TASK_RIVAL, 12345u, EKT_TASK_RIVAL, 1, 11, true, true, true},
        {"courier keeps its goods on a miss", EKT_COURIER, 12345u, EKT_COURIER, 6, 11, false, false, true},
        {"hunter: nothing", EKT_HUNTER, 12345u, EKT_HUNTER, 1, 11, false, false, true},
        {"former Gamer: nothing", EKT_FORMER_GAMER, 12345u, EKT_FORMER_GAMER, 1, 11, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveCar(1, 0);
        t->car->colour = 2;
        t->kind = c.kind;
        t->aggression = 1;
        t->status = 11;
        t->world = WorldTable[0];
        t->escave = podish;
        t->bunch = escave("VigBoo")->bunch;
        std::memset(shop->flags, 0, static_cast<size_t>(shop->typeCount));
        setItems(t->cargo, {9});
        gameRandomState = c.seed;
        t->arriveEscave();
        EXPECT_EQ(t->kind, c.kindAfter);
        EXPECT_EQ(t->aggression, c.aggressionAfter);
        EXPECT_EQ(t->status, c.statusAfter);
        EXPECT_EQ(t->cargo == nullptr, c.cleared);
        EXPECT_EQ(shop->flags[9], c.marked ? 1 : 0);
        EXPECT_EQ(t->car != nullptr, c.carKept);
        if (c.seed == 1610626622u && c.kind == EKT_BANDIT) {
            EXPECT_EQ(t->bunch, podish->bunch);
            EXPECT_EQ(t->car->colour, podish->bunch->bios);
        }
    }
}

// At a spot: a bandit marks and clears, a task rival only clears, the Gamer waits 10 steps for the town screens
// and its first visit gives DOMINANCE 2.
TEST_F(TovrelDrivers, ArrivalAtASpotByKind) {
    ektSpot* ogorod = spot("Ogorod");
    ektShop* shop = ogorod->shop;
    ASSERT_NE(shop, nullptr);
    const struct {
        const char* what;
        int kind;
        bool cleared, marked;
    } cases[] = {
        {"bandit", EKT_BANDIT, true, true},
        {"task rival", EKT_TASK_RIVAL, true, false},
        {"hunter", EKT_HUNTER, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveCar(1, 0);
        t->kind = c.kind;
        t->aggression = 1;
        t->world = WorldTable[1];
        t->spot = ogorod;
        t->escave = escave("Lampasso");
        std::memset(shop->flags, 0, static_cast<size_t>(shop->typeCount));
        setItems(t->cargo, {9});
        t->arriveSpot();
        EXPECT_EQ(t->escave, nullptr);
        EXPECT_EQ(t->cargo == nullptr, c.cleared);
        EXPECT_EQ(shop->flags[9], c.marked ? 1 : 0);
        EXPECT_EQ(t->kind, c.kind);
    }
    Gamer->spot = ogorod;
    Gamer->status = 11;
    ASSERT_EQ(ogorod->gamerVisits, 0);
    DOMINANCE = 99;
    Gamer->arriveSpot();
    EXPECT_EQ(Gamer->status, 17);
    EXPECT_EQ(Gamer->countdown, 10);
    EXPECT_EQ(ogorod->gamerVisits, 1);
    EXPECT_EQ(DOMINANCE, 100);  // capped
    Gamer->arriveSpot();
    EXPECT_EQ(ogorod->gamerVisits, 2);
    EXPECT_EQ(DOMINANCE, 100);
}

// The dolly hunt: a car that may race takes a new cirt and its order n (n passages on the way to the dolly's
// world: none in world 0, one to world 1, two to worlds 2 and 3) becomes the dolly. Reaching it marks the first
// unmarked cirt with bit 31 and the dolly's id bit, drops that order and heads home. A caught dolly with a draw
// of 2 (from 12345) leaves the tovrel as it was.
TEST_F(TovrelDrivers, DollyHuntTakesACirtAndMarksItAtTheDolly) {
    ektEscave* podish = escave("Podish");
    ektBunch* b = podish->bunch;
    b->currentCycle = 0;
    ektDolly* d = b->cycles[0].dolly;
    ASSERT_NE(d, nullptr);
    const int dollyWorld = d->world->index;
    ASSERT_GE(dollyWorld, 0);
    ASSERT_LE(dollyWorld, 3);
    const int passages[4] = {0, 1, 2, 2};
    giveCar(3, 2);
    t->world = WorldTable[0];
    t->escave = podish;
    t->bunch = b;
    ektFreeItemList(t->cargo);
    d->state = 0;
    t->huntDolly();
    EXPECT_EQ(typesOf(t->cargo), std::vector<int>{ektCirtItemType});
    EXPECT_EQ(t->cargo->param1, 22);  // the sample type's default parameters: 22 and 122
    EXPECT_EQ(t->cargo->param2, 122);
    const ektOrder& o = t->orders[passages[dollyWorld]];
    EXPECT_EQ(o.target, d);
    EXPECT_EQ(o.mode, 8);
    EXPECT_EQ(o.state, 3);
    EXPECT_EQ(o.targetType, EKT_TARGET_DOLLY);
    EXPECT_EQ(t->status, 11);

    // At the dolly: an already marked cirt first, then the fresh one.
    clearOrders(t);
    ektSetOrder(t->orders[0], 3, 8, EKT_TARGET_DOLLY, d);
    setItems(t->cargo, {ektCirtItemType, ektCirtItemType});
    t->cargo->param1 = 5;
    t->dollyReached();
    const ektItem* fresh = ektNext(t->cargo);
    EXPECT_EQ(t->cargo->param1, 5);
    EXPECT_NE(static_cast<uint32_t>(fresh->param1) & 0x80000000u, 0u);
    EXPECT_EQ(fresh->param2, 1 << d->id);
    EXPECT_EQ(t->orders[0].target, podish);  // world 0 is home: no passage
    EXPECT_EQ(t->orders[0].mode, 3);
    EXPECT_EQ(t->orders[1].targetType, EKT_TARGET_EMPTY);

    // Without the race flag nothing; a caught dolly and a draw other than 0: nothing either.
    for (int flags : {0, 2}) {
        SCOPED_TRACE(flags);
        clearOrders(t);
        ektFreeItemList(t->cargo);
        giveCar(3, flags);
        d->state = flags ? 1 : 0;
        t->status = 1;
        gameRandomState = 12345;
        t->huntDolly();
        EXPECT_EQ(t->cargo, nullptr);
        EXPECT_EQ(t->orders[0].targetType, EKT_TARGET_EMPTY);
        EXPECT_EQ(t->status, 1);
    }
}
