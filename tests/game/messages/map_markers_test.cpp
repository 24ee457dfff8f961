// Tests of the map markers (units, then dollies in single play at dominance 50 or more) and the item query.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/current_world.h"
#include "game/view/game_view.h"
#include "universe/ekt_values.h"
#include "units/map_markers.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/items_dispatcher.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "core/core_state.h"
#include "network/network_state.h"
#include "units/units_state.h"
#include "game/messages/game_messages_state.h"

namespace {

// Every test starts with the four units positioned and wired unit to driver to car, but not
// connected to the dispatcher. Each test connects the units and links the dollies it needs, so
// what it leaves out cannot be reported.
class MapMarkersTest : public ::testing::Test {
protected:
    TovrelUnit units[4];
    ektTovrel drivers[4];
    ektDolly dollies[5];
    ektWorld worlds[4];
    // Car type t is of class t (0..5); each driver's car starts without a class.
    ektMechosType carTypes[6];
    ektMechosType* carTypeTable[6] = {};
    ektMechos cars[4];

    // Gives driver i a car whose type is of the class.
    void setCarClass(int i, int carClass) { cars[i].type = carClass; }
    // Links the dollies in order into the dolly list.
    void linkDollies(int n) {
        for (int i = 0; i < n; ++i) ektLink(DollyList, &dollies[i]);
    }

    void SetUp() override {
        for (int t = 0; t < 6; ++t) {
            carTypes[t].mclass = t;
            carTypeTable[t] = &carTypes[t];
        }
        MechosTypeTable = carTypeTable;
        MechosTypeCount = 6;
        for (int w = 0; w < 4; ++w) worlds[w].index = w;
        // Matches worlds[2].index, so a dolly counts as being in the current world when its world
        // points at worlds[2].
        CurrentWorld = 2;
        for (int i = 0; i < 4; ++i) {
            units[i].ID = ID_TOVREL;
            units[i].x = 10 * (i + 1);
            units[i].y = 20 * (i + 1);
            units[i].tovrel = &drivers[i];
            // Type -1 is no index into the six-entry type table; a test that needs a class must
            // call setCarClass first.
            cars[i].type = -1;
            drivers[i].car = &cars[i];
        }
    }
    void TearDown() override {
        // Members are destroyed in reverse order of declaration, so cars go before drivers and
        // drivers before units. Clearing both links keeps any pointer to a destroyed member out of
        // the objects that remain.
        for (TovrelUnit& u : units) u.tovrel = nullptr;
        for (ektTovrel& d : drivers) d.car = nullptr;
    }
    // Collects only the codes and drops the positions. The walk's place is kept between calls of
    // next_map_marker, so this continues from wherever earlier calls left it.
    std::vector<int> calls(int n) {
        std::vector<int> codes;
        for (int i = 0; i < n; ++i) {
            int x = -1, y = -1;
            codes.push_back(next_map_marker(&x, &y));
        }
        return codes;
    }
};

TEST_F(MapMarkersTest, AWorldWithoutUnitsAnswers255InANetworkGame) {
    net_game_on = 1;
    effectiveDominance = 100;
    EXPECT_EQ(calls(4), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(MapMarkersTest, UnitsNewestFirstByCarClassSkippingThoseOffTheMap) {
    net_game_on = 1;
    setCarClass(0, 1);
    setCarClass(1, 0);
    setCarClass(2, 2);
    units[1].Status = STATUS_OFF_MAP;
    units[3].specialMarker = 1;
    setCarClass(3, 0);
    for (TovrelUnit& u : units) actionDispatcher.connect(&u);  // tail: units[3]
    int x = 0, y = 0;
    // The first call answers 255 before any unit is reported; the units follow from the second
    // call on.
    EXPECT_EQ(next_map_marker(&x, &y), 255);
    EXPECT_EQ(next_map_marker(&x, &y), 3);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(40, 80));
    EXPECT_EQ(next_map_marker(&x, &y), 6);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 60));
    EXPECT_EQ(next_map_marker(&x, &y), 5);  // units[1] is off the map
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 20));
    // Here 255 marks the end of the exhausted list, and the next call starts again at the newest
    // unit.
    EXPECT_EQ(calls(3), (std::vector<int>{255, 3, 6}));
}

TEST_F(MapMarkersTest, AVehicleOfAnotherCarClassGetsMarker7) {
    net_game_on = 1;
    // Class 5 is the last entry of the type table, so the lookup stays in range while the class
    // lies outside the 0 to 2 used by the test above.
    setCarClass(0, 5);
    actionDispatcher.connect(&units[0]);
    EXPECT_EQ(calls(2), (std::vector<int>{255, 7}));
}

TEST_F(MapMarkersTest, APendingObjectThatIsNotAVehicleKeepsAnswering255WithItsPosition) {
    net_game_on = 1;
    units[0].ID = ID_ITEM;
    actionDispatcher.connect(&units[0]);
    int x = 0, y = 0;
    EXPECT_EQ(next_map_marker(&x, &y), 255);
    for (int i = 0; i < 3; ++i) {
        // Resetting both to -1 proves that each call writes the position again: the walk stays on
        // this object, and 255 alone does not mean that the list has ended.
        x = y = -1;
        EXPECT_EQ(next_map_marker(&x, &y), 255);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 20));
    }
}

TEST_F(MapMarkersTest, DolliesOfTheCurrentWorldFollowTheUnitsAtDominance50) {
    effectiveDominance = 50;
    // Only dollies[1] is in another world. Of the rest, dollies[2] is caught, which leaves 0, 3
    // and 4 with states 1, 2 and 7, expected as markers 9, 10 and 0.
    const int dollyWorlds[5] = {2, 3, 2, 2, 2};
    const int states[5] = {1, 0, 0, 2, 7};
    for (int i = 0; i < 5; ++i) {
        dollies[i].world = &worlds[dollyWorlds[i]];
        dollies[i].state = states[i];
        dollies[i].x = 100 + i;
        dollies[i].y = 200 + i;
    }
    dollies[2].caught = 1;
    linkDollies(5);
    setCarClass(0, 2);
    actionDispatcher.connect(&units[0]);
    int x = 0, y = 0;
    EXPECT_EQ(next_map_marker(&x, &y), 255);
    EXPECT_EQ(next_map_marker(&x, &y), 6);
    EXPECT_EQ(next_map_marker(&x, &y), 9);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100, 200));
    EXPECT_EQ(next_map_marker(&x, &y), 10);  // dollies[1] elsewhere, dollies[2] caught
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(103, 203));
    EXPECT_EQ(next_map_marker(&x, &y), 0);   // a state outside 0..2
    EXPECT_EQ(calls(3), (std::vector<int>{255, 6, 9}));
}

TEST_F(MapMarkersTest, NoDolliesBelowDominance50) {
    effectiveDominance = 49;
    // The dolly is in the current world and not set as caught, so dominance 49, one below the
    // limit, is what keeps it out.
    dollies[0].world = &worlds[2];
    linkDollies(1);
    EXPECT_EQ(calls(3), (std::vector<int>{255, 255, 255}));
}

TEST_F(MapMarkersTest, PlayerItemQuery) {
    EXPECT_EQ(player_has_item_38(), 0);
    actionDispatcher.playerUnit = &units[0];
    StuffObject a, b;
    a.itemCode = 37;
    b.itemCode = 39;
    a.cargoNext = &b;
    // The codes 37 and 39 sit on either side of 38, so only an exact match may count. The later
    // hit is on b, the second in the chain, so the query has to follow cargoNext.
    units[0].cargo = &a;
    EXPECT_EQ(player_has_item_38(), 0);
    b.itemCode = 38;
    EXPECT_EQ(player_has_item_38(), 1);
    // The items are locals that die with the test body, while the unit lives on in the fixture, so
    // the cargo link must be cleared here.
    units[0].cargo = nullptr;
}

}  // namespace
