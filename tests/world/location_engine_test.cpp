// Location engines: reading location.lst (every type, skipped Parts, refused data), doors and their lock bits,
// latches, cyclic pieces out of view, sign plays, and the engine state from the network.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/location_list_writer.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "game/data/game_data.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/parser.h"
#include "universe/universe_state.h"
#include "world/location_engine.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"
#include "core/core_state.h"
#include "world/world_state.h"
#include "game/data/game_data_state.h"
#include "world/gate_world_fixture.h"

namespace {

using fixtures::LocationPart;

// The gate world, its sensors all at x = 0.
class EngineWorld : public world_test::GateWorldFixture {
protected:
    void TearDown() override {
        GateWorldFixture::TearDown();
    }
};

// Only the type, sensors and lock flag vary here. Other fields keep the LocationPart defaults, so
// a test that needs another number, time or phase sets it on the returned copy.
LocationPart onGate(int type, std::vector<std::string> sensorNames, int lockFlag = 0) {
    LocationPart p;
    p.type = type;
    p.mlName = "GATE";
    p.sensors = std::move(sensorNames);
    p.lockFlag = lockFlag;
    return p;
}

TEST_F(EngineWorld, EveryEngineTypeLoadsAndLinksItsSensors) {
    ASSERT_TRUE(load(fixtures::locationListText(fixtures::everyEngineTypeParts("GATE"))));
    ASSERT_EQ(LocationEngineTable.count, 13);
    // The Parts are written in type order, so an engine's index equals its type. The checks below
    // rely on this: engine(7) is the latch and engine(11) the sign play.
    for (int t = 0; t < 13; ++t) EXPECT_EQ(engine(t)->type, t);
    // The door's sensor, the latch's, the sign play's: linked and active; the cyclic action sensor: inactive.
    EXPECT_EQ(sensors[0].engine, engine(0));
    EXPECT_EQ(sensors[1].engine, engine(7));
    EXPECT_EQ(sensors[3].engine, engine(11));
    EXPECT_EQ(sensors[2].engine, engine(4));
    EXPECT_EQ(sensors[2].active, 0);
    EXPECT_EQ(sensors[5].active, 0);         // the impulse sensor is never linked
    EXPECT_EQ(sensors[5].engine, nullptr);
    EXPECT_EQ(sensors[8].stationMark, 1);    // second station of the train
    auto* escave = static_cast<EscaveEngine*>(engine(1));
    EXPECT_EQ(escave->StartAngle, 1024);
    EXPECT_EQ(escave->doorName, "S0");
    EXPECT_EQ(static_cast<PassageEngine*>(engine(3))->passageName, "P1");
    EXPECT_EQ(static_cast<CheckPointEngine*>(engine(9))->WrongCheckAction, 1);
    EXPECT_EQ(static_cast<LandSlideEngine*>(engine(10))->LifeTime, 10);
    // The search goes by the piece's name, not the engine's index, and gives nullptr when no
    // engine has that name.
    EXPECT_EQ(LocationEngine::find_by_ml_name("GATE"), engine(0));
    EXPECT_EQ(LocationEngine::find_by_ml_name("NONE"), nullptr);
    // Centre of the 2 x 2 piece at (40, 20) and its radius.
    EXPECT_EQ(engine(0)->x, 40);
    EXPECT_EQ(engine(0)->y, 20);
    EXPECT_EQ(engine(0)->state, ENGINE_DEACTIVE);
    EXPECT_EQ(engine(0)->NetID, 0);
}

TEST_F(EngineWorld, BadListsAreRefusedWithTheirMessage) {
    // Each row pairs a list text with the exact message its refusal must carry.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Wraps one Part in an otherwise valid list, so that a refusal can only come from that Part.
    auto with = [](LocationPart p) { return fixtures::locationListText({p}); };
    LocationPart door = onGate(0, {"S0"});
    LocationPart noPiece = door;
    // This and the following variants change one field of a door that loads, which ties each
    // message to a single cause.
    noPiece.mlName = "GONE";
    LocationPart noSensor = onGate(0, {"S77"});
    LocationPart badType = door;
    // Types run from 0 to 12, so 13 is the first value outside the range.
    badType.type = 13;
    LocationPart impulse;
    impulse.type = 6;
    impulse.action = "S4";
    impulse.impulse = "S55";
    LocationPart phase = door;
    phase.activePhase = 4;
    LocationPart second = door;
    // After Part 0 the reader expects Part 1. A 2 leaves a gap, which is refused although the Part
    // itself is sound.
    second.number = 2;
    const Case cases[] = {
        {"unknown piece", with(noPiece), "Bad Find MLName"},
        {"unknown sensor", with(noSensor), "Bad Find Sensor"},
        {"unknown impulse sensor", with(impulse), "Bad Find Impulse Sensor"},
        {"type 13", with(badType), "Bad Location"},
        {"phase past the table", with(phase), "Bad Location"},
        {"Part out of sequence", fixtures::locationListText({door, second}), "Bad Number of Part"},
        {"more links than sensors", "NumEngine 1\nPart 0\nEngineType 0\nMLName GATE\nActivePhase 1\n"
                                    "DeactivePhase 0\nActiveTime 0\nDeactiveTime 0\nSoundID 0\nNumSensorLink 14\n",
         "Bad Location"},
        {"negative engine count", "NumEngine -1\n", "Bad Location"},
        {"missing key", "NumEngine 1\nPart 0\nEngineType 0\nMLName GATE\n", "Parser: Name not found"},
        {"no enter centres", "NumEngine 0\n", "Parser: Name not found"},
    };
    for (const Case& c : cases) {
        XLoadStatus s = load(c.text);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        // A refused load can leave the engines read before the bad Part in the table (the next
        // test finds one there), so the table is emptied before the next row.
        LocationEngine::free_all();
    }
}

TEST_F(EngineWorld, SkippedPartsAreCountedAndStillChecked) {
    // World 3 has one candidate location, Part 1, and no real one: Part 1 is skipped.
    int32_t ids[1] = {1}, order[1] = {0};
    // The engine array is sized from the list's count less the candidates that are not real: 3
    // Parts - (1 - 0) = 2 engines.
    skipTables[3].count = 1;
    skipTables[3].realCount = 0;
    skipTables[3].ids = ids;
    skipTables[3].order = order;
    LocationPart door = onGate(0, {"S0"});
    LocationPart skipped;
    skipped.number = 1;
    skipped.skipped = true;
    LocationPart latch = onGate(7, {"S1"});
    latch.number = 2;
    ASSERT_TRUE(load(fixtures::locationListText({door, skipped, latch})));
    EXPECT_EQ(LocationEngineTable.size, 2);
    ASSERT_EQ(LocationEngineTable.count, 2);
    // Part 2 lands at index 1 because the skipped Part takes no slot. Past a skip, Part numbers
    // and engine indices differ.
    EXPECT_EQ(engine(1)->type, ENGINE_TIRISTOR);
    LocationEngine::free_all();

    // A skipped Part with a wrong number is refused all the same.
    skipped.number = 5;
    // The number is checked before the Part is passed over. Otherwise a 5 in place of 1 would go
    // unnoticed.
    XLoadStatus s = load(fixtures::locationListText({door, skipped, latch}));
    EXPECT_STREQ(s.message, "Bad Number of Part");
    LocationEngine::free_all();

    // A candidate the list never skips leaves the array one short: the extra engine is refused.
    ids[0] = 7;
    // No Part is numbered 7, so nothing is skipped, yet the size still drops by one: 2 Parts - 1 =
    // 1 slot. The first door fills it and the second has no room.
    skipped.number = 1;
    skipped.skipped = false;
    skipped.type = 0;
    s = load(fixtures::locationListText({door, skipped}));
    EXPECT_STREQ(s.message, "Bad Location");
    EXPECT_EQ(LocationEngineTable.count, 1);
}

TEST_F(EngineWorld, DoorLockFlagTable) {
    struct Case {
        int lockFlag;
        int whileTouched;      // state while a vehicle stands on the sensor
        int afterLeaving;      // state once it has left
        int afterActivation;   // state some frames after activate() with nobody on the sensor
    };
    // Bit 0 of the flag keeps a touch from opening the door, and bit 1 keeps an open door from
    // closing by itself. Flag 3 has both: a touch does nothing, but once activate() has opened the
    // door it stays open.
    const Case cases[] = {
        {0, ENGINE_ACTIVE, ENGINE_DEACTIVE, ENGINE_DEACTIVE},
        {1, ENGINE_DEACTIVE, ENGINE_DEACTIVE, ENGINE_DEACTIVE},
        {2, ENGINE_ACTIVE, ENGINE_ACTIVE, ENGINE_ACTIVE},
        {3, ENGINE_DEACTIVE, ENGINE_DEACTIVE, ENGINE_ACTIVE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(fixtures::locationListText({onGate(0, {"S0"}, c.lockFlag)})));
        auto* door = static_cast<DoorEngine*>(engine(0));
        frame();  // the piece wakes
        ASSERT_EQ(gate.dormant, 0);
        GeneralObject car;
        // The touch is repeated before every frame because occupancy lasts only while touches keep
        // coming. The four frames without one further down count as the vehicle leaving.
        for (int i = 0; i < 4; ++i) {
            sensors[0].Touch(&car);
            frame();
        }
        EXPECT_EQ(door->state, c.whileTouched) << "lock " << c.lockFlag;
        // The sensor's occupancy is recorded even when lock bit 0 stops the door from opening.
        EXPECT_EQ(door->occupied, 1) << "lock " << c.lockFlag;
        frame(4);
        EXPECT_EQ(door->state, c.afterLeaving) << "lock " << c.lockFlag;
        // activate() passes over lock bit 0: the doors of rows 1 and 3, which the touch left shut,
        // become active at once, before any frame runs.
        door->activate();
        EXPECT_EQ(door->moving, 1);
        EXPECT_EQ(door->state, ENGINE_ACTIVE);
        frame(4);
        EXPECT_EQ(door->state, c.afterActivation) << "lock " << c.lockFlag;
        // The piece is sent to phase 1 for an open door and to phase 0 for a closed one, so its
        // target must agree with the engine's state.
        EXPECT_EQ(gate.target, c.afterActivation == ENGINE_ACTIVE ? 1 : 0) << "lock " << c.lockFlag;
        LocationEngine::free_all();
        // The piece belongs to the fixture and outlives free_all(). Putting it back to sleep makes
        // the first frame of the next row a waking frame again.
        gate.dormant = 1;
    }
}

TEST_F(EngineWorld, ActivatedDoorHoldsForActiveTimeThenCloses) {
    LocationPart p = onGate(0, {"S0"});
    p.activeTime = 3;
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    auto* door = static_cast<DoorEngine*>(engine(0));
    frame();
    door->activate();
    EXPECT_EQ(door->timer, 3);
    frame(2);   // the piece reaches phase 1; the timer counts only at rest
    EXPECT_EQ(door->state, ENGINE_ACTIVE);
    EXPECT_EQ(door->timer, 2);
    // Two frames at rest take the timer from 2 to 0. Reaching 0 does not close the door in that
    // same frame; the next frame does.
    frame(2);
    EXPECT_EQ(door->timer, 0);
    EXPECT_EQ(door->state, ENGINE_ACTIVE);
    frame();
    EXPECT_EQ(door->state, ENGINE_DEACTIVE);
    // A door without a piece does nothing, activate included.
    LocationEngine::free_all();
    LocationPart none;
    none.sensors = {"S0"};
    ASSERT_TRUE(load(fixtures::locationListText({none})));
    // A door with a piece would be ENGINE_ACTIVE right after this call. Without one the state
    // never leaves ENGINE_DEACTIVE.
    engine(0)->activate();
    frame();
    EXPECT_EQ(engine(0)->state, ENGINE_DEACTIVE);
    EXPECT_EQ(static_cast<DoorEngine*>(engine(0))->timer, 0);
}

TEST_F(EngineWorld, DialogueRoomDoorOfWorld8SetsAndClearsTheFlag) {
    // Five bytes copy the four letters and the terminator. The piece must be renamed before the
    // load, since a Part whose MLName matches no piece is refused.
    std::memcpy(gate.name, "MMMM", 5);
    CurrentWorld = 8;
    LocationPart p = onGate(0, {"S0"});
    p.mlName = "MMMM";
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    frame();
    GeneralObject car;
    sensors[0].Touch(&car);
    frame();
    EXPECT_EQ(threall_open, 1);
    // With no further touch the door closes within these frames, and the flag is cleared along
    // with it.
    frame(4);
    EXPECT_EQ(threall_open, 0);
    EXPECT_EQ(engine(0)->state, ENGINE_DEACTIVE);
}

TEST_F(EngineWorld, LatchNeverRevertsByItself) {
    ASSERT_TRUE(load(fixtures::locationListText({onGate(7, {"S1"})})));
    frame();
    GeneralObject car;
    sensors[1].Touch(&car);
    // One touch is enough. A door with the same lock flag 0 closes within 4 frames of the last
    // touch, while the latch still holds after 50.
    frame(50);
    EXPECT_EQ(engine(0)->state, ENGINE_ACTIVE);
    EXPECT_EQ(gate.target, 1);
    // An explicit call is what takes the latch back, and the piece then returns to phase 0.
    engine(0)->deactivate_hold();
    frame(3);
    EXPECT_EQ(engine(0)->state, ENGINE_DEACTIVE);
    EXPECT_EQ(gate.target, 0);
    // A latch with lock bit 0 is never switched by a touch.
    LocationEngine::free_all();
    ASSERT_TRUE(load(fixtures::locationListText({onGate(7, {"S1"}, 1)})));
    sensors[1].Touch(&car);
    frame(5);
    EXPECT_EQ(engine(0)->state, ENGINE_DEACTIVE);
}

TEST_F(EngineWorld, LatchOfAClosedWorldLocationStaysDisabled) {
    std::memcpy(gate.name, "YLI2", 5);
    CurrentWorld = 1;
    worldFlags[3] = 0;
    LocationPart p = onGate(7, {"S1"});
    p.mlName = "YLI2";
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    EXPECT_EQ(engine(0)->enabled, 0);
    LocationEngine::free_all();
    // enabled is checked straight after each load with no frame between, so the world flag has to
    // be set before the list is read again.
    worldFlags[3] = 1;
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    EXPECT_EQ(engine(0)->enabled, 1);
    // worldFlags is global, so the entry goes back to 0 for the tests that follow.
    worldFlags[3] = 0;
}

TEST_F(EngineWorld, CyclicCounterIsKeptWhileOutOfView) {
    LocationPart p = onGate(4, {"S2"});
    p.actionMode = 0;
    // State 0 ends when the counter exceeds this value, so it takes a count of 6, not 5.
    p.deactiveTime = 5;
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    auto* cyclic = static_cast<CyclicEngine*>(engine(0));
    frame();      // the piece wakes
    frame(4);     // state 3 -> 0, then the counter runs 1, 2, 3
    EXPECT_EQ(cyclic->state, 0);
    EXPECT_EQ(cyclic->counter, 3);
    EXPECT_EQ(sensors[2].active, 1);   // state 0 is the action mode
    // The piece stands at x = 40, so this puts it far out of view. Twenty frames would carry the
    // counter well past 5 if it still ran.
    ViewState::cameraX = 1000;
    frame(20);
    EXPECT_EQ(cyclic->state, 0);
    EXPECT_EQ(cyclic->counter, 3);
    ViewState::cameraX = 41;
    frame(3);     // 4, 5, 6 > 5: up to phase 1
    EXPECT_EQ(cyclic->state, 1);
    EXPECT_EQ(cyclic->counter, 0);
    EXPECT_EQ(gate.target, 1);
    // The action sensor is active only in the state named by actionMode. Here that is 0, so moving
    // on to state 1 switches it off.
    EXPECT_EQ(sensors[2].active, 0);
}

TEST_F(EngineWorld, SignPlayPlaysItsReplaysAndStops) {
    LocationPart p = onGate(11, {"S3"});
    p.numReplay = 2;
    p.activeTime = 0;
    p.deactiveTime = 0;
    ASSERT_TRUE(load(fixtures::locationListText({p})));
    auto* sign = static_cast<SignPlayEngine*>(engine(0));
    frame();
    GeneralObject car;
    sensors[3].Touch(&car);
    // The touch itself starts the sign play; no frame has run yet.
    EXPECT_EQ(sign->state, ENGINE_ACTIVE);
    EXPECT_EQ(sign->countdown, 1);   // the value of ActivePhase
    // With both times at 0, forty frames leave ample room for a third play, so plays == 2 shows
    // that it stopped at numReplay.
    frame(40);
    EXPECT_EQ(sign->plays, 2);
    EXPECT_EQ(sign->state, ENGINE_DEACTIVE);
}

TEST(LocationEngineSound, TableOfSoundIDs) {
    const int sound[9] = {-1, 27, 44, 58, 57, 62, 63, 37, -1};
    const int panned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int id = 0; id < 9; ++id) {
        // Starts at -1, a value the table never holds, so an id that leaves the panning flag
        // unwritten fails the check.
        int p = -1;
        EXPECT_EQ(location_engine_sound(id, &p), sound[id]) << id;
        EXPECT_EQ(p, panned[id]) << id;
    }
    EXPECT_EQ(location_engine_sound(-3, nullptr), -1);
}

TEST_F(EngineWorld, NetworkStateOfAnEngine) {
    ASSERT_TRUE(load(fixtures::locationListText({onGate(0, {"S0"})})));
    // An update (code 8): size, code, int32 id, client byte, int32 time, int16 x, y, then the state byte.
    auto event = [](int32_t id, uint8_t state) {
        std::vector<uint8_t> e = {0, 0, 8};
        // The id goes out low byte first: 0x80CC0001 becomes 01 00 CC 80. The unsigned cast keeps
        // the shifts free of the sign bit.
        for (int i = 0; i < 4; ++i) e.push_back(static_cast<uint8_t>(uint32_t(id) >> (8 * i)));
        e.push_back(1);
        for (int i = 0; i < 8; ++i) e.push_back(0);
        e.push_back(state);
        // The size leaves out its own two bytes: 17 bytes in all give 15. One byte is enough for
        // it here, and the high byte stays 0.
        e[0] = static_cast<uint8_t>(e.size() - 2);
        return e;
    };
    net_receive_buffer.reset();
    net_in_world = 1;  // engines of world 3, where this client is
    std::vector<uint8_t> far = event(static_cast<int32_t>(0x80CC0005u), 7);   // serial 5: no such engine
    std::vector<uint8_t> own = event(static_cast<int32_t>(0x80CC0001u), 7);
    net_receive_buffer.feed(far.data(), far.size());
    net_receive_buffer.feed(own.data(), own.size());
    ASSERT_EQ(net_receive_buffer.next_event(), 8);
    LocationEngine::net_event(net_receive_buffer.record());
    EXPECT_EQ(engine(0)->remoteChanged, 0);
    // Handling a record does not move the buffer on. It must be skipped before next_event() can
    // reach the second update.
    net_receive_buffer.skip_event();
    ASSERT_EQ(net_receive_buffer.next_event(), 8);
    LocationEngine::net_event(net_receive_buffer.record());
    // The state byte sent was 7, and it is taken as ENGINE_ACTIVE.
    EXPECT_EQ(engine(0)->netState, ENGINE_ACTIVE);
    EXPECT_EQ(engine(0)->remoteChanged, 1);
    net_receive_buffer.reset();
    net_in_world = 0;
}

}  // namespace
