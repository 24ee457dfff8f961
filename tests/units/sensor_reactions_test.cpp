// The vehicles at the sensors: the repair station's message and its repeat guard, the random station's choices,
// checkpoints in and out of order, "UniDoor" of world 4, the refills, a remote unit that only touches, and the
// spawn points of the named places.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fixtures/dispatcher_units.h"
#include "fixtures/sample_tree_copy.h"
#include "fixtures/tempdir.h"
#include "core/language_flags.h"
#include "interface/aci_prompt.h"
#include "terrain/parser.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/world_builder.h"
#include "fixtures/aci_panel_builder.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/aci_world_map.h"
#include "interface/interface_state.h"
#include "universe/world_table.h"
#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "game/data/game_data_state.h"
#include "world/ai_message.h"
#include "game/view/game_view.h"
#include "network/net_connect.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "units/units_state.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/location_engine.h"
#include "world/location_engine_types.h"
#include "world/mobile_location.h"
#include "units/ai_events.h"
#include "units/unit_doors.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "terrain/map_process_keys.h"
#include "core/math3d.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"
#include "world/world_state.h"

namespace {

constexpr int32_t U = 1 << 16;

// A sensor that counts its touches.
class CountingSensor : public SensorDataType {
public:
    int touches = 0;
    void Touch(GeneralObject*) override { ++touches; }
};

class SensorReactionsTest : public ::testing::Test {
protected:
    std::vector<ektItemType> types = std::vector<ektItemType>(40);
    std::vector<ektItemType*> typePtrs;
    std::deque<TovrelUnit> units;
    std::deque<CountingSensor> sensors;
    std::vector<SensorDataType*> table;
    fixtures::WorldBuilder* map = nullptr;
    TovrelUnit* player = nullptr;

    void SetUp() override {
        map = new fixtures::WorldBuilder(6);
        map->fill(40);
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].name = "Type" + std::to_string(i);
            types[i].code = types[i].altCode = static_cast<int>(i);
            types[i].param2 = 10;
            typePtrs.push_back(&types[i]);
        }
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        fixtures::makeItemPrototypes({5, 6, 14, 15, 16, 17, 18, 19}, 16);
        aiMessageCount = 40;
        aiMessages = new aiMessage[40];
        frameCount = 1000;
        actionDispatcher.unitPool.init(8);
        player = &unit(STATUS_DRIVEN_HERE);
        actionDispatcher.playerUnit = player;
        CurrentWorld = 2;
    }
    void TearDown() override {
        actionDispatcher.playerUnit = nullptr;
        aiMessageQueue.clear();
        delete[] aiMessages;
        aiMessages = nullptr;
        aiMessageCount = 0;
        SensorTable = {};
        VlcSorted = {};
        itemsDispatcher.free();
        for (TovrelUnit& u : units) u.cargo = nullptr;
        fixtures::releaseDispatcherUnits();
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        delete map;
    }
    TovrelUnit& unit(int32_t status = 0) {
        TovrelUnit& u = fixtures::addDispatcherVehicle(units, status, 10);
        u.presence = 1;
        return u;
    }
    CountingSensor& sensor(int type, int x = 1000, int y = 32, const char* name = nullptr) {
        CountingSensor& s = sensors.emplace_back();
        s.sensorType = type;
        s.x = x;
        s.y = y;
        s.z = 60;
        s.radius = 20;
        s.bottomZ = 0;
        s.topZ = 200;
        s.active = 1;
        if (name) {
            s.name = new char[std::strlen(name) + 1];
            std::strcpy(s.name, name);
        }
        table.push_back(&s);
        SensorTable.count = static_cast<int32_t>(table.size());
        SensorTable.sensors = table.data();
        VlcSorted.sensors = table.data();
        return s;
    }
    static StuffObject* carry(TovrelUnit& u, int type, int charges) {
        StuffObject* item = itemsDispatcher.place_item(u.x, u.y, u.z, type, 0, charges, &u, 0);
        if (item) item->charges = charges;
        return item;
    }
    // The queued messages, oldest first, as "number/colour".
    static std::vector<std::string> queued() {
        std::vector<std::string> out;
        for (const aiMessageEntry* e = aiMessageQueue.tail; e; e = e->older)
            out.insert(out.begin(), std::to_string(e->kind) + "/" + std::to_string(e->color));
        return out;
    }
};

}  // namespace

TEST_F(SensorReactionsTest, ARepairStationAtFullArmorPostsOnlyItsMessageOnceWithinTheRepeatGuard) {
    CountingSensor& station = sensor(8);
    player->armor = player->maxArmor;
    player->speed = 0;
    aiMessageGuard = 0;
    player->sensor_reaction(&station);
    EXPECT_EQ(queued(), (std::vector<std::string>{"20/1"}));
    aiMessageQueue.clear();
    struct Step {
        int frame;
        bool posted;
    } steps[] = {{1005, false}, {1020, false}, {1050, true}};
    for (const Step& s : steps) {
        frameCount = s.frame;
        aiMessageGuard = 0;
        player->sensor_reaction(&station);
        EXPECT_EQ(queued().size(), s.posted ? 1u : 0u) << s.frame;
        aiMessageQueue.clear();
    }
    EXPECT_EQ(player->armor, player->maxArmor);
    // Below max armor: repaired, message 20 in colour 2 (the second post only refreshes it).
    frameCount = 2000;
    player->armor = 3 * U;
    player->sensor_reaction(&station);
    EXPECT_EQ(player->armor, player->maxArmor);
    EXPECT_EQ(queued(), (std::vector<std::string>{"20/2"}));
}

// The spiral station (type 10) fills the passage counter and marks on the world map the worlds linked to the
// current one, so that a passage toward one of them finds its neighbour flag.
TEST_F(SensorReactionsTest, TheSpiralStationMarksTheWorldsLinkedToTheCurrentOne) {
    ektWorld universeWorlds[4];
    ektWorld* kept[4];
    for (int i = 0; i < 4; ++i) {
        kept[i] = WorldTable[i];
        universeWorlds[i].index = i;
        universeWorlds[i].name = "W" + std::to_string(i);
        WorldTable[i] = &universeWorlds[i];
    }
    aciCurrentDispatcher = new actIntDispatcher;
    fixtures::WorldMapSpec spec;
    for (int i = 0; i < 4; ++i)
        spec.entries.push_back(fixtures::WorldMapEntrySpec{.id = i, .name = "W" + std::to_string(i)});
    aciCurrentDispatcher->worldMap.reset(fixtures::buildWorldMap(spec));
    aciWorldMap& m = *aciCurrentDispatcher->worldMap;
    for (aciElement* e = m.entries.head; e; e = e->next) {
        auto* w = static_cast<aciWorldData*>(e);
        m.byIndex[w->id] = w;
    }
    aciResolveWorldIds();
    aciOpenWorldLink(2, 3);  // the current world 2 leads to 3; 0 and 1 are not linked with it
    CountingSensor& station = sensor(10);
    player->passageMax = 3;
    player->passageCount = 1;
    aiMessageGuard = 0;
    player->sensor_reaction(&station);
    EXPECT_EQ(player->passageCount, 3);
    EXPECT_TRUE(m.byIndex[3]->flags & WM_LINKED);
    EXPECT_FALSE(m.byIndex[0]->flags & WM_LINKED);
    EXPECT_FALSE(m.byIndex[1]->flags & WM_LINKED);
    EXPECT_EQ(aciWorldLinkExist(2, 3, 1), 1);
    // Full: only the first message, nothing marked again.
    aciClearNeighbourWorlds();
    aiMessageQueue.clear();
    frameCount += 100;
    player->sensor_reaction(&station);
    EXPECT_FALSE(m.byIndex[3]->flags & WM_LINKED);
    delete aciCurrentDispatcher;
    aciCurrentDispatcher = nullptr;
    interfaceStateReset();
    for (int i = 0; i < 4; ++i) WorldTable[i] = kept[i];
}

// A computer driver heading into a town (its current event of kind 4) switches the town's door at the door's
// switch: the escave gate (answer 1) closes an open door while the driver waits at an escave gate sensor; an
// elevator gate (answer 2) opens a closed one. A locked door, another town or another event changes nothing.
TEST_F(SensorReactionsTest, AComputerDriverSwitchesTheDoorOfTheTownItHeadsFor) {
    struct Case {
        int gateType, doorState, lock, waitingType;
        bool ownTown, townEvent;
        int want;
    } cases[] = {
        {ENGINE_ESCAVE, ENGINE_ACTIVE, 0, SENSOR_ESCAVE_GATE, true, true, ENGINE_DEACTIVE},
        {ENGINE_ELEVATOR, ENGINE_DEACTIVE, 0, 0, true, true, ENGINE_ACTIVE},
        {ENGINE_ESCAVE, ENGINE_ACTIVE, 0, 0, true, true, ENGINE_ACTIVE},            // no escave gate sensor
        {ENGINE_ESCAVE, ENGINE_ACTIVE, 2, SENSOR_ESCAVE_GATE, true, true, ENGINE_ACTIVE},  // locked
        {ENGINE_ELEVATOR, ENGINE_DEACTIVE, 1, 0, true, true, ENGINE_DEACTIVE},      // locked
        {ENGINE_ELEVATOR, ENGINE_DEACTIVE, 0, 0, false, true, ENGINE_DEACTIVE},     // another town's door
        {ENGINE_ELEVATOR, ENGINE_DEACTIVE, 0, 0, true, false, ENGINE_DEACTIVE},     // not heading into a town
    };
    for (const Case& c : cases) {
        MobileLocation piece;  // dormant: the switch only sets the state
        DoorEngine door;
        door.type = ENGINE_DOOR;
        door.location = &piece;
        door.state = c.doorState;
        door.LockFlag = c.lock;
        ElevatorEngine gate;
        gate.type = c.gateType;
        gate.door = &door;
        EnterCenter centers[2];
        centers[0].capacity = 1;
        centers[0].gates = new EnterEngine*[1]{&gate};
        EnterCenterTable.count = 2;
        EnterCenterTable.centers = centers;
        TovrelUnit& rival = unit(STATUS_COMPUTER_DRIVEN);
        AiEvent* e = rival.moveTargets.add(c.townEvent ? AI_EVENT_TOWN : AI_EVENT_POINT,
                                           c.ownTown ? &centers[0] : &centers[1], 0, nullptr, 0, 0);
        if (c.townEvent) rival.townEvent = e;
        CountingSensor& waiting = sensor(c.waitingType ? c.waitingType : SENSOR_PASSAGE);
        rival.waitingSensor = &waiting;
        CountingSensor& doorSwitch = sensor(1);
        doorSwitch.engine = &door;
        rival.ai_sensor_reaction(&doorSwitch);
        EXPECT_EQ(door.state, c.want) << c.gateType << " " << c.doorState << " " << c.lock << " " << c.ownTown;
        EXPECT_EQ(doorSwitch.touches, 1);
        rival.townEvent = nullptr;
        rival.moveTargets.clear();
        rival.waitingSensor = nullptr;
        rival.Status |= STATUS_REMOVE;
        centers[0].free();
        EnterCenterTable = {};
    }
}

// A vehicle whose crot rig digs forward leaves a trail: every frame in which it moved more than 2, a segment
// through its position along its forward row (half extent its radius) is stamped into the ground.
TEST_F(SensorReactionsTest, ADiggingVehicleLeavesTrailSegmentsWhereItMoves) {
    MoleImages.width = MoleImages.height = 2;
    MoleImages.frameCount = 1;
    MoleImages.frames.assign(4, 64);
    TerrainTypeFlags[1] = 0x80;  // the map's ground takes stamps
    struct Case {
        int digging, fromX, fromY;
        bool stamped;
    } cases[] = {{1, 1000, 29, true}, {1, 1000, 31, false}, {0, 1000, 20, false}};
    for (const Case& c : cases) {
        map->fill(40);
        TovrelUnit& u = unit();
        delete u.signProcesses[0];
        u.signProcesses[0] = new MoleProcess(0, 0, 0, 0, 0, 0, 0, 0, 0);
        u.x = 1000;
        u.y = 32;
        u.z = 40;
        u.radius = 10;
        u.prevX = c.fromX;
        u.prevY = c.fromY;
        u.crot_rig_moving = c.digging;
        u.A_l2g = Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1);  // heading along y
        // A state whose next draw is a multiple of 5: the segment's first point is stamped.
        uint32_t seed = 83;
        while (gameRandomStep(seed) % 5 != 0) seed = gameRandomStep(seed);
        gameRandomState = seed;
        u.marks_quant();
        const MolePoint* seg = u.signProcesses[0]->segment;
        ASSERT_NE(seg, nullptr);
        int raised = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 980; x < 1020; ++x)
                if (vMap->rowData[y][x] != 40) ++raised;
        if (c.stamped) {
            // From 10 behind to 10 ahead along y; the stamps lie on that line.
            EXPECT_EQ(seg[1].x, 1000);
            EXPECT_EQ(seg[1].y, 22);
            EXPECT_EQ(seg[0].x, 1000);
            EXPECT_EQ(seg[0].y, 42);
            EXPECT_GT(raised, 0);
            for (int y = 0; y < 64; ++y)
                for (int x = 980; x < 1020; ++x)
                    if (vMap->rowData[y][x] != 40) {
                        EXPECT_LE(std::abs(x - 1000), 1) << x << "," << y;
                        EXPECT_GE(y, 21);
                        EXPECT_LE(y, 43);
                    }
        } else {
            EXPECT_EQ(seg[1].y, 0) << c.digging << " " << c.fromY;
            EXPECT_EQ(raised, 0) << c.digging << " " << c.fromY;
        }
        u.Status |= STATUS_REMOVE;
    }
}

// A vehicle whose armor is gone is being destroyed: the repair station leaves the wreck as it is, for the player
// and for a rival, so its destruction runs to its end.
TEST_F(SensorReactionsTest, ARepairStationLeavesAWreckBeingDestroyed) {
    CountingSensor& station = sensor(8);
    TovrelUnit& rival = unit(0);
    for (TovrelUnit* u : {player, &rival}) {
        u->armor = 0;
        u->energy = 0;
        u->destroyStep = 1;
    }
    aiMessageGuard = 0;
    player->sensor_reaction(&station);
    rival.ai_sensor_reaction(&station);
    EXPECT_EQ(player->armor, 0);
    EXPECT_EQ(rival.armor, 0);
    EXPECT_EQ(queued(), (std::vector<std::string>{}));
    // One unit of armor left is still a vehicle: mended in full.
    rival.armor = 1;
    rival.ai_sensor_reaction(&station);
    EXPECT_EQ(rival.armor, rival.maxArmor);
}

TEST_F(SensorReactionsTest, TheRandomStationEndsOnAChoiceThatChangesSomething) {
    struct Case {
        uint32_t seed;
        int32_t energy, maxEnergy;
        bool ammo;
    } cases[] = {{83, 50 * U, 100 * U, false}, {1234, 50 * U, 100 * U, false}, {99, 0, 100 * U, false},
                 {7, 100 * U, 100 * U, false},  {5, 50 * U, 100 * U, true},     {77, 30 * U, 100 * U, true},
                 {31, 0, U, false},               {32, 0, U / 2, true}};
    for (const Case& c : cases) {
        TovrelUnit& u = unit(STATUS_DRIVEN_HERE);
        actionDispatcher.playerUnit = &u;
        u.energy = c.energy;
        u.maxEnergy = c.maxEnergy;
        StuffObject* ammo = c.ammo ? carry(u, 5, 4) : nullptr;
        CountingSensor& station = sensor(12);
        gameRandomState = c.seed;
        aiMessageQueue.clear();
        aiMessageGuard = 0;
        frameCount += 100;  // past the queue's repeat guard
        u.sensor_reaction(&station);
        const bool energyChanged = u.energy != c.energy;
        const bool ammoChanged = ammo && ammo->charges != 4;
        if (c.maxEnergy <= U && c.energy == 0 && !c.ammo) {
            // Nothing can change: the bounded tries end on the energy choice (message 24).
            EXPECT_EQ(u.energy, 0) << c.seed;
            EXPECT_EQ(queued(), (std::vector<std::string>{"27/1", "24/1"})) << c.seed;
        } else {
            EXPECT_TRUE(energyChanged || ammoChanged) << c.seed;
        }
        if (!c.ammo && c.energy == 0 && c.maxEnergy > U) {
            EXPECT_EQ(u.energy, c.maxEnergy - U) << c.seed;
        }
        // The next frame the station does nothing more.
        const int32_t energy = u.energy;
        const uint32_t state = gameRandomState;
        ++u.frameCounter;
        u.sensor_reaction(&station);
        EXPECT_EQ(u.energy, energy) << c.seed;
        EXPECT_EQ(gameRandomState, state) << c.seed;
    }
    actionDispatcher.playerUnit = player;
}

// The sample tree's message table in both editions: the random station's draining of the car's energy shows
// its line whatever the car's speed (a speed of 0, of one bit or of several bits, or backwards) — once.
TEST_F(SensorReactionsTest, TheSampleRandomStationSaysItDrainedTheEnergyAtEverySpeed) {
    struct Edition {
        bool russian;
        const char* drained;
        const char* random;
        const char* restored;
    } editions[] = {
        {false, "The station drained your energy.", "Random station.", "Energy restored."},
        {true,
         "\x91\xE2\xA0\xAD\xE6\xA8\xEF \xA7\xA0\xA1\xE0\xA0\xAB\xA0 \xA2\xA0\xE8\xE3 \xED\xAD\xA5\xE0\xA3\xA8\xEE.",
         "\x91\xAB\xE3\xE7\xA0\xA9\xAD\xA0\xEF \xE1\xE2\xA0\xAD\xE6\xA8\xEF.",
         "\x9D\xAD\xA5\xE0\xA3\xA8\xEF \xA2\xAE\xE1\xE1\xE2\xA0\xAD\xAE\xA2\xAB\xA5\xAD\xA0."},
    };
    const std::string text = fixtures::readFile(fixtures::cachedSampleTree() + "/game.lst");
    aciPrompt.alloc(16);
    for (const Edition& ed : editions) {
        russianTexts = ed.russian;
        Parser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        ASSERT_TRUE(load_ai_messages(parser)) << ed.russian;
        ASSERT_EQ(aiMessageCount, 45) << ed.russian;
        ASSERT_EQ(aiMessages[24].stringCount, 1);
        EXPECT_STREQ(aiMessages[24].strings[0], ed.drained);
        EXPECT_STREQ(aiMessages[25].strings[0], ed.restored);
        EXPECT_STREQ(aiMessages[27].strings[0], ed.random);
        for (int record : {18, 19, 20, 21}) EXPECT_EQ(aiMessages[record].stringCount, 1) << record;
        for (int32_t speed : {0, 1, 2, 3, 7, 12, 40, -5}) {
            TovrelUnit& u = unit(STATUS_DRIVEN_HERE);
            actionDispatcher.playerUnit = &u;
            u.speed = speed;
            u.energy = 0;
            u.maxEnergy = U;  // nothing else can change: the draw ends on the drain (message 24)
            CountingSensor& station = sensor(12);
            aiMessageQueue.clear();
            aiMessageGuard = 0;
            frameCount += 100;
            u.sensor_reaction(&station);
            ASSERT_EQ(queued(), (std::vector<std::string>{"27/1", "24/1"})) << speed;
            aiMessageQueue.quant();  // the newest entry first
            ASSERT_EQ(aciPrompt.count, 1) << speed;
            EXPECT_EQ(aciPrompt.strings[0], ed.drained) << speed;
            for (int q = 0; q < 200 && !(aiMessageQueue.current && aiMessageQueue.current->kind == 27); ++q)
                aiMessageQueue.quant();
            ASSERT_EQ(aciPrompt.count, 1) << speed;
            EXPECT_EQ(aciPrompt.strings[0], ed.random) << speed;
        }
    }
    russianTexts = false;
    aiMessageQueue.clear();
    aciPrompt.free();
    actionDispatcher.playerUnit = player;
}

TEST_F(SensorReactionsTest, CheckpointsCountOnlyInOrder) {
    CountingSensor& first = sensor(14);
    CountingSensor& second = sensor(14, 1100);
    first.sequence = 0;
    second.sequence = 1;
    player->lightLevel = 0;
    player->light = 5;
    player->oxygen = 1;
    player->oxygenMax = 90;
    player->sensor_reaction(&second);  // out of order: nothing
    EXPECT_EQ(player->lightLevel, 0);
    EXPECT_EQ(second.active, 1);
    EXPECT_EQ(player->light, 5);
    player->sensor_reaction(&first);
    EXPECT_EQ(player->lightLevel, 1);
    EXPECT_EQ(first.active, 0);
    EXPECT_EQ(player->light, player->lightMax);
    EXPECT_EQ(player->oxygen, 90);
    player->sensor_reaction(&second);
    EXPECT_EQ(player->lightLevel, 2);
}

TEST_F(SensorReactionsTest, UniDoorOfWorldFourWaitsForTenCheckpoints) {
    CurrentWorld = 4;
    CountingSensor& door = sensor(8, 1000, 32, "UniDoor");
    struct Case {
        int level;
        int touches;
        bool repaired;
    } cases[] = {{0, 0, false}, {9, 0, false}, {10, 1, true}, {12, 2, true}};
    for (const Case& c : cases) {
        player->lightLevel = c.level;
        player->armor = 10 * U;
        player->PreQuant();
        EXPECT_EQ(door.touches, c.touches) << c.level;
        EXPECT_EQ(player->armor == player->maxArmor, c.repaired) << c.level;
    }
    // In another world the same sensor reacts at once.
    CurrentWorld = 2;
    player->lightLevel = 0;
    player->armor = 10 * U;
    player->PreQuant();
    EXPECT_EQ(player->armor, player->maxArmor);
}

TEST_F(SensorReactionsTest, TheSearchBandAndTheZBandDecideWhatIsTouched) {
    CountingSensor& near = sensor(8, 1025, 40);       // |dx| 25 < 30, inside the circle
    CountingSensor& corner = sensor(8, 1025, 55);     // in the box, outside the circle
    CountingSensor& high = sensor(8, 1000, 40);
    high.bottomZ = 100;                               // 60 is not above 100 - 10
    CountingSensor& inactive = sensor(8, 995, 30);
    inactive.active = 0;
    sort_by_y(SensorTable.count, SensorTable.sensors, table.data());
    player->armor = 10 * U;
    player->PreQuant();
    EXPECT_EQ(near.touches, 1);
    EXPECT_EQ(corner.touches, 0);
    EXPECT_EQ(high.touches, 0);
    EXPECT_EQ(inactive.touches, 0);
    EXPECT_EQ(player->armor, player->maxArmor);
}

TEST_F(SensorReactionsTest, ARemoteUnitTouchesSensorsButNeverReacts) {
    CountingSensor& station = sensor(8);
    TovrelUnit& remote = unit(0);
    remote.armor = 10 * U;
    net_game_on = 1;
    ViewState::cameraX = 1000;
    ViewState::cameraY = 32;
    remote.PreQuant();
    net_game_on = 0;
    if (remote.Visibility == 1) {
        EXPECT_EQ(station.touches, 1);
    }
    EXPECT_EQ(remote.armor, 10 * U);
    EXPECT_EQ(remote.currentSensor, nullptr);
}

TEST_F(SensorReactionsTest, RefillsSetTheFullChargeOrEmptyAndReportOnlyChanges) {
    StuffObject* a = carry(*player, 5, 3);
    StuffObject* b = carry(*player, 5, 10);
    StuffObject* rig = carry(*player, 14, 0);
    EXPECT_TRUE(fill_items(*player, 5, 1));
    EXPECT_EQ(a->charges, 10);
    EXPECT_EQ(b->charges, 10);
    EXPECT_FALSE(fill_items(*player, 5, 1));  // nothing below the full charge
    EXPECT_TRUE(fill_items(*player, 5, 0));
    EXPECT_EQ(a->charges, 0);
    EXPECT_FALSE(fill_items(*player, 5, 0));
    EXPECT_FALSE(fill_items(*player, 6, 1));  // no item of the kind
    rig->param1 = 1;
    EXPECT_TRUE(fill_items_coded(*player, 14, 1));
    EXPECT_EQ(rig->charges, 10);
    EXPECT_EQ(rig->itemCode, 14);  // the type's alternate code (kind 14 here)
}

TEST_F(SensorReactionsTest, PlaceSpawnsTakeTheNextSensorOfThePlace) {
    CountingSensor& a = sensor(15, 100, 10);
    CountingSensor& b = sensor(15, 200, 20);
    CountingSensor& other = sensor(15, 300, 15);
    a.sequence = b.sequence = 0;  // "Podish"
    other.sequence = 2;           // "VigBoo"
    int32_t x = -1, y = -1;
    const int32_t expected[][2] = {{100, 10}, {200, 20}, {100, 10}};
    for (const auto& e : expected) {
        find_place_spawn("Podish", x, y);
        EXPECT_EQ(x, e[0]);
        EXPECT_EQ(y, e[1]);
    }
    find_place_spawn("VigBoo", x, y);
    EXPECT_EQ(x, 300);
    x = y = -7;
    find_place_spawn("Nowhere", x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}
