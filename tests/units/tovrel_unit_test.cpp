// Tests of the vehicle step: the rig slots, the network send thresholds and pacing, the cargo scan, the
// airborne crossing and the terrain contacts without a map or in world 4.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/current_world.h"
#include "game/data/game_data.h"
#include "core/game_random.h"
#include "terrain/palette.h"
#include "terrain/world_palette.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_time_sync.h"
#include "units/action_dispatcher.h"
#include "units/shuffle_letters.h"
#include "units/tovrel_unit.h"
#include "units/unit_net_step.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "fixtures/task_event_recorder.h"
#include "fixtures/world_builder.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "terrain/map_geometry.h"

namespace {

struct RigCase {
    const char* name;
    int rig;          // 0 copter, 1 crot, 2 cutter
    int carType;
    uint8_t carFlags;
    int rigFlags;
    int world;
    bool own;
    int activeCode;   // code of active item 0, 0 for none
    int activeCharges;
    int cargoCode;    // code of a carried item, 0 for none
    int flight;
    int use;
    int answer;
    int chargesAfter; // of the active item (own) or the copter item (others), -1 when none
};

}  // namespace

TEST(TovrelRigs, Table) {
    const RigCase cases[] = {
        {"copter car type", 0, 22, 0, 0, 0, false, 0, 0, 0, 0, 0, 1, -1},
        {"crot car type", 1, 23, 0, 0, 0, false, 0, 0, 0, 0, 0, 1, -1},
        {"crot car type in world 7", 1, 23, 0, 0x2, 7, true, 18, 3, 0, 0, 1, 0, 3},
        {"cutter car type", 2, 21, 0, 0, 0, false, 0, 0, 0, 0, 0, 1, -1},
        {"cutter by car flag 0x4", 2, 3, 0x4, 0, 0, false, 0, 0, 0, 0, 0, 1, -1},
        {"no rig flag", 0, 3, 0, 0, 0, true, 14, 3, 0, 0, 0, 0, 3},
        {"own asks with an active item", 0, 3, 0, 0x1, 0, true, 14, 3, 0, 0, 0, 1, 3},
        {"own uses a charge", 0, 3, 0, 0x1, 0, true, 14, 3, 0, 0, 1, 1, 2},
        {"own uses the last charge", 2, 3, 0, 0x4, 0, true, 16, 1, 0, 0, 1, 1, 0},
        {"own without charges", 1, 3, 0, 0x2, 0, true, 18, 0, 0, 0, 1, 1, 0},
        {"own with the item only in cargo", 0, 3, 0, 0x1, 0, true, 0, 0, 14, 0, 1, 1, -1},
        {"own without any item", 0, 3, 0, 0x1, 0, true, 0, 0, 0, 0, 1, 0, -1},
        {"AI copter asks while flying", 0, 3, 0, 0x1, 0, false, 0, 0, 14, 1, 0, 1, 5},
        {"AI copter uses a charge", 0, 3, 0, 0x1, 0, false, 0, 0, 14, 1, 1, 1, 4},
        {"AI copter not flying", 0, 3, 0, 0x1, 0, false, 0, 0, 14, 0, 0, 0, 5},
        {"AI crot never", 1, 3, 0, 0x2, 0, false, 0, 0, 18, 1, 0, 0, 5},
        {"AI cutter never", 2, 3, 0, 0x4, 0, false, 0, 0, 16, 1, 0, 0, 5},
    };
    for (const RigCase& c : cases) {
        SCOPED_TRACE(c.name);
        ektMechos car;
        car.type = c.carType;
        ektTovrel driver;
        driver.car = &car;
        TovrelUnit unit;
        unit.tovrel = &driver;
        unit.carFlags = c.carFlags;
        unit.rigFlags = c.rigFlags;
        unit.Status = c.own ? STATUS_DRIVEN_HERE : STATUS_COMPUTER_DRIVEN;
        unit.flight = c.flight;
        CurrentWorld = c.world;
        StuffObject active, carried;
        active.itemCode = c.activeCode;
        active.charges = c.activeCharges;
        for (StuffObject*& item : actionDispatcher.activeItems) item = nullptr;
        if (c.activeCode) actionDispatcher.activeItems[0] = &active;
        if (c.cargoCode) {
            carried.itemCode = c.cargoCode;
            carried.charges = 5;
            unit.cargo = &carried;
            if (c.cargoCode == ITEM_COPTER_RIG) unit.copterItem = &carried;
        }
        int answer = c.rig == 0 ? unit.CopterRig(c.use) : c.rig == 1 ? unit.CrotRig(c.use) : unit.CutterRig(c.use);
        EXPECT_EQ(answer, c.answer);
        if (c.chargesAfter >= 0) {
            EXPECT_EQ(c.own ? active.charges : carried.charges, c.chargesAfter);
        }
        unit.tovrel = nullptr;
        unit.cargo = nullptr;
    }
    for (StuffObject*& item : actionDispatcher.activeItems) item = nullptr;
    CurrentWorld = -1;
}

TEST(TovrelNetStep, SendThresholds) {
    struct Case {
        int32_t energy, lastEnergy, maxEnergy, armor, lastArmor, maxArmor;
        int send;
        int32_t lastEnergyAfter, lastArmorAfter;
    };
    const Case cases[] = {
        {1000, 1000, 1600, 500, 500, 1600, 0, 1000, 500},   // no change
        {1100, 1000, 1600, 500, 500, 1600, 0, 1000, 500},   // energy moved by exactly max/16: not more
        {1101, 1000, 1600, 500, 500, 1600, 1, 1101, 500},   // energy moved by more than max/16
        {899, 1000, 1600, 500, 500, 1600, 1, 899, 500},     // downwards too
        {1000, 1000, 1600, 0, 3, 1600, 1, 1000, 0},         // armor 0 always sends
        {1000, 1000, 1600, 601, 500, 1600, 1, 1000, 601},   // armor beyond max/16
        {1000, 1000, 1600, 600, 500, 1600, 0, 1000, 500},   // armor at max/16
        {1000, 1000, 17, 1000, 1000, 17, 0, 1000, 1000},    // max/16 is an arithmetic shift: 1
        {1002, 1000, 17, 1000, 1000, 17, 1, 1002, 1000},
    };
    for (const Case& c : cases) {
        TovrelUnit u;
        u.energy = c.energy;
        u.lastSentEnergy = c.lastEnergy;
        u.maxEnergy = c.maxEnergy;
        u.armor = c.armor;
        u.lastSentArmor = c.lastArmor;
        u.maxArmor = c.maxArmor;
        EXPECT_EQ(unit_state_send_check(u), c.send) << c.energy << " " << c.armor;
        EXPECT_EQ(u.lastSentEnergy, c.lastEnergyAfter);
        EXPECT_EQ(u.lastSentArmor, c.lastArmorAfter);
    }
}

TEST(TovrelNetStep, PositionUpdatePacing) {
    TovrelUnit u;
    net_event_lag = 100;  // the average lag of events paces the updates
    u.lastPositionTime = 10000;
    // Nothing changed and 2000 ms not passed: nothing pending.
    EXPECT_EQ(unit_position_update_due(u, 11999), 0);
    EXPECT_EQ(u.positionPending, 0);
    // Changed commands set the flag, but the update waits for the update period (100 ms).
    u.commands = 3;
    EXPECT_EQ(unit_position_update_due(u, 10050), 0);
    EXPECT_EQ(u.positionPending, 1);
    u.previous_commands = 3;
    EXPECT_EQ(unit_position_update_due(u, 10101), 1);
    // Without any change an update is forced after 2000 ms.
    u.positionPending = 0;
    EXPECT_EQ(unit_position_update_due(u, 12001), 1);
    // The movement mark alone sets the flag.
    u.positionPending = 0;
    u.lastPositionTime = 20000;
    u.dynamicState = DS_MOVED;
    EXPECT_EQ(unit_position_update_due(u, 20200), 1);
    EXPECT_EQ(unit_view_size_byte(800, 600, 2.0, 2.0), 255);
    EXPECT_EQ(unit_view_size_byte(800, 600, 0.25, 0.25), 175);
    EXPECT_EQ(unit_view_size_byte(3, 0, 1.0, 1.0), 2);  // 1.5 rounds away from zero
    net_event_lag = 0;
}

TEST(TovrelQuant, CargoScanRigsRacesAndHolders) {
    TovrelUnit u, v;
    StuffObject items[6];
    const int codes[6] = {14, 18, 16, 35, 37, 99};
    for (int i = 0; i < 6; ++i) {
        items[i].itemCode = codes[i];
        if (i < 5) items[i].cargoNext = &items[i + 1];
    }
    u.cargo = &items[0];
    u.carFlags = 0x2;
    CurrentWorld = 1;
    u.cargo_scan();
    EXPECT_EQ(u.rigFlags, 0x7);
    EXPECT_EQ(u.copterItem, &items[0]);
    EXPECT_EQ(u.crotItem, &items[1]);
    EXPECT_EQ(u.cutterItem, &items[2]);
    EXPECT_EQ(u.raceState, 2);
    EXPECT_EQ(actionDispatcher.holderOfItem37, &u);
    // World 4 gives no copter rig; without carFlags 0x2 no rig at all; race 35 counts in world 1 only.
    u.rigFlags = 0;
    u.raceState = 0;
    CurrentWorld = 4;
    u.cargo_scan();
    EXPECT_EQ(u.rigFlags, 0x6);
    EXPECT_EQ(u.raceState, 0);
    u.rigFlags = 0;
    u.carFlags = 0;
    u.cargo_scan();
    EXPECT_EQ(u.rigFlags, 0);
    // The unit scanned last is the holder.
    StuffObject other;
    other.itemCode = 37;
    v.cargo = &other;
    v.cargo_scan();
    EXPECT_EQ(actionDispatcher.holderOfItem37, &v);
    actionDispatcher.holderOfItem37 = nullptr;
    u.cargo = v.cargo = nullptr;
    CurrentWorld = -1;
}

TEST(TovrelQuant, AirborneCrossingFiresOncePerCrossing) {
    ActionDispatcher& d = actionDispatcher;
    d.crossingLineA = 2600;
    d.crossingLineB = 14830;
    d.crossingDirection = 1;
    d.crossingState = 0;
    TovrelUnit u;
    ektCheckTabuTasksCalls.clear();
    u.y = 2000;
    u.crossing_test();
    EXPECT_EQ(d.crossingState, 0);
    u.y = 2600;  // over line A in the air
    u.crossing_test();
    EXPECT_EQ(d.crossingState, 1);
    u.y = 14831;
    u.crossing_test();
    EXPECT_EQ(d.crossingState, 2);
    ASSERT_EQ(ektCheckTabuTasksCalls.size(), 1u);
    EXPECT_EQ(ektCheckTabuTasksCalls[0], 5);
    u.crossing_test();
    EXPECT_EQ(ektCheckTabuTasksCalls.size(), 1u);
    // Back before line A, then over it again but touching the ground: no event.
    u.y = 2600;
    u.crossing_test();
    EXPECT_EQ(d.crossingState, 0);
    u.dynamicState = DS_WHEEL;
    u.crossing_test();
    EXPECT_EQ(d.crossingState, 2);
    u.y = 15000;
    u.crossing_test();
    EXPECT_EQ(ektCheckTabuTasksCalls.size(), 1u);
}

// Exactly on a line, with world 0's lines (A 14700, B 1781, toward smaller y) and world 1's (A 2600, B 14830).
TEST(TovrelQuant, AirborneCrossingExactlyOnTheLines) {
    const struct {
        const char* what;
        int direction, lineA, lineB, before, y, after, events;
    } cases[] = {
        {"world 0, before line A", 0, 14700, 1781, 0, 14701, 0, 0},
        {"world 0, on line A", 0, 14700, 1781, 0, 14700, 1, 0},
        {"world 0, on line B", 0, 14700, 1781, 1, 1781, 1, 0},
        {"world 0, past line B", 0, 14700, 1781, 1, 1780, 2, 1},
        {"world 0, done, still past line A", 0, 14700, 1781, 2, 14699, 2, 0},
        {"world 0, done, back on line A", 0, 14700, 1781, 2, 14700, 0, 0},
        {"world 1, on line B", 1, 2600, 14830, 1, 14830, 1, 0},
        {"world 1, done, still past line A", 1, 2600, 14830, 2, 2601, 2, 0},
    };
    ActionDispatcher& d = actionDispatcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.crossingLineA = c.lineA;
        d.crossingLineB = c.lineB;
        d.crossingDirection = c.direction;
        d.crossingState = c.before;
        ektCheckTabuTasksCalls.clear();
        TovrelUnit u;
        u.y = c.y;
        u.crossing_test();
        EXPECT_EQ(d.crossingState, c.after);
        EXPECT_EQ(static_cast<int>(ektCheckTabuTasksCalls.size()), c.events);
    }
    ektCheckTabuTasksCalls.clear();
}

TEST(TovrelQuant, OutOfPlayUnitsDoNothing) {
    TovrelUnit u;
    u.Status = STATUS_OFF_MAP;
    u.Quant();
    EXPECT_EQ(u.frameCounter, 0);
}

TEST(TovrelTerrainContact, WorldFourAndClosedDoorsLeaveNoMarks) {
    TovrelUnit u;
    u.Status = STATUS_DRIVEN_HERE;
    u.softGroundFrames = 7;
    // Room for traces and for dust of types 0 and 1, so that anything queued would show.
    MapGameKeys sizes;
    sizes.traces = 8;
    localMapProcess.build(sizes);
    MapLevelKeys level;
    level.dustTypes = 2;
    level.dustVolume[0] = level.dustVolume[1] = 8;
    localMapProcess.open_world(level);
    auto queued = [] {
        return localMapProcess.traces.depth + localMapProcess.dust[0].queue.depth + localMapProcess.dust[1].queue.depth;
    };
    CurrentWorld = 4;
    u.TerrainContact(10, 10, 0, 1, 0);
    u.TerrainContact(10, 10, 9, 1, 0);
    EXPECT_EQ(u.softGroundFrames, 7);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(u.wheelPrevY[0], 0);
    CurrentWorld = 0;
    u.doorState = 3;  // not driving normally: nothing at all
    u.dustA = 0;
    u.dustB = 100;
    u.TerrainContact(10, 10, 9, 1, 0);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(u.wheelTouched[0], 0);
    CurrentWorld = -1;
    localMapProcess.free();
}

// A wheel's trace runs from its point on soft ground (type 1) in one frame to its point in the next. A wheel that
// lays no trace in a frame (on water, rock or grass, or off the ground) has no trace flag at the frame's end and
// forgets its point, so that a vehicle crossing a lake leaves no line stamped across the water from one sandy shore
// to the other (the stamp lifts a lake bed at the water level into sand: a dotted line over the water).
TEST(TovrelTerrainContact, TheTraceEndsWithTheSoftGround) {
    fixtures::WorldBuilder map(6);
    map.fill(40, 1 << 3);  // soft ground
    for (int x = 100; x < 140; ++x)
        for (int y = 0; y < 64; ++y)
            map.voxel(x, y, 30, 0);  // a lake's water, type 0
    MapGameKeys sizes;
    sizes.traces = 8;
    localMapProcess.build(sizes);
    CurrentWorld = 0;
    struct Frame {
        int x;       // the wheel's contact in this frame (-1: none, off the ground)
        int traces;  // traces queued by the frame's end
        int prevY;   // the wheel's trace row at the frame's end (0: none)
    } frames[] = {{90, 0, 20}, {95, 1, 20}, {110, 1, 0}, {150, 1, 20}, {155, 2, 20}, {-1, 2, 0}, {160, 2, 20}};
    TovrelUnit u;
    u.presence = 1;
    u.n_wheels = 1;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.x);
        if (f.x >= 0) u.TerrainContact(f.x, 20, 9, 1, 0);
        u.track_unit_quant();  // the frame's end
        EXPECT_EQ(localMapProcess.traces.depth, f.traces);
        EXPECT_EQ(u.wheelPrevY[0], f.prevY);
    }
    // The two traces lie on the soft ground of each shore, none across the water.
    ASSERT_EQ(localMapProcess.traces.depth, 2);
    EXPECT_EQ(localMapProcess.traces.items[0].x0, 90);
    EXPECT_EQ(localMapProcess.traces.items[0].x1, 95);
    EXPECT_EQ(localMapProcess.traces.items[1].x0, 150);
    EXPECT_EQ(localMapProcess.traces.items[1].x1, 155);
    // Stamped, the two traces leave every voxel of the lake water.
    localMapProcess.quant();
    for (int x = 100; x < 140; ++x)
        for (int y = 0; y < 64; ++y) ASSERT_EQ(map.type(x, y), 0) << x << " " << y;
    CurrentWorld = -1;
    localMapProcess.free();
}

// The stamp of a trace over a lake whose bed lies one below the water level: the strips of +1 (every third one of
// the period 3) bring the bed up to the level, and a water voxel at the level turns into sand.
TEST(TovrelTerrainContact, ATraceStampedOverShallowWaterLeavesSand) {
    fixtures::WorldBuilder map(6);
    map.fill(71, 0);  // a lake bed one below the level
    map.waterLevel(72);
    // The text's stamp of a trace: strips of 3 voxels, delta -1, period 3, heading 0 (trace vector (-683, 0)).
    stamp_map_line(10, 20, 60, 20, 8, 3, -1, -683, 0, 3);
    int sand = 0;
    for (int x = 0; x < 70; ++x) sand += map.type(x, 20) == 1;
    EXPECT_GT(sand, 10);
}

TEST(ShuffleLetters, PermutationWithFixedPlacesAndTheTextCutAtSeven) {
    for (uint32_t seed : {83u, 1u, 123456u, 0x7ffffffeu}) {
        gameRandomState = seed;
        shuffle_letters();
        const char alphabet[] = "ABCDEFKLMNOPR";
        bool seen[13] = {};
        for (int k = 0; k < 13; ++k) {
            ASSERT_GE(letterOrder[k], 0);
            ASSERT_LT(letterOrder[k], 13);
            EXPECT_FALSE(seen[letterOrder[k]]);
            seen[letterOrder[k]] = true;
            if (k != 7) {
                EXPECT_EQ(shuffledLetters[k], alphabet[letterOrder[k]]) << k;
            }
        }
        EXPECT_EQ(shuffledLetters[1], 'A');
        EXPECT_EQ(shuffledLetters[3], 'E');
        EXPECT_EQ(shuffledLetters[5], 'O');
        EXPECT_EQ(letterOrder[1], 0);
        EXPECT_EQ(letterOrder[3], 4);
        EXPECT_EQ(letterOrder[5], 10);
        EXPECT_EQ(shuffledLetters[7], 0);
        EXPECT_EQ(std::strlen(shuffledLetters), 7u);
        int sum = 0;
        for (const GeneratorItem& item : special_generator_items) sum += item.type;
        EXPECT_EQ(sum, 43 + 28 + 61 + 57);
        free_shuffled_letters();
    }
    gameRandomState = 83;
}

TEST(TovrelQuant, WorldFourDarknessScalesThePaletteThenTakesOxygen) {
    std::vector<uint8_t> base(768, 200), work1(768, 0), work2(768, 0);
    uint8_t* const saved[3] = {WorldPalette, WorkPalette1, WorkPalette2};
    WorldPalette = base.data();
    WorkPalette1 = work1.data();
    WorkPalette2 = work2.data();
    net_game_on = 0;
    CurrentWorld = 4;
    TovrelUnit u;
    u.light = 38400;
    u.darkness_step();
    EXPECT_EQ(work1[0], 100);
    EXPECT_EQ(work2[383], 100);
    EXPECT_EQ(work1[384], 0);  // only the first 384 entries
    EXPECT_EQ(u.light, 38400 - 192);
    u.lightLevel = 10;  // from level 10 on the light stays
    u.darkness_step();
    EXPECT_EQ(u.light, 38400 - 192);
    u.light = -1;
    u.oxygen = 2;
    u.armor = u.energy = 5 << 16;
    actionDispatcher.playerUnit = &u;
    u.darkness_step();
    EXPECT_EQ(u.oxygen, 1);
    EXPECT_EQ(actionDispatcher.oxygenShown, 1);
    EXPECT_EQ(u.armor, 5 << 16);
    u.darkness_step();
    EXPECT_EQ(u.oxygen, 0);
    EXPECT_EQ(u.armor, 0);
    EXPECT_EQ(u.energy, 0);
    actionDispatcher.playerUnit = nullptr;
    // Other worlds are left alone.
    CurrentWorld = 3;
    u.light = 1000;
    u.darkness_step();
    EXPECT_EQ(u.light, 1000);
    WorldPalette = saved[0];
    WorkPalette1 = saved[1];
    WorkPalette2 = saved[2];
    CurrentWorld = -1;
}

TEST(ActionDispatcherPlayer, SetPlayerClearsTheItemsAndTheSpyAndShowsTheOxygenMaximum) {
    TovrelUnit u;
    StuffObject item;
    actionDispatcher.activeItems[2] = &item;
    actionDispatcher.spyIndex = 4;
    actionDispatcher.spyCount = 9;
    actionDispatcher.deathContinued = 1;
    actionDispatcher.world7Sensors = 3;
    MaxOxigenBar = 33;
    LUCK = 95;
    LuckBonus = 10;
    DOMINANCE = -90;
    DominanceBonus = -20;
    actionDispatcher.set_player(&u);
    EXPECT_EQ(actionDispatcher.playerUnit, &u);
    EXPECT_EQ(actionDispatcher.activeItems[2], nullptr);
    EXPECT_EQ(actionDispatcher.spyIndex, -1);
    EXPECT_EQ(actionDispatcher.spyCount, 0);
    EXPECT_EQ(actionDispatcher.deathContinued, 0);
    EXPECT_EQ(actionDispatcher.world7Sensors, 0);
    EXPECT_EQ(actionDispatcher.oxygenMaxShown, 33);
    EXPECT_EQ(actionDispatcher.shownLuck, 100);
    EXPECT_EQ(actionDispatcher.shownDominance, -100);
    actionDispatcher.set_player(nullptr);
    EXPECT_EQ(actionDispatcher.oxygenMaxShown, 0);
    GamerResult.reset();
    MaxOxigenBar = 0;
}

TEST(TovrelNetStep, AnUpdateDuringPlayCarriesATimeQueryWhoseStampWaitsInTheRing) {
    static int now;
    now = 50000;  // set on every run: the test moves it on to 60000
    int (*savedTicks)() = xtTicksFunction;
    xtTicksFunction = [] { return now; };
    netClockFunction = [] { return now; };  // the stamps are the network clock's
    net_send_buffer.reset();
    net_lag_ring.clear();
    net_event_lag = 100;
    TovrelUnit u;
    u.NetID = 0x04090001;
    u.lastPositionTime = 40000;  // more than 2000 ms ago: an update is due
    u.network_step();
    // The events written: the update (code 0x08 for the unit), then at once the time query {size 1, 0x89}.
    const uint8_t* b = net_send_buffer.bytes();
    const int length = net_send_buffer.tell();
    ASSERT_GE(length, 3);
    EXPECT_EQ(b[2], 0x08);
    const int afterUpdate = 2 + (b[0] | b[1] << 8);
    ASSERT_GE(length, afterUpdate + 3);
    EXPECT_EQ(b[afterUpdate], 1);
    EXPECT_EQ(b[afterUpdate + 1], 0);
    EXPECT_EQ(b[afterUpdate + 2], 0x89);
    ASSERT_EQ(net_lag_ring.pending(), 1);
    EXPECT_EQ(net_lag_ring.stamps[net_lag_ring.read], 50000);
    // With 20 stamps waiting no query goes out, and the update still does.
    net_send_buffer.reset();
    net_lag_ring.clear();
    for (int i = 0; i < 20; ++i) net_lag_ring.push(1000 + i);
    now = 60000;
    u.network_step();
    const uint8_t* c = net_send_buffer.bytes();
    EXPECT_EQ(c[2], 0x08);
    const int next = 2 + (c[0] | c[1] << 8);
    EXPECT_FALSE(next + 2 < net_send_buffer.tell() && c[next + 2] == 0x89);
    EXPECT_EQ(net_lag_ring.pending(), 20);
    net_send_buffer.reset();
    net_lag_ring.clear();
    net_event_lag = 0;
    xtTicksFunction = savedTicks;
    netClockFunction = net_process_clock;
}
