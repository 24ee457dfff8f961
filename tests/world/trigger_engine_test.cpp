// The trigger engines: the check-point course (its order, vehicles that are done, a sensor touched twice, the wrong
// sensors' push and reset, a course too short), the landslide trap, the item generator behind its door, and the
// train pair claiming an extra hazard slot of world 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "terrain/common_params.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/location_list_writer.h"
#include "game/data/game_data_state.h"
#include "game/data/world_life.h"
#include "terrain/vmap.h"
#include "units/shuffle_letters.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "world/gate_world_fixture.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/map_processes.h"

namespace {

using fixtures::LocationPart;

// The gate world with thirteen more sensors "C0" .. "C12" for a course, at x = 500 + i.
class TriggerWorld : public world_test::GateWorldFixture {
protected:
    SensorDataType checks[CHECK_SENSOR_COUNT];
    std::vector<SensorDataType*> table;
    TovrelUnit car;
    // The course order of these tests: check sensor 4 first, then 11, 0, 7, 2, 9, 5.
    static constexpr int32_t order[13] = {4, 11, 0, 7, 2, 9, 5, 12, 1, 3, 6, 8, 10};

    void SetUp() override {
        GateWorldFixture::SetUp();
        for (int i = 0; i < CHECK_SENSOR_COUNT; ++i) {
            const std::string n = "C" + std::to_string(i);
            checks[i].name = new char[n.size() + 1];
            std::memcpy(checks[i].name, n.c_str(), n.size() + 1);
            checks[i].x = 500 + i;
            checks[i].y = 100;
        }
        for (SensorDataType* s : sensorTable) table.push_back(s);
        for (SensorDataType& s : checks) table.push_back(&s);
        SensorTable = {static_cast<int32_t>(table.size()), table.data()};
        for (int i = 0; i < 13; ++i) letterOrder[i] = order[i];
        car.ID = ID_TOVREL;
    }
    void TearDown() override {
        if (DangerTable.dangers) {
            for (int i = 0; i < DangerTable.count; ++i) delete DangerTable.dangers[i];
            delete[] DangerTable.dangers;
        }
        GateWorldFixture::TearDown();
    }

    // A latch over the piece (the location of every check sensor) and a course of the thirteen sensors; check
    // sensor `bare` names no location.
    std::string courseList(int wrongAction, int bare = -1) {
        LocationPart latch;
        latch.type = 7;
        latch.mlName = "GATE";
        latch.sensors = {"S1"};
        LocationPart course;
        course.number = 1;
        course.type = 9;
        for (int i = 0; i < CHECK_SENSOR_COUNT; ++i)
            course.checks.push_back({"C" + std::to_string(i), i == bare ? "None" : "GATE"});
        course.wrongCheckAction = wrongAction;
        return fixtures::locationListText({latch, course});
    }
    CheckPointEngine* course() { return static_cast<CheckPointEngine*>(engine(1)); }
    void touch(int check) { checks[check].Touch(&car); }
};

TEST_F(TriggerWorld, CourseCountsTheExpectedSensorsInTheDrawnOrder) {
    ASSERT_TRUE(load(courseList(0)));
    // The location of the course's sensors is disabled until a sensor is passed.
    EXPECT_EQ(engine(0)->enabled, 0);
    EXPECT_EQ(course()->checkEngines[4], engine(0));
    struct Step {
        int check;
        int counter;  // the car's counter afterwards
        int active;   // the touched sensor's active flag afterwards
    };
    const Step steps[] = {
        {11, 0, 1},  // not yet: the second of the order
        {4, 1, 0},   // the first
        {4, 1, 0},   // touched again: the sensor is off, nothing more
        {11, 2, 0}, {0, 3, 0}, {7, 4, 0}, {2, 5, 0}, {9, 6, 0}, {5, 7, 0},
        {12, 7, 1},  // counter 7: done, every sensor ignores the car
    };
    for (const Step& s : steps) {
        // Touches come through the sensor only while it is active, as the vehicles' sensor search makes them.
        if (checks[s.check].active) touch(s.check);
        EXPECT_EQ(car.lightLevel, s.counter) << s.check;
        EXPECT_EQ(checks[s.check].active, s.active) << s.check;
    }
    EXPECT_EQ(engine(0)->enabled, 1);
}

TEST_F(TriggerWorld, VehicleAtCounterSevenIsIgnoredByEveryCheckSensor) {
    ASSERT_TRUE(load(courseList(3)));
    car.lightLevel = 7;
    const uint32_t before = gameRandomState;
    for (int i = 0; i < CHECK_SENSOR_COUNT; ++i) touch(i);
    EXPECT_EQ(car.lightLevel, 7);
    EXPECT_EQ(gameRandomState, before);  // no push
    for (const SensorDataType& s : checks) EXPECT_EQ(s.active, 1);
    // Other objects than vehicles are ignored too.
    GeneralObject thing;
    checks[4].Touch(&thing);
    EXPECT_EQ(checks[4].active, 1);
}

TEST_F(TriggerWorld, WrongSensorPushesAndResetsByItsAction) {
    commonParameters.k_distance_to_force = 1.0;
    car.mass = 1.0;
    struct Case {
        int action;
        bool pushed;
        int counter;
    };
    const Case cases[] = {{0, false, 2}, {1, true, 2}, {2, false, 0}, {3, true, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(load(courseList(c.action)));
        frame();  // the latch's piece wakes
        car.lightLevel = 0;
        car.V = Real3(0, 0, 0);
        touch(4);
        touch(11);
        ASSERT_EQ(car.lightLevel, 2);
        engine(0)->activate_hold();  // the passed location opened
        ASSERT_EQ(engine(0)->state, ENGINE_ACTIVE);
        gameRandomState = 100;
        touch(12);  // not the third of the order
        // A push is five draws: the vector's parts 32 - 40, 32 - 37, 32 - 41 (draws mod 64), power 2, spin 2.
        uint32_t fiveDraws = 100;
        for (int i = 0; i < 5; ++i) fiveDraws = gameRandomStep(fiveDraws);
        EXPECT_EQ(gameRandomState, c.pushed ? fiveDraws : 100u) << c.action;
        // Power 2 on a mass of 1 along (-8, -5, -9).
        EXPECT_NEAR(car.V.norm(), c.pushed ? 2.0 : 0.0, 1e-9) << c.action;
        if (c.pushed) {
            EXPECT_NEAR(car.V.x / car.V.z, 8.0 / 9.0, 1e-9) << c.action;
        }
        EXPECT_EQ(car.lightLevel, c.counter) << c.action;
        const bool reset = c.counter == 0;
        EXPECT_EQ(checks[4].active, reset ? 1 : 0) << c.action;
        EXPECT_EQ(checks[11].active, reset ? 1 : 0) << c.action;
        // The reset holds the location's latch off and disables it.
        EXPECT_EQ(engine(0)->state, reset ? ENGINE_DEACTIVE : ENGINE_ACTIVE) << c.action;
        EXPECT_EQ(engine(0)->enabled, reset ? 0 : 1) << c.action;
        LocationEngine::free_all();
        gate.dormant = 1;
    }
}

TEST_F(TriggerWorld, ExpectedSensorWithoutLocationDoesNothing) {
    ASSERT_TRUE(load(courseList(3, 4)));
    const uint32_t before = gameRandomState;
    touch(4);
    EXPECT_EQ(car.lightLevel, 0);
    EXPECT_EQ(checks[4].active, 1);
    EXPECT_EQ(gameRandomState, before);
}

TEST_F(TriggerWorld, OrderOutsideTheCourseExpectsNoSensor) {
    ASSERT_TRUE(load(courseList(2)));
    letterOrder[0] = 13;  // as a damaged saved game could hold it
    touch(4);
    EXPECT_EQ(car.lightLevel, 0);
    EXPECT_EQ(checks[4].active, 1);
    letterOrder[0] = -1;
    touch(4);
    EXPECT_EQ(car.lightLevel, 0);
}

TEST_F(TriggerWorld, CourseOfFewerThanThirteenSensorsIsRefused) {
    LocationPart course;
    course.type = 9;
    for (int i = 0; i < 12; ++i) course.checks.push_back({"C" + std::to_string(i), "None"});
    XLoadStatus s = load(fixtures::locationListText({course}));
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad Find Sensor");
    LocationEngine::free_all();
    course.checks.push_back({"C12", "None"});
    EXPECT_TRUE(load(fixtures::locationListText({course})).ok());
}

TEST_F(TriggerWorld, LandslideStartsOnceAVisit) {
    MapGameKeys sizes;
    sizes.pools[MAP_LAND_SLIDE] = 4;
    localMapProcess.build(sizes);
    LocationPart trap;
    trap.type = 10;
    trap.border[0] = "C0";
    trap.border[1] = "C1";
    trap.border[2] = "C2";
    trap.border[3] = "C3";
    trap.signal = "S9";
    trap.lifeTime = 30;
    ASSERT_TRUE(load(fixtures::locationListText({trap})));
    // The border sensors are only corners: unlinked and off.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(checks[i].engine, nullptr);
        EXPECT_EQ(checks[i].active, 0);
    }
    EXPECT_EQ(sensors[9].engine, engine(0));
    sensors[9].Touch(&car);
    EXPECT_EQ(engine(0)->state, ENGINE_ACTIVE);
    ASSERT_EQ(localMapProcess.count, 1);
    const auto* slide = static_cast<const LandSlideType*>(localMapProcess.live[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slide->cornerX[i], 500 + i);
        EXPECT_EQ(slide->cornerY[i], 100);
    }
    // Touched again after the slide: nothing.
    sensors[9].Touch(&car);
    sensors[9].Touch(&car);
    EXPECT_EQ(localMapProcess.count, 1);
    localMapProcess.free();
}

class GeneratorWorld : public TriggerWorld {
protected:
    std::vector<ektItemType> types = std::vector<ektItemType>(8);
    std::vector<ektItemType*> typePtrs;

    void SetUp() override {
        TriggerWorld::SetUp();
        for (ektItemType& t : types) typePtrs.push_back(&t);
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        fixtures::makeItemPrototypes({0, 5});
        sensors[9].x = 300;
        sensors[9].y = 9;
        sensors[9].z = 2048;
    }
    void TearDown() override {
        itemsDispatcher.free();
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        TriggerWorld::TearDown();
    }
    // A door over the piece with sensor S0, and a generator at S9 behind it that waits `wait` frames.
    std::string doorAndGenerator(int wait, const char* door = "S0", const char* ml = "None") {
        LocationPart d;
        d.type = 0;
        d.mlName = "GATE";
        d.sensors = {"S0"};
        LocationPart g;
        g.number = 1;
        g.type = 12;
        g.mlName = ml;
        g.action = "S9";
        g.door = door;
        g.activeTime = wait;
        return fixtures::locationListText({d, g});
    }
    ItemGenerator* generator() { return static_cast<ItemGenerator*>(engine(1)); }
};

TEST_F(GeneratorWorld, OneItemAfterTheDoorOpensAndNoneWhileItStaysShut) {
    ASSERT_TRUE(load(doorAndGenerator(3)));
    EXPECT_EQ(generator()->door, engine(0));
    frame(30);  // nobody at the door
    EXPECT_EQ(generator()->state, ENGINE_DEACTIVE);
    EXPECT_EQ(itemsDispatcher.count, 0);
    GeneralObject car2;
    sensors[0].Touch(&car2);
    frame();  // the door opens; the generator, stepped after it, sees it and waits its ActiveTime
    ASSERT_EQ(engine(0)->state, ENGINE_ACTIVE);
    EXPECT_EQ(generator()->state, ENGINE_ACTIVE);
    EXPECT_EQ(generator()->countdown, 3);
    frame(2);
    EXPECT_EQ(itemsDispatcher.count, 0);
    frame();
    ASSERT_EQ(itemsDispatcher.count, 1);
    const auto* item = static_cast<const StuffObject*>(itemsDispatcher.tail);
    EXPECT_EQ(item->itemType, 0);
    EXPECT_EQ(item->x, 300);
    EXPECT_EQ(item->y, 9);
    frame(40);  // the door closes and may open again: no second item this visit
    sensors[0].Touch(&car2);
    frame(10);
    EXPECT_EQ(itemsDispatcher.count, 1);
    EXPECT_LT(generator()->countdown, 0);
}

TEST_F(GeneratorWorld, SpecialGeneratorOfWorldOneTakesItsItemAndClearsItsFlag) {
    std::memcpy(gate.name, "YLI2", 5);
    CurrentWorld = 1;
    special_generator_items[3] = {5, 2, 7};
    // Its flag of the world unset: disabled for the visit.
    worldFlags[3] = 0;
    LocationPart latch;
    latch.type = 7;
    latch.mlName = "YLI2";
    latch.sensors = {"S1"};
    LocationPart g;
    g.number = 1;
    g.type = 12;
    g.mlName = "YLI2";
    g.action = "S9";
    g.door = "S1";
    g.activeTime = 1;
    const std::string text = fixtures::locationListText({latch, g});
    ASSERT_TRUE(load(text));
    EXPECT_EQ(generator()->enabled, 0);
    LocationEngine::free_all();
    worldFlags[3] = 1;
    ASSERT_TRUE(load(text));
    EXPECT_EQ(generator()->itemType, 5);
    EXPECT_EQ(generator()->param1, 2);
    EXPECT_EQ(generator()->param2, 7);
    frame();
    GeneralObject thing;
    sensors[1].Touch(&thing);
    frame(3);
    ASSERT_EQ(itemsDispatcher.count, 1);
    EXPECT_EQ(static_cast<const StuffObject*>(itemsDispatcher.tail)->itemType, 5);
    EXPECT_EQ(worldFlags[3], 0);
}

TEST_F(GeneratorWorld, DoorNameWithoutDoorIsRefusedAndNoneStartsAtOnce) {
    XLoadStatus s = load(doorAndGenerator(2, "S5"));  // a sensor no engine is linked to
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad Door Object");
    LocationEngine::free_all();
    s = load(doorAndGenerator(2, "S77"));
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad Door Object");  // no such sensor
    LocationEngine::free_all();
    ASSERT_TRUE(load(doorAndGenerator(2, "None")));
    frame(3);
    EXPECT_EQ(itemsDispatcher.count, 1);
}

TEST_F(TriggerWorld, TrainPairClaimsAnExtraHazardSlotOfWorldOne) {
    CurrentWorld = 1;
    WaterLevel = 64;
    sensors[7].x = 200;
    sensors[7].y = 40;
    sensors[7].radius = 30;
    // The world's hazards: one from the table at y 5 and the eleven extra slots of world 1.
    DangerTable.dangers = new DangerDataType*[12]();
    DangerTable.dangers[0] = new DangerDataType;
    DangerTable.dangers[0]->place(10, 5, 0, 8, 0);
    DangerTable.count = 1;
    DangerTable.nextExtra = 1;
    for (int i = 0; i < 11; ++i) {
        DangerTable.dangers[DangerTable.count] = new DangerDataType;
        DangerTable.dangers[DangerTable.count++]->inert = 1;
    }
    LocationPart train;
    train.type = 5;
    train.firstStation = "S7";
    train.secondStation = "S8";
    train.effectId = 1;
    LocationPart second = train;
    second.number = 1;
    second.effectId = 0;  // no smoke: no slot
    ASSERT_TRUE(load(fixtures::locationListText({train, second})));
    auto* t = static_cast<TrainEngine*>(engine(0));
    ASSERT_NE(t->hazard, nullptr);
    EXPECT_EQ(t->hazard, DangerTable.dangers[1]);
    EXPECT_EQ(static_cast<TrainEngine*>(engine(1))->hazard, nullptr);
    EXPECT_EQ(DangerTable.nextExtra, 2);
    EXPECT_EQ(t->hazard->inert, 0);
    EXPECT_EQ(t->hazard->kind, 5);
    EXPECT_EQ(t->hazard->x, 200);
    EXPECT_EQ(t->hazard->y, 40);
    EXPECT_EQ(t->hazard->z, 64);
    EXPECT_EQ(t->hazard->radius, 15);
    EXPECT_EQ(sensors[7].stationMark, 0);
    EXPECT_EQ(sensors[8].stationMark, 1);
    // Found by y among the hazards near the view: the sorted array keeps it in its place.
    for (int i = 1; i < DangerTable.count; ++i) EXPECT_LE(VlcSorted.dangers[i - 1]->y, VlcSorted.dangers[i]->y);
    // In view, its smoke runs: a step draws from the game random generator; out of view nothing does.
    ViewState::cameraX = 200;
    ViewState::cameraY = 40;
    ViewState::halfZoomX = ViewState::halfZoomY = 20;
    gameRandomState = 83;
    quant_vlc_dangers();
    EXPECT_NE(gameRandomState, 83u);
    ViewState::cameraY = 200;
    gameRandomState = 83;
    quant_vlc_dangers();
    EXPECT_EQ(gameRandomState, 83u);
}

}  // namespace
