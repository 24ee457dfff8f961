// Tests of the door and passage step over small worlds with a recording universe: the sensor touch, passages
// with their crossing cost, bounce and cooldown, town gates and the computer drivers, the door ride, the
// respawn target and the end types of the final exit.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "core/object_lists.h"
#include "world/effects/particle_objects.h"
#include "core/game_random.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "game/net/net_start.h"
#include "world/glory_place.h"
#include "core/view_state.h"
#include "interface/aci_events.h"
#include "network/net_game_params.h"
#include "network/net_connect.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/palette_transition.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "universe/ekt_actors.h"
#include "fixtures/task_event_recorder.h"
#include "units/unit_creation.h"
#include "units/unit_requests.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/sensor_data.h"
#include "game/view/game_view_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "world/effects/game_effects_state.h"

namespace {

std::vector<std::pair<ektTovrel*, int>> universeEvents;
std::vector<int> interfaceEvents;
int worldLinked = 1;

void record_universe(ektTovrel* tovrel, ektTovrelEvent code) { universeEvents.emplace_back(tovrel, code); }
void record_interface(DoorInterfaceEvent code) { interfaceEvents.push_back(code); }
int answer_link(int, int, int) { return worldLinked; }

// Two worlds (3 and 5) with a passage between them, an escave and a spot in world 3, and the gates' sensors.
class DoorTest : public ::testing::Test {
protected:
    ektWorld world3, world5;
    ektEscave escave;
    ektSpot spot;
    ektPassage passage35, passage53;
    ektEscave* escaves3[1] = {&escave};
    ektSpot* spots3[1] = {&spot};
    ektPassage* passages3[1] = {&passage35};
    ektPassage* passages5[1] = {&passage53};
    EnterCenter escaveCenter, spotCenter, otherCenter;
    EnterEngine escaveGate, spotGate;
    PassageEngine passageGate;
    SensorDataType escaveSensor, spotSensor, passageSensor, exitSensor;
    ektTovrel driver;
    TovrelUnit unit;

    void SetUp() override {
        universeEvents.clear();
        interfaceEvents.clear();
        worldLinked = 1;
        coreStateReset();
        terrainStateReset();
        universeStateReset();
        ektCheckTabuTasksCalls.clear();
        ektCheckTabuTasksValues.clear();
        unitsStateReset();
        networkStateReset();
        gameFlowStateReset();
        gameViewStateReset();  // the view flights of the own unit run without a game view
        doorCalls = DoorCalls{record_universe, record_interface, answer_link};
        CurrentWorld = 3;

        world3.index = 3;
        world3.escaves = escaves3;
        world3.escaveCount = 1;
        world3.spots = spots3;
        world3.spotCount = 1;
        world3.passages = passages3;
        world3.passageCount = 1;
        world5.index = 5;
        world5.passages = passages5;
        world5.passageCount = 1;
        WorldTable[3] = &world3;
        WorldTable[5] = &world5;
        escave.world = spot.world = &world3;
        escave.location = &escaveCenter;
        spot.location = &spotCenter;
        passage35.from = &world3;
        passage35.to = &world5;
        passage53.from = &world5;
        passage53.to = &world3;
        passage53.x = 700;
        passage53.y = 900;

        escaveGate.type = ENGINE_ESCAVE;
        escaveGate.center = &escaveCenter;
        escaveGate.ActiveTime = 40;
        spotGate.type = ENGINE_IMPULSE_SPOT;
        spotGate.center = &spotCenter;
        spotGate.ActiveTime = 30;
        passageGate.type = ENGINE_PASSAGE;
        passageGate.passage = &passage35;
        passageGate.ActiveTime = 60;
        sensor(escaveSensor, 4, &escaveGate, 300, 300);
        sensor(spotSensor, 3, &spotGate, 400, 300);
        sensor(passageSensor, 5, &passageGate, 500, 300);
        sensor(exitSensor, 83, nullptr, 600, 300);

        driver.world = &world3;
        driver.escave = nullptr;
        driver.spot = nullptr;
        driver.passage = nullptr;
        unit.tovrel = &driver;
        unit.doorState = 1;
        unit.doorTimer = unit.doorBusy = 0;
        unit.collisionsOn = 1;
        unit.doorEngine = unit.currentSensor = unit.previousSensor = unit.waitingSensor = nullptr;
        unit.waitingCounter = 1;
        unit.pushSteps = 0;
        unit.aiTargetType = 0;
        unit.aiTargetObject = nullptr;
        unit.actionRequest = unit.sendRequest = 0;
        unit.speed = unit.heading = 0;
        unit.z = 0;
        unit.Status = STATUS_DRIVEN_HERE;
        unit.x = 100;
        unit.y = 100;
        unit.inView = 0;
        unit.passageCount = 3;
        unit.armor = 7 << 16;
        unit.energy = 9 << 16;
    }
    void TearDown() override {
        coreStateReset();
        universeStateReset();
        unitsStateReset();
        gameFlowStateReset();
        terrainStateReset();  // the palette transitions queued
    }
    static void sensor(SensorDataType& s, int kind, LocationEngine* engine, int x, int y) {
        s.sensorType = kind;
        s.engine = engine;
        s.active = 1;
        s.x = x;
        s.y = y;
        s.radius = 20;
    }
    // The two door ends of `kind` at (ax, ay) and (bx, by), and the ride that joins them.
    static void rideBetween(SensorDataType& a, SensorDataType& b, DoorRide& ride, int kind, int ax, int ay, int bx,
                            int by) {
        sensor(a, kind, nullptr, ax, ay);
        sensor(b, kind, nullptr, bx, by);
        ride.ends[0] = &a;
        ride.ends[1] = &b;
    }
    // One frame as the pre-step leaves it: the sensor of the last frame kept, the touched one current.
    void frame(SensorDataType* touched) {
        unit.previousSensor = unit.currentSensor;
        unit.currentSensor = nullptr;
        if (touched) unit.touch_sensor(touched);
        unit.door_quant();
    }
    // One frame of the player's pre-step, whose sensor reaction makes any door sensor (the exit too) current.
    void reacting_frame(SensorDataType* touched) {
        unit.previousSensor = unit.currentSensor;
        unit.currentSensor = touched;
        unit.door_quant();
    }
};

}  // namespace

TEST_F(DoorTest, TouchSensorSetsTheDoorSensorOrTheWaitingSensor) {
    SensorDataType other, inactive, inactiveDoor;
    sensor(other, 4, nullptr, 0, 0);
    sensor(inactive, 5, nullptr, 0, 0);
    inactive.active = 0;
    sensor(inactiveDoor, 6, nullptr, 0, 0);
    inactiveDoor.active = 0;

    unit.touch_sensor(&escaveSensor);
    EXPECT_EQ(unit.currentSensor, &escaveSensor);
    unit.touch_sensor(&other);  // a door sensor is already set and is not the running door's
    EXPECT_EQ(unit.currentSensor, &escaveSensor);
    unit.doorEngine = &escaveSensor;  // the sensor the unit came out of gives way to a new one
    unit.touch_sensor(&other);
    EXPECT_EQ(unit.currentSensor, &other);

    unit.waitingCounter = 7;
    unit.touch_sensor(&inactive);
    EXPECT_EQ(unit.waitingSensor, &inactive);
    EXPECT_EQ(unit.waitingCounter, 0);
    EXPECT_EQ(unit.currentSensor, &other);
    unit.touch_sensor(&inactiveDoor);  // an inactive sensor of another kind is no waiting place
    EXPECT_EQ(unit.waitingSensor, &inactive);
    EXPECT_EQ(unit.currentSensor, &other);
}

struct PassageCase {
    const char* name;
    int linked;
    int cooldown;
    int state;
    int passageCount;
    std::vector<int> interface;
    int randomDraws;  // of the bounce
};

TEST_F(DoorTest, PassageOfThePlayer) {
    const PassageCase cases[] = {
        {"linked and free (the ripple of the last frame draws two)", 1, 0, 9, 2, {10}, 2},
        {"linked during the cooldown", 1, 12, 1, 3, {}, 0},
        {"not linked bounces", 0, 0, 1, 3, {}, 2},
        {"not linked bounces even during the cooldown", 0, 12, 1, 3, {}, 2},
    };
    for (const PassageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        worldLinked = c.linked;
        actionDispatcher.passageCooldown = c.cooldown;
        unit.doorTimer = 99;  // the transition sets its own timer
        unit.doorState = 1;
        unit.actionRequest = 1;
        frame(&passageSensor);
        uint32_t expectRandom = 83;
        for (int i = 0; i < c.randomDraws; ++i) expectRandom = gameRandomStep(expectRandom);
        EXPECT_EQ(gameRandomState, expectRandom);
        EXPECT_EQ(unit.passageCount, c.passageCount);
        EXPECT_EQ(interfaceEvents, c.interface);
        EXPECT_EQ(unit.actionRequest, 0);
        if (c.state == 9) {
            // Out of view the timer is 0: the passage completes in the same frame and hands the vehicle over.
            EXPECT_EQ(unit.doorState, 1);
            EXPECT_EQ(unit.doorBusy, 0);
            EXPECT_EQ(unit.collisionsOn, 0);
            EXPECT_EQ(unit.sendRequest, 1);
            EXPECT_EQ(driver.passage, &passage35);
            EXPECT_EQ(arrivalX, 700);
            EXPECT_EQ(arrivalY, 900);
            EXPECT_EQ(savedArmor, 7 << 16);
            EXPECT_EQ(savedEnergy, 9 << 16);
            EXPECT_EQ(universeEvents, (std::vector<std::pair<ektTovrel*, int>>{{&driver, 14}}));
            EXPECT_TRUE(unit.Status & STATUS_REMOVE);
        } else {
            EXPECT_EQ(unit.doorState, 1);
            EXPECT_EQ(unit.doorBusy, 0);
            EXPECT_TRUE(universeEvents.empty());
            EXPECT_FALSE(unit.Status & STATUS_REMOVE);
        }
    }
}

// A car with no crossing left passes an open link and its counter stays at 0: a -1 would go into the car's kept
// byte and come back as 0 in the next world, a change that takes the map's neighbours (and the way back) away.
TEST_F(DoorTest, APassageTakenWithNoCrossingLeftLeavesTheCounterAt0) {
    worldLinked = 1;
    unit.passageCount = 0;
    unit.doorState = 1;
    frame(&passageSensor);
    EXPECT_EQ(driver.passage, &passage35);
    EXPECT_EQ(unit.passageCount, 0);
    EXPECT_EQ(interfaceEvents, (std::vector<int>{10}));
}

TEST_F(DoorTest, PassageCostsOneCrossingEvenWhenNotCompleted) {
    unit.inView = 1;
    unit.Status = 0;  // a unit driven by no one here: no view flight, no palette
    frame(&passageSensor);
    EXPECT_EQ(unit.doorState, 9);
    EXPECT_EQ(unit.doorTimer, 59);  // the gate's 60 frames, one already gone
    EXPECT_EQ(unit.passageCount, 2);
    EXPECT_EQ(unit.doorEngine, &passageSensor);
    // Still on the sensor, and then on another passage sensor: the running passage takes no second crossing.
    SensorDataType second;
    sensor(second, 5, &passageGate, 520, 300);
    for (int i = 0; i < 10; ++i) frame(i < 5 ? &passageSensor : &second);
    EXPECT_EQ(unit.doorTimer, 49);
    EXPECT_EQ(unit.passageCount, 2);
    // The unit is destroyed before it is through: the crossing stays spent and the universe heard nothing.
    EXPECT_TRUE(universeEvents.empty());
    EXPECT_EQ(interfaceEvents, (std::vector<int>{10}));
}

TEST_F(DoorTest, NoSecondPassageDuringTheCooldownOfFiftyFrames) {
    actionDispatcher.passageCooldown = PASSAGE_COOLDOWN_FRAMES;  // just came out of a passage
    int enteredAt = -1;
    for (int f = 1; f <= 60 && enteredAt < 0; ++f) {
        unit.currentSensor = nullptr;  // drives on and off the gate every frame
        frame(&passageSensor);
        if (unit.passageCount != 3) enteredAt = f;
        // The driving step of a unit in normal driving counts the cooldown down.
        if (unit.doorState == 1 && actionDispatcher.passageCooldown > 0) --actionDispatcher.passageCooldown;
    }
    EXPECT_EQ(enteredAt, 51);
}

struct GateCase {
    const char* name;
    int32_t status;
    int targetType;
    int target;     // 0 none, 1 the escave's center, 2 another center, 3 the passage
    int sensor;     // 3 spot gate, 4 escave gate, 5 passage gate
    int state;      // the state the transition chose (7, 8, 9), 1 for none
};

TEST_F(DoorTest, ComputerDriversPassGatesUnlessTheyAreTheTarget) {
    const GateCase cases[] = {
        {"player enters the escave", STATUS_DRIVEN_HERE, 0, 0, 4, 8},
        {"player enters the spot", STATUS_DRIVEN_HERE, 0, 0, 3, 7},
        {"computer aimed at the escave", STATUS_COMPUTER_DRIVEN, 4, 1, 4, 8},
        {"computer aimed at another town", STATUS_COMPUTER_DRIVEN, 4, 2, 4, 1},
        {"computer aimed at the passage passes the escave", STATUS_COMPUTER_DRIVEN, 5, 3, 4, 1},
        {"computer without a target", STATUS_COMPUTER_DRIVEN, 0, 0, 4, 1},
        {"computer with a town target of type 5", STATUS_COMPUTER_DRIVEN, 5, 1, 4, 1},
        {"player's autopilot passes the spot", STATUS_DRIVEN_HERE | STATUS_COMPUTER_DRIVEN, 0, 0, 3, 1},
        {"computer aimed at the passage takes it", STATUS_COMPUTER_DRIVEN, 5, 3, 5, 9},
        {"computer aimed at a town passes the passage", STATUS_COMPUTER_DRIVEN, 4, 1, 5, 1},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        unit.Status = c.status;
        unit.aiTargetType = c.targetType;
        void* targets[] = {nullptr, &escaveCenter, &otherCenter, &passage35};
        unit.aiTargetObject = targets[c.target];
        unit.inView = 1;  // so the states keep running and their choice is seen
        SensorDataType* s = c.sensor == 3 ? &spotSensor : c.sensor == 4 ? &escaveSensor : &passageSensor;
        frame(s);
        EXPECT_EQ(unit.doorState, c.state);
        EXPECT_EQ(unit.doorBusy, c.state != 1 ? 1 : 0);
        EXPECT_EQ(unit.doorEngine, c.state != 1 ? s : nullptr);
        EXPECT_EQ(unit.passageCount, 3);  // a computer driver spends no crossing
        EXPECT_TRUE(universeEvents.empty());
    }
}

TEST_F(DoorTest, EnteringATownHandsTheVehicleToTheUniverse) {
    struct Case {
        const char* name;
        SensorDataType* sensor;
        int event;
        bool escaveLink;
    } cases[] = {{"escave", &escaveSensor, 13, true}, {"spot", &spotSensor, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        driver.escave = c.escaveLink ? nullptr : &escave;  // the other link is cleared
        driver.spot = c.escaveLink ? &spot : nullptr;
        unit.inView = 1;
        frame(c.sensor);
        const int time = c.escaveLink ? 40 : 30;
        EXPECT_EQ(unit.doorTimer, time - 1);
        for (int i = 1; i < time - 1; ++i) frame(c.sensor);
        EXPECT_TRUE(universeEvents.empty());
        EXPECT_EQ(unit.doorTimer, 1);
        frame(c.sensor);
        EXPECT_EQ(unit.doorState, 1);
        EXPECT_EQ(unit.doorBusy, 0);
        EXPECT_EQ(driver.escave, c.escaveLink ? &escave : nullptr);
        EXPECT_EQ(driver.spot, c.escaveLink ? nullptr : &spot);
        EXPECT_EQ(universeEvents, (std::vector<std::pair<ektTovrel*, int>>{{&driver, c.event}}));
        EXPECT_TRUE(unit.Status & STATUS_REMOVE);
        EXPECT_EQ(savedArmor, 7 << 16);
    }
}

TEST_F(DoorTest, DoorRideWithTimerZeroEndsAtOnceOnTheOtherEnd) {
    SensorDataType endA, endB;
    DoorRide ride;
    rideBetween(endA, endB, ride, 6, 100, 100, 300, 100);
    doorRides.push_back(&ride);

    frame(&endA);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.doorBusy, 0);
    EXPECT_EQ(unit.collisionsOn, 1);
    EXPECT_EQ(unit.currentSensor, &endB);
    EXPECT_EQ(unit.doorEngine, &endB);
    EXPECT_EQ(ride.ridden, 1);
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{3}));
    // Standing on the end sensor the next frame starts no ride back, and the task event is not repeated.
    unit.x = 300;
    frame(&endB);
    EXPECT_EQ(unit.currentSensor, &endB);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.x, 300);
    EXPECT_EQ(ektCheckTabuTasksCalls, (std::vector<int>{3}));
}

TEST_F(DoorTest, ClosedDoorEndsAreNotRidden) {
    struct Case {
        const char* name;
        int flags;
        int fromSide;   // 1 or 2
        int rides;      // 1 when a ride starts
    } cases[] = {
        {"side 1 to an open side 2", 0x1, 1, 1},
        {"side 1 to a closed side 2", 0x2, 1, 0},
        {"side 2 to an open side 1", 0x2, 2, 1},
        {"side 2 to a closed side 1", 0x1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SensorDataType endA, endB;
        DoorRide ride;
        rideBetween(endA, endB, ride, 7, 100, 100, 300, 100);
        ride.flags = c.flags;
        ride.rideTime = 10;
        doorRides.assign(1, &ride);
        frame(c.fromSide == 1 ? &endA : &endB);
        EXPECT_EQ(unit.doorState, c.rides ? 3 : 1);
        EXPECT_EQ(unit.doorEngine, c.rides ? (c.fromSide == 1 ? &endB : &endA) : nullptr);
        doorRides.clear();
    }
}

TEST_F(DoorTest, DoorRideMotionWorkedOutByHand) {
    SensorDataType endA, endB;
    DoorRide ride;
    rideBetween(endA, endB, ride, 6, 100, 200, 148, 220);  // 48 and 20 away: 52 in all
    ride.rideTime = 5;
    ride.smoothSteps = 2;
    doorRides.push_back(&ride);
    unit.x = 100;
    unit.y = 200;
    unit.heading = 0;
    unit.speed = 0;
    unit.Status = 0;

    // Frame 1 starts the ride (timer 5) and takes its first step in the same frame:
    // v = 52 / 5 = 10, speed (10 - 0) / 2 = 5, heading (257 - 0) / 2 = 128, move 48 * 5 / 52 = 4.6 -> 5,
    // 20 * 5 / 52 = 1.9 -> 2.
    frame(&endA);
    struct Step {
        int x, y, speed, heading, timer;
    };
    const Step steps[] = {
        {105, 202, 5, 128, 4},
        // dx 43, dy 18, d 46; v = 46 / 4 = 11; speed (11 - 5) / 1 + 5 = 11; direction 258.4 -> 258;
        // heading (258 - 128) / 1 + 128 = 258; move 43 * 11 / 46 = 10.28 -> 10, 18 * 11 / 46 = 4.30 -> 4.
        {115, 206, 11, 258, 3},
        // dx 33, dy 14, d 35; v = 35 / 3 = 11; no smoothing left: speed 11, heading 261.6 -> 262;
        // move 33 * 11 / 35 = 10.37 -> 10, 14 * 11 / 35 = 4.4 -> 4.
        {125, 210, 11, 262, 2},
        // dx 23, dy 10, d 25; v = 25 / 2 = 12; heading 267.4 -> 267; move 23 * 12 / 25 = 11.04 -> 11, 10 * 12 / 25 = 4.8 -> 5.
        {136, 215, 12, 267, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(unit.doorState, 3);
        EXPECT_EQ(unit.x, steps[i].x);
        EXPECT_EQ(unit.y, steps[i].y);
        EXPECT_EQ(unit.speed, steps[i].speed);
        EXPECT_EQ(unit.heading, steps[i].heading);
        EXPECT_EQ(unit.doorTimer, steps[i].timer);
        frame(nullptr);
    }
    // dx 12, dy 5, d 13; v = 13; the last step lands on the end and the ride ends there.
    EXPECT_EQ(unit.x, 148);
    EXPECT_EQ(unit.y, 220);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.currentSensor, &endB);
    EXPECT_TRUE(ektCheckTabuTasksCalls.empty());  // no task event for a unit that is not the own one
}

struct RespawnCase {
    const char* name;
    int next;
    int escaves;   // escaves of world 3
    int spots;     // spots of world 3
    int event;     // -1 none
    int world;     // the vehicle's world after
    int link;      // 1 the escave, 2 the spot, 0 none, 3 world 5's first escave
    int fromSpot;  // the driver starts at the spot of world 3
    int escaves5;  // escaves of world 5
};

TEST_F(DoorTest, RespawnTarget) {
    const RespawnCase cases[] = {
        {"no next world, escave", -1, 1, 1, 13, 3, 1, 0, 0},
        {"next world is the current one, escave", 3, 1, 1, 13, 3, 1, 0, 0},
        {"current world without escave: first spot", 3, 0, 1, 12, 3, 2, 0, 0},
        {"current world without any town", -1, 0, 0, -1, 3, 0, 0, 0},
        {"another world", 5, 1, 1, 11, 5, 0, 0, 0},
        {"another world from a spot", 5, 1, 1, 11, 5, 3, 1, 1},
    };
    ektEscave escave5;
    ektEscave* escaves5[1] = {&escave5};
    // A rival resting in a town: a respawn toward another world gives the Gamer a new car.
    ektTovrel resting;
    resting.status = EKT_STATUS_IN_ESCAVE;
    for (const RespawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ektLinkElement(&resting);
        world3.escaveCount = c.escaves;
        world3.spotCount = c.spots;
        world5.escaves = escaves5;
        world5.escaveCount = c.escaves5;
        driver.spot = c.fromSpot ? &spot : nullptr;
        nextWorld = c.next;
        unit.doorState = 69;
        unit.doorTimer = 1;
        unit.doorBusy = 1;
        frame(nullptr);
        EXPECT_EQ(unit.doorState, 1);
        EXPECT_EQ(unit.doorBusy, 0);
        if (c.event < 0)
            EXPECT_TRUE(universeEvents.empty());
        else
            EXPECT_EQ(universeEvents, (std::vector<std::pair<ektTovrel*, int>>{{&driver, c.event}}));
        EXPECT_EQ(driver.world, c.world == 3 ? &world3 : &world5);
        EXPECT_EQ(driver.escave, c.link == 1 ? &escave : c.link == 3 ? &escave5 : nullptr);
        EXPECT_EQ(driver.spot, c.link == 2 ? &spot : nullptr);
        EXPECT_EQ(nextWorld, -1);
        EXPECT_TRUE(unit.Status & STATUS_REMOVE);
    }
}

TEST_F(DoorTest, DeathSequenceRunsThroughBurstAndRespawn) {
    unit.doorState = 22;
    unit.doorTimer = 3;
    unit.doorBusy = 1;
    std::vector<int> states;
    for (int i = 0; i < 18; ++i) {
        unit.actionRequest = 1;
        frame(nullptr);
        states.push_back(unit.doorState);
    }
    // 3 frames of fade, 5 of burst, 10 before the respawn.
    const std::vector<int> expected = {22, 22, 23, 23, 23, 23, 23, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 1};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(unit.actionRequest, 0);
    EXPECT_EQ(universeEvents, (std::vector<std::pair<ektTovrel*, int>>{{&driver, 13}}));
}

struct EndCase {
    const char* name;
    int finalTeleport, sign, spot1;
    int endType;
};

TEST_F(DoorTest, FinalExitEndTypes) {
    const EndCase cases[] = {
        {"both story flags", 0, 1, 1, 4}, {"SIGN only", 0, 1, 0, 2}, {"Spot1 only", 0, 0, 1, 3},
        {"none", 0, 0, 0, 5},           {"final teleport", 1, 1, 1, 5},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GamerResult.words[41] = 1;
        unit.passageCount = 1;
        driver.escave = &escave;
        driver.passage = &passage35;
        actionDispatcher.finalTeleport = c.finalTeleport;
        actionDispatcher.signDone = c.sign;
        actionDispatcher.spot1Done = c.spot1;
        reacting_frame(&exitSensor);  // out of view: the exit takes no frames
        EXPECT_EQ(gameEndType, c.endType);
        EXPECT_EQ(pendingRTOID, 4);
        EXPECT_TRUE(unit.Status & STATUS_REMOVE);
        EXPECT_EQ(interfaceEvents, (std::vector<int>{10}));
        EXPECT_EQ(driver.escave, nullptr);
        EXPECT_EQ(driver.passage, nullptr);
        EXPECT_EQ(final_exit_end_type(c.finalTeleport, c.sign, c.spot1), c.endType);
    }
}

TEST_F(DoorTest, FinalExitBouncesWithoutContinuationOrCrossing) {
    struct Case {
        const char* name;
        int flag, crossings;
    } cases[] = {{"no continuation flag", 0, 3}, {"no crossing left", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        GamerResult.words[41] = c.flag;
        unit.passageCount = c.crossings;
        reacting_frame(&exitSensor);
        EXPECT_EQ(unit.doorState, 1);
        EXPECT_EQ(unit.doorBusy, 0);
        EXPECT_EQ(gameEndType, 0);
        EXPECT_TRUE(interfaceEvents.empty());
        uint32_t s = 83;
        for (int i = 0; i < 5; ++i) s = gameRandomStep(s);  // three push parts, power, spin
        EXPECT_EQ(gameRandomState, s);
    }
}

TEST_F(DoorTest, BrokenRecordsDoNotCrash) {
    // A ride state without its end counts down and ends in normal driving.
    unit.doorState = 3;
    unit.doorTimer = 2;
    unit.doorBusy = 1;
    unit.x = 100;
    frame(nullptr);
    frame(nullptr);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.x, 100);
    EXPECT_EQ(unit.currentSensor, nullptr);

    // A ride whose end lies where the unit stands (distance 0) does not move it.
    SetUp();
    SensorDataType endA, endB;
    DoorRide ride;
    rideBetween(endA, endB, ride, 6, 100, 100, 100, 100);
    ride.rideTime = 3;
    doorRides.assign(1, &ride);
    frame(&endA);
    frame(nullptr);
    frame(nullptr);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.x, 100);
    EXPECT_EQ(unit.y, 100);
    EXPECT_EQ(unit.speed, 0);
    doorRides.clear();

    // A passage sensor without an engine bounces the player and is ignored by a computer driver.
    SetUp();
    SensorDataType loose;
    sensor(loose, 5, nullptr, 0, 0);
    frame(&loose);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_EQ(unit.passageCount, 3);
    unit.Status = STATUS_COMPUTER_DRIVEN;
    unit.aiTargetType = 5;
    unit.aiTargetObject = nullptr;
    unit.currentSensor = nullptr;
    frame(&loose);
    EXPECT_EQ(unit.doorState, 1);

    // A town gate without an engine: the unit goes in with no time and leaves no event for a town it cannot name.
    SetUp();
    SensorDataType gate;
    sensor(gate, 4, nullptr, 0, 0);
    frame(&gate);
    EXPECT_EQ(unit.doorState, 1);
    EXPECT_TRUE(universeEvents.empty());
    EXPECT_TRUE(unit.Status & STATUS_REMOVE);
}

namespace {

// A unit with a two-triangle body in view, and an effect dispatcher whose trail pool holds one small trail.
class DoorEffectsTest : public ::testing::Test {
protected:
    ObjectStack pools[EFFECT_POOL_COUNT];
    TargetParticleObject trail{10};
    ModelTriangle triangles[2] = {};
    Model body;
    TovrelUnit unit;

    void SetUp() override {
        init_fixed_tables();
        coreStateReset();
        terrainStateReset();
        pools[POOL_TARGET_TRAIL].init(1);
        pools[POOL_TARGET_TRAIL].push(&trail);
        effectDispatcher.pools = pools;
        ColorIdTable[3] = {64, 3};
        ColorIdTable[4] = {96, 3};
        triangles[0].color_id = 3;
        triangles[0].middle_x = 10;
        triangles[1].color_id = 4;
        triangles[1].middle_y = -20;
        triangles[1].middle_z = 5;
        body.num_poly = 2;
        body.triangles = triangles;
        unit.model = &body;
        unit.scale_size = 1.0;
        unit.A_l2g = Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1);
        unit.x = 1000;
        unit.y = 500;
        unit.z = 40;
        unit.inView = 1;
    }
    void TearDown() override {
        if (effectDispatcher.count) {
            gameObjectDispatcher.disconnect(&trail);
            effectDispatcher.disconnect(&trail);
        }
        gameEffectsStateReset();
        for (ObjectStack& p : pools) p.free();
        unit.model = nullptr;
        body.triangles = nullptr;
        body.num_poly = 0;
        terrainStateReset();  // the colour ids set above among them
    }
};

}  // namespace

TEST_F(DoorEffectsTest, DissolveSendsTheBodyAndAFillIntoThePoint) {
    unit.dissolve(Int3(1200, 600, 30), 30);
    EXPECT_EQ(effectDispatcher.count, 1);
    EXPECT_EQ(trail.homing, 1);
    EXPECT_EQ(trail.life, 120);
    EXPECT_EQ(trail.centerX, 1200 * 256);
    EXPECT_EQ(trail.centerY, 600 * 256);
    ASSERT_EQ(trail.pointCount, 10);  // two a triangle, the rest of the room filled around the point
    const int starts[4][3] = {{1010, 500, 64}, {1010, 500, 64}, {1000, 480, 96}, {1000, 480, 96}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trail.points[i].x, starts[i][0] * 256);
        EXPECT_EQ(trail.points[i].y, starts[i][1] * 256);
        EXPECT_EQ(trail.points[i].colour, starts[i][2]);
        EXPECT_EQ(trail.points[i].targetX, 1200 * 256);
    }
    for (int i = 4; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int dx = trail.points[i].x / 256 - 1200, dy = trail.points[i].y / 256 - 600;
        EXPECT_LE(dx * dx + dy * dy, 31 * 31);
    }
}

TEST_F(DoorEffectsTest, MaterialiseGathersFromARingAndNothingOutOfView) {
    unit.inView = 0;
    unit.materialise(Int3(1000, 500, 40), 50, 60);
    unit.dissolve(Int3(1000, 500, 40), 50);
    EXPECT_EQ(effectDispatcher.count, 0);
    EXPECT_EQ(pools[POOL_TARGET_TRAIL].top, 1);

    unit.inView = 1;
    unit.materialise(Int3(1000, 500, 40), 50, 60);
    EXPECT_EQ(effectDispatcher.count, 1);
    EXPECT_EQ(trail.homing, 0);
    EXPECT_EQ(trail.life, 60);
    ASSERT_EQ(trail.pointCount, 4);
    const int starts[4][2] = {{1010, 500}, {1010, 500}, {1000, 480}, {1000, 480}};
    int angles[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trail.points[i].x, starts[i][0] * 256);
        EXPECT_EQ(trail.points[i].y, starts[i][1] * 256);
        EXPECT_EQ(trail.points[i].distance, 60);
        const double dx = trail.points[i].targetX / 256.0 - 1000, dy = trail.points[i].targetY / 256.0 - 500;
        const double d = std::sqrt(dx * dx + dy * dy);
        EXPECT_GE(d, 49.0);
        EXPECT_LE(d, 101.0);
        angles[i] = static_cast<int>(std::lround(std::atan2(dy, dx) * 4096 / (2 * M_PI))) & 4095;
    }
    // Spread evenly: a quarter turn apart (give or take the rounding of the points).
    for (int i = 1; i < 4; ++i) {
        const int step = (angles[i] - angles[i - 1]) & 4095;
        EXPECT_NEAR(step, 1024, 40) << i;
    }
}

struct EndingCase {
    const char* name;
    int state;
    int32_t status;
    int stateAfter;
    bool current;       // currentSensor becomes doorEngine
    bool removed;
    std::vector<int> interface;
    int universe;       // -1 none
    bool keepsArmor;
};

TEST_F(DoorTest, EveryStateEndsAsItShould) {
    const EndingCase cases[] = {
        {"out of a passage, own", 4, STATUS_DRIVEN_HERE, 1, true, false, {11}, -1, false},
        {"out of a passage, other", 4, 0, 1, true, false, {}, -1, false},
        {"out of an escave", 5, STATUS_DRIVEN_HERE, 1, true, false, {}, -1, false},
        {"out of a spot", 6, 0, 1, true, false, {}, -1, false},
        {"world jump", 10, STATUS_DRIVEN_HERE, 1, false, true, {}, 18, true},
        {"leaving for another vehicle", 20, STATUS_DRIVEN_HERE, 20, false, true, {}, -1, false},
        {"the chosen vehicle arrived", 21, STATUS_DRIVEN_HERE, 1, true, false, {}, -1, false},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ViewState::cameraX = 321;
        ViewState::cameraY = 654;
        arrivalX = arrivalY = 0;
        unit.Status = c.status;
        unit.doorState = c.state;
        unit.doorTimer = 2;
        unit.doorBusy = 1;
        unit.collisionsOn = c.state == 4 ? 0 : 1;
        unit.doorEngine = &escaveSensor;
        frame(nullptr);
        EXPECT_EQ(unit.doorState, c.state);  // one frame left
        EXPECT_TRUE(interfaceEvents.empty());
        frame(nullptr);
        EXPECT_EQ(unit.doorState, c.stateAfter);
        EXPECT_EQ(unit.currentSensor, c.current ? &escaveSensor : nullptr);
        EXPECT_EQ((unit.Status & STATUS_REMOVE) != 0, c.removed);
        EXPECT_EQ(interfaceEvents, c.interface);
        if (c.universe < 0)
            EXPECT_TRUE(universeEvents.empty());
        else
            EXPECT_EQ(universeEvents, (std::vector<std::pair<ektTovrel*, int>>{{&driver, c.universe}}));
        EXPECT_EQ(savedArmor, c.keepsArmor ? 7 << 16 : -1);
        if (c.state == 10) {
            EXPECT_EQ(arrivalX, 321);
            EXPECT_EQ(arrivalY, 654);
        }
        if (c.stateAfter == 1) {
            EXPECT_EQ(unit.doorBusy, 0);
            EXPECT_EQ(unit.collisionsOn, 1);
        }
    }
}

TEST_F(DoorTest, NetworkRaceEndsTheGameWhenEveryGloryPlaceIsPassed) {
    net_game_on = 1;
    net_game_params.gameType = 2;
    const int32_t savedCount = gloryPlaceCount, savedIndex = gloryPlaceIndex;
    gloryPlaceCount = 3;
    gloryPlaceIndex = 3;
    unit.doorState = 10;
    unit.doorTimer = 1;
    frame(nullptr);
    EXPECT_EQ(gameEndType, 8);
    EXPECT_EQ(pendingRTOID, 4);
    EXPECT_TRUE(unit.Status & STATUS_REMOVE);
    EXPECT_TRUE(universeEvents.empty());
    gloryPlaceCount = savedCount;
    gloryPlaceIndex = savedIndex;
    net_game_params.gameType = 0;
    net_game_on = 0;
}

TEST_F(DoorTest, DoorRideInViewPlacesTheBodyOnItsWay) {
    SensorDataType endA, endB;
    DoorRide ride;
    rideBetween(endA, endB, ride, 6, 100, 100, 100, 160);  // straight ahead along y: heading 1024
    endB.z = 30;
    ride.rideTime = 2;
    doorRides.push_back(&ride);
    unit.x = 100;
    unit.y = 100;
    unit.z = 30;
    unit.inView = 1;
    frame(&endA);
    // d = 60, v = 30: half the way; the body is placed there with the heading negated and that speed.
    EXPECT_EQ(unit.y, 130);
    EXPECT_EQ(unit.heading, 1024);
    EXPECT_EQ(unit.speed, 30);
    EXPECT_DOUBLE_EQ(unit.R.x, 100.0);
    EXPECT_DOUBLE_EQ(unit.R.y, 130.0);
    EXPECT_DOUBLE_EQ(unit.R.z, 30.0);
    EXPECT_DOUBLE_EQ(unit.V.y, 30.0);
    frame(nullptr);
    EXPECT_EQ(unit.y, 160);
    EXPECT_EQ(unit.doorState, 1);
}

TEST_F(DoorTest, PassageOfWorldNineWithTheSpecialShotReportsTheTask) {
    const struct {
        int world;
        uint8_t flags;
        std::vector<int> tasks;
    } cases[] = {{9, 0x1, {16}}, {9, 0x2, {}}, {3, 0x1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world * 16 + c.flags);
        SetUp();
        CurrentWorld = c.world;
        unit.carFlags = c.flags;
        unit.inView = 1;
        unit.Status = 0;
        frame(&passageSensor);
        EXPECT_EQ(unit.doorState, 9);
        EXPECT_EQ(ektCheckTabuTasksCalls, c.tasks);
    }
}

// A vehicle that comes out of a town ends its leaving state standing on the gate's sensor: the unit's own pre-step
// makes that the last frame's sensor, so the next frames do not take it back in through the same gate. A network
// game's copy of another player's vehicle keeps its sensors as they are.
TEST_F(DoorTest, PreStepKeepsAVehicleLeavingATownFromGoingBackIn) {
    const struct {
        const char* name;
        int netGame;
        int32_t status;
    } cases[] = {{"own, single play", 0, STATUS_DRIVEN_HERE}, {"computer driver", 0, STATUS_COMPUTER_DRIVEN},
                 {"own, network game", 1, STATUS_DRIVEN_HERE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        net_game_on = c.netGame;
        unit.Status = c.status;
        unit.aiTargetType = 4;  // a computer driver heading for this very town would go in at a fresh touch
        unit.aiTargetObject = &escaveCenter;
        unit.doorState = 5;
        unit.doorTimer = 1;
        unit.doorBusy = 1;
        unit.doorEngine = &escaveSensor;
        unit.PreQuant();
        unit.door_quant();
        EXPECT_EQ(unit.doorState, 1);
        EXPECT_EQ(unit.currentSensor, &escaveSensor);
        for (int i = 0; i < 3; ++i) {
            unit.PreQuant();
            unit.door_quant();
            EXPECT_EQ(unit.doorState, 1);
            EXPECT_EQ(unit.doorBusy, 0);
        }
        EXPECT_EQ(unit.previousSensor, nullptr);
        EXPECT_EQ(unit.currentSensor, nullptr);
        EXPECT_TRUE(universeEvents.empty());
    }
    // A remote copy in a network game: the pre-step leaves its sensors alone.
    SetUp();
    net_game_on = 1;
    unit.Status = 0;
    unit.currentSensor = &spotSensor;
    unit.previousSensor = &escaveSensor;
    unit.PreQuant();
    EXPECT_EQ(unit.currentSensor, &spotSensor);
    EXPECT_EQ(unit.previousSensor, &escaveSensor);
    net_game_on = 0;
}

// The interface's requests for the player's unit: a world chosen for a jump and a vehicle chosen in the vehicles
// menu start their door states and are taken once.
TEST_F(DoorTest, InterfaceRequestsStartTheWorldJumpAndTheChangeOfVehicle) {
    struct Case {
        int world, vehicle;
        int state, timer, choice, driverWorld;
    } cases[] = {
        {5, 0, 10, 120, -1, 5},      // a jump to world 5
        {9, 0, 10, 120, -1, 3},      // a world the universe lacks: the world stays
        {-1, 83002, 20, 100, 2, 3},  // the second former vehicle of the menu
        {-1, 83000, 20, 100, 0, 3},  // a new vehicle from the town
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world << " " << c.vehicle);
        SetUp();
        aciWorldJumpRequest = c.world;
        aciVehicleRequest = c.vehicle;
        tovrel_pending_requests(unit);
        EXPECT_EQ(unit.doorState, c.state);
        EXPECT_EQ(unit.doorTimer, c.timer);
        EXPECT_EQ(unit.doorBusy, 1);
        EXPECT_EQ(unit.doorEngine, nullptr);
        EXPECT_EQ(vehicleChoice, c.choice);
        EXPECT_EQ(driver.world, c.driverWorld == 5 ? &world5 : &world3);
        EXPECT_EQ(aciWorldJumpRequest, -1);
        EXPECT_EQ(aciVehicleRequest, 0);
        vehicleChoice = -1;
    }
}
