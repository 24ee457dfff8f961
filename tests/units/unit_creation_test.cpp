// Tests of unit creation over small worlds: the empty pool, the car values, the network identifiers and body
// colours, the AI choice, the arrival states of each creator (the player and other units, in and out of view)
// and the player's armor and energy kept from its previous unit.
#include <gtest/gtest.h>

#include "fixtures/dispatcher_units.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/box_vehicle.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "game/data/game_data.h"
#include "core/game_random.h"
#include "game/view/game_view.h"
#include "core/object_lists.h"
#include "core/view_state.h"
#include "core/world_object.h"
#include "fixtures/option_table.h"
#include "menus/iscreen_options.h"
#include "network/net_connect.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/palette_transition.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "units/unit_matrix.h"
#include "units/unit_setup.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/sensor_data.h"
#include "core/core_state.h"
#include "game/objects/objects_state.h"
#include "game/view/game_view_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "game/data/game_data_state.h"

namespace {

constexpr int TypeCount = 24;

// A small world: a pool of units, a car type table of 24 types named "Box" (the one model of the catalogue),
// 30 unit matrices, a 1024-row map size and a view of 400 by 400 around (500, 500).
class CreationTest : public ::testing::Test {
protected:
    std::vector<TovrelUnit*> built;
    std::vector<ektMechosType*> types;
    std::vector<UnitMatrix> matrices = std::vector<UnitMatrix>(30);
    char boxName[4] = "Box";
    char* names[1] = {boxName};
    fixtures::TempDir files;
    fixtures::BoxVehicle box;
    std::filesystem::path oldDir;

    void SetUp() override {
        init_fixed_tables();
        MapRows = 1024;
        MapRowMask = 1023;
        CurrentWorld = 5;
        UnitTimeConst = 12;
        pool(4);
        for (int i = 0; i < TypeCount; ++i) {
            auto* t = new ektMechosType;
            t->name = "Box";
            for (int p = 0; p < 12; ++p) t->params[p] = 0;
            t->params[1] = 40;   // armor
            t->params[2] = 33;   // energy
            t->params[3] = 9;    // regeneration
            t->params[4] = 25;   // low-energy percentage
            t->params[5] = 12;   // drop period
            t->params[6] = 5;    // flags
            t->params[8] = 300;  // oxygen
            t->params[9] = 15;   // jump reserve percentage
            t->params[10] = 2;   // explosion class
            t->params[11] = 3;   // passage maximum
            types.push_back(t);
        }
        MechosTypeTable = types.data();
        MechosTypeCount = TypeCount;
        unitMatrices = matrices.data();
        unitMatrixCount = static_cast<int32_t>(matrices.size());
        modelList.count = 1;
        modelList.models = new Object[1];
        box.attach(modelList.models[0]);
        box.bound().J = Matrix33(100, 0, 0, 0, 100, 0, 0, 0, 100);
        modelList.models[0].model = &box.bound();
        fixtures::writeParameterFiles(files.path());
        // The player's model reads "common.prm" from the working directory.
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(files.path());
        const std::string prm = files.file("box.prm");
        fixtures::writeModelPrm(prm, {{"scale_size", "1"}});
        std::strncpy(modelList.models[0].parameter_file, prm.c_str(), sizeof modelList.models[0].parameter_file - 1);
        modelList.names = names;
        ViewState::cameraX = 500;
        ViewState::cameraY = 500;
        ViewState::turn = 0;
        ViewState::perspective = 0;
        ViewState::halfZoomX = ViewState::halfZoomY = 200;
    }

    void TearDown() override {
        actionDispatcher.playerUnit = nullptr;
        fixtures::releaseDispatcherUnits();
        for (TovrelUnit* u : built) delete u;
        for (ektMechosType* t : types) delete t;
        delete[] modelList.models;
        modelList.models = nullptr;
        modelList.names = nullptr;
        modelList.count = 0;
        std::filesystem::current_path(oldDir);
    }

    void pool(int n) {
        actionDispatcher.unitPool.free();
        actionDispatcher.unitPool.init(n);
        for (int i = 0; i < n; ++i) {
            auto* u = new TovrelUnit;
            u->Init(&actionDispatcher.unitPool);
            actionDispatcher.unitPool.push(u);
            built.push_back(u);
        }
    }
};

struct Driver {
    ektMechos car;
    ektTovrel tovrel;
    explicit Driver(int type = 3, int kind = EKT_TRADER) {
        car.type = type;
        tovrel.car = &car;
        tovrel.kind = kind;
    }
};

TEST_F(CreationTest, EmptyPoolGivesNullAndChangesNothing) {
    pool(0);
    Driver d(3, EKT_GAMER);
    ektPassage passage;
    d.tovrel.passage = &passage;
    d.car.kept = 0x77;
    EXPECT_EQ(create_tovrel_at_point(&d.tovrel, 100, 100, 1), nullptr);
    EXPECT_EQ(create_tovrel_from_passage(&d.tovrel, &passage, 0), nullptr);
    EXPECT_EQ(actionDispatcher.playerUnit, nullptr);
    EXPECT_EQ(actionDispatcher.count, 0);
    // The vehicle keeps its passage link and its car its kept byte: nothing was set up.
    EXPECT_EQ(d.tovrel.passage, &passage);
    EXPECT_EQ(d.car.kept, 0x77);
}

TEST_F(CreationTest, CarValuesFromTheCarType) {
    Driver d;
    ektPassage passage;
    d.tovrel.passage = &passage;
    d.car.kept = 0x1200 | 2;
    TovrelUnit u;
    u.cargoCount = 4;
    u.set_from_vehicle(&d.tovrel);
    EXPECT_EQ(u.tovrel, &d.tovrel);
    EXPECT_EQ(d.tovrel.passage, nullptr);
    EXPECT_EQ(u.maxArmor, 2621440);   // 40 << 16
    EXPECT_EQ(u.armor, 2621440);
    EXPECT_EQ(u.maxEnergy, 2162688);  // 33 << 16
    EXPECT_EQ(u.energy, 2162688);
    // (2162688 / 10) * 9 / (12 * 100) = 216268 * 9 / 1200 = 1946412 / 1200
    EXPECT_EQ(u.energyRegen, 1622);
    EXPECT_EQ(u.energyLow, 540672);   // 25 * 2162688 / 100
    EXPECT_EQ(u.dropPeriod, 12);
    EXPECT_EQ(u.dropTimer, 0);
    // (2162688 / 100) * 15 = 21626 * 15: the division comes first (not 324403).
    EXPECT_EQ(u.jumpReserve, 324390);
    EXPECT_EQ(u.oxygenMax, 300);
    EXPECT_EQ(u.oxygen, 300);
    EXPECT_EQ(u.carFlags, 5);
    EXPECT_EQ(u.explosionClass, 2);
    EXPECT_EQ(u.passageMax, 3);
    EXPECT_EQ(u.passageCount, 2);
    EXPECT_EQ(u.cargoCount, 0);
    EXPECT_EQ(u.cargo, nullptr);
}

TEST_F(CreationTest, PassageCountIsTheKeptLowByteClamped) {
    struct Case {
        int32_t kept, count, keptAfter;
    };
    const Case cases[] = {
        {0x1200 | 2, 2, 0x1202},   // within 0..3
        {0x1200 | 5, 3, 0x1203},   // above the maximum: the car's byte follows
        {0x1200 | 0xFE, 0, 0x1200},  // a negative byte: 0
        {0x0300, 0, 0x0300},       // only the low byte counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        Driver d;
        d.car.kept = c.kept;
        TovrelUnit u;
        u.set_from_vehicle(&d.tovrel);
        EXPECT_EQ(u.passageCount, c.count);
        EXPECT_EQ(d.car.kept, c.keptAfter);
    }
}

TEST_F(CreationTest, RegenerationWithoutUnitTimeConstIsZero) {
    UnitTimeConst = 0;
    Driver d;
    TovrelUnit u;
    u.set_from_vehicle(&d.tovrel);
    EXPECT_EQ(u.energyRegen, 0);
}

TEST_F(CreationTest, UnitMatrixByCarType) {
    const int expected[TypeCount] = {9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                     21, 22, 23, 23, 23, 23, 23, 25, 26, 24, 27, 28};
    for (int type = 0; type < TypeCount; ++type) {
        SCOPED_TRACE(type);
        Driver d(type);
        TovrelUnit u;
        u.set_from_vehicle(&d.tovrel);
        EXPECT_EQ(u.slotLayout, &unitMatrices[expected[type]]);
    }
    // A table too short for the car type's matrix leaves none.
    unitMatrixCount = 20;
    Driver d(19);
    TovrelUnit u;
    u.set_from_vehicle(&d.tovrel);
    EXPECT_EQ(u.slotLayout, nullptr);
}

TEST_F(CreationTest, BodyColourByCarColour) {
    const int ids[4] = {21, 7, 8, 9};
    const int classes[4] = {0, 1, 2, 2};
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(colour);
        Driver d;
        d.car.colour = colour;
        TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 100, 100, 0);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->body_color_offset, ColorIdTable[ids[colour]].base);
        EXPECT_EQ(u->body_color_shift, ColorIdTable[ids[colour]].shift);
        EXPECT_EQ(u->colourClass, classes[colour]);
        u->Status |= STATUS_REMOVE;
        actionDispatcher.remove_unit(u);
    }
}

TEST_F(CreationTest, NetworkIdentifiersOfThePlayersUnit) {
    net_game_on = 1;
    netClientBits = 3 << 26;
    netSerialCounters[NETCLASS_UNIT] = 0x1233;
    fixtures::ScopedOptionTable options;
    ASSERT_TRUE(options.ok);
    iscreen_option_set_value(9, 2);
    Driver own(3, EKT_GAMER);
    own.car.colour = 0;
    netIdEnterWorld(0);
    TovrelUnit* u = create_tovrel_at_point(&own.tovrel, 100, 100, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->NetID, (3 << 26) | 0x90000 | 0x1234);
    EXPECT_EQ(u->secondId, (3 << 26) | 0x30000 | 0x1234);
    EXPECT_EQ(netSerialCounters[NETCLASS_UNIT], 0x1234);
    // The car takes the colour of menu option 9.
    EXPECT_EQ(own.car.colour, 2);
    EXPECT_EQ(u->colourClass, 2);
    EXPECT_EQ(u->body_color_offset, ColorIdTable[8].base);

    // The serial keeps to 16 bits.
    netSerialCounters[NETCLASS_UNIT] = 0xFFFF;
    Driver again(3, EKT_GAMER);
    TovrelUnit* v = create_tovrel_at_point(&again.tovrel, 100, 100, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->NetID, (3 << 26) | 0x90000);

    // Another player's copy gets no identifiers of its own here.
    Driver other(3, EKT_NET_PLAYER);
    TovrelUnit* w = create_tovrel_at_point(&other.tovrel, 100, 100, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NetID, 0);
    EXPECT_EQ(w->secondId, 0);
}

// The own car's identifiers carry the world it drives in (bits 22-25): the other clients pass over every
// event whose identifier names another world than theirs, so a car started in Lampasso or VigBoo with the
// world bits 0 was never seen by the other player there.
TEST_F(CreationTest, NetworkIdentifiersOfThePlayersUnitCarryItsWorld) {
    struct Case {
        int world;
        int32_t netId;
        int32_t secondId;
    };
    const Case cases[] = {
        {0, 0x08090001, 0x08030001},
        {1, 0x08490001, 0x08430001},
        {2, 0x08890001, 0x08830001},
        {9, 0x0A490001, 0x0A430001},
    };
    net_game_on = 1;
    fixtures::ScopedOptionTable options;
    ASSERT_TRUE(options.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        netIdStart(2);
        netIdEnterWorld(c.world);
        Driver own(3, EKT_GAMER);
        TovrelUnit* u = create_tovrel_at_point(&own.tovrel, 100, 100, 1);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->NetID, c.netId);
        EXPECT_EQ(u->secondId, c.secondId);
        EXPECT_EQ(netIdWorld(u->NetID), c.world);
        u->Status |= STATUS_REMOVE;
        actionDispatcher.remove_unit(u);
    }
}

// A unit the pool gives again for another vehicle has no trace point on any wheel: its first soft ground starts a
// trace instead of a line from where the unit's former vehicle last drove (in this world or another).
TEST_F(CreationTest, APooledUnitStartsWithoutTracePoints) {
    for (TovrelUnit* u : built) {
        for (int i = 0; i < UNIT_WHEEL_MARKS; ++i) {
            u->wheelPrevX[i] = 300 + i;
            u->wheelPrevY[i] = 400 + i;
            u->wheelTraceFlag[i] = 1;
        }
    }
    Driver d;
    TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 100, 100, 0);
    ASSERT_NE(u, nullptr);
    for (int i = 0; i < UNIT_WHEEL_MARKS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u->wheelPrevX[i], 0);
        EXPECT_EQ(u->wheelPrevY[i], 0);
        EXPECT_EQ(u->wheelTraceFlag[i], 0);
    }
}

TEST_F(CreationTest, SetupStartValues) {
    Driver d;
    TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 100, 100, 0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->killerClient, 255);
    EXPECT_EQ(u->lastStationFrame, -1);
    EXPECT_EQ(u->waitingCounter, 1);
    EXPECT_EQ(u->dynamicState, 6);
    EXPECT_EQ(u->light, 76800);
    EXPECT_EQ(u->lightMax, 76800);
    EXPECT_EQ(u->lastSentArmor, u->armor);
    EXPECT_EQ(u->lastSentEnergy, u->energy);
    EXPECT_EQ(u->attackRadius, 300);
    EXPECT_GE(u->aiDelay, 5);
    EXPECT_LE(u->aiDelay, 14);
    EXPECT_EQ(u->unitSight, 400);
    EXPECT_EQ(u->itemSight, 400);
    EXPECT_EQ(u->wantedKind[1], -1);
    // The ActionUnit part: place and driving start values.
    EXPECT_EQ(u->x, 100);
    EXPECT_EQ(u->y, 100);
    EXPECT_EQ(u->heading, 0);
    EXPECT_EQ(u->gear, 1);
    EXPECT_EQ(u->maxSpeed, 50);
    // The AI set-up puts the speed parameter into the base speed.
    EXPECT_EQ(u->wanderSpeed, u->speedParameter);
    EXPECT_EQ(u->baseAcceleration, 200);
    EXPECT_EQ(u->Status, STATUS_COMPUTER_DRIVEN);
    // Linked at the tail of the active list.
    EXPECT_EQ(actionDispatcher.tail, u);
    EXPECT_EQ(actionDispatcher.count, 1);
}

TEST_F(CreationTest, PointIsWrappedToTheMap) {
    Driver d;
    TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 2048 + 7, 1024 * 3 + 9, 0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, 7);
    EXPECT_EQ(u->y, 9);
}

TEST(AiSetupChoice, RowsInOrder) {
    struct Case {
        const char* name;
        int kind, status, carFlags, world, cycle;
        uint32_t seed;  // game random state before the choice (only the world-1 row draws)
        AiSetupChoice expected;
    };
    // A state whose next draw modulo 3 is 0, and one whose next draw is not.
    uint32_t hit = 1, miss = 1;
    while (gameRandomStep(hit) % 3 != 0) ++hit;
    while (gameRandomStep(miss) % 3 == 0) ++miss;
    const Case cases[] = {
        {"the Gamer", EKT_GAMER, 14, 0x1, 1, 1, hit, {1, -1, {9, 12, 3, 11}}},
        {"thief", EKT_THIEF, 14, 0x1, 1, 1, hit, {7, -1, {8, 2, 3, 5}}},
        {"hunter", EKT_HUNTER, 0, 0x1, 0, 0, hit, {6, -1, {9, 0, 3, 5}}},
        {"former Gamer", EKT_FORMER_GAMER, 15, 0, 0, 0, hit, {0, -1, {10, 1, 3, 5}}},
        {"special shot car", EKT_BANDIT, 14, 0x1, 0, 0, hit, {4, -1, {10, 2, 3, 5}}},
        {"status 14", EKT_BANDIT, 14, 0, 1, 1, hit, {4, 33, {6, 1, 3, 5}}},
        {"status 15", EKT_TRADER, 15, 0, 0, 0, hit, {4, 36, {6, 1, 3, 5}}},
        {"collector, cycle 1", EKT_BANDIT, 0, 0, 1, 1, hit, {5, 35, {6, 1, 3, 5}}},
        {"collector, cycle 2", EKT_TRADER, 0, 0, 1, 2, hit, {5, 34, {6, 1, 3, 5}}},
        {"world 1 without the draw: bandit", EKT_BANDIT, 0, 0, 1, 1, miss, {6, -1, {7, 0, 4, 5}}},
        {"world 1, cycle 0", EKT_TRADER, 0, 0, 1, 0, hit, {3, -1, {10, 1, 3, 5}}},
        {"trader elsewhere", EKT_TRADER, 0, 0, 2, 1, hit, {3, -1, {10, 1, 3, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameRandomState = c.seed;
        const AiSetupChoice r = ai_setup_choice(c.kind, c.status, c.carFlags, c.world, c.cycle);
        EXPECT_EQ(r.mode, c.expected.mode);
        EXPECT_EQ(r.wanted, c.expected.wanted);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.records[i], c.expected.records[i]) << i;
    }
    // Rows before world 1's draw none: the state stays.
    gameRandomState = 77;
    ai_setup_choice(EKT_TRADER, 0, 0, 2, 1);
    EXPECT_EQ(gameRandomState, 77u);
}

TEST_F(CreationTest, PlayerAtAPointMaterialises) {
    Driver d(3, EKT_GAMER);
    TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 480, 510, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(actionDispatcher.playerUnit, u);
    EXPECT_EQ(u->Status, STATUS_DRIVEN_HERE);
    EXPECT_EQ(u->doorState, 4);
    EXPECT_EQ(u->doorTimer, 120);
    EXPECT_EQ(u->doorBusy, 1);
    EXPECT_EQ(u->collisionsOn, 0);
    EXPECT_EQ(u->analysis_off, 1);
    EXPECT_EQ(u->aiMode, 1);  // the Gamer's row
    ASSERT_NE(paletteTransitionQueue.head, nullptr);
    EXPECT_EQ(paletteTransitionQueue.head->kind, 2);
    EXPECT_EQ(paletteTransitionQueue.head->remaining, 120);
    // Placed at height 255 after the set-up.
    EXPECT_EQ(u->z, 255);
    // Neither a spot nor an escave exit.
    EXPECT_EQ(actionDispatcher.spotExits + actionDispatcher.escaveExits, 0);
    EXPECT_EQ(actionDispatcher.lastExitY, 510);
}

TEST_F(CreationTest, PlayersChosenVehicleArrives) {
    vehicleChoice = 2;
    Driver d(3, EKT_GAMER);
    TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 480, 510, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->doorState, 21);
    EXPECT_EQ(u->doorTimer, 100);
    EXPECT_EQ(u->doorBusy, 0);
    EXPECT_EQ(u->collisionsOn, 1);
    EXPECT_EQ(u->analysis_off, 1);
    EXPECT_EQ(vehicleChoice, -1);
    ASSERT_NE(paletteTransitionQueue.head, nullptr);
    EXPECT_EQ(paletteTransitionQueue.head->remaining, 100);
}

TEST_F(CreationTest, OtherUnitsAtAPointDriveAtOnce) {
    for (int inView = 0; inView < 2; ++inView) {
        SCOPED_TRACE(inView);
        Driver d;
        TovrelUnit* u = create_tovrel_at_point(&d.tovrel, inView ? 510 : 1500, 500, 0);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->inView, inView);
        EXPECT_EQ(u->doorState, 1);
        EXPECT_EQ(u->doorTimer, 0);
        EXPECT_EQ(u->doorBusy, 0);
        EXPECT_EQ(u->collisionsOn, 1);
        EXPECT_EQ(u->analysis_off, 0);
        EXPECT_EQ(u->doorEngine, nullptr);
    }
    EXPECT_EQ(actionDispatcher.playerUnit, nullptr);
    EXPECT_EQ(paletteTransitionQueue.head, nullptr);
}

TEST_F(CreationTest, PassageArrivalByViewAndOwner) {
    struct Case {
        const char* name;
        int player, x;
        int state, busy, collisions, analysisOff, cooldown, palette;
    };
    const Case cases[] = {
        {"the player", 1, 1500, 4, 1, 0, 1, 50, 1},
        {"another unit in view", 0, 510, 4, 1, 0, 1, 0, 0},
        {"another unit out of view", 0, 1500, 1, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paletteTransitionQueue.clear();
        actionDispatcher.passageCooldown = 0;
        Driver d(3, c.player ? EKT_GAMER : EKT_TRADER);
        ektPassage passage;
        passage.x = c.x;
        passage.y = 500;
        TovrelUnit* u = create_tovrel_from_passage(&d.tovrel, &passage, c.player);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->x, c.x);
        EXPECT_EQ(u->doorState, c.state);
        EXPECT_EQ(u->doorBusy, c.busy);
        EXPECT_EQ(u->collisionsOn, c.collisions);
        EXPECT_EQ(u->analysis_off, c.analysisOff);
        EXPECT_EQ(actionDispatcher.passageCooldown, c.cooldown);
        EXPECT_EQ(paletteTransitionQueue.head != nullptr, c.palette == 1);
        if (c.player) {
            EXPECT_GT(cameraState.flightCounter, 0);
        }
        u->Status |= STATUS_REMOVE;
        actionDispatcher.remove_unit(u);
        actionDispatcher.playerUnit = nullptr;
    }
}

TEST_F(CreationTest, NetworkCopiesOfOtherPlayersStayInStateOne) {
    net_game_on = 1;
    Driver d(3, EKT_NET_PLAYER);
    ektPassage passage;
    passage.x = 510;
    passage.y = 500;
    TovrelUnit* u = create_tovrel_from_passage(&d.tovrel, &passage, 0);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->doorState, 1);
    EXPECT_EQ(u->doorBusy, 0);
    EXPECT_EQ(u->actionRequest, 0);
    EXPECT_EQ(u->previousActionRequest, 0);
}

TEST_F(CreationTest, PlayersArmorAndEnergyComeBack) {
    struct Case {
        int32_t armor, energy;
        bool restored;
    };
    const Case cases[] = {{0x50000, 0x30000, true}, {-1, 0x30000, false}, {0x50000, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armor);
        savedArmor = c.armor;
        savedEnergy = c.energy;
        Driver d(3, EKT_GAMER);
        TovrelUnit* u = create_tovrel_at_point(&d.tovrel, 480, 510, 1);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->armor, c.restored ? c.armor : 2621440);
        EXPECT_EQ(u->energy, c.restored ? c.energy : 2162688);
        // Only the player's unit takes them.
        Driver other;
        TovrelUnit* v = create_tovrel_at_point(&other.tovrel, 480, 510, 0);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->armor, 2621440);
        for (TovrelUnit* w : {u, v}) {
            w->Status |= STATUS_REMOVE;
            actionDispatcher.remove_unit(w);
        }
        actionDispatcher.playerUnit = nullptr;
    }
}

// A town with two gates on its enter center: an escave gate (heading 1000, exit time 30) at the bottom of the
// free stack and an elevator gate (no heading of its own, exit time 12) on top.
struct TownGates {
    SensorDataType escaveSensor, elevatorSensor;
    EscaveEngine escaveGate;
    ElevatorEngine elevatorGate;
    EnterEngine* stack[2];
    EnterEngine* all[2];
    EnterCenter center;
    int32_t busy = 0;
    TownGates() {
        escaveSensor.x = 300;
        escaveSensor.y = 400;
        escaveSensor.z = 90;
        escaveSensor.active = 1;
        elevatorSensor.x = 620;
        elevatorSensor.y = 410;
        elevatorSensor.z = 140;
        escaveGate.type = ENGINE_ESCAVE;
        escaveGate.StartAngle = 1000;
        escaveGate.ActiveTime = 30;
        escaveGate.action = &escaveSensor;
        elevatorGate.type = ENGINE_ELEVATOR;
        elevatorGate.ActiveTime = 12;
        elevatorGate.action = &elevatorSensor;
        stack[0] = all[0] = &escaveGate;
        stack[1] = all[1] = &elevatorGate;
        center.capacity = 2;
        center.freeCount = 2;
        center.freeStack = stack;
        center.gates = all;
        center.busyFlag = &busy;
        // The open world's table of centres holds this one.
        EnterCenterTable.centers = &center;
        EnterCenterTable.count = 1;
    }
    ~TownGates() {
        EnterCenterTable.centers = nullptr;
        EnterCenterTable.count = 0;
        center.freeStack = nullptr;
        center.gates = nullptr;
    }
};

TEST_F(CreationTest, LeavingAnEscaveTakesTheTopGate) {
    TownGates town;
    ektEscave escave;
    escave.x = 50;
    escave.y = 60;
    escave.location = &town.center;
    Driver gamer(3, EKT_GAMER);
    savedArmor = 0x70000;
    savedEnergy = 0x20000;
    // The top gate is the elevator gate: its place, a random heading, its exit time.
    gameRandomState = 12345;
    const uint32_t heading = gameRandomStep(12345) % 4096;
    TovrelUnit* u = create_tovrel_from_escave(&gamer.tovrel, &escave, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, 620);
    EXPECT_EQ(u->y, 410);
    EXPECT_EQ(u->z, 140);  // at the gate's height, not the town's
    EXPECT_EQ(u->heading, static_cast<int32_t>(heading));
    EXPECT_EQ(u->doorState, 5);
    EXPECT_EQ(u->doorEngine, &town.elevatorSensor);  // the gate's action sensor
    EXPECT_EQ(u->doorTimer, 12);
    EXPECT_EQ(u->doorBusy, 1);
    EXPECT_EQ(u->collisionsOn, 1);
    EXPECT_EQ(u->analysis_off, 1);
    EXPECT_EQ(u->armor, 0x70000);
    EXPECT_EQ(u->energy, 0x20000);
    EXPECT_EQ(town.center.freeCount, 1);
    EXPECT_EQ(town.elevatorGate.busy, 1);  // its exit has started
    EXPECT_EQ(town.busy, 0);
    EXPECT_EQ(actionDispatcher.escaveExits, 1);
    EXPECT_EQ(actionDispatcher.lastExitKind, 1);
    EXPECT_EQ(actionDispatcher.lastExitY, 410);

    // The next vehicle takes the escave gate: its heading, and the town has no free gate left.
    Driver rival;
    TovrelUnit* v = create_tovrel_from_escave(&rival.tovrel, &escave, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 300);
    EXPECT_EQ(v->y, 400);
    EXPECT_EQ(v->z, 90);
    EXPECT_EQ(v->heading, 1000);
    EXPECT_EQ(v->doorState, 5);
    EXPECT_EQ(v->doorTimer, 30);
    EXPECT_EQ(v->doorEngine, &town.escaveSensor);
    EXPECT_EQ(v->armor, 2621440);  // not the player's kept values
    EXPECT_EQ(town.escaveGate.exitPending, 1);
    EXPECT_EQ(town.escaveSensor.active, 0);
    EXPECT_EQ(town.busy, 1);
    EXPECT_EQ(actionDispatcher.escaveExits, 1);  // only the player's exits count
}

TEST_F(CreationTest, LeavingASpotFacesHeadingZero) {
    TownGates town;
    town.center.freeCount = 1;  // only the escave gate is free
    ektSpot spot;
    spot.location = &town.center;
    Driver gamer(3, EKT_GAMER);
    TovrelUnit* u = create_tovrel_from_spot(&gamer.tovrel, &spot, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, 300);
    EXPECT_EQ(u->y, 400);
    EXPECT_EQ(u->z, 90);
    EXPECT_EQ(u->heading, 0);
    EXPECT_EQ(u->doorState, 6);
    EXPECT_EQ(u->doorTimer, 30);
    EXPECT_EQ(actionDispatcher.spotExits, 1);
    EXPECT_EQ(actionDispatcher.lastExitKind, 0);
}

TEST_F(CreationTest, TownWithoutGatesOnTheMap) {
    // A link to a centre that is not one of the open world's is not followed.
    TownGates stale;
    EnterCenterTable.centers = nullptr;
    EnterCenterTable.count = 0;
    ektEscave escave;
    escave.location = &stale.center;
    escave.x = 2048 + 70;
    escave.y = 80;
    Driver gamer(3, EKT_GAMER);
    TovrelUnit* u = create_tovrel_from_escave(&gamer.tovrel, &escave, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, 70);
    EXPECT_EQ(u->y, 80);
    EXPECT_EQ(u->z, 128);
    EXPECT_EQ(u->doorState, 5);
    EXPECT_EQ(u->doorEngine, nullptr);
    EXPECT_EQ(u->doorTimer, 0);
    EXPECT_EQ(stale.center.freeCount, 2);
}

TEST_F(CreationTest, PassageEngineGivesPlaceAndTime) {
    SensorDataType action;
    action.z = 77;
    PassageEngine engine;
    engine.type = ENGINE_PASSAGE;
    engine.x = 1500;
    engine.y = 700;
    engine.ActiveTime = 40;
    engine.action = &action;
    ektPassage passage;
    passage.x = 10;  // the engine's place wins over the universe's
    passage.y = 20;
    passage.location = &engine;
    Driver gamer(3, EKT_GAMER);
    gamer.tovrel.passage = &passage;
    TovrelUnit* u = create_tovrel_from_passage(&gamer.tovrel, &passage, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, 1500);
    EXPECT_EQ(u->y, 700);
    EXPECT_EQ(u->doorState, 4);
    EXPECT_EQ(u->doorEngine, &action);  // the engine's action sensor
    EXPECT_EQ(u->doorTimer, 40);
    EXPECT_EQ(gamer.tovrel.passage, nullptr);  // the vehicle's passage link is cleared
    ASSERT_NE(paletteTransitionQueue.head, nullptr);
    EXPECT_EQ(paletteTransitionQueue.head->remaining, 40);
    EXPECT_EQ(cameraState.flightCounter, 41);
    // Neither a spot nor an escave exit.
    EXPECT_EQ(actionDispatcher.spotExits + actionDispatcher.escaveExits, 0);
}

}  // namespace
