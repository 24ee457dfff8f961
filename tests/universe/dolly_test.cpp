// Tests of the dollies: drift with wrap, the trail, the map step toward baits and the catch, the closeness code
// and the radar reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "terrain/vmap.h"
#include "universe/ekt_dolly.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"

namespace {

// A random state whose next value satisfies `want`.
uint32_t seedWhere(const std::function<bool(uint32_t)>& want) {
    // Returns the state before the step, not the value, so the caller's first draw is the one that
    // satisfies the predicate. The search has no upper bound, so a predicate that nothing
    // satisfies would never return.
    for (uint32_t s = 1;; ++s)
        if (want(gameRandomStep(s)))
            return s;
}

// Holds the worlds, the dolly and the bait as members, while the code under test reaches them
// through globals. Tests that link objects into WorldTable, ElementList or DollyList have to clear
// those themselves, since TearDown resets just the item list and the open world.
class Dolly : public testing::Test {
protected:
    ektWorld world;
    ektWorld other;
    ektDolly dolly;
    StuffObject bait;

    void SetUp() override {
        world.width = 2048;
        world.height = 4096;
        world.index = 2;
        other.width = 2048;
        other.height = 4096;
        other.index = 3;
        dolly.world = &world;
        dolly.id = 2;
        // Same as the height of both worlds, so wrapping gives one result whichever of the two is
        // used.
        MapRows = 4096;
        // Neither world has index 5, so each test starts off the map; a test that needs the map or
        // the radar sets CurrentWorld itself.
        CurrentWorld = 5;
        world_is_open = 0;
        itemsDispatcher.tail = nullptr;
        bait.itemCode = 26;
        bait.baitSet = 1;
        bait.older = nullptr;
    }
    void TearDown() override {
        // The bait is a member of the fixture, so the global list must let go of it before the
        // fixture is destroyed.
        itemsDispatcher.tail = nullptr;
        CurrentWorld = 0;
        world_is_open = 0;
    }
    // The world open on the map with the bait as its only item.
    void openWithBait(int x, int y, int radius) {
        // Code 26 and baitSet come from SetUp and are not restored here. After a catch the caller
        // has to reset the code itself.
        CurrentWorld = world.index;
        world_is_open = 1;
        bait.x = x;
        bait.y = y;
        bait.radius = radius;
        itemsDispatcher.tail = &bait;
    }
    // The next random value will not turn the dolly.
    static void noTurn() { gameRandomState = seedWhere([](uint32_t v) { return (v & 0x7f) != 0; }); }
};

TEST_F(Dolly, DriftWrapsByTheWorldsSize) {
    struct {
        int x, y, dx, dy, width, height, wantX, wantY;
    } cases[] = {
        {2047, 10, 2, 1, 2048, 4096, 1, 11},      // the last column, two steps right
        {0, 0, -1, -2, 2048, 4096, 2047, 4094},   // left and up off the first corner
        {1000, 4095, 0, 1, 2048, 4096, 1000, 0},  // the last row
        {500, 300, 2, 2, 0, 0, 0, 0},             // a world of size 0 keeps its creatures at 0
    };
    // The wrap adds or subtracts the world's size: 2047 + 2 = 2049 becomes 1, and 0 - 2 = -2
    // becomes 4094.
    for (const auto& c : cases) {
        world.width = c.width;
        world.height = c.height;
        dolly.x = c.x;
        dolly.y = c.y;
        dolly.dx = c.dx;
        dolly.dy = c.dy;
        noTurn();
        dolly.Quant();
        EXPECT_EQ(dolly.x, c.wantX) << c.x;
        EXPECT_EQ(dolly.y, c.wantY) << c.y;
        // An unchanged dx shows that no random turn got mixed into the move.
        EXPECT_EQ(dolly.dx, c.dx);
    }
}

TEST_F(Dolly, NewDollyOfASizeZeroWorldStandsAtZero) {
    world.width = world.height = 0;
    ektDolly* d = world.newDolly(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->x, 0);
    EXPECT_EQ(d->y, 0);
    EXPECT_EQ(world.newDolly(1), nullptr);  // one dolly of a bios per world
    ektFreeUniverse();
}

TEST_F(Dolly, TrailRecordsOneStepInTwenty) {
    dolly.x = 100;
    dolly.y = 200;
    dolly.dx = 1;
    dolly.dy = 0;
    // Slot 9 is the last of the trail, so recording there must bring the index back to 0. The
    // recorded x is 101, the position after the move.
    dolly.trailIndex = 9;
    noTurn();
    dolly.Quant();
    EXPECT_EQ(dolly.trailX[9], 101);
    EXPECT_EQ(dolly.trailY[9], 200);
    EXPECT_EQ(dolly.trailIndex, 0);
    EXPECT_EQ(dolly.trailCounter, 1);
    // A point is recorded when the counter stands at 0 before the step. From 19 the step only
    // rolls it over to 0, so slot 0 keeps its empty -1 and the index stays.
    dolly.trailCounter = 19;
    noTurn();
    dolly.Quant();
    EXPECT_EQ(dolly.trailCounter, 0);
    EXPECT_EQ(dolly.trailX[0], -1);
    EXPECT_EQ(dolly.trailIndex, 0);
}

TEST_F(Dolly, TurnsWhenTheLowSevenBitsAreZero) {
    dolly.dx = 1;
    dolly.dy = 1;
    gameRandomState = seedWhere([](uint32_t v) { return (v & 0x7f) == 0; });
    // Taken before Quant, which advances the global state. It is the state Quant would leave if it
    // drew the test value and nothing more.
    const uint32_t afterTest = gameRandomStep(gameRandomState);
    dolly.Quant();
    // Two more values were drawn for the new step (or four when both came out 0).
    EXPECT_NE(gameRandomState, afterTest);
    EXPECT_FALSE(dolly.dx == 0 && dolly.dy == 0);
}

TEST_F(Dolly, CaughtOrDeliveredDollyStaysPut) {
    for (int state : {1, 2}) {
        dolly.state = state;
        dolly.x = 10;
        dolly.y = 20;
        dolly.dx = 2;
        // The trail point lies exactly where closeness is asked for, so a free dolly would give
        // the highest code; the 0 below comes from the state alone.
        dolly.trailX[0] = 10;
        dolly.trailY[0] = 20;
        gameRandomState = 77;
        dolly.Quant();
        EXPECT_EQ(dolly.x, 10);
        EXPECT_EQ(dolly.y, 20);
        EXPECT_EQ(gameRandomState, 77u);
        EXPECT_EQ(ektDollyCloseness(&dolly, 10, 20), 0);
    }
}

TEST_F(Dolly, UnknownStateIsFatal) {
    // The fatal path ends the process with code 1, so it runs in a child whose exit code and log
    // can be checked.
    auto r = fixtures::runInChild([this] {
        dolly.state = 3;
        dolly.Quant();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektDolly::DAST IN MEMORY..."), std::string::npos) << r.log;
}

// The step toward the bait is 4 times the offset divided by the whole-number distance, rounded to
// the nearest integer on each axis.
TEST_F(Dolly, SteersTowardABaitNearerThan80) {
    struct {
        int baitDx, baitDy;
        bool steered;
        int wantDx, wantDy;
    } cases[] = {
        {79, 0, true, 4, 0},
        {80, 0, false, 1, 0},
        {0, -79, true, 0, -4},
        {30, 40, true, 2, 3},    // d 50: 2.4 and 3.2
        {1, 8, true, 1, 4},      // d 8: 0.5 rounds away from zero
        {-1, -8, true, -1, -4},
        {56, 57, true, 3, 3},    // the root of 6385 (79.9) truncates to 79: 2.84 and 2.89
        {48, 64, false, 1, 0},   // exactly 80 on a slant
    };
    for (const auto& c : cases) {
        dolly.x = 100;
        dolly.y = 100;
        dolly.dx = 1;
        dolly.dy = 0;
        dolly.state = 0;
        // The dolly moves from 100 to 101 before it looks for baits, so the offsets are counted
        // from 101. Radius 0 rules out a catch, because no distance is below twice 0.
        openWithBait(101 + c.baitDx, 100 + c.baitDy, 0);
        noTurn();
        const uint32_t before = gameRandomState;
        dolly.quant_move();
        EXPECT_EQ(dolly.x, 101);
        EXPECT_EQ(dolly.dx, c.wantDx) << c.baitDx << "," << c.baitDy;
        EXPECT_EQ(dolly.dy, c.wantDy) << c.baitDx << "," << c.baitDy;
        if (c.steered) EXPECT_EQ(gameRandomState, before);  // no random turn while steered
        else EXPECT_NE(gameRandomState, before);
        EXPECT_EQ(dolly.state, 0);
        EXPECT_EQ(bait.itemCode, 26);
    }
}

TEST_F(Dolly, BaitAcrossTheWrapAndInactiveBaits) {
    // The move comes first and takes x to 2047. Then 10 - 2047 + 2048 = 11 and 2 - 4095 + 4096 =
    // 3, and the root of 130 truncates to 11.
    dolly.x = 2046;
    dolly.y = 4095;
    dolly.dx = 1;
    dolly.dy = 0;
    openWithBait(10, 2, 0);  // 11 right and 3 down across both edges
    noTurn();
    dolly.quant_move();
    EXPECT_EQ(dolly.dx, 4);
    EXPECT_EQ(dolly.dy, 1);  // 4 x 3 / 11 = 1.09

    // The dolly is put back on the same approach, so the cleared baitSet is the only reason it now
    // keeps its course.
    bait.baitSet = 0;
    dolly.x = 2046;
    dolly.dx = 1;
    dolly.dy = 0;
    noTurn();
    dolly.quant_move();
    EXPECT_EQ(dolly.dx, 1);
    EXPECT_EQ(dolly.dy, 0);
}

// The comparison is strict, yet a distance of 0 is a catch even with radius 0, where 0 is not
// below 0.
TEST_F(Dolly, CatchWithinTwiceTheRadius) {
    struct {
        int distance, radius;
        bool caught;
    } cases[] = {
        {10, 6, true},   // 10 is below 12
        {10, 5, false},  // 10 is not below 10
        {11, 6, true},
        {12, 6, false},
        {0, 0, true},    // right on its bait
    };
    for (const auto& c : cases) {
        dolly.x = 100;
        dolly.y = 100;
        dolly.dx = 1;
        dolly.dy = 0;
        dolly.state = 0;
        // A catch changes the code to 25 and param1 to 2, so both are restored before each case.
        bait.itemCode = 26;
        bait.param1 = 0;
        openWithBait(101, 100 + c.distance, c.radius);
        noTurn();
        dolly.quant_move();
        EXPECT_EQ(dolly.state, c.caught ? 1 : 0) << c.distance << " r" << c.radius;
        EXPECT_EQ(bait.itemCode, c.caught ? 25 : 26);
        EXPECT_EQ(bait.param1, c.caught ? 2 : 0);
        if (c.distance == 0) {
            EXPECT_EQ(dolly.dx, 1);  // not steered
            EXPECT_EQ(dolly.dy, 0);
        }
    }
}

TEST_F(Dolly, CatchTurnsItsHuntersOnTheGamer) {
    ektEscave town;
    ektBunch bunch;
    town.bunch = &bunch;
    ektEscave* towns[1] = {&town};
    world.escaves = towns;
    world.escaveCount = 1;
    dolly.bios = 2;
    WorldTable[2] = &world;
    // Passages are skipped when deciding where a tovrel is heading, so the dolly counts as this
    // one's first real target. The other one has a town before the dolly and keeps its kind.
    auto* hunter = new ektTovrel;  // a passage first, then the dolly
    hunter->orders[0].targetType = EKT_TARGET_PASSAGE;
    hunter->orders[1].targetType = EKT_TARGET_DOLLY;
    hunter->orders[1].target = &dolly;
    auto* otherWay = new ektTovrel;  // a town first, then the dolly
    otherWay->orders[0].targetType = EKT_TARGET_ESCAVE;
    otherWay->orders[0].target = &town;
    otherWay->orders[1].targetType = EKT_TARGET_DOLLY;
    otherWay->orders[1].target = &dolly;
    ektLinkElement(hunter);
    ektLinkElement(otherWay);
    EXPECT_EQ(ektCatchDolly(&dolly), 2);
    EXPECT_EQ(dolly.state, 1);
    EXPECT_EQ(bunch.status & 1, 1);
    EXPECT_EQ(hunter->kind, EKT_HUNTER);
    EXPECT_EQ(otherWay->kind, EKT_TRADER);
    delete hunter;
    delete otherWay;
    // The world and the globals still point at locals of this test and at deleted tovrels, so
    // these pointers are cleared before it returns.
    world.escaves = nullptr;
    world.escaveCount = 0;
    WorldTable[2] = nullptr;
    ElementList = nullptr;
}

TEST_F(Dolly, ClosenessThresholds) {
    struct {
        int distance, code;
    } cases[] = {
        {4096, 0}, {4095, 1}, {2048, 1}, {2047, 2}, {1024, 2}, {1023, 3}, {682, 3}, {681, 4},
        {512, 4},  {511, 5},  {256, 5},  {255, 6},  {102, 6},  {101, 7}, {0, 7},
    };
    // The other trail points stay at (-1, -1), which is farther away than this one in each case of
    // the table, so they never decide the code.
    dolly.trailX[4] = 1000;
    dolly.trailY[4] = 1000;
    for (const auto& c : cases)
        EXPECT_EQ(ektDollyCloseness(&dolly, 1000, 1000 + c.distance), c.code << 6) << c.distance;
    // The nearest trail point counts; no wrap.
    dolly.trailX[7] = 3000;
    dolly.trailY[7] = 1000;
    // 100 from slot 7 and 1900 from slot 4: the nearer one gives code 7, where the other would
    // give 2.
    EXPECT_EQ(ektDollyCloseness(&dolly, 2900, 1000), 7 << 6);
}

// Each dolly has three bits at 3 x id. Id 9 fills bits 27 to 29; id 10 would need bits 30 to 32
// and gets nothing.
TEST_F(Dolly, ClosenessByIdWithinTheRadarsWidth) {
    dolly.trailX[0] = dolly.trailY[0] = 0;
    dolly.id = 9;
    EXPECT_EQ(ektDollyCloseness(&dolly, 0, 50), 7 << 27);
    dolly.id = 10;
    EXPECT_EQ(ektDollyCloseness(&dolly, 0, 50), 0);
    dolly.id = 40;
    EXPECT_EQ(ektDollyCloseness(&dolly, 0, 50), 0);
    // An empty trail: every point is (-1, -1).
    dolly.id = 0;
    dolly.trailX[0] = dolly.trailY[0] = -1;
    EXPECT_EQ(ektDollyCloseness(&dolly, 5000, 5000), 0);
    EXPECT_EQ(ektDollyCloseness(&dolly, 150, 150), 6);  // 213 from (-1, -1)
}

TEST_F(Dolly, RadarOfTheCurrentWorld) {
    int codes = 0, mask = 0;
    // No dolly is linked yet, and bit 31 of the codes is set all the same.
    ektDollyRadar(0, 0, codes, mask);
    EXPECT_EQ(static_cast<uint32_t>(codes), 0x80000000u);
    EXPECT_EQ(mask, 0);

    CurrentWorld = world.index;
    ektDolly a, b, c, far;
    struct {
        ektDolly* d;
        ektWorld* w;
        int id, trailY, state;
    } dollies[] = {
        {&a, &world, 1, 50, 0},    // 50 away: code 7
        {&b, &world, 3, 300, 0},   // 300 away: code 5
        {&c, &other, 2, 0, 0},     // another world
        {&far, &world, 12, 0, 0},  // past the radar's width
    };
    // Its mask bit is set but its three code bits stay 0. A free dolly with this empty trail would
    // be 1415 away and show code 2.
    ektDolly caught;
    caught.world = &world;
    caught.id = 4;
    caught.state = 1;
    for (const auto& e : dollies) {
        e.d->world = e.w;
        e.d->id = e.id;
        e.d->trailX[0] = 1000;
        e.d->trailY[0] = 1000 + e.trailY;
        ektLink(DollyList, e.d);
    }
    ektLink(DollyList, &caught);
    ektDollyRadar(1000, 1000, codes, mask);
    EXPECT_EQ(static_cast<uint32_t>(codes), 0x80000000u | 7u << 3 | 5u << 9);
    EXPECT_EQ(mask, 0b11010);  // ids 1, 3 and the caught 4
    // The list links dollies that are locals of this test, so it is emptied before they go out of
    // scope.
    DollyList = nullptr;
}

}  // namespace
