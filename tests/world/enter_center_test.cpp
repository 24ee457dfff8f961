// Enter centres and entry engines: the free stack of gates, the nearest gate, the rotation at world open,
// the gates' steps around their doors, and refused lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "universe/universe_state.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/location_engine.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"
#include "core/core_state.h"
#include "network/network_state.h"
#include "world/world_state.h"
#include "world/gate_world_fixture.h"

namespace {

using fixtures::EnterCenterSpec;
using fixtures::LocationPart;

// The gate world with its sensors 100 apart in x, the escave "Podish", the spot "Lampasso" and the passage "P1"
// closed.
class GateWorld : public world_test::GateWorldFixture {
protected:
    ektEscave escave;
    ektSpot spot;

    GateWorld() { sensorStepX = 100; }
    void SetUp() override {
        GateWorldFixture::SetUp();
        escave.name = "Podish";
        spot.name = "Lampasso";
        passage.closed = 1;
        ektLink(EscaveList, &escave);
        ektLink(SpotList, &spot);
    }
    void TearDown() override {
        GateWorldFixture::TearDown();
    }
    EnterCenter& center(int i) { return EnterCenterTable.centers[i]; }
    std::vector<LocationEngine*> stack(int c) {
        return {center(c).freeStack, center(c).freeStack + center(c).freeCount};
    }
};

LocationPart doorPart(int number, const std::string& sensor) {
    LocationPart p;
    p.number = number;
    p.type = ENGINE_DOOR;
    p.mlName = "GATE";
    p.sensors = {sensor};
    return p;
}

LocationPart gatePart(int number, int type, const std::string& action, const std::string& door = "S0") {
    LocationPart p;
    p.number = number;
    p.type = type;
    p.mlName = "GATE";
    p.action = action;
    p.door = door;
    p.startAngle = 1024;
    p.impulse = "S5";
    return p;
}

// Three elevator gates without doors (S4, S6, S7) in one centre of "Podish".
std::string threeGates() {
    return fixtures::locationListText(
        {gatePart(0, ENGINE_ELEVATOR, "S4", "None"), gatePart(1, ENGINE_ELEVATOR, "S6", "None"),
         gatePart(2, ENGINE_ELEVATOR, "S7", "None")},
        std::vector<EnterCenterSpec>{{0, "Podish", {"S4", "S6", "S7"}}});
}

TEST_F(GateWorld, CentresLoadTheirGatesInFileOrderAndLinkTheirTown) {
    ASSERT_TRUE(load(threeGates()));
    ASSERT_EQ(EnterCenterTable.count, 1);
    EnterCenter& c = center(0);
    EXPECT_EQ(c.capacity, 3);
    EXPECT_EQ(stack(0), (std::vector<LocationEngine*>{engine(0), engine(1), engine(2)}));
    EXPECT_EQ(c.gates[2], engine(2));
    EXPECT_EQ(escave.location, &c);
    EXPECT_EQ(c.busyFlag, &escave.busy);
    EXPECT_EQ(static_cast<EnterEngine*>(engine(1))->center, &c);
    EXPECT_EQ(static_cast<ElevatorEngine*>(engine(1))->door, nullptr);
}

// Operations on the free stack of three gates 0, 1, 2 (pushed in file order).
TEST_F(GateWorld, FreeStackTable) {
    struct Op {
        char kind;  // 'g' get, 't' take, 'r' release
        int gate;
    };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        std::vector<int> stackAfter;     // gates bottom to top
        std::vector<int> busyAfterEach;  // the town's busy word after each operation
        const char* fatal;               // the log's message when the last operation is fatal
    };
    const Case cases[] = {
        {"three gets", {{'g', 0}, {'g', 0}, {'g', 0}}, {}, {0, 0, 1}, nullptr},
        {"a fourth get", {{'g', 0}, {'g', 0}, {'g', 0}, {'g', 0}}, {}, {}, "Bad get Center"},
        {"take of the bottom", {{'t', 0}}, {2, 1}, {0}, nullptr},
        {"take of the middle, then the top", {{'t', 1}, {'t', 2}}, {0}, {0, 0}, nullptr},
        {"take of the last free gate", {{'t', 0}, {'t', 1}, {'t', 2}}, {}, {0, 0, 1}, nullptr},
        {"release into the empty stack", {{'g', 0}, {'g', 0}, {'g', 0}, {'r', 1}}, {1}, {0, 0, 1, 0}, nullptr},
        {"release on a full stack", {{'r', 0}}, {}, {}, "Bad put Center"},
        {"take of a gate not on the stack", {{'g', 0}, {'t', 2}}, {}, {}, "Bad LockedCenter"},
        {"take from the empty stack", {{'g', 0}, {'g', 0}, {'g', 0}, {'t', 0}}, {}, {}, "Bad Locked Num Enter"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(threeGates())) << c.what;
        auto gateOf = [&](int i) { return static_cast<EnterEngine*>(engine(i)); };
        std::vector<SensorDataType*> got;
        auto apply = [&](const Op& op) {
            if (op.kind == 'g') got.push_back(center(0).get());
            if (op.kind == 't') center(0).take(gateOf(op.gate));
            if (op.kind == 'r') center(0).release(gateOf(op.gate));
        };
        if (c.fatal) {
            fixtures::ChildResult r = fixtures::runInChild([&] {
                for (const Op& op : c.ops) apply(op);
            });
            EXPECT_EQ(r.exitCode, 1) << c.what;
            EXPECT_NE(r.log.find(std::string("Abbort: ") + c.fatal), std::string::npos) << c.what << r.log;
        } else {
            escave.busy = 0;
            for (size_t i = 0; i < c.ops.size(); ++i) {
                apply(c.ops[i]);
                EXPECT_EQ(escave.busy, c.busyAfterEach[i]) << c.what << " op " << i;
            }
            std::vector<LocationEngine*> expected;
            for (int g : c.stackAfter) expected.push_back(engine(g));
            EXPECT_EQ(stack(0), expected) << c.what;
        }
        if (std::string(c.what) == "three gets") {
            // The gates come out in reverse file order, as their action sensors.
            EXPECT_EQ(got, (std::vector<SensorDataType*>{&sensors[7], &sensors[6], &sensors[4]}));
        }
        LocationEngine::free_all();
    }
}

TEST_F(GateWorld, GetLeavesTheTakenGateJustAboveTheTop) {
    ASSERT_TRUE(load(threeGates()));
    EXPECT_EQ(center(0).get(), &sensors[7]);
    EXPECT_EQ(center(0).just_taken(), engine(2));
    EXPECT_EQ(center(0).get(), &sensors[6]);
    EXPECT_EQ(center(0).just_taken(), engine(1));
}

TEST_F(GateWorld, NearestAndChoose) {
    ASSERT_TRUE(load(threeGates()));
    EnterCenter& c = center(0);
    sensors[4].x = 2;    sensors[4].y = 30;
    sensors[6].x = 2040; sensors[6].y = 30;
    sensors[7].x = 1000; sensors[7].y = 2;
    // x wraps at 2048: from 2047 the gate at 2 is 3 away, the one at 2040 is 7 away.
    EXPECT_EQ(c.nearest(2047, 30), engine(0));
    // y wraps at the 64 rows: from row 62 the gate at row 2 is 4 away.
    EXPECT_EQ(c.nearest(1000, 62), engine(2));
    // A tie goes to the earlier gate: (2045, 30) is 5 from both 2 and 2040.
    EXPECT_EQ(c.nearest(2045, 30), engine(0));
    EXPECT_EQ(c.choose(1001, 3), &sensors[7]);
    // Every gate busy: the first slot of the stack, whatever the point.
    c.get();
    c.get();
    c.get();
    EXPECT_EQ(escave.busy, 1);
    EXPECT_EQ(c.choose(1001, 3), &sensors[4]);
}

TEST_F(GateWorld, ShuffleRotatesEachStackWithOneDrawPerCentre) {
    // A centre without gates still steps the generator: seed 777 gives 1 for the second draw below 3
    // (the first draw alone would give 2).
    const std::string text = fixtures::locationListText(
        {gatePart(0, ENGINE_ELEVATOR, "S4", "None"), gatePart(1, ENGINE_ELEVATOR, "S6", "None"),
         gatePart(2, ENGINE_ELEVATOR, "S7", "None")},
        std::vector<EnterCenterSpec>{{0, "Podish", {}, 0, true}, {1, "Lampasso", {"S4", "S6", "S7"}}});
    ASSERT_TRUE(load(text));
    gameRandomState = 777;
    EnterCenter::shuffle_all();
    EXPECT_EQ(stack(1), (std::vector<LocationEngine*>{engine(1), engine(2), engine(0)}));
    EXPECT_EQ(spot.location, &center(1));

    // A network game keeps the file order and leaves the generator alone.
    ASSERT_TRUE(load(text));
    net_game_on = 1;
    gameRandomState = 777;
    EnterCenter::shuffle_all();
    EXPECT_EQ(gameRandomState, 777u);
    EXPECT_EQ(stack(1), (std::vector<LocationEngine*>{engine(0), engine(1), engine(2)}));
}

// A door (S0) and one gate of the type (action S4, impulse S5) in a centre of "Podish".
std::string doorAndGate(int type) {
    return fixtures::locationListText({doorPart(0, "S0"), gatePart(1, type, "S4")},
                                      std::vector<EnterCenterSpec>{{0, "Podish", {"S4"}}});
}

TEST_F(GateWorld, ElevatorGateIsTakenWhileItsDoorIsOccupied) {
    ASSERT_TRUE(load(doorAndGate(ENGINE_ELEVATOR)));
    auto* door = static_cast<DoorEngine*>(engine(0));
    auto* gateEngine = static_cast<ElevatorEngine*>(engine(1));
    EXPECT_EQ(gateEngine->door, door);
    frame();  // the piece wakes
    ASSERT_EQ(gate.dormant, 0);
    GeneralObject car;
    sensors[0].Touch(&car);
    frame();
    EXPECT_EQ(gateEngine->busy, 1);
    EXPECT_EQ(center(0).freeCount, 0);
    EXPECT_EQ(escave.busy, 1);
    for (int i = 0; i < 3; ++i) {
        sensors[0].Touch(&car);
        frame();
    }
    ASSERT_EQ(door->state, ENGINE_ACTIVE);
    ASSERT_EQ(door->moving, 0);
    // Touching the gate's own sensor while the door stands open closes the door at once.
    sensors[0].Touch(&car);
    sensors[4].Touch(&car);
    EXPECT_EQ(gateEngine->touchedWhileBusy, 1);
    frame();
    EXPECT_EQ(door->state, ENGINE_DEACTIVE);
    EXPECT_EQ(gateEngine->touchedWhileBusy, 0);
    EXPECT_EQ(gateEngine->busy, 1);
    // Nobody on the door: the gate is free again.
    frame(2);
    EXPECT_EQ(gateEngine->busy, 0);
    EXPECT_EQ(stack(0), (std::vector<LocationEngine*>{gateEngine}));
    EXPECT_EQ(escave.busy, 0);
    EXPECT_EQ(EnterCenter::find_by_engine(door, nullptr), &center(0));
}

TEST_F(GateWorld, EscaveGateIsNotReleasedInTheFrameOfItsExit) {
    ASSERT_TRUE(load(doorAndGate(ENGINE_ESCAVE)));
    auto* gateEngine = static_cast<EscaveEngine*>(engine(1));
    frame();
    ASSERT_EQ(gate.dormant, 0);
    EXPECT_EQ(center(0).get(), &sensors[4]);
    EnterEngine* taken = center(0).just_taken();
    ASSERT_EQ(taken, gateEngine);
    EXPECT_TRUE(taken->has_heading());
    EXPECT_EQ(taken->heading(), 1024);
    taken->StartExit();
    EXPECT_EQ(sensors[4].active, 0);
    frame();  // the door is still closed, but the exit is pending
    EXPECT_EQ(gateEngine->busy, 1);
    EXPECT_EQ(center(0).freeCount, 0);
    EXPECT_EQ(gateEngine->exitPending, 0);
    frame();  // the new vehicle never touched the door
    EXPECT_EQ(gateEngine->busy, 0);
    EXPECT_EQ(center(0).freeCount, 1);
    EXPECT_EQ(sensors[4].active, 1);
    EXPECT_EQ(escave.busy, 0);
}

// Every town gate type: StartExit, then the door left alone until the gate is free again.
TEST_F(GateWorld, ExitOfEachGateTypeTable) {
    struct Case {
        int type;
        int busyAtExit;       // the gate's busy word (exit state) after StartExit
        int doorOpened;       // StartExit opens the door
        int actionAtExit, impulseAtExit;
        bool heading;
        int freeAfterOneFrame;  // an elevator gate is back at once: nobody stands on its door
    };
    const Case cases[] = {
        {ENGINE_ELEVATOR, 1, 1, 1, 0, false, 1},
        {ENGINE_ESCAVE, 1, 0, 0, 0, true, 0},
        {ENGINE_IMPULSE_ESCAVE, 2, 1, 1, 1, false, 0},
        {ENGINE_IMPULSE_SPOT, 2, 1, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(doorAndGate(c.type))) << c.type;
        auto* door = static_cast<DoorEngine*>(engine(0));
        auto* g = static_cast<ElevatorEngine*>(engine(1));
        EXPECT_EQ(g->type, c.type);
        EXPECT_EQ(sensors[5].active, 0) << c.type;
        frame();
        center(0).get();
        EXPECT_EQ(center(0).just_taken()->has_heading(), c.heading) << c.type;
        g->StartExit();
        EXPECT_EQ(g->busy, c.busyAtExit) << c.type;
        EXPECT_EQ(door->state == ENGINE_ACTIVE, c.doorOpened == 1) << c.type;
        EXPECT_EQ(sensors[4].active, c.actionAtExit) << c.type;
        EXPECT_EQ(sensors[5].active, c.impulseAtExit) << c.type;
        // The door opens (when StartExit opened it), closes by itself, and the gate comes back.
        frame();
        EXPECT_EQ(center(0).freeCount, c.freeAfterOneFrame) << c.type;
        EXPECT_EQ(sensors[5].active, c.impulseAtExit) << c.type;
        frame(6);
        EXPECT_EQ(door->state, ENGINE_DEACTIVE) << c.type;
        EXPECT_EQ(g->busy, 0) << c.type;
        EXPECT_EQ(center(0).freeCount, 1) << c.type;
        EXPECT_EQ(sensors[4].active, 1) << c.type;
        EXPECT_EQ(sensors[5].active, 0) << c.type;
        EXPECT_EQ(escave.busy, 0) << c.type;
        LocationEngine::free_all();
        gate.dormant = 1;
    }
}

TEST_F(GateWorld, DormantCentreHasEveryGateFree) {
    const std::string text = fixtures::locationListText(
        {doorPart(0, "S0"), gatePart(1, ENGINE_ESCAVE, "S4"), gatePart(2, ENGINE_ELEVATOR, "S6"),
         gatePart(3, ENGINE_IMPULSE_ESCAVE, "S7"), gatePart(4, ENGINE_IMPULSE_SPOT, "S8")},
        std::vector<EnterCenterSpec>{{1, "Lampasso", {"S4", "S6", "S7", "S8"}}});
    ASSERT_TRUE(load(text));
    ASSERT_EQ(gate.dormant, 1);
    for (int i = 0; i < 4; ++i) {
        center(0).get();
        center(0).just_taken()->StartExit();
    }
    EXPECT_EQ(spot.busy, 1);
    LocationEngine::quant_all();
    EXPECT_EQ(center(0).freeCount, 4);
    EXPECT_EQ(spot.busy, 0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(static_cast<ElevatorEngine*>(engine(i))->busy, 0) << i;
    EXPECT_EQ(sensors[5].active, 0);
    for (int s : {4, 6, 7, 8}) EXPECT_EQ(sensors[s].active, 1) << s;
}

TEST_F(GateWorld, GateWithoutDoorIsNeverTakenByItsStepsAndComesBackAfterItsExit) {
    ASSERT_TRUE(load(fixtures::locationListText({gatePart(0, ENGINE_IMPULSE_ESCAVE, "S4", "None")},
                                                std::vector<EnterCenterSpec>{{0, "Podish", {"S4"}}})));
    auto* g = static_cast<ElevatorEngine*>(engine(0));
    EXPECT_EQ(g->door, nullptr);
    frame(2);
    EXPECT_EQ(center(0).freeCount, 1);
    center(0).get();
    g->StartExit();
    EXPECT_EQ(sensors[5].active, 1);
    frame();
    EXPECT_EQ(center(0).freeCount, 1);
    EXPECT_EQ(sensors[5].active, 0);
    EXPECT_EQ(EnterCenter::find_by_engine(nullptr, nullptr), nullptr);
}

TEST_F(GateWorld, PassageGateLinksItsUniversePassage) {
    LocationPart p;
    p.type = ENGINE_PASSAGE;
    p.action = "S6";
    p.passage = "P1";
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    auto* e = static_cast<PassageEngine*>(engine(0));
    EXPECT_EQ(e->passage, &passage);
    EXPECT_EQ(passage.location, e);
    EXPECT_EQ(passage.closed, 0);
    EXPECT_EQ(sensors[6].engine, e);
}

TEST_F(GateWorld, BadListsAreRefusedWithTheirMessage) {
    struct Case {
        const char* what;
        std::vector<LocationPart> parts;
        std::vector<EnterCenterSpec> centers;
        const char* message;
    };
    LocationPart latch = doorPart(0, "S0");
    latch.type = ENGINE_TIRISTOR;
    LocationPart passageGate;
    passageGate.number = 1;
    passageGate.type = ENGINE_PASSAGE;
    passageGate.action = "S6";
    passageGate.passage = "P9";
    const auto door = doorPart(0, "S0");
    const auto escaveGate = gatePart(1, ENGINE_ESCAVE, "S4");
    const Case cases[] = {
        {"eleven gates", {door, escaveGate}, {{0, "Podish", {"S4"}, 11, true}}, "Bad Location"},
        {"negative gate count", {door, escaveGate}, {{0, "Podish", {"S4"}, -1, true}}, "Bad Location"},
        {"unknown escave", {door, escaveGate}, {{0, "Nowhere", {"S4"}}}, "Bad Escave Center Name"},
        {"unknown spot", {door, escaveGate}, {{2, "Podish", {"S4"}}}, "Bad Spot Center Name"},
        {"gate sensor that does not exist", {door, escaveGate}, {{0, "Podish", {"S44"}}}, "Bad Find Sensor"},
        {"gate that is a door", {door, escaveGate}, {{0, "Podish", {"S0"}}}, "Bad Location"},
        {"gate sensor without engine", {door, escaveGate}, {{0, "Podish", {"S9"}}}, "Bad Location"},
        {"one gate twice", {door, escaveGate}, {{0, "Podish", {"S4", "S4"}}}, "Bad put Center"},
        {"gate in two centres", {door, escaveGate}, {{0, "Podish", {"S4"}}, {1, "Lampasso", {"S4"}}},
         "Bad put Center"},
        {"door sensor without engine", {door, gatePart(1, ENGINE_ESCAVE, "S4", "S9")}, {}, "Bad Door Object"},
        {"door that names no sensor", {door, gatePart(1, ENGINE_ELEVATOR, "S4", "S99")}, {}, "Bad Door Object"},
        {"door that is a latch", {latch, gatePart(1, ENGINE_IMPULSE_SPOT, "S4")}, {}, "Bad Door Object"},
        {"unknown passage", {door, passageGate}, {}, "Bad ektPort"},
    };
    for (const Case& c : cases) {
        XLoadStatus s = load(fixtures::locationListText(c.parts, c.centers));
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        LocationEngine::free_all();
    }
    // A "MaxEnter" of ten is the most a centre holds.
    std::vector<LocationPart> parts;
    EnterCenterSpec ten{0, "Podish", {}};
    for (int i = 0; i < 10; ++i) {
        parts.push_back(gatePart(i, ENGINE_ELEVATOR, "S" + std::to_string(i), "None"));
        ten.sensors.push_back("S" + std::to_string(i));
    }
    ASSERT_TRUE(load(fixtures::locationListText(parts, std::vector<EnterCenterSpec>{ten})));
    EXPECT_EQ(center(0).freeCount, 10);
}

}  // namespace

namespace {

// The location list of a sample world folder over its sensor table and pieces, with the test universe's six
// towns and its passages between the first two worlds in the universe's lists.
class SampleTreeGates : public ::testing::Test {
protected:
    ektEscave escaves[3];
    ektSpot spots[3];
    ektPassage passages[2];
    std::vector<std::unique_ptr<MobileLocation>> pieces;
    std::vector<MobileLocation*> pieceTable;

    void SetUp() override {
        const char* escaveNames[3] = {"Podish", "Lampasso", "VigBoo"};
        const char* spotNames[3] = {"B-Zone", "Ogorod", "Kelp Hollow"};
        for (int i = 0; i < 3; ++i) {
            escaves[i].name = escaveNames[i];
            spots[i].name = spotNames[i];
            ektLink(EscaveList, &escaves[i]);
            ektLink(SpotList, &spots[i]);
        }
        passages[0].name = "Oriel-Glorx";
        passages[1].name = "Glorx-Oriel";
        for (auto& p : passages) ektLink(PassageList, &p);
    }
    void TearDown() override {
        LocationEngine::free_all();
        free_vlc_tables();
    }
    // Reads folder `dir` of the tree as a world open does (the tree's gate sensors lie within their maps).
    XLoadStatus open(const std::string& dir) {
        pieces.clear();
        pieceTable.clear();
        // Every piece of the folder (the second also has the posts and the crown of its course).
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir + "data.vot"))
            if (e.path().extension() == ".vot") names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(xtReadWholeFile(name.c_str(), bytes));
            XReader in(bytes);
            pieces.push_back(std::make_unique<MobileLocation>());
            EXPECT_TRUE(pieces.back()->read(in));
            pieceTable.push_back(pieces.back().get());
        }
        MLTable = pieceTable.data();
        MLTableSize = static_cast<int32_t>(pieceTable.size());
        std::vector<uint8_t> sensors;
        EXPECT_TRUE(xtReadWholeFile((dir + "data.vot/snstable.vlc").c_str(), sensors));
        XReader in(sensors);
        const XLoadStatus s = read_vlc_table(VLC_SENSOR, in);
        if (!s) return s;
        open_vlc_tables();
        const std::string text = fixtures::readFile(dir + "location.lst");
        Parser list(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        return LocationEngine::read_list(list);
    }
    struct Gate {
        int type, x, y;
    };
    // The gates of the centre of `town` (engine type and action sensor's place), in file order.
    static std::vector<Gate> gatesOf(const ektTown& town) {
        std::vector<Gate> v;
        const auto* c = static_cast<const EnterCenter*>(town.location);
        for (int i = 0; c && i < c->capacity; ++i)
            v.push_back({c->gates[i]->type, c->gates[i]->action->x, c->gates[i]->action->y});
        return v;
    }
};

}  // namespace

// Every town of the universe gets its gates in the folder its world reads: an escave two escave gates 16
// east of its point (32 north of it and level with it), a spot one spot gate 16 east of it; y wraps at the map.
TEST_F(SampleTreeGates, EveryTownHasItsGatesInItsWorldsFolder) {
    fixtures::TempDir tree;
    // The sample tree's two world folders over its landscapes, with the test universe's towns.
    const fixtures::UniversePrmSet universe = fixtures::testUniverse();
    const std::vector<uint8_t> maps[2] = {fixtures::generateLandscape({10, 11u, 72}),
                                          fixtures::generateLandscape({9, 23u, 64})};
    for (int folder = 0; folder < 2; ++folder) {
        const std::string dir = tree.path() + "/resource/worlds/w" + std::to_string(folder) + "/";
        fixtures::makeDirs(dir);
        fixtures::writeSampleWorldPlaces(dir, folder, maps[folder], universe);
    }
    struct Expect {
        const ektTown* town;
        std::vector<std::vector<int>> gates;  // type, x, y
    };
    const struct {
        const char* dir;
        std::vector<Expect> towns;
    } folders[] = {
        {"/resource/worlds/w0/",
         {{&escaves[0], {{1, 116, 144}, {1, 116, 200}}}, {&escaves[2], {{1, 516, 544}, {1, 516, 600}}},
          {&spots[0], {{8, 716, 800}}}}},
        {"/resource/worlds/w1/",
         {{&escaves[1], {{1, 316, 344}, {1, 316, 400}}}, {&spots[1], {{8, 916, 488}}}, {&spots[2], {{8, 66, 60}}}}},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.dir);
        for (auto& e : escaves) e.location = nullptr;
        for (auto& s : spots) s.location = nullptr;
        for (auto& p : passages) p.location = nullptr;
        const XLoadStatus s = open(tree.path() + f.dir);
        ASSERT_TRUE(s) << s.message << " " << s.subject;
        EXPECT_EQ(EnterCenterTable.count, 3);
        // The folder's passage gate stands at its passage's point (the test universe's (10, 20) and (30, 40)).
        const bool first = std::string(f.dir) == "/resource/worlds/w0/";
        const auto* gate = static_cast<const PassageEngine*>(passages[first ? 0 : 1].location);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(passages[first ? 1 : 0].location, nullptr);
        EXPECT_EQ(gate->type, ENGINE_PASSAGE);
        EXPECT_EQ(gate->x, first ? 10 : 30);
        EXPECT_EQ(gate->y, first ? 20 : 40);
        ASSERT_NE(gate->action, nullptr);
        EXPECT_EQ(gate->action->x, gate->x);
        EXPECT_EQ(gate->action->y, gate->y);
        EXPECT_EQ(gate->ActiveTime, 24);
        for (const Expect& e : f.towns) {
            SCOPED_TRACE(e.town->name);
            std::vector<std::vector<int>> got;
            for (const Gate& g : gatesOf(*e.town)) got.push_back({g.type, g.x, g.y});
            EXPECT_EQ(got, e.gates);
            // Every gate is free at world open; an escave gate faces east and has no door.
            const auto* c = static_cast<const EnterCenter*>(e.town->location);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->freeCount, c->capacity);
            for (int i = 0; i < c->capacity; ++i) {
                EXPECT_EQ(c->gates[i]->ActiveTime, 10);
                if (c->gates[i]->type == ENGINE_ESCAVE) {
                    EXPECT_EQ(c->gates[i]->heading(), 0);
                    EXPECT_EQ(static_cast<ElevatorEngine*>(c->gates[i])->door, nullptr);
                }
            }
        }
        LocationEngine::free_all();
        free_vlc_tables();
    }
}
