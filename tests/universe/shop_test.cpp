// Shops, items and prices: goods links and first stock, restocks, car exchange, the town offer, its return,
// demand levels, item codes and effects, cargo room and new Gamers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "interface/aci_trade.h"
#include "network/net_connect.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "universe/universe_files.h"
#include "core/core_state.h"
#include "interface/interface_state.h"
#include "network/network_state.h"
#include "universe/universe_state.h"

using fixtures::testItemCode;

namespace {

// The test universe (53 item types, car groups 8, 11 and 5; Podish in world 0 with spot B-Zone, Lampasso in
// world 1 with spot Ogorod, VigBoo alone in world 2, world 3 without escave), read into memory.
class Shops : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::UniversePrmSet set = fixtures::testUniverse();

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ektFreeUniverse();
        coreStateReset();
        universeStateReset();
        networkStateReset();
        interfaceStateReset();
    }
    void load(bool stock = false) {
        fixtures::writeUniverse(dir.path(), set);
        ektNewUniverseSteps steps;
        if (stock)
            steps.afterWorldArrays = ektLinkAndStockOrAbort;
        XLoadStatus s = ektReadNewUniverse(steps);
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    }
    static ektEscave* escave(const char* name) { return ektFindByName(EscaveList, name); }
    static ektSpot* spot(const char* name) { return ektFindByName(SpotList, name); }
    static int countOf(const ektShop* shop, int type) {
        int n = 0;
        for (ektItem* i = shop->items; i; i = ektNext(i))
            n += i->type == type;
        return n;
    }
    static std::vector<int> types(ektMechos* cars) {
        std::vector<int> v;
        for (ektMechos* m = cars; m; m = ektNext(m))
            v.push_back(m->type);
        return v;
    }
    static ektMechos* car(int type, int flags = 0) {
        auto* m = new ektMechos;
        m->type = type;
        m->flags = flags;
        return m;
    }
    static ektItem* item(int type, int p1, int p2) {
        auto* i = new ektItem;
        i->type = type;
        i->param1 = p1;
        i->param2 = p2;
        return i;
    }
    // A tovrel linked into the element list.
    static ektTovrel* tovrel(int id, int status, ektWorld* world) {
        auto* t = new ektTovrel;
        t->id = id;
        t->status = status;
        t->world = world;
        ektLinkElement(t);
        return t;
    }
    // The Gamer in Podish (world 0).
    static ektTovrel* gamerInPodish() {
        ektTovrel* g = tovrel(0, 18, WorldTable[0]);
        g->kind = EKT_GAMER;
        g->escave = escave("Podish");
        Gamer = g;
        return g;
    }
};

struct Offer {
    int code, price, sell, p1, p2;
    bool operator==(const Offer&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Offer& r) {
    return o << "{" << r.code << ", " << r.price << ", " << r.sell << ", " << r.p1 << ", " << r.p2 << "}";
}
std::vector<Offer> records(ektActInt* head) {
    std::vector<Offer> v;
    for (ektActInt* e = head; e; e = ektNext(e))
        v.push_back({e->code, e->price, e->sellPrice, e->param1, e->param2});
    return v;
}

}  // namespace

// ---- prices ----

TEST(ShopPrices, CycleStepWorkedByHand) {
    struct {
        int64_t price, sell;
        int counter, cirtQ;
        int64_t wantPrice, wantSell;
    } cases[] = {
        {100, 100, 0, 10, 100, 50},    // counter 0: price kept, sell halved
        {100, 100, 10, 10, 150, 100},  // counter at cirtQ: price x 1.5, sell kept
        {100, 100, 5, 10, 125, 75},    // half way
        {101, 33, 1, 3, 117, 22},      // 101 x 7 / 6 = 117.8, 33 x 4 / 6 = 22
        {-7, -7, 0, 2, -7, -3},        // toward zero
        {100, 100, 0, 0, 100, 50},     // a cirtQ of 0 counts as 1
        {INT32_MAX, 7, 10, 10, INT32_MAX, 7},  // held at the int32 range
    };
    for (const auto& c : cases) {
        int64_t p = c.price, s = c.sell;
        ektCycleScalePrices(p, s, {c.counter, c.cirtQ});
        EXPECT_EQ(p, c.wantPrice) << c.price << "/" << c.sell << " at " << c.counter << "/" << c.cirtQ;
        EXPECT_EQ(s, c.wantSell) << c.price << "/" << c.sell << " at " << c.counter << "/" << c.cirtQ;
    }
}

TEST(ShopPrices, DominanceBandsWorkedByHand) {
    struct {
        int64_t price, sell, dominance, wantPrice, wantSell;
    } cases[] = {
        {150, 50, 100, 100, 100},  // m = 1: both meet in the middle
        {150, 50, 250, 100, 100},  // above 1 counts as 1
        {150, 50, 50, 125, 75},    // m = 0.5: each moves by 25
        {300, 100, 29, 271, 129},  // m = 0.29: 29 x 200 / 200 = 29 exactly
        {101, 50, 50, 89, 62},     // d = 50 x 51 / 200 = 12.75, truncated to 12 for both
        {150, 50, 0, 150, 50},     // 0: unchanged
        {100, 100, -50, 150, 50},  // m = -0.5: price x 1.5, sell x 0.5
        {100, 100, -100, 200, 0},  // m = -1: price doubles, sell 0
        {100, 100, -101, 200, 0},  // below -1
        {INT32_MAX, 7, -100, INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        int64_t p = c.price, s = c.sell;
        ektDominancePrices(p, s, c.dominance);
        EXPECT_EQ(p, c.wantPrice) << c.price << "/" << c.sell << " dom " << c.dominance;
        EXPECT_EQ(s, c.wantSell) << c.price << "/" << c.sell << " dom " << c.dominance;
    }
    EXPECT_EQ(ektClampPrice(int64_t(1) << 40), INT32_MAX);
    EXPECT_EQ(ektClampPrice(-(int64_t(1) << 40)), INT32_MIN);
}

// ---- goods links and first stock ----

TEST_F(Shops, GoodsLinksFillTheIncomingGoodsSpotsFirst) {
    load(true);
    auto incoming = [](ektTown* t) {
        std::vector<int> v;
        for (ektTradeItem* i = t->incoming; i; i = ektNext(i)) {
            v.push_back(i->type);
            EXPECT_TRUE(i->destination.empty());
        }
        return v;
    };
    EXPECT_EQ(incoming(escave("Lampasso")), std::vector<int>{24});
    EXPECT_EQ(incoming(spot("Ogorod")), std::vector<int>{25});
    EXPECT_EQ(incoming(escave("Podish")), std::vector<int>{26});
    EXPECT_EQ(incoming(spot("B-Zone")), std::vector<int>{27});
    EXPECT_EQ(incoming(escave("VigBoo")), std::vector<int>{28});
    // Resolving again rebuilds rather than doubles.
    ASSERT_TRUE(ektLinkAllGoods().ok());
    EXPECT_EQ(incoming(escave("Lampasso")), std::vector<int>{24});
}

TEST_F(Shops, GoodsLinkToNoTownIsFatal) {
    struct {
        int row;
        const char* text;
    } cases[] = {{-1, "ektEscave::link_good - not town"}, {1, "ektSpot::link_good - not town"}};
    for (auto& c : cases) {
        fixtures::UniversePrmSet s = fixtures::testUniverse();
        if (c.row < 0)
            s.escaves[0][5 + 1] = "Nowhere";  // Podish's first link
        else
            s.spots[c.row][6] = "Nowhere";  // Ogorod's link
        fixtures::TempDir d;
        fixtures::writeUniverse(d.path(), s);
        auto r = fixtures::runInChild(
            [] {
                ektNewUniverseSteps steps;
                steps.afterWorldArrays = ektLinkAndStockOrAbort;
                (void)ektReadNewUniverse(steps);
            },
            d.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.log.find(c.text), std::string::npos) << r.log;
    }
}

TEST_F(Shops, FirstStockByKind) {
    load(true);
    ektShop* podish = escave("Podish")->shop;
    ektShop* bzone = spot("B-Zone")->shop;
    ektShop* lampasso = escave("Lampasso")->shop;
    ektShop* ogorod = spot("Ogorod")->shop;
    ektShop* vigboo = escave("VigBoo")->shop;
    // Kind 5, stock 5 (type 24): 2 to the spot, 3 to the escave; world 2 has no spot: all 5 to VigBoo.
    EXPECT_EQ(countOf(bzone, 24), 2);
    EXPECT_EQ(countOf(podish, 24), 3);
    EXPECT_EQ(countOf(vigboo, 24), 5);
    // Kind 4 (type 21): 20 items, 10 to spots.
    EXPECT_EQ(countOf(bzone, 21), 10);
    EXPECT_EQ(countOf(podish, 21), 10);
    EXPECT_EQ(countOf(vigboo, 21), 20);
    // Kind 2: types 0, 2 and 4 one in every world with an escave; type 1 one in one world 0-2.
    for (ektShop* s : {podish, lampasso, vigboo})
        for (int t : {0, 2, 4})
            EXPECT_EQ(countOf(s, t), 1) << t;
    EXPECT_EQ(countOf(bzone, 0), 0);
    EXPECT_EQ(countOf(podish, 1) + countOf(lampasso, 1) + countOf(vigboo, 1), 1);
    // Kind 3: type 17 only in world 2 (stock 3), 18 only in world 1 (stock 4), 19 only in world 0 (stock 5).
    EXPECT_EQ(countOf(vigboo, 17), 3);
    EXPECT_EQ(countOf(podish, 17) + countOf(lampasso, 17), 0);
    EXPECT_EQ(countOf(ogorod, 18), 2);
    EXPECT_EQ(countOf(lampasso, 18), 2);
    EXPECT_EQ(countOf(bzone, 19), 2);
    EXPECT_EQ(countOf(podish, 19), 3);
    EXPECT_EQ(countOf(vigboo, 19), 0);
    // Kind 7 (treasures) nowhere; the flags follow what was stocked; new items carry the defaults.
    EXPECT_EQ(countOf(podish, 45), 0);
    EXPECT_EQ(podish->flags[24], 1);
    EXPECT_EQ(podish->flags[45], 0);
    EXPECT_EQ(podish->items->param1, ItemTypeTable[podish->items->type]->param1);
    EXPECT_EQ(podish->items->param2, ItemTypeTable[podish->items->type]->param2);
    EXPECT_EQ(podish->items->placement, 0);
    // A world without escave gets nothing and a stock of 0 places nothing.
    EXPECT_EQ(WorldTable[3]->items, nullptr);
    ItemTypeTable[9]->stock = 0;
    int before = ektListCount(podish->items);
    WorldTable[0]->placeStock(9);
    EXPECT_EQ(ektListCount(podish->items), before);
}

// ---- restock ----

TEST_F(Shops, ShopRestockDrawsInItsOrder) {
    load();
    ektShop* shop = escave("Lampasso")->shop;
    for (int t = 0; t < shop->typeCount; ++t)
        shop->flags[t] = 0;
    gameRandomState = 12345;
    shop->restock();
    // Ten draws for types 0-7, 11 and 12 (no flag: nothing), then per type 13-16 one draw and one after
    // each item; 22 without a draw.
    EXPECT_EQ(countOf(shop, 13), 6);
    EXPECT_EQ(countOf(shop, 14), 7);
    EXPECT_EQ(countOf(shop, 15), 4);
    EXPECT_EQ(countOf(shop, 16), 9);
    EXPECT_EQ(countOf(shop, 22), 1);
    EXPECT_EQ(ektListCount(shop->items), 27);
    EXPECT_EQ(gameRandomState, 1030236743u);
    EXPECT_EQ(shop->flags[13], 1);
    // A second restock adds nothing of the types present.
    shop->restock();
    EXPECT_EQ(countOf(shop, 13), 6);
    EXPECT_EQ(countOf(shop, 22), 1);
}

TEST_F(Shops, RestockOfEverydayGoodsNeedsTheFlag) {
    load();
    ektShop* shop = escave("Lampasso")->shop;
    const int everyday[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12};
    auto added = [&] {
        std::vector<int> v;
        for (int t : everyday)
            for (int n = countOf(shop, t); n > 0; --n)
                v.push_back(t);
        return v;
    };
    // One draw per type; a draw divisible by 3 adds one item when the type's flag is set.
    for (int t = 0; t < shop->typeCount; ++t)
        shop->flags[t] = 1;
    gameRandomState = 99;
    shop->restock();
    EXPECT_EQ(added(), (std::vector<int>{1, 3, 4, 7, 11, 12}));
    ektFreeItemList(shop->items);
    gameRandomState = 2024;
    shop->restock();
    EXPECT_EQ(added(), (std::vector<int>{0, 6, 12}));
    // The same draws without the flag of type 6 leave it out.
    ektFreeItemList(shop->items);
    shop->flags[6] = 0;
    gameRandomState = 2024;
    shop->restock();
    EXPECT_EQ(added(), (std::vector<int>{0, 12}));
    EXPECT_EQ(countOf(shop, 8), 0);
}

TEST_F(Shops, PassengerLockAges) {
    load();
    ektTown* town = escave("Podish");
    struct {
        uint32_t seed;
        int lock, want, draws;
    } cases[] = {
        {5, 1, 0, 1},  // first draw divisible by 5
        {1, 1, 2, 1},  // not: 2 has not passed 2, no second draw
        {1, 2, 0, 2},  // 3: second draw divisible by 3
        {9, 2, 3, 2},  // 3: neither, not past 3
        {9, 3, 0, 2},  // 4: past 3
        {9, 0, 0, 0},  // no lock: nothing drawn
    };
    for (auto& c : cases) {
        gameRandomState = c.seed;
        uint32_t expected = c.seed;
        for (int i = 0; i < c.draws; ++i)
            expected = gameRandomStep(expected);
        town->passengerLock = c.lock;
        town->agePassengerLock();
        EXPECT_EQ(town->passengerLock, c.want) << c.seed << " " << c.lock;
        EXPECT_EQ(gameRandomState, expected) << c.seed << " " << c.lock;
    }
}

TEST_F(Shops, WorldRestockReturnsWorldOnesTreasure) {
    load();
    ektItem* treasure = escave("Lampasso")->treasure;
    treasure->param1 = 4;
    WorldTable[1]->restock();
    EXPECT_EQ(treasure->param1, 0);
    EXPECT_EQ(GamerResult.words[75], 1);
    EXPECT_EQ(countOf(escave("Lampasso")->shop, 22), 1);
    EXPECT_EQ(countOf(spot("Ogorod")->shop, 22), 1);
    // A world without escaves does nothing.
    uint32_t state = gameRandomState;
    WorldTable[3]->restock();
    EXPECT_EQ(gameRandomState, state);
}

// ---- items ----

TEST_F(Shops, CreateItemAndRandomItemTypes) {
    load();
    ektItem* i = ektCreateItem(10, 20, 7, 5, 2);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(WorldTable[2]->items, i);
    EXPECT_EQ(i->x, 10);
    EXPECT_EQ(i->y, 20);
    EXPECT_EQ(i->placement, 7);
    EXPECT_EQ(i->param1, 5);
    EXPECT_EQ(i->param2, 105);
    EXPECT_EQ(ektCreateItem(0, 0, 0, 53, 2), nullptr);
    EXPECT_EQ(ektCreateItem(0, 0, 0, 5, 7), nullptr);  // no world 7
    EXPECT_EQ(ektCreateItem(0, 0, 0, 5, -1), nullptr);

    // Sample size classes are the type modulo 4.
    for (int n = 0; n < 200; ++n) {
        int k1 = ektRandomItemType(1), k2 = ektRandomItemType(2), k6 = ektRandomItemType(6), k7 = ektRandomItemType(7);
        EXPECT_TRUE(k1 >= 8 && k1 <= 10) << k1;
        EXPECT_TRUE(k2 >= 13 && k2 <= 16) << k2;
        EXPECT_TRUE(k6 >= 0 && k6 < 13 && k6 % 4 != 0) << k6;
        EXPECT_TRUE(k7 == 0 || k7 == 4 || k7 == 8 || k7 == 12) << k7;
    }
    gameRandomState = 77;
    EXPECT_EQ(ektRandomItemType(3), -1);
    EXPECT_EQ(ektRandomItemType(0), -1);
    EXPECT_EQ(gameRandomState, 77u);
    ektRandomItemType(1);
    EXPECT_EQ(gameRandomState, gameRandomStep(77));  // one draw
    // No type below 13 of size class 0: kind 7 has nothing to find.
    for (int t : {0, 4, 8, 12})
        ItemTypeTable[t]->sizeClass = 1;
    EXPECT_EQ(ektRandomItemType(7), -1);
}

TEST_F(Shops, InterfaceCodes) {
    load();
    ItemTypeTable[5]->altCode = 'f';  // the test universe's alternate codes equal the codes
    ItemTypeTable[25]->altCode = 'z';
    struct {
        int type, p1, p2, want;
    } cases[] = {
        {-1, 3, 3, -1},
        {30, 0, 1 << 17, 'H'},
        {30, 0, (1 << 17) | (1 << 18), 'H'},
        {30, 5, 1 << 18, 'G'},
        {30, 0, 0, 'G'},              // the type's own code
        {5, 0, 0, testItemCode(5)},  // both parameters 0: the code
        {5, 1, 0, 'f'},                // else the alternate code
        {5, 0, 9, 'f'},
        {25, 4, 4, testItemCode(25)},  // kind 5: always the code
    };
    for (auto& c : cases)
        EXPECT_EQ(ektSetItemType(c.type, c.p1, c.p2), c.want) << c.type;
    auto r = fixtures::runInChild([] { ektSetItemType(ItemTypeCount, 0, 0); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektSetItemType :: type >= MAX_ITEM_TYPE"), std::string::npos) << r.log;
}

TEST_F(Shops, DemandLevelFollowsTheCycle) {
    load();
    ektEscave* podish = escave("Podish");  // sends type 24 (and 25)
    struct {
        int32_t word;
        int cycle, want;
    } cases[] = {
        {0x10001, 1, 2},  // row 1, column (1 + 1) % 3 = 2
        {0x00000, 0, 1},  // row 0, column 0
        {0x00001, 1, 3},  // row 1, column 1
        {0x20000, 2, 2},  // row 0, column (2 + 2) % 3 = 1
        {0x10000, 1, 3},  // row 0, column 2
    };
    ektItem goods;
    goods.type = 24;
    for (auto& c : cases) {
        podish->shop->demandRow()[24] = c.word;
        podish->bunch->currentCycle = c.cycle;
        EXPECT_EQ(ektItemDemand(&goods), c.want) << std::hex << c.word;
    }
    // Type 27 is sent by VigBoo only (its own cycle); type 0 by no town.
    escave("VigBoo")->shop->demandRow()[27] = 0x00001;
    escave("VigBoo")->bunch->currentCycle = 0;
    goods.type = 27;
    EXPECT_EQ(ektItemDemand(&goods), 1);
    goods.type = 0;
    EXPECT_EQ(ektItemDemand(&goods), 2);
    // A demand word from a save that is out of the table's range still picks a row and a column.
    goods.type = 24;
    podish->shop->demandRow()[24] = static_cast<int32_t>(0xFFFF0007);
    int level = ektItemDemand(&goods);
    EXPECT_TRUE(level >= 1 && level <= 3);
}

TEST_F(Shops, SpecialItemsAndTheFirstGain) {
    load();
    // Sample kinds: 38 kind 8, 44 kind 7, 8 kind 1, 0 kind 2, 24 kind 5.
    ektItemEffect(38, 1, 1);
    ektItemEffect(38, 1, 1);
    EXPECT_EQ(LuckBonus, 40);
    EXPECT_EQ(DOMINANCE, 5);  // only the first gain
    EXPECT_EQ(ItemTypeTable[38]->gained, 1);
    ektItemEffect(38, 0, 1);
    EXPECT_EQ(LuckBonus, 20);
    EXPECT_EQ(DOMINANCE, 5);
    ektItemEffect(44, 1, 1);
    EXPECT_EQ(LuckBonus, 70);
    EXPECT_EQ(DOMINANCE, 5);  // kind 7 gives nothing
    ektItemEffect(48, 1, 1);
    ektItemEffect(39, 1, 0);  // without the special flag: no bonus
    EXPECT_EQ(DominanceBonus, 50);
    EXPECT_EQ(DOMINANCE, 5 + 5);  // 39 is kind 8
    ektItemEffect(0, 1, 0);
    EXPECT_EQ(DOMINANCE, 13);
    DOMINANCE = 98;
    ektItemEffect(8, 1, 0);  // kind 1: 15, held at 100
    EXPECT_EQ(DOMINANCE, 100);
    ektItemEffect(24, 1, 0);  // kind 5: nothing
    EXPECT_EQ(DOMINANCE, 100);
    ektItemEffect(99, 1, 1);  // no such type
}

TEST_F(Shops, CargoRoomPassesUpTheClasses) {
    load();
    ektTovrel* t = tovrel(3, 1, WorldTable[0]);
    t->car = car(2);
    int* room = MechosTypeTable[2]->capacity;
    room[0] = 2, room[1] = 1, room[2] = 0, room[3] = 0;
    // Sample size classes: type 0 and 4 class 0, type 1 class 1, type 3 class 3.
    ASSERT_EQ(t->addCargo(item(0, 0, 0), 0), 1);
    ASSERT_EQ(t->addCargo(item(4, 0, 0), 0), 1);
    ektItem* extra = item(0, 0, 0);
    EXPECT_EQ(t->addCargo(item(1, 0, 0), 0), 1);  // class 1 still fits
    EXPECT_EQ(t->addCargo(extra, 0), 0);          // a third class 0 does not
    EXPECT_EQ(ektListCount(t->cargo), 3);
    EXPECT_EQ(t->addCargo(extra, 1), 1);  // forced
    EXPECT_EQ(ektListCount(t->cargo), 4);

    // Room of class 0 passes up to a class-3 item.
    ektTovrel* u = tovrel(4, 1, WorldTable[0]);
    u->car = car(5);
    int* k = MechosTypeTable[5]->capacity;
    k[0] = 1, k[1] = 0, k[2] = 0, k[3] = 0;
    EXPECT_EQ(u->addCargo(item(3, 0, 0), 0), 1);
    ektItem* second = item(3, 0, 0);
    EXPECT_EQ(u->addCargo(second, 0), 0);
    delete second;
    // No car: only a forced item.
    ektTovrel* w = tovrel(5, 1, WorldTable[0]);
    ektItem* loose = item(0, 0, 0);
    EXPECT_EQ(w->addCargo(loose, 0), 0);
    EXPECT_EQ(w->addCargo(loose, 1), 1);
}

// ---- cars ----

TEST_F(Shops, CarFlags) {
    load();
    // Sample classes: type 3 class 0, type 7 class 4, type 0 class 1; groups 8, 11, 5.
    struct {
        int type, flags, want;
    } cases[] = {{7, 16, 31}, {7, 0, 15}, {3, 0, 3}, {0, 12, 3}, {10, 31, 16}, {20, 5, 0}};
    for (auto& c : cases) {
        ektMechos m;
        m.type = c.type;
        m.flags = c.flags;
        m.update();
        EXPECT_EQ(m.flags, c.want) << c.type;
    }
}

TEST_F(Shops, TakeCarWithAMaskTakesTheDearestFromTheFirstMatch) {
    load();
    ektShop* shop = escave("Podish")->shop;
    for (auto* m : {car(20), car(2), car(5, 8), car(1, 8), car(7), car(22)})
        ektLink(shop->cars, m);
    ektMechos* slot = car(4);
    shop->takeCar(slot, 8);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->type, 7);  // 1700 is the dearest after the first car with flag 8 (type 5)
    EXPECT_EQ(slot->flags, 15);
    EXPECT_EQ(types(shop->cars), (std::vector<int>{20, 2, 5, 1, 22, 4}));
    delete slot;

    // A tie keeps the earlier car.
    ektFreeList(shop->cars);
    ektMechos* a = car(6, 8);
    ektMechos* b = car(6, 8);
    ektLink(shop->cars, a);
    ektLink(shop->cars, b);
    slot = nullptr;
    shop->takeCar(slot, 8);
    EXPECT_EQ(slot, a);
    delete slot;
}

TEST_F(Shops, TakeCarFallsBackAndAnEmptyShopKeepsTheCar) {
    load();
    ektShop* shop = escave("Podish")->shop;
    ektMechos* mine = car(4);
    shop->takeCar(mine, 0);  // a shop without cars changes nothing
    EXPECT_EQ(mine->type, 4);
    EXPECT_EQ(shop->cars, nullptr);

    // Only third-group cars: none chosen, the first is not of the first groups: a new car of type 0.
    ektLink(shop->cars, car(21));
    ektMechos* none = nullptr;
    shop->takeCar(none, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->type, 0);
    EXPECT_EQ(none->flags, 3);
    EXPECT_EQ(types(shop->cars), std::vector<int>{21});
    delete none;

    // Without a mask a random present type's first car is taken.
    ektMechos* first9 = car(9);
    for (auto* m : {first9, car(9), car(21)})
        ektLink(shop->cars, m);
    shop->takeCar(mine, 0);
    EXPECT_TRUE(mine == first9 || mine->type == 4) << mine->type;
    EXPECT_EQ(ektListCount(shop->cars), 4);  // 21, (9 or 4 left), 9, 21 and the old car
    delete mine;
}

TEST_F(Shops, ChangeCarInAnEscave) {
    load();
    ektEscave* podish = escave("Podish");
    ektMechos* nine = car(9);
    nine->colour = 7;
    ektLink(podish->shop->cars, nine);
    podish->bunch->bios = 2;
    ektMechos* slot = car(4);
    podish->busy = 1;
    EXPECT_EQ(podish->changeCar(slot, 2), 0);
    EXPECT_EQ(slot->type, 4);
    podish->busy = 0;
    podish->world->busy = 1;
    EXPECT_EQ(podish->changeCar(slot, 2), 0);
    podish->world->busy = 0;
    EXPECT_EQ(podish->changeCar(slot, 1), 1);  // other modes change nothing
    EXPECT_EQ(slot->type, 4);
    delete slot;
    slot = nullptr;  // a tovrel without a car takes the only one and paints it in the bunch's bios
    EXPECT_EQ(podish->changeCar(slot, 2), 1);
    EXPECT_EQ(slot, nine);
    EXPECT_EQ(nine->colour, 2);
    EXPECT_EQ(podish->shop->cars, nullptr);
    delete slot;
}

// ---- the town offer ----

namespace {

void setUpPodishOffer() {
    ektEscave* podish = ektFindByName(EscaveList, "Podish");
    ektShop* shop = podish->shop;
    ektBunch* b = podish->bunch;
    b->currentCycle = 0;
    b->cycles[0].counter = 10;
    b->cycles[0].cirtQ = 10;
    auto prices = [shop](int t, int p, int s) {
        shop->priceRow()[t] = p;
        shop->sellRow()[t] = s;
    };
    prices(0, 100, 50), prices(11, 10, 4), prices(21, 20, 10), prices(24, 200, 80), prices(22, 60, 40);
    prices(45, 1000, 400), prices(46, 0, 0);
    for (int t : {1, 1, 3, 20}) {
        auto* m = new ektMechos;
        m->type = t;
        ektLink(shop->cars, m);
    }
    MechosTypeTable[20]->variant = 2;
    struct {
        int type, p1, p2;
    } goods[] = {{0, 0, 100}, {0, 0, 100}, {11, 0, 5}, {11, 0, 7}, {21, 0, 0}, {24, 0, 0}, {22, 0, 0}, {45, 0, 0},
                 {46, 0, 0}};
    for (auto& g : goods) {
        auto* it = new ektItem;
        it->type = g.type;
        it->param1 = g.p1;
        it->param2 = g.p2;
        ektLink(shop->items, it);
    }
}

}  // namespace

TEST_F(Shops, OfferOfAnEscaveWorkedByHand) {
    load();
    gamerInPodish();
    setUpPodishOffer();
    escave("Podish")->bunch->cycles[1].game->plays = 2;  // the cirt is offered in world 0
    LuckBonus = 100;                                      // the treasure is surely found
    gameRandomState = 12345;                              // I % 11 = 0: kind 5 at 95 percent
    ektActInt *cars = nullptr, *goods = nullptr;
    escave("Podish")->shop->prepare_list_for_ActInt(cars, goods, 1);
    // Counter 10 of cirtQ 10: price x 1.5, sell kept; DOMINANCE 0.
    EXPECT_EQ(records(cars), (std::vector<Offer>{
                                 {1, 1650, 550, 0, 0},   // 1100 / 550
                                 {3, 1950, 650, 0, 0},   // 1300 / 650, class 0: no extra car
                                 {25, 1, 1500, 0, 0},    // third group, variant 2: model 25 for 1
                             }));
    EXPECT_EQ(types(escave("Podish")->shop->cars), std::vector<int>{1});
    char a = testItemCode(0), k = testItemCode(11), u = testItemCode(21), n = testItemCode(24);
    EXPECT_EQ(records(goods), (std::vector<Offer>{
                                  {a, 150, 50, 0, 100},         // kind 2, first of its type only
                                  {k, 1665, 444, 11, 111},      // x default p2 111, then x 1.5
                                  {k, 1665, 444, 11, 111},      // 11 and 12 are never counted as seen
                                  {u, 3630, 1210, 21, 121},     // kind 4: x 121, x 1.5
                                  {n, 190, 76, 0, 0},           // kind 5: x 95 / 100
                                  {testItemCode(22), 57, 38, 0, 0},
                                  {testItemCode(45), 1000, 400, 0, 0},  // kind 7: no cycle step
                                  {testItemCode(46), 1, 1, 0, 0},       // zero prices become 1
                              }));
    EXPECT_EQ(countOf(escave("Podish")->shop, 0), 1);
    EXPECT_EQ(ektListCount(escave("Podish")->shop->items), 1);
    // The treasure of Podish (type 44, state 0) is offered and marked.
    EXPECT_EQ(records(aciOfferItems), (std::vector<Offer>{{testItemCode(44), 1, 1, 0, 0}}));
    EXPECT_EQ(escave("Podish")->treasure->param1, 2);
    EXPECT_EQ(ektUnresolvedTreasure, 1);
    ektFreeActIntList(cars);
    ektFreeActIntList(goods);

    // A second offer while the first treasure is pending is fatal.
    auto r = fixtures::runInChild([] {
        ektActInt *c = nullptr, *g = nullptr;
        ektFindByName(EscaveList, "Podish")->shop->prepare_list_for_ActInt(c, g, 1);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektShop::prepare_list_for_ActInt - unresolved treasure"), std::string::npos) << r.log;
}

TEST_F(Shops, OfferDominanceBandsCirtGateAndEndOfProduction) {
    struct Case {
        int dominance;
        int status;  // of Podish's bunch
        int net;
        Offer first;        // the first goods record (type 0)
        int goodsCount;
        Offer firstCar;     // type 1
    } cases[] = {
        {100, 0, 0, {testItemCode(0), 100, 100, 0, 100}, 7, {1, 1100, 1100, 0, 0}},
        {-100, 0, 0, {testItemCode(0), 300, 1, 0, 100}, 7, {1, 3300, 0, 0, 0}},
        {0, 2, 0, {testItemCode(0), 0, 0, 0, 100}, 8, {1, 0, 0, 0, 0}},  // everything, at 0
        {100, 0, 1, {testItemCode(0), 100, 50, 0, 100}, 8, {1, 1100, 550, 0, 0}},  // network: raw, cirt
    };
    for (const Case& c : cases) {
        reset();
        load();
        gamerInPodish();
        setUpPodishOffer();
        DOMINANCE = c.dominance;
        escave("Podish")->bunch->status = c.status;
        net_game_on = c.net;
        ektActInt *cars = nullptr, *goods = nullptr;
        escave("Podish")->shop->prepare_list_for_ActInt(cars, goods, 1);
        std::vector<Offer> g = records(goods), k = records(cars);
        ASSERT_FALSE(g.empty());
        EXPECT_EQ(g[0], c.first) << c.dominance << " " << c.status << " " << c.net;
        EXPECT_EQ(static_cast<int>(g.size()), c.goodsCount) << c.dominance << " " << c.status << " " << c.net;
        ASSERT_FALSE(k.empty());
        EXPECT_EQ(k[0], c.firstCar) << c.dominance << " " << c.status << " " << c.net;
        if (c.status == 2) {
            EXPECT_EQ(k.size(), 4u);  // every car once production has ended
            EXPECT_EQ(escave("Podish")->shop->cars, nullptr);
            EXPECT_EQ(k[3], (Offer{25, 1, 1500, 0, 0}));  // a price of 1 stays
        }
        ektFreeActIntList(cars);
        ektFreeActIntList(goods);
        ektFreeActIntList(aciOfferItems);
    }
}

TEST_F(Shops, OfferAddsASecondGroupCarWithoutAClassZeroCar) {
    load();
    gamerInPodish();
    ektShop* shop = escave("Podish")->shop;
    escave("Podish")->bunch->cycles[0].counter = 0;  // sample cirtQ 2: price kept, sell halved
    ektLink(shop->cars, car(1));
    gameRandomState = 4242;  // first draw: second-group type 8 + 6
    ektActInt *cars = nullptr, *goods = nullptr;
    shop->prepare_list_for_ActInt(cars, goods, 1);
    EXPECT_EQ(records(cars), (std::vector<Offer>{{1, 1100, 275, 0, 0}, {14, 2400, 600, 0, 0}}));
    ektFreeActIntList(cars);
    // A spot offers no extra car.
    ektLink(shop->cars, car(1));
    ektFreeActIntList(aciOfferItems);
    shop->prepare_list_for_ActInt(cars, goods, 0);
    EXPECT_EQ(ektListCount(cars), 1);
    ektFreeActIntList(cars);
}

TEST_F(Shops, OgorodBonusAndTreasureLuck) {
    load();
    ektTovrel* g = gamerInPodish();
    g->spot = spot("Ogorod");
    LuckBonus = 100;
    ektShop* shop = spot("Ogorod")->shop;
    ektActInt *cars = nullptr, *goods = nullptr;
    shop->prepare_list_for_ActInt(cars, goods, 0);
    // Ogorod's treasure (type 46, world 1) and the bonus record of code 45 with type 52's defaults.
    EXPECT_EQ(records(aciOfferItems),
              (std::vector<Offer>{{testItemCode(46), 1, 1, 0, 1}, {45, 1, 1, 52, 152}}));
    EXPECT_EQ(GamerResult.words[60], 1);
    EXPECT_EQ(ektUnresolvedTreasure, 2);
    ektFreeActIntList(aciOfferItems);
    // A second bonus needs the dialogue's second counter above 0; the treasure is no longer at home.
    shop->prepare_list_for_ActInt(cars, goods, 0);
    EXPECT_EQ(aciOfferItems, nullptr);
    EXPECT_EQ(GamerResult.words[60], 1);
    // Without luck nothing is found.
    spot("Ogorod")->treasure->param1 = 0;
    LuckBonus = -15;
    shop->prepare_list_for_ActInt(cars, goods, 0);
    EXPECT_EQ(aciOfferItems, nullptr);
    EXPECT_EQ(spot("Ogorod")->treasure->param1, 0);
    ektFreeActIntList(cars);
    ektFreeActIntList(goods);
}

// A spot's offer draws once for its goods, then the treasure draw: from state 12345 the second state is
// 2080387321, 21 modulo 100. A luck of 21 (the draw itself) finds nothing, 22 finds the treasure.
TEST_F(Shops, TreasureFoundOnlyWithLuckAboveTheDraw) {
    load();
    ektTovrel* g = gamerInPodish();
    g->spot = spot("Ogorod");
    GamerResult.words[60] = 2;  // the spot's bonus is spent
    ektShop* shop = spot("Ogorod")->shop;
    const struct {
        int luck, found;
    } cases[] = {{21, 0}, {22, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.luck);
        spot("Ogorod")->treasure->param1 = 0;
        LUCK = 15;
        LuckBonus = c.luck - 15;
        gameRandomState = 12345;
        ektActInt *cars = nullptr, *goods = nullptr;
        shop->prepare_list_for_ActInt(cars, goods, 0);
        if (c.found) {
            EXPECT_EQ(records(aciOfferItems), (std::vector<Offer>{{testItemCode(46), 1, 1, 0, 1}}));
        } else {
            EXPECT_EQ(aciOfferItems, nullptr);
        }
        EXPECT_EQ(spot("Ogorod")->treasure->param1, c.found ? 2 : 0);
        EXPECT_EQ(ektUnresolvedTreasure, c.found);
        EXPECT_EQ(gameRandomState, 2080387321u);
        ektFreeActIntList(cars);
        ektFreeActIntList(goods);
        ektFreeActIntList(aciOfferItems);
    }
}

TEST_F(Shops, TakeBackReturnsTheOffer) {
    load();
    gamerInPodish();
    ektEscave* podish = escave("Podish");
    ektShop* shop = podish->shop;
    podish->passengerLock = 3;
    auto rec = [](int code, int p1, int p2) {
        auto* e = new ektActInt;
        e->code = code;
        e->param1 = p1;
        e->param2 = p2;
        return e;
    };
    ItemTypeTable[23]->kind = 1;  // the test universe's type 23 is of kind 5
    ektActInt *cars = nullptr, *goods = nullptr;
    ektLink(cars, rec(5, 0, 0));
    ektLink(cars, rec(27, 0, 0));  // model 27: type 19 + (27 - 19) / 4 = 21, variant 0
    ektLink(cars, rec(26, 0, 0));  // type 20, variant 3
    ektLink(goods, rec(testItemCode(0), 7, 7));
    ektLink(goods, rec(testItemCode(23), 7, 8));   // the larva keeps its parameters
    ektLink(goods, rec(testItemCode(24), 1, 1));   // kind 5: not put back
    ektLink(goods, rec(testItemCode(32), 0, 0));   // a passenger: clears the lock
    ektLink(goods, rec('#', 0, 0));                  // no such code
    shop->takeBack(cars, goods);
    EXPECT_EQ(cars, nullptr);
    EXPECT_EQ(goods, nullptr);
    EXPECT_EQ(types(shop->cars), (std::vector<int>{5, 21, 20}));
    EXPECT_EQ(shop->cars->flags, 15);  // type 5: first group, class 2
    EXPECT_EQ(MechosTypeTable[21]->variant, 0);
    EXPECT_EQ(MechosTypeTable[20]->variant, 3);
    ASSERT_EQ(ektListCount(shop->items), 2);
    EXPECT_EQ(shop->items->type, 0);
    EXPECT_EQ(shop->items->param1, 0);   // defaults
    EXPECT_EQ(shop->items->param2, 100);
    ektItem* larva = ektNext(shop->items);
    EXPECT_EQ(larva->type, 23);
    EXPECT_EQ(larva->param1, 7);
    EXPECT_EQ(larva->param2, 8);
    EXPECT_EQ(shop->flags[0], 1);
    EXPECT_EQ(shop->flags[23], 1);
    EXPECT_EQ(shop->flags[24], 0);
    EXPECT_EQ(podish->passengerLock, 0);
}

// ---- new Gamers ----

TEST_F(Shops, SwapGamer) {
    load();
    ektTovrel* g = gamerInPodish();
    ektTovrel* t = tovrel(7, 11, WorldTable[2]);
    ektSwapGamer(t);
    EXPECT_EQ(Gamer, t);
    EXPECT_EQ(t->kind, EKT_GAMER);
    EXPECT_EQ(t->status, 21);
    EXPECT_EQ(t->world, WorldTable[0]);
    EXPECT_EQ(t->id, 0);
    EXPECT_EQ(g->kind, EKT_FORMER_GAMER);
    EXPECT_EQ(g->status, 11);
    EXPECT_EQ(g->id, 7);
}

TEST_F(Shops, MakeNewGamer) {
    load();
    ektEscave* lampasso = escave("Lampasso");
    ektTovrel* g = gamerInPodish();
    tovrel(3, 12, WorldTable[0]);  // travelling: not free
    ektTovrel* rest = tovrel(4, 4, WorldTable[2]);
    aciCash = -50;
    ektMakeNewGamer(lampasso, 1);
    EXPECT_EQ(Gamer, rest);
    EXPECT_EQ(rest->kind, EKT_GAMER);
    EXPECT_EQ(rest->status, 17);
    EXPECT_EQ(rest->countdown, 1);
    EXPECT_EQ(rest->escave, lampasso);
    EXPECT_EQ(rest->spot, nullptr);
    EXPECT_EQ(rest->world, WorldTable[1]);
    EXPECT_EQ(rest->id, 0);
    EXPECT_EQ(g->kind, EKT_FORMER_GAMER);
    EXPECT_EQ(g->id, 4);
    EXPECT_EQ(aciCash, 0);

    // Without takeTovrel the Gamer gets the cheapest car of the shop, retyped into the second group.
    tovrel(5, 1, WorldTable[1]);
    Gamer->car = car(6);
    for (auto* m : {car(4), car(2), car(2), car(7)})
        ektLink(lampasso->shop->cars, m);
    ektMakeNewGamer(lampasso, 0);
    ASSERT_NE(Gamer->car, nullptr);
    EXPECT_GE(Gamer->car->type, 8);
    EXPECT_LE(Gamer->car->type, 18);
    EXPECT_EQ(ektListCount(lampasso->shop->cars), 3);  // 5 with the old car, one exchanged, one taken

    auto r = fixtures::runInChild([] {
        for (ektElement* e = ElementList; e; e = e->next)
            if (e->type == 2)
                static_cast<ektTovrel*>(e)->status = 12;
        ektMakeNewGamer(ektFindByName(EscaveList, "Lampasso"), 1);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektMakeNewGamer :: dont find free tovrel"), std::string::npos) << r.log;
}
