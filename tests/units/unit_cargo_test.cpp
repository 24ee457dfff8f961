// The cargo exchange of the vehicles with the universe: cells kept across a town visit, the continued death, the
// change to a former vehicle, the items that change type when one leaves, another vehicle leaving the map, and
// the records that stay with the universe when the pools or the matrix have no room.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "core/core_state.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/item_prototypes.h"
#include "game/data/game_data_state.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_cargo.h"
#include "units/unit_creation.h"
#include "units/unit_doors.h"
#include "units/units_state.h"
#include "universe/ekt_bunch.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

namespace {

// The interface's cargo matrix as the tests see it: items by code at cells of a grid, linked to game items.
struct Cell {
    int code, x, y;
    StuffObject* link;
};
std::vector<Cell> matrix;
int columns = 4, rows = 2;
int matrixSets = 0;

bool busy(int x, int y) {
    return std::any_of(matrix.begin(), matrix.end(), [&](const Cell& c) { return c.x == x && c.y == y; });
}
int fakePut(int code, int x, int y) {
    if (x == -1) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (!busy(c, r)) {
                    matrix.push_back({code, c, r, nullptr});
                    return 1;
                }
        return 0;
    }
    if (x < 0 || x >= columns || y < 0 || y >= rows || busy(x, y)) return 0;
    matrix.push_back({code, x, y, nullptr});
    return 1;
}
int fakeReInit(StuffObject* item) {
    for (Cell& c : matrix)
        if (!c.link && c.code == item->itemCode) return c.link = item, 1;
    return 0;
}
int fakeReInitXY(StuffObject* item, int x, int y) {
    for (Cell& c : matrix)
        if (!c.link && c.code == item->itemCode && c.x == x && c.y == y) return c.link = item, 1;
    return 0;
}
void fakeCell(StuffObject* item, int& x, int& y) {
    for (const Cell& c : matrix)
        if (c.link == item) x = c.x, y = c.y;
}
bool fakeCellByType(int code, int& x, int& y) {
    for (const Cell& c : matrix)
        if (c.code == code) return x = c.x, y = c.y, true;
    return false;
}
void fakeRemove(StuffObject* item) {
    matrix.erase(std::remove_if(matrix.begin(), matrix.end(), [&](const Cell& c) { return c.link == item; }),
                 matrix.end());
}
void fakeUnlink() {
    for (Cell& c : matrix) c.link = nullptr;
}
void fakeSetMatrix(int) {
    matrix.clear();
    ++matrixSets;
}
void fakeDrop() {}

constexpr int VEHICLE_CODE = 41;

class UnitCargo : public ::testing::Test {
protected:
    std::vector<ektItemType> types = std::vector<ektItemType>(80);
    std::vector<ektItemType*> typePtrs;
    std::deque<TovrelUnit> units;
    std::deque<ektTovrel> tovrels;
    std::deque<ektMechos> cars;

    void SetUp() override {
        resetAll();
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].name = "Type" + std::to_string(i);
            types[i].code = types[i].altCode = static_cast<int>(i);  // the code of a type is its number
            typePtrs.push_back(&types[i]);
        }
        types[42].code = types[42].altCode = VEHICLE_CODE;
        types[42].param1 = 7;
        types[42].param2 = 9;
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        fixtures::makeItemPrototypes({5, 7, 9, 24, 28, 32, 33, 36, 42, 51, 66});
        actionDispatcher.unitPool.init(16);
        matrix.clear();
        columns = 4;
        rows = 2;
        matrixSets = 0;
        cargoInterface = {fakePut, fakeReInit, fakeReInitXY, fakeCell, fakeCellByType,
                          fakeRemove, fakeUnlink, fakeSetMatrix, fakeDrop};
        vehicleChoice = -1;
        nextWorld = -1;
    }
    void TearDown() override {
        for (TovrelUnit& u : units) u.free_cargo();
        itemsDispatcher.free();
        fixtures::releaseDispatcherUnits();
        for (ektTovrel& t : tovrels) ektFreeItemList(t.cargo);
        ElementList = nullptr;
        Gamer = nullptr;
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        cargoInterface = cargo_interface_default();
        resetAll();
    }
    static void resetAll() {
        vehicleChoice = -1;
        nextWorld = -1;
    }
    ektTovrel& tovrel(int kind, int status = EKT_STATUS_TRAVELLING) {
        ektTovrel& t = tovrels.emplace_back();
        t.kind = kind;
        t.status = status;
        t.car = &cars.emplace_back();
        ektLinkElement(&t);
        return t;
    }
    TovrelUnit& unit(ektTovrel& t, int32_t status) {
        TovrelUnit& u = units.emplace_back();
        u.Init(&actionDispatcher.unitPool);
        u.Status = status;
        u.tovrel = &t;
        actionDispatcher.connect(&u);
        return u;
    }
    static void record(ektTovrel& t, int type, int x, int y, int p1 = 0, int p2 = 0) {
        auto* r = new ektItem;
        r->type = type;
        r->x = x;
        r->y = y;
        r->param1 = p1;
        r->param2 = p2;
        ektLink(t.cargo, r);
    }
    // (type, x, y) of the records, in list order.
    static std::vector<std::tuple<int, int, int>> records(const ektTovrel& t) {
        std::vector<std::tuple<int, int, int>> v;
        for (const ektItem* r = t.cargo; r; r = ektNext(r)) v.emplace_back(r->type, r->x, r->y);
        return v;
    }
    // (code, x, y) of the linked interface items, sorted.
    static std::vector<std::tuple<int, int, int>> linkedCells() {
        std::vector<std::tuple<int, int, int>> v;
        for (const Cell& c : matrix)
            if (c.link) v.emplace_back(c.code, c.x, c.y);
        std::sort(v.begin(), v.end());
        return v;
    }
    static int freeInPools() {
        int n = 0;
        for (ObjectStack& s : itemsDispatcher.classPools) n += s.top;
        return n;
    }
};

TEST_F(UnitCargo, ThePlayersItemsKeepTheirCellsAcrossATownVisit) {
    const std::vector<std::tuple<int, int, int>> kept = {{5, 2, 1}, {24, 0, 0}, {9, 3, 1}};
    ektTovrel& g = tovrel(EKT_GAMER);
    Gamer = &g;
    for (auto [type, x, y] : kept) {
        record(g, type, x, y);
        matrix.push_back({type, x, y, nullptr});  // the interface shows the goods where the town left them
    }
    TovrelUnit& u = unit(g, STATUS_DRIVEN_HERE);
    const int pools = freeInPools();
    u.LoadCargo();
    EXPECT_EQ(g.cargo, nullptr);  // the universe's list is empty while the unit lives
    EXPECT_EQ(u.cargoCount, 3);
    EXPECT_EQ(u.cargo->itemType, 9);  // the unit holds them in reverse order
    std::vector<std::tuple<int, int, int>> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(linkedCells(), want);
    // Into the town: the records come back at the cells, the interface's items are unlinked.
    u.UnloadCargo();
    EXPECT_EQ(u.cargo, nullptr);
    EXPECT_EQ(freeInPools(), pools);
    std::vector<std::tuple<int, int, int>> got = records(g);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(linkedCells().empty());
    // And out again: the same cells.
    TovrelUnit& next = unit(g, STATUS_DRIVEN_HERE);
    next.LoadCargo();
    EXPECT_EQ(linkedCells(), want);
}

TEST_F(UnitCargo, AContinuedDeathEmptiesTheCargo) {
    ektTovrel& g = tovrel(EKT_GAMER);
    tovrel(EKT_TRADER, EKT_STATUS_IN_ESCAVE);  // the rival the new car comes from
    Gamer = &g;
    for (int i = 0; i < 3; ++i) {
        record(g, 24, i, 0);
        matrix.push_back({24, i, 0, nullptr});
    }
    TovrelUnit& u = unit(g, STATUS_DRIVEN_HERE);
    u.LoadCargo();
    ASSERT_EQ(u.cargoCount, 3);
    nextWorld = 0;
    actionDispatcher.deathContinued = 1;
    u.UnloadCargo();
    EXPECT_EQ(u.cargoCount, 0);
    EXPECT_EQ(g.cargo, nullptr);  // no item reaches the new car
    EXPECT_TRUE(matrix.empty());
    EXPECT_EQ(matrixSets, 1);     // the matrix of the new car
}

TEST_F(UnitCargo, ANetworkRespawnKeepsTheItems) {
    ektTovrel& g = tovrel(EKT_GAMER);
    tovrel(EKT_TRADER, EKT_STATUS_IN_ESCAVE);
    Gamer = &g;
    record(g, 24, 1, 0);
    matrix.push_back({24, 1, 0, nullptr});
    TovrelUnit& u = unit(g, STATUS_DRIVEN_HERE);
    u.LoadCargo();
    nextWorld = 0;
    u.UnloadCargo();
    EXPECT_EQ(records(g), (std::vector<std::tuple<int, int, int>>{{24, 1, 0}}));
}

TEST_F(UnitCargo, ChangingToAFormerVehicleLeavesTheOldCargoThere) {
    ektTovrel& a = tovrel(EKT_GAMER);
    ektTovrel& b = tovrel(EKT_FORMER_GAMER);
    Gamer = &a;
    record(a, 5, 0, 0);
    record(a, 42, 1, 0, 3, 4);  // a used own item
    record(a, 24, 2, 0);
    for (const ektItem* r = a.cargo; r; r = ektNext(r)) matrix.push_back({r->type == 42 ? VEHICLE_CODE : r->type, r->x, r->y, nullptr});
    record(b, 9, 3, 1);
    b.car->kept = (40 << 16) | 0x55;
    TovrelUnit& old = unit(a, STATUS_DRIVEN_HERE);
    old.LoadCargo();
    ASSERT_EQ(old.cargoCount, 3);
    unit(b, STATUS_COMPUTER_DRIVEN);  // the former vehicle stands on the map
    vehicleChoice = 1;
    old.UnloadCargo();
    EXPECT_EQ(Gamer, &b);
    EXPECT_EQ(a.kind, EKT_FORMER_GAMER);
    // The old vehicle keeps its goods at their cells, without its own item.
    std::vector<std::tuple<int, int, int>> left = records(a);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::tuple<int, int, int>>{{5, 0, 0}, {24, 2, 0}}));
    EXPECT_EQ(matrixSets, 1);
    // The new unit of the former vehicle: its goods at their kept cells, its armor, a fresh own item.
    TovrelUnit& now = unit(b, STATUS_DRIVEN_HERE);
    now.LoadCargo();
    EXPECT_EQ(now.armor, 40 << 16);
    EXPECT_EQ(b.cargo, nullptr);
    ASSERT_EQ(now.cargoCount, 2);
    StuffObject* own = now.find_item(VEHICLE_CODE);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->param1, 7);
    EXPECT_EQ(own->charges, 9);
    EXPECT_EQ(linkedCells(), (std::vector<std::tuple<int, int, int>>{{9, 3, 1}, {VEHICLE_CODE, 0, 0}}));
}

TEST_F(UnitCargo, TheVehiclesMenuEntryChosenIsTheFormerVehicleTaken) {
    // Two and three former vehicles on the map; each entry of the menu in turn.
    struct Case {
        int formers, entry;
    } cases[] = {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ektTovrel& a = tovrel(EKT_GAMER);
        Gamer = &a;
        TovrelUnit& old = unit(a, STATUS_DRIVEN_HERE);
        actionDispatcher.playerUnit = &old;
        old.LoadCargo();
        std::vector<TovrelUnit*> formers;
        for (int i = 0; i < c.formers; ++i) formers.push_back(&unit(tovrel(EKT_FORMER_GAMER), STATUS_COMPUTER_DRIVEN));
        rebuild_vehicles_menu();
        // The menu names the vehicles newest first.
        for (int i = 0; i < c.formers; ++i) EXPECT_EQ(formers[c.formers - 1 - i]->netMenuCode, 83001 + i);
        TovrelUnit* chosen = nullptr;
        for (TovrelUnit* f : formers)
            if (f->netMenuCode == 83000 + c.entry) chosen = f;
        ASSERT_NE(chosen, nullptr);
        vehicleChoice = c.entry;
        old.UnloadCargo();
        EXPECT_EQ(Gamer, chosen->tovrel) << c.formers << " former vehicles, entry " << c.entry;
        actionDispatcher.playerUnit = nullptr;
    }
}

TEST_F(UnitCargo, ANewVehicleFromTheTownGetsItsOwnItemRecord) {
    ektTovrel& a = tovrel(EKT_GAMER);
    ektTovrel& rest = tovrel(EKT_TRADER, EKT_STATUS_IN_ESCAVE);
    ektWorld world;
    ektEscave town;
    ektEscave* escaves[1] = {&town};
    world.escaves = escaves;
    world.escaveCount = 1;
    town.world = &world;
    a.world = &world;
    Gamer = &a;
    TovrelUnit& old = unit(a, STATUS_DRIVEN_HERE);
    old.LoadCargo();
    vehicleChoice = 0;
    old.UnloadCargo();
    EXPECT_EQ(Gamer, &rest);
    EXPECT_EQ(vehicleChoice, -1);
    EXPECT_EQ(records(rest), (std::vector<std::tuple<int, int, int>>{{42, 0, 0}}));
    EXPECT_EQ(rest.cargo->param1, 7);
    EXPECT_EQ(rest.cargo->param2, 9);
    world.escaves = nullptr;
}

TEST_F(UnitCargo, AnotherVehicleLeavingKeepsItsItemsAtTheirMapPositions) {
    ektTovrel& t = tovrel(EKT_TRADER);
    TovrelUnit& u = unit(t, STATUS_COMPUTER_DRIVEN);
    const int pools = freeInPools();
    itemsDispatcher.place_item(100, 200, 0, 24, 1, 2, &u, 0);
    itemsDispatcher.place_item(300, 400, 0, 7, 0, 5, &u, 0);
    u.UnloadCargo();
    EXPECT_EQ(u.cargoCount, 0);
    EXPECT_EQ(freeInPools(), pools);
    EXPECT_EQ(records(t), (std::vector<std::tuple<int, int, int>>{{7, 300, 400}, {24, 100, 200}}));
    EXPECT_EQ(t.cargo->param2, 5);
    EXPECT_TRUE(matrix.empty());  // nothing of the player's interface
}

TEST_F(UnitCargo, RecordsWithoutAnItemOrACellStayWithTheUniverse) {
    // Pools of one item each: the second record of the class gets no item and stays.
    fixtures::makeItemPrototypes({5, 24}, 1);
    ektTovrel& t = tovrel(EKT_TRADER);
    record(t, 5, 10, 10);
    record(t, 24, 20, 20);
    record(t, 99, 30, 30);  // a type past the item table
    TovrelUnit& u = unit(t, STATUS_COMPUTER_DRIVEN);
    u.LoadCargo();
    EXPECT_EQ(u.cargoCount, 1);
    EXPECT_EQ(records(t), (std::vector<std::tuple<int, int, int>>{{24, 20, 20}, {99, 30, 30}}));
    u.free_cargo();
    ektFreeItemList(t.cargo);
    // A former vehicle whose kept cell is taken: that record stays with the vehicle.
    fixtures::makeItemPrototypes({5, 24, 42});
    ektTovrel& b = tovrel(EKT_GAMER);
    Gamer = &b;
    record(b, 5, 0, 0);
    record(b, 24, 1, 0);
    matrix.push_back({77, 1, 0, nullptr});
    columns = 2;
    rows = 1;  // no free cell left for the own item either
    vehicleChoice = 1;
    TovrelUnit& v = unit(b, STATUS_DRIVEN_HERE);
    v.LoadCargo();
    EXPECT_EQ(v.cargoCount, 1);
    EXPECT_EQ(v.find_item(VEHICLE_CODE), nullptr);
    EXPECT_EQ(records(b), (std::vector<std::tuple<int, int, int>>{{24, 1, 0}}));
}

TEST_F(UnitCargo, ThePlayersItemWithoutRoomGoesBackToTheUniverse) {
    columns = 1;
    rows = 1;
    ektTovrel& g = tovrel(EKT_GAMER);
    Gamer = &g;
    record(g, 5, 5, 5);  // cells the matrix does not have
    record(g, 24, 6, 6);
    TovrelUnit& u = unit(g, STATUS_DRIVEN_HERE);
    const int pools = freeInPools();
    u.LoadCargo();
    EXPECT_EQ(u.cargoCount, 1);  // one found the free cell, the other is lost to the player
    EXPECT_EQ(freeInPools(), pools - 1);
    EXPECT_EQ(g.cargo, nullptr);
    EXPECT_EQ(linkedCells().size(), 1u);
}

TEST_F(UnitCargo, ItemsThatChangeTypeWhenOneLeaves) {
    struct Case {
        int removedCode, sameCodes;   // the code of the item taken away and how many of that code are carried
        int otherCode, otherType;     // the item that may change, and its type afterwards
        bool cycleUses37;
        int luck;
    } cases[] = {
        {28, 4, 36, 36, false, 50},  // one of four: nothing
        {28, 3, 36, 66, false, 40},  // one of three: the code-36 item becomes type 66, LUCK - 10
        {28, 3, 36, 36, true, 50},   // ... unless a running cycle uses type 37
        {32, 3, 33, 51, false, 40},
        {36, 1, 24, 24, false, 40},  // the removed code-36 item itself becomes type 66
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.removedCode << " " << c.sameCodes << " " << c.cycleUses37);
        fixtures::makeItemPrototypes({5, 7, 9, 24, 28, 32, 33, 36, 42, 51, 66});
        ektTovrel& g = tovrel(EKT_GAMER);
        Gamer = &g;
        TovrelUnit& u = unit(g, STATUS_DRIVEN_HERE);
        StuffObject* removed = nullptr;
        for (int i = 0; i < c.sameCodes; ++i) removed = itemsDispatcher.place_item(0, 0, 0, c.removedCode, 0, 0, &u, 0);
        StuffObject* other = itemsDispatcher.place_item(0, 0, 0, c.otherCode, 0, 0, &u, 0);
        ektBunch bunch;
        ektCycle cycle;
        ektCycleGame game;
        game.goods = 37;
        cycle.game = &game;
        bunch.cycles = &cycle;
        bunch.cycleCount = 1;
        if (c.cycleUses37) BunchList = &bunch;
        LUCK = 50;
        u.ItemRemoved(removed);
        BunchList = nullptr;
        bunch.cycles = nullptr;
        EXPECT_EQ(other->itemType, c.otherType);
        EXPECT_EQ(other->itemCode, c.otherType);
        if (c.removedCode == 36) {
            EXPECT_EQ(removed->itemType, 66);
        }
        EXPECT_EQ(LUCK, c.luck);
        u.free_cargo();
    }
}

}  // namespace
