// Town visits: the Gamer's priced lists, the arrival with its treasure, larva and cirt deliveries, the restocks
// with their offers, and the departure with its goods accounting, special items, car change and treasure penalty.
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/child.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "universe/diagen_model.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_values.h"
#include "visit_fixture.h"

using fixtures::testItemCode;

namespace {

struct Rec {
    int code, price, sell;
    bool operator==(const Rec&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rec& r) {
    return o << "{" << r.code << ", " << r.price << ", " << r.sell << "}";
}
std::vector<Rec> recs(ektActInt* head) {
    std::vector<Rec> v;
    for (ektActInt* e = head; e; e = ektNext(e))
        v.push_back({e->code, e->price, e->sellPrice});
    return v;
}

class TownVisit : public VisitUniverse {
protected:
    ektEscave* podish = nullptr;
    ektShop* shop = nullptr;

    void SetUp() override {
        VisitUniverse::SetUp();
        podish = escave("Podish");
        shop = podish->shop;
        CurrentWorld = 0;
        LUCK = 0;  // no treasure offers of the shop
        savedArmor = -1;
        dgAborted = 0;
    }
    void TearDown() override {
        savedArmor = -1;
        dgAborted = 0;
        VisitUniverse::TearDown();
    }
    void setPrice(int type, int price, int sell) {
        shop->priceRow()[type] = price;
        shop->sellRow()[type] = sell;
    }
    // The current cycle of Podish at its end: buy x 1.5, sell x 1.
    void cycleAtEnd() {
        ektCycle& c = podish->bunch->cycles[podish->bunch->currentCycle];
        c.counter = c.cirtQ;
    }
    static std::vector<int> shopTypes(const ektShop* s, int type) {
        std::vector<int> v;
        for (ektItem* i = s->items; i; i = ektNext(i))
            if (i->type == type)
                v.push_back(i->param2);
        return v;
    }
};

}  // namespace

TEST_F(TownVisit, GamerGoodsPricedByKind) {
    gamerIn(podish, true, -1);
    CurrentTownName = "Podish";
    cycleAtEnd();
    setPrice(0, 100, 50);
    setPrice(11, 10, 4);
    setPrice(12, 10, 4);
    setPrice(21, 7, 3);
    setPrice(26, 300, 100);  // Podish asks for type 26 (Lampasso sends it)
    setPrice(34, 500, 40);
    struct {
        int type, p1, p2, code;
        Rec want;
    } cases[] = {
        {0, 0, 100, 0, {0, 150, 50}},                   // full charge: the cycle's end only
        {0, 0, 50, 0, {0, 112, 37}},                    // half charge: x 0.75, then the cycle
        {12, 0, 5, 0, {0, 75, 20}},                     // charges x 5, then the cycle
        {11, 0, 5, 0, {0, 0, 0}},                       // its code 'N' is never priced
        {21, 0, 3, 0, {0, 31, 9}},                      // kind 4: x 3, then the cycle
        {26, 0, 0, 0, {0, 300, 200}},                   // asked for, age 0: twice the sell price
        {26, 1, 0, 0, {0, 300, 100}},                   // age 1: the sell price
        {26, 3, 0, 0, {0, 300, 25}},                    // age 3: a quarter
        {26, 40, 0, 0, {0, 300, 1}},                    // a very old one: the shift stops at 30, 0 becomes 1
        {34, 1, 0, 0, {0, 500, 80}},                    // x (1 + 1)
        {34, 5, 0, 0, {0, 500, 120}},                   // x 3 at most
        {30, 0, 1 | (1 << 17), 'H', {'H', 1, 1000}},    // Podish's own task letter: its reward
        {30, 0, 3 | (1 << 17), 'H', {'H', 1, 1}},       // Lampasso's: nothing
        {30, 0, 1, 'G', {'G', 1, 1}},                   // not an 'H' letter
    };
    for (const auto& c : cases) {
        carry(c.type, c.p1, c.p2);
        ektGamerLists(1, podish);
        Rec want = c.want;
        if (!want.code)
            want.code = testItemCode(c.type);
        EXPECT_EQ(recs(aciGamerItems), std::vector<Rec>{want}) << "type " << c.type << " " << c.p1 << "/" << c.p2;
        EXPECT_EQ(Gamer->cargo, nullptr);
        ektFreeActIntList(aciGamerItems);
    }
}

TEST_F(TownVisit, DominanceAndDeadWorld) {
    gamerIn(podish, true, -1);
    cycleAtEnd();
    setPrice(0, 100, 50);
    struct {
        int dominance, bonus, status;
        Rec want;
    } cases[] = {
        {0, 0, 0, {0, 150, 50}},
        {80, 20, 0, {0, 100, 100}},   // at 100 they meet in the middle
        {-100, -10, 0, {0, 300, 0}},  // below -100: twice the price, nothing paid... and a zero price becomes 1
        {0, 0, 2, {0, 0, 0}},         // no cycle left: everything for nothing
    };
    for (const auto& c : cases) {
        DOMINANCE = c.dominance, DominanceBonus = c.bonus;
        podish->bunch->status = c.status;
        carry(0, 0, 100);
        ektGamerLists(1, podish);
        Rec want = c.want;
        want.code = testItemCode(0);
        if (c.dominance == -100)
            want.sell = 1;
        EXPECT_EQ(recs(aciGamerItems), std::vector<Rec>{want}) << c.dominance << " " << c.status;
        ektFreeActIntList(aciGamerItems);
    }
}

TEST_F(TownVisit, GamerCarPriced) {
    cycleAtEnd();
    struct {
        int type, variant, armor;
        Rec want;
    } cases[] = {
        {2, 0, -1, {2, 1800, 600}},   // 1200 x 1.5, 600 x 1
        {2, 0, 0, {2, 1800, 300}},    // no armor left: half
        {20, 2, -1, {25, 1, 1}},      // a third-group car not yet assembled: 1, and the sell price capped
        {20, 3, -1, {26, 4500, 1500}},
    };
    for (const auto& c : cases) {
        gamerIn(podish, true, c.type);
        MechosTypeTable[c.type]->variant = c.variant;
        Gamer->car->colour = 2;
        Gamer->car->kept = 77;
        savedArmor = c.armor;
        ektGamerLists(1, podish);
        EXPECT_EQ(recs(aciGamerCar), std::vector<Rec>{c.want}) << c.type << "/" << c.variant;
        ASSERT_NE(aciGamerCar, nullptr);
        EXPECT_EQ(aciGamerCar->param1, 2);
        EXPECT_EQ(aciGamerCar->param2, 77);
        EXPECT_EQ(Gamer->car, nullptr);
        ektFreeActIntList(aciGamerCar);
    }
}

TEST_F(TownVisit, PassengerPaidAtItsDestinationLeavesNoRecord) {
    gamerIn(podish, true, -1);
    CurrentTownName = "Podish";
    aciCash = 100;
    carry(31, 0, (1 << 16) | 3);  // Lampasso to Podish
    carry(32, 0, (3 << 16) | 1);  // Podish to Lampasso: shows a price
    carry(33, 0, (2 << 16) | 4);  // Ogorod to Podish
    ektGamerLists(1, podish);
    EXPECT_EQ(aciCash, 100 + 6000 + 5000);
    ASSERT_EQ(recs(aciGamerItems).size(), 1u);
    EXPECT_EQ(aciGamerItems->code, testItemCode(32));
    EXPECT_GE(aciGamerItems->price, 1);
    // After the dialogue's abort nobody is delivered.
    ektFreeActIntList(aciGamerItems);
    dgAborted = 1;
    carry(31, 0, (1 << 16) | 3);
    ektGamerLists(1, podish);
    EXPECT_EQ(aciCash, 11100);
    EXPECT_EQ(recs(aciGamerItems).size(), 1u);
}

TEST_F(TownVisit, TreasureDeliveryAtArrival) {
    struct {
        int bunchStatus, state;
        int cash, dominance, state2;
        bool kept;
    } cases[] = {
        {0, 0, 700, 5, 0, false},  // paid and taken home
        {0, 3, 0, 0, 0, false},    // stolen before: taken without pay
        {2, 0, 0, 0, 0, true},     // no cycle left: nothing earned, nothing taken
        {3, 3, 0, 0, 3, true},
    };
    for (const auto& c : cases) {
        gamerIn(podish, true);
        aciCash = 0;
        DOMINANCE = 0;
        podish->bunch->status = c.bunchStatus;
        podish->treasure->param1 = c.state;
        setPrice(44, 900, 700);
        carry(44, 0, 0);
        ektTownArrive(1);
        EXPECT_EQ(aciCash, c.cash) << c.bunchStatus << "/" << c.state;
        EXPECT_EQ(DOMINANCE, c.dominance) << c.bunchStatus << "/" << c.state;
        EXPECT_EQ(podish->treasure->param1, c.state2) << c.bunchStatus << "/" << c.state;
        bool kept = false;
        for (ektActInt* r = aciGamerItems; r; r = ektNext(r))
            kept = kept || r->code == testItemCode(44);
        EXPECT_EQ(kept, c.kept) << c.bunchStatus << "/" << c.state;
        ektFreeActIntList(aciShopItems);
        ektFreeActIntList(aciShopCars);
        ektFreeActIntList(aciOfferItems);
    }
}

TEST_F(TownVisit, ArrivalNotesTheTown) {
    gamerIn(podish, true);
    LastTownName = "Podish";
    TownTransition = "B-Zone";
    ektTownArrive(0);
    EXPECT_EQ(CurrentTownName, "Podish");
    EXPECT_EQ(TownChanged, 0);
    EXPECT_EQ(TownBios, podish->bunch->bios);
    EXPECT_TRUE(TownTransition.empty());
    EXPECT_NE(Gamer->car, nullptr);  // no trade: the car stays the Gamer's
    Gamer->escave = nullptr;
    Gamer->spot = spot("B-Zone");
    ektTownArrive(1);
    EXPECT_EQ(CurrentTownName, "B-Zone");
    EXPECT_EQ(LastTownName, "B-Zone");
    EXPECT_EQ(TownChanged, 1);
    EXPECT_EQ(ArrivalCarType, 2);
    EXPECT_EQ(Gamer->car, nullptr);
    ASSERT_NE(aciGamerCar, nullptr);
    EXPECT_EQ(aciGamerCar->code, 2);
}

TEST_F(TownVisit, LarvaDelivery) {
    ektBunch* b = podish->bunch;
    const int id = b->cycles[1].dolly->id;
    // At a spot a good larva only sets the state.
    gamerIn(spot("B-Zone"), false);
    aciCash = 0;
    LUCK = 50;
    carry(23, id, 5);
    ektLarvaDelivery(0);
    EXPECT_EQ(words()[35], 1);
    EXPECT_EQ(words()[59], 1);
    EXPECT_EQ(aciCash, 0);
    EXPECT_EQ(cargoCount(23), 1);
    EXPECT_NE(b->cycles[1].dolly->state, 2);
    // A larva of no cycle of the Gamer's world is bad.
    Gamer->cargo->param1 = escave("Lampasso")->bunch->cycles[0].dolly->id;
    ektLarvaDelivery(1);
    EXPECT_EQ(words()[35], 2);
    EXPECT_EQ(words()[59], -1);
    EXPECT_EQ(aciCash, 0);
    // At an escave the good one pays, ends its cycle and leaves the cargo.
    Gamer->cargo->param1 = id;
    ektLarvaDelivery(1);
    EXPECT_EQ(words()[35], 1);
    EXPECT_EQ(words()[59], 1);
    EXPECT_EQ(aciCash, 20000);
    EXPECT_EQ(LUCK, 60);
    EXPECT_EQ(b->cycles[1].dolly->state, 2);
    EXPECT_EQ(cargoCount(23), 0);
    // An empty larva (no dolly id) is none.
    carry(23, 0, 0);
    ektLarvaDelivery(1);
    EXPECT_EQ(words()[35], 0);
    EXPECT_EQ(words()[59], -1);
}

TEST_F(TownVisit, CirtDelivery) {
    gamerIn(podish, true);
    ektBunch* b = podish->bunch;
    b->currentCycle = 0;
    for (int i = 0; i < 3; ++i)
        b->cycles[i].counter = 0, b->cycles[i].value2 = 0;
    const int id1 = b->cycles[1].dolly->id, id2 = b->cycles[2].dolly->id;
    const int id0 = b->cycles[0].dolly->id;
    aciCash = 0;
    // Levels 2 and 5 for cycles 1 and 2: the higher one, cycle 2, takes 5.
    ektItem* c = carry(22, (2 << (3 * id1)) | (5 << (3 * id2)), (1 << id1) | (1 << id2));
    ektCirtDelivery(podish);
    EXPECT_EQ(b->cycles[2].counter, 5);
    EXPECT_EQ(b->cycles[2].value2, 5);
    EXPECT_EQ(b->cycles[1].counter, 0);
    EXPECT_EQ(c->param1, 0);
    EXPECT_EQ(c->param2, 0);
    EXPECT_EQ(words()[33], -1);
    EXPECT_EQ(words()[34], 5);
    EXPECT_EQ(aciCash, 2000);
    EXPECT_EQ(ektDataValue(77), 5);
    // The current cycle counts double.
    carry(22, 3 << (3 * id0), 1 << id0);
    ektCirtDelivery(podish);
    EXPECT_EQ(b->cycles[0].counter, 6);
    EXPECT_EQ(words()[34], 6);
    EXPECT_EQ(aciCash, 2000 + 2400);
    // Level 0: nothing is counted, the first sum gets it.
    ektItem* zero = carry(22, 0, 1 << id1);
    ektCirtDelivery(podish);
    EXPECT_EQ(words()[33], 0);
    EXPECT_EQ(words()[34], -1);
    EXPECT_EQ(zero->param2, 1 << id1);
}

TEST_F(TownVisit, RestockGoodsAndColours) {
    ektEscave* vigboo = escave("VigBoo");  // asks for type 28
    gamerIn(podish, true);
    struct {
        int unique;
        std::vector<int> colours;
    } cases[] = {{1, {0, 2, 3}}, {0, {1, 2, 3}}, {3, {0, 1, 2}}};
    for (const auto& c : cases) {
        UniquePoponkaColour = c.unique;
        ektFreeItemList(vigboo->shop->items);
        ektEscaveRestock(vigboo);
        EXPECT_EQ(shopTypes(vigboo->shop, 28), c.colours) << c.unique;
        for (ektItem* i = vigboo->shop->items; i; i = ektNext(i))
            EXPECT_EQ(i->param1, 2 << 16);
    }
    // Podish asks for type 26: 8 to 12 new ones; its larva goes, and comes back once 16 cirt were gathered.
    shop->addItem(23);
    ektEscaveRestock(podish);
    const int n = shopCount(shop, 26);
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 12);
    EXPECT_EQ(shopCount(shop, 23), 0);
    podish->bunch->cycles[0].value2 = 10;
    podish->bunch->cycles[2].value2 = 6;
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 23), 1);
    // No cycle left: only the larva goes.
    podish->bunch->status = 2;
    ektFreeItemList(shop->items);
    ektEscaveRestock(podish);
    EXPECT_EQ(shop->items, nullptr);
}

TEST_F(TownVisit, NetworkRestockOnlyOnAChangeOfTown) {
    gamerIn(podish, true);
    net_game_on = 1;
    NetTradeStep = 5;
    words()[25] = words()[26] = 10;  // enough deliveries for offers in single play
    podish->tasksDone = 3;
    TownChanged = 0;
    ektEscaveRestock(podish);
    EXPECT_EQ(shop->items, nullptr);
    TownChanged = 1;
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 26), 5);
    EXPECT_EQ(shopCount(shop, 30), 0);
    EXPECT_EQ(shopCount(shop, 31), 0);
    NetTradeStep = 100;
    ektFreeItemList(shop->items);
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 26), 32);
    net_game_on = 0;
}

TEST_F(TownVisit, TaskAndPassengerOffers) {
    gamerIn(podish, true);
    podish->world->visits = 1;  // tasks are offered in a world the Gamer has visited
    // Too few deliveries in world 0 and no task done: nothing is offered.
    words()[25] = 1;
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 30), 0);
    EXPECT_EQ(shopCount(shop, 31), 0);
    // Two deliveries: a task letter of Podish's range; a task done: one passenger to B-Zone, then the lock.
    words()[26] = 1;
    podish->tasksDone = 1;
    ektFreeItemList(shop->items);
    ektEscaveRestock(podish);
    ASSERT_EQ(shopCount(shop, 30), 1);
    for (ektItem* i = shop->items; i; i = ektNext(i)) {
        if (i->type == 30) {
            EXPECT_EQ(i->param1, 0);
            EXPECT_TRUE(i->param2 == 1 || i->param2 == 2) << i->param2;
        }
        if (i->type == 31) {
            EXPECT_EQ(i->param1, 0);
            EXPECT_EQ(i->param2, (0x8003 << 16) | 1);  // B-Zone, a town without tasks, from Podish
        }
    }
    EXPECT_EQ(shopCount(shop, 31), 1);
    EXPECT_EQ(podish->passengerLock, 1);
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 31), 1);
    // Both of Podish's tasks taken: no letter.
    TaskTable[1]->state = 1;
    TaskTable[2]->state = 16;
    ektFreeItemList(shop->items);
    ektEscaveRestock(podish);
    EXPECT_EQ(shopCount(shop, 30), 0);
}

TEST_F(TownVisit, TownsWithoutTasksHaveNumbersOfTheirOwn) {
    // Escaves Podish, Lampasso, VigBoo, then spots B-Zone, Ogorod, Kelp Hollow; task 0 belongs to no town.
    struct Case {
        const char* name;
        bool isEscave;
        int number;
    } cases[] = {
        {"Podish", true, 1},         {"Lampasso", true, 3}, {"VigBoo", true, 0x8002},
        {"B-Zone", false, 0x8003},   {"Ogorod", false, 4},  {"Kelp Hollow", false, 0x8005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ektTown* town = c.isEscave ? static_cast<ektTown*>(escave(c.name)) : spot(c.name);
        ASSERT_NE(town, nullptr);
        EXPECT_EQ(ektTownNumber(town), c.number);
        EXPECT_EQ(ektTownByNumber(c.number), town);
    }
    EXPECT_EQ(ektTownByNumber(0), nullptr);
    EXPECT_EQ(ektTownByNumber(0x8006), nullptr);
    EXPECT_EQ(ektTownByNumber(0x8000), nullptr);  // Podish has tasks: its number is its first index
}

TEST_F(TownVisit, APassengerBoundForATownWithoutTasksIsDeliveredThereOnly) {
    struct Case {
        const char* name;
        bool isEscave;
        int cash;
        size_t records;
    } cases[] = {
        {"B-Zone", false, 6000, 0},
        {"VigBoo", true, 0, 1},
        {"Kelp Hollow", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ektTown* town = c.isEscave ? static_cast<ektTown*>(escave(c.name)) : spot(c.name);
        gamerIn(town, c.isEscave, -1);
        aciCash = 0;
        carry(31, 0, (0x8003 << 16) | 1);  // Podish's passenger to B-Zone
        ektTownArrive(1);
        EXPECT_EQ(aciCash, c.cash);
        EXPECT_EQ(recs(aciGamerItems).size(), c.records);
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciOfferItems})
            ektFreeActIntList(*l);
    }
}

TEST_F(TownVisit, DepartureGoodsAccounting) {
    struct {
        const char* town;
        int arrived, left, total, level, wantTotal, wantLevel;
    } cases[] = {
        {"Podish", 3, 1, 0, 1, 0, 1},      // Podish does not ask for type 24
        {"Lampasso", 3, 1, 0, 1, 2, 1},    // Lampasso does
        {"Lampasso", 3, 1, 18, 1, 20, 2},  // the total reaches 20 x level: the bonus level rises
        {"Lampasso", 1, 2, 5, 1, 5, 1},    // bought, not sold
    };
    for (const auto& c : cases) {
        ektEscave* e = escave(c.town);
        CurrentWorld = e->world->index;
        gamerIn(e, true);
        words()[12] = c.arrived;
        words()[25] = c.total;
        words()[69] = c.level;
        for (int k = 0; k < c.left; ++k)
            goodsRecord(testItemCode(24), 0, 0);
        ektWorld* w = ektTownLeave();
        EXPECT_EQ(w, e->world);
        EXPECT_EQ(words()[12], c.left);
        EXPECT_EQ(words()[25], c.wantTotal) << c.town << " " << c.total;
        EXPECT_EQ(words()[69], c.wantLevel) << c.town << " " << c.total;
        EXPECT_EQ(cargoCount(24), c.left);
        EXPECT_EQ(Gamer->status, EKT_STATUS_TRAVELLING);
        EXPECT_EQ(CurrentTownName, e->world->mainTown()->name);
    }
}

TEST_F(TownVisit, SpecialItemBonusesFollowTheCargo) {
    struct {
        int had, carried, bonusChange;
    } cases[] = {{0, 1, 50}, {1, 2, 0}, {1, 0, -50}, {0, 0, 0}};
    for (const auto& c : cases) {
        gamerIn(podish, true);
        LuckBonus = 0;
        words()[40] = c.had;
        for (int k = 0; k < c.carried; ++k)
            goodsRecord(testItemCode(44), 0, 0);
        ektTownLeave();
        EXPECT_EQ(LuckBonus, c.bonusChange) << c.had << " " << c.carried;
        EXPECT_EQ(words()[40], c.carried ? 1 : 0);
    }
    // Type 39 raises DominanceBonus by 20, 38 LuckBonus by 20, 48 DominanceBonus by 50.
    gamerIn(podish, true);
    LuckBonus = DominanceBonus = 0;
    words()[52] = words()[51] = words()[48] = 0;
    goodsRecord(testItemCode(39), 0, 0);
    goodsRecord(testItemCode(38), 0, 0);
    goodsRecord(testItemCode(48), 0, 0);
    ektTownLeave();
    EXPECT_EQ(LuckBonus, 20);
    EXPECT_EQ(DominanceBonus, 70);
}

TEST_F(TownVisit, CarChangeAtDeparture) {
    gamerIn(podish, true, -1);
    ArrivalCarType = 2;
    savedArmor = 1234;
    auto* car = new ektActInt;
    car->code = 19 + 4 * 1 + 3;  // type 20, assembled
    car->param1 = 0;
    car->param2 = 55;
    ektLink(aciGamerCar, car);
    DOMINANCE = 95;
    ektTownLeave();
    ASSERT_NE(Gamer->car, nullptr);
    EXPECT_EQ(Gamer->car->type, 20);
    EXPECT_EQ(MechosTypeTable[20]->variant, 3);
    EXPECT_EQ(Gamer->car->kept, 55);
    EXPECT_EQ(Gamer->car->colour, podish->bunch->bios);
    EXPECT_EQ(MechosTypeTable[20]->owned, 1);
    EXPECT_EQ(words()[36], 1);
    EXPECT_EQ(DOMINANCE, 100);  // + 9, capped
    EXPECT_EQ(savedArmor, -1);
    // The same type again: owned twice, no new rise.
    ArrivalCarType = 2;
    savedArmor = 1234;
    DOMINANCE = 0;
    ektTownLeave();
    EXPECT_EQ(MechosTypeTable[20]->owned, 2);
    EXPECT_EQ(words()[36], 1);
    EXPECT_EQ(DOMINANCE, 0);
}

TEST_F(TownVisit, TreasurePenaltyKeepsDominanceAtLeastMinus100) {
    struct {
        int before, after;
    } cases[] = {{10, -5}, {-95, -100}, {-100, -100}, {100, 85}};
    for (const auto& c : cases) {
        gamerIn(podish, true);
        ArrivalCarType = 2;  // no car change
        podish->treasure->param1 = 2;
        podish->bunch->status = 0;
        DOMINANCE = c.before;
        ektTownLeave();
        EXPECT_EQ(DOMINANCE, c.after) << c.before;
        EXPECT_EQ(podish->treasure->param1, 3);
        EXPECT_EQ(podish->bunch->status, 1);
    }
    // A treasure offer still unresolved: the treasure goes home instead.
    gamerIn(podish, true);
    ArrivalCarType = 2;
    podish->treasure->param1 = 2;
    auto* offer = new ektActInt;
    offer->code = testItemCode(44);
    ektLink(aciOfferItems, offer);
    DOMINANCE = 0;
    ektTownLeave();
    EXPECT_EQ(podish->treasure->param1, 0);
    EXPECT_EQ(DOMINANCE, 0);
    EXPECT_EQ(aciOfferItems, nullptr);
}

TEST_F(TownVisit, TownTransition) {
    gamerIn(podish, true);
    TownTransition = "Ogorod";
    ektTownLeave();
    EXPECT_EQ(Gamer->status, EKT_STATUS_ENTERING_TOWN);
    EXPECT_EQ(Gamer->countdown, 1);
    EXPECT_EQ(Gamer->spot, spot("Ogorod"));
    EXPECT_EQ(Gamer->escave, nullptr);
    auto r = fixtures::runInChild([] {
        TownTransition = "Nowhere";
        ektTownLeave();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektTownName wrong"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Subj:Nowhere"), std::string::npos) << r.log;
}

TEST_F(TownVisit, FirstTownAndEntryFromTheGame) {
    gamerIn(podish, true);
    carry(24, 0, 0);
    CurrentWorld = 3;
    ektFirstEscaveEnter(0);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(CurrentTownName, "Podish");
    EXPECT_EQ(LastTownName, "Podish");
    EXPECT_EQ(TownChanged, 1);
    EXPECT_GT(GameStartTime, 0);
    EXPECT_EQ(shop->arrival, 1);
    EXPECT_EQ(recs(aciGamerCar).size(), 1u);
    EXPECT_EQ(recs(aciGamerItems).size(), 1u);
    EXPECT_NE(aciShopItems, nullptr);  // the restocked goods
    EXPECT_EQ(Gamer->cargo, nullptr);
    // Leaving, then coming back from the game: the visit is settled again.
    ektTownLeave();
    EXPECT_EQ(shop->arrival, 0);
    EXPECT_EQ(cargoCount(24), 1);
    EXPECT_NE(Gamer->car, nullptr);
    Gamer->status = EKT_STATUS_IN_TOWN;
    ektEnterEscave();
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(CurrentCycle, podish->bunch->currentCycle);
    EXPECT_EQ(TownChanged, 0);
    EXPECT_EQ(recs(aciGamerItems).size(), 1u);
    EXPECT_EQ(Gamer->car, nullptr);
}

namespace {

// A town entry with a hold of the driving interface: a dispatcher whose hold (three by two cells) holds the
// Gamer's cargo, each item a one-cell template of its code.
class TownEntryHold : public TownVisit {
protected:
    void SetUp() override {
        TownVisit::SetUp();
        aciCellSize = 20;
        aciCurrentDispatcher = new actIntDispatcher;
        fixtures::MatrixSpec s;
        s.matrix = {"111", "111"};
        aciCurrentDispatcher->curMatrix = fixtures::buildMatrix(s);
    }
    void TearDown() override {
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciOfferItems})
            ektFreeActIntList(*l);
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        TownVisit::TearDown();
    }
    // The cargo item and its item in the hold at cell (x, y).
    static void load(int type, int p1, int p2, int x, int y) {
        ektItem* i = carry(type, p1, p2);
        i->x = x;
        i->y = y;
        const int code = ektSetItemType(i);
        bool known = false;
        for (aciElement* e = aciCurrentDispatcher->itemTemplates.head; e; e = e->next)
            known = known || static_cast<invItem*>(e)->id == code;
        if (!known) {
            fixtures::ItemSpec spec;
            spec.id = code;
            spec.shape = {{0, 0}};
            aciCurrentDispatcher->itemTemplates.link(fixtures::buildItem(spec));
        }
        ASSERT_EQ(aciPutItem(code, x, y), 1);
    }
    // The codes of the hold's items, by cell.
    static std::vector<std::pair<int, int>> hold() {
        std::vector<std::pair<int, int>> v;
        for (aciElement* e = aciCurrentDispatcher->curMatrix->items.head; e; e = e->next) {
            auto* it = static_cast<invItem*>(e);
            v.emplace_back(it->id, it->column * 10 + it->row);
        }
        std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.second < b.second; });
        return v;
    }
};

}  // namespace

TEST_F(TownEntryHold, ADeliveryClearsItsCellSoThatTheShopFindsARecordForEveryItem) {
    struct Case {
        const char* name;
        int type, p1, p2;
        int cash;  // paid at the entry
    } cases[] = {
        {"a passenger from Lampasso to Podish", 31, 0, (1 << 16) | 3, 6000},
        {"Podish's treasure", 44, 0, 0, 700},
        {"a good larva of Podish's second cycle", 23, -1, 5, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamerIn(podish, true, -1);
        aciCash = 0;
        LUCK = 0;
        DOMINANCE = 0;
        podish->treasure->param1 = 0;
        setPrice(44, 900, 700);
        const int p1 = c.p1 == -1 ? podish->bunch->cycles[1].dolly->id : c.p1;
        load(0, 0, 100, 0, 0);  // a device that stays
        load(c.type, p1, c.p2, 2, 1);
        const int goods = ektSetItemType(0, 0, 100);
        ASSERT_EQ(hold().size(), 2u);

        ektTownArrive(1);
        EXPECT_EQ(aciCash, c.cash);
        EXPECT_EQ(hold(), (std::vector<std::pair<int, int>>{{goods, 0}}));
        aciInitShopItems();  // the shop's set-up finds the good's record
        const invItem* kept = static_cast<invItem*>(aciCurrentDispatcher->curMatrix->items.head);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(kept->universeItem, nullptr);
        EXPECT_EQ(static_cast<const ektActInt*>(kept->universeItem)->code, goods);

        aciCurrentDispatcher->curMatrix->vehicle = nullptr;
        aciChangeItems(goods, -1);
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciOfferItems})
            ektFreeActIntList(*l);
    }
}

TEST_F(TownEntryHold, AHoldItemWithoutARecordLeavesTheHoldWithALineInsteadOfEndingTheGame) {
    gamerIn(podish, true, -1);
    load(0, 0, 100, 0, 0);
    load(26, 0, 0, 1, 0);
    // A game saved by an older build: the universe kept no record of the second item.
    ektItem* gone = Gamer->cargo->next ? static_cast<ektItem*>(Gamer->cargo->next) : nullptr;
    ASSERT_NE(gone, nullptr);
    ektUnlink(Gamer->cargo, gone);
    delete gone;
    ektTownArrive(1);
    testing::internal::CaptureStdout();
    aciInitShopItems();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hold(), (std::vector<std::pair<int, int>>{{ektSetItemType(0, 0, 100), 0}}));
    EXPECT_NE(out.find("aciInitShopItems: the item " + std::to_string(ektSetItemType(26, 0, 0)) +
                       " at 1,0 has no record and leaves the hold"),
              std::string::npos)
        << out;
    aciCurrentDispatcher->curMatrix->vehicle = nullptr;
}

TEST_F(TownEntryHold, AGoodLarvaDeliveredLeavesItsOwnCellAndTheOtherLarvaStays) {
    gamerIn(podish, true, -1);
    aciCash = 0;
    LUCK = 0;
    const int id = podish->bunch->cycles[1].dolly->id;
    load(23, 0, 0, 0, 0);   // a larva bought in a shop: no dolly yet
    load(23, id, 5, 2, 1);  // a good larva of Podish's second cycle
    const int larva = ektSetItemType(23, 0, 0);
    ASSERT_EQ(hold().size(), 2u);

    ektTownArrive(1);
    EXPECT_EQ(aciCash, 20000);
    EXPECT_EQ(podish->bunch->cycles[1].dolly->state, 2);
    // The shop's larva keeps its cell and comes back as a record the player sees, sells and drops.
    EXPECT_EQ(hold(), (std::vector<std::pair<int, int>>{{larva, 0}}));
    ASSERT_EQ(recs(aciGamerItems).size(), 1u);
    EXPECT_EQ(aciGamerItems->code, larva);
    aciInitShopItems();
    const invItem* kept = static_cast<invItem*>(aciCurrentDispatcher->curMatrix->items.head);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->universeItem, nullptr);
    aciCurrentDispatcher->curMatrix->vehicle = nullptr;
}
