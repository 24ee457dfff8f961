// Tests of the items on the map: the device list, placing with its modes and the recycling of a full pool, the
// touch decisions (take, merge, refuse), the bait hour, the ';' device of the unit that dropped it, and the
// world's open and close with crypts and luck.
#include <gtest/gtest.h>

#include "fixtures/dispatcher_units.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "fixtures/child.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "core/view_state.h"
#include "terrain/model_catalogue.h"
#include "game/data/crypts.h"
#include "game/data/game_data.h"
#include "core/object_lists.h"
#include "terrain/parser.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_items.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"
#include "core/core_state.h"
#include "game/data/game_data_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"
#include "world/effects/light_point.h"
#include "terrain/background_stack.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "world/local_map_process.h"
#include "terrain/map_process_keys.h"

namespace {

constexpr int32_t U = 1 << 16;

class ItemsTest : public ::testing::Test {
protected:
    std::vector<ektItemType> types = std::vector<ektItemType>(80);
    std::vector<ektItemType*> typePtrs;
    ektWorld world;
    std::deque<TovrelUnit> units;
    fixtures::WorldBuilder* map = nullptr;

    void SetUp() override {
        map = new fixtures::WorldBuilder(6);
        map->fill(40);
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].name = "Type" + std::to_string(i);
            types[i].code = 20;  // a plain kind unless a test says otherwise
            types[i].altCode = 20;
            typePtrs.push_back(&types[i]);
        }
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        CurrentWorld = 2;
        WorldTable[2] = &world;
        actionDispatcher.unitPool.init(16);
        ViewState::cameraX = 1000;
        ViewState::cameraY = 32;
    }
    void TearDown() override {
        itemsDispatcher.free();
        for (TovrelUnit& u : units) u.cargo = nullptr;
        fixtures::releaseDispatcherUnits();
        ektFreeItemList(world.items);
        WorldTable[2] = nullptr;
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        delete map;
    }
    TovrelUnit& unit(int32_t status = 0) { return fixtures::addDispatcherVehicle(units, status, 0); }
    static StuffObject* place(int type, int z = 2048, int mode = 0, TovrelUnit* u = nullptr, int p2 = 0) {
        return itemsDispatcher.place_item(1000, 32, z, type, 0, p2, u, mode);
    }
    static int mapCount() {
        int n = 0;
        for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ItemsTest, DeviceListMakesOnePrototypePerLine) {
    modelList.count = 0;
    const std::string text =
        "NumDeviceType 2\nDeviceID Gun EktDeviceName Type8 ModelID m0 SizeID 1 GunID 3\n"
        "DeviceID Other EktDeviceName Type41 ModelID m0 SizeID 2\n";
    char name[] = "m0";
    char* names[1] = {name};
    Object models[1];
    modelList.names = names;
    modelList.models = models;
    modelList.count = 1;
    Parser p(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    const XLoadStatus s = itemsDispatcher.read_devices(p);
    modelList.count = 0;
    modelList.names = nullptr;
    modelList.models = nullptr;
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(itemsDispatcher.deviceCount, 2);
    const StuffObject* gun = itemsDispatcher.prototypeByType[8];
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->deviceClass, DEVICE_GUN);
    EXPECT_EQ(static_cast<const GunDevice*>(gun)->gunId, 3);
    EXPECT_EQ(gun->size, 1);
    EXPECT_EQ(itemsDispatcher.prototypeByType[41]->deviceIndex, 1);
    EXPECT_EQ(itemsDispatcher.prototypeByType[41]->deviceClass, DEVICE_OTHER);
    EXPECT_EQ(itemsDispatcher.prototypeByType[9], nullptr);
}

// A program can end without freeing the game's data (the leave key in a town goes straight to the exit
// picture): the dispatcher's device prototypes go with it, which the run's leak check sees.
TEST_F(ItemsTest, ADispatcherEndedWithoutFreeTakesItsPrototypesWithIt) {
    const std::string text = "NumDeviceType 2\nDeviceID Gun EktDeviceName Type8 ModelID m0 SizeID 1 GunID 3\n"
                             "DeviceID Changer EktDeviceName Type41 ModelID m0 SizeID 2\n";
    char name[] = "m0";
    char* names[1] = {name};
    Object models[1];
    modelList.names = names;
    modelList.models = models;
    modelList.count = 1;
    {
        ItemsDispatcher ended;
        Parser p(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        const XLoadStatus s = ended.read_devices(p);
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(ended.prototypes.size(), 2u);
    }
    modelList.count = 0;
    modelList.names = nullptr;
    modelList.models = nullptr;
}

TEST_F(ItemsTest, DeviceListFaults) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"NumDeviceType 1\nDeviceID Other EktDeviceName NoSuchType ModelID m0 SizeID 1\n", "Bad Item ID"},
        {"NumDeviceType 1\nDeviceID Laser EktDeviceName Type1 ModelID m0 SizeID 1\n", "Bad Device ID"},
        {"NumDeviceType 100000\nDeviceID Other\n", "Bad Item Count"},
        {"NumDeviceType -1\n", "Bad Item Count"},
        {"NumDeviceType 900\nDeviceID Other EktDeviceName Type1 ModelID m0 SizeID 1\n", "Bad Item Count"},
        {"NumDeviceType 2\nDeviceID Other EktDeviceName Type1 ModelID m0 SizeID 1\n", "Parser: Name not found"},
        {"NumDeviceType 1\nDeviceID Other EktDeviceName Type1 ModelID nomodel SizeID 1\n", "Model Not Found"},
    };
    char name[] = "m0";
    char* names[1] = {name};
    Object models[1];
    for (const Case& c : cases) {
        itemsDispatcher.free();
        modelList.names = names;
        modelList.models = models;
        modelList.count = 1;
        Parser p(reinterpret_cast<const unsigned char*>(c.text), static_cast<int>(std::strlen(c.text)), nullptr);
        const XLoadStatus s = itemsDispatcher.read_devices(p);
        EXPECT_FALSE(s.ok()) << c.text;
        EXPECT_STREQ(s.message, c.message) << c.text;
    }
    modelList.count = 0;
    modelList.names = nullptr;
    modelList.models = nullptr;
}

TEST_F(ItemsTest, PlaceItemModes) {
    fixtures::makeItemPrototypes({5});
    struct Case {
        int z, mode, wantMode;
    } cases[] = {{2048, 0, DROP_GROUND}, {70, 0, DROP_HELD}, {70, DROP_SCATTER, DROP_SCATTER}, {2048, 5, 5}};
    for (const Case& c : cases) {
        StuffObject* item = place(5, c.z, c.mode);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->dropMode, c.wantMode) << c.z << " " << c.mode;
        EXPECT_EQ(item->onMap, 1);
        EXPECT_EQ(item->Status, 0);
    }
    EXPECT_EQ(place(6), nullptr);  // no device line for type 6
    EXPECT_EQ(mapCount(), 4);
}

TEST_F(ItemsTest, HeldItemsStayWhereTheyArePut) {
    fixtures::makeItemPrototypes({5});
    StuffObject* item = place(5, 70);
    EXPECT_EQ(item->z, 70);
    EXPECT_NE(item->analysis_off, 0);
}

TEST_F(ItemsTest, AFullPoolRecyclesAnUnprotectedMapItemOfItsClassForACargo) {
    fixtures::makeItemPrototypes({5, 37}, 1);
    TovrelUnit& u = unit();
    ASSERT_NE(place(5), nullptr);
    EXPECT_EQ(place(5), nullptr);  // on the map a full pool gives none
    StuffObject* carried = place(5, 60, 0, &u);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(mapCount(), 0);
    EXPECT_EQ(u.cargo, carried);
    EXPECT_EQ(u.cargoCount, 1);
    EXPECT_EQ(carried->carrier, &u);
}

TEST_F(ItemsTest, AProtectedOnlyMapGivesNoItem) {
    types[37].code = 37;
    fixtures::makeItemPrototypes({5, 37}, 1);
    TovrelUnit& u = unit();
    ASSERT_NE(place(37), nullptr);
    EXPECT_EQ(place(5, 60, 0, &u), nullptr);
    EXPECT_EQ(mapCount(), 1);
    EXPECT_EQ(u.cargo, nullptr);
}

TEST_F(ItemsTest, TheOwnUnitTakesATouchedItem) {
    fixtures::makeItemPrototypes({5});
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &p;
    StuffObject* item = place(5);
    item->Touch(&p);
    itemsDispatcher.quant();
    EXPECT_EQ(p.cargo, item);
    EXPECT_EQ(item->onMap, 0);
    EXPECT_EQ(mapCount(), 0);
    EXPECT_EQ(actionDispatcher.touchCounts[actionDispatcher.touchSide][TOUCH_ITEM_TAKEN], 1);
}

TEST_F(ItemsTest, AWeakUnitRefusesAndForgetsTheItem) {
    fixtures::makeItemPrototypes({5});
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    p.energy = p.energyLow;  // not above the threshold
    StuffObject* item = place(5);
    item->Touch(&p);
    itemsDispatcher.quant();
    EXPECT_EQ(p.cargo, nullptr);
    EXPECT_EQ(item->carrier, nullptr);
    EXPECT_EQ(mapCount(), 1);
}

TEST_F(ItemsTest, ChargedItemsMergeUnderTheirLimit) {
    fixtures::makeItemPrototypes({35});
    struct Case {
        int carried, lying, want, mapLeft;
    } cases[] = {{5, 3, 8, 0}, {9, 2, 11, 0}, {10, 2, 10, 1}};
    for (const Case& c : cases) {
        TovrelUnit& u = unit();  // an AI unit: it would not take the item otherwise
        StuffObject* held = place(35, 60, 0, &u, c.carried);
        StuffObject* lying = place(35, 2048, 0, nullptr, c.lying);
        lying->Touch(&u);
        itemsDispatcher.quant();
        EXPECT_EQ(held->charges, c.want) << c.carried;
        EXPECT_EQ(mapCount(), c.mapLeft) << c.carried;
        EXPECT_EQ(u.cargoCount, 1);
        if (c.mapLeft) itemsDispatcher.remove_item(lying);
        u.Status = STATUS_REMOVE;
    }
}

TEST_F(ItemsTest, TheProtractorIsRefusedOnceTheSignEventHappened) {
    fixtures::makeItemPrototypes({38});
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    StuffObject* item = place(38);
    actionDispatcher.signDone = 1;
    EXPECT_EQ(p.CheckItem(item), 3);
    actionDispatcher.signDone = 0;
    EXPECT_EQ(p.CheckItem(item), 1);
}

TEST_F(ItemsTest, ABaitStaysCaughtOnlyWithinItsGameHour) {
    types[5].code = 26;    // the plain bait
    types[5].altCode = 25;  // with a caught dolly
    fixtures::makeItemPrototypes({5});
    // The caught dolly, id 3, which the bait lets go.
    ektDolly dolly;
    dolly.id = 3;
    dolly.state = 1;
    ektLink(DollyList, &dolly);
    struct Unlink {
        ektDolly* d;
        ~Unlink() { ektUnlink(DollyList, d); }
    } unlink{&dolly};
    ektClock.hour = 7;
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 2048, 5, 3, 1, nullptr, 0);
    ASSERT_EQ(item->itemCode, 25);
    item->Quant();
    EXPECT_EQ(item->itemCode, 25);
    EXPECT_EQ(item->param1, 3);
    EXPECT_EQ(dolly.state, 1);
    ektClock.hour = 8;
    item->Quant();
    EXPECT_EQ(item->itemCode, 26);
    EXPECT_EQ(item->param1, 0);
    EXPECT_EQ(item->charges, 0);
    EXPECT_EQ(dolly.state, 0);
    EXPECT_EQ(dolly.x, 1000);
}

TEST_F(ItemsTest, TheExchangeDeviceTakenByItsDropperDoesNothing) {
    BulletControlType hypnotise;
    hypnotise.bulletId = BULLET_HYPNOTISE;
    bulletTypes = &hypnotise;
    bulletTypeCount = 1;
    types[12].code = 75;   // idle
    types[12].altCode = 59;  // active: ';'
    fixtures::makeItemPrototypes({12}, 4, DEVICE_GUN);
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &p;
    TovrelUnit& other = unit();
    p.inView = other.inView = 1;
    for (int byOther = 0; byOther < 2; ++byOther) {
        auto* item = static_cast<GunDevice*>(itemsDispatcher.place_item(1000, 32, 2048, 12, 0, 1, nullptr, 0));
        ASSERT_EQ(item->itemCode, 59);
        item->lastCarrier = &p;
        TovrelUnit& taker = byOther ? other : p;
        item->carrier = &taker;
        item->PutInUnit();
        EXPECT_EQ(item->itemCode, 75);  // back to its idle form either way
        EXPECT_EQ(p.exchangePartner, byOther ? &other : nullptr);
        EXPECT_EQ(other.exchangePartner, byOther ? &p : nullptr);
        cargo_remove(taker, item);
    }
    bulletTypes = nullptr;
    bulletTypeCount = 0;
}

TEST_F(ItemsTest, WorldCloseWithFullLuckKeepsFreeItemsButTheReturningKinds) {
    const int kinds[] = {20, 61, 72, 62, 63, 64, 68, 71};
    for (int i = 0; i < 8; ++i) types[50 + i].code = kinds[i];
    fixtures::makeItemPrototypes({50, 51, 52, 53, 54, 55, 56, 57});
    effectiveLuck = 100;
    ektClock.hour = 3;
    for (int i = 0; i < 8; ++i) place(50 + i);
    ektClock.hour = 4;  // another hour: only the luck keeps them
    itemsDispatcher.close();
    std::vector<int> kept;
    for (ektItem* it = world.items; it; it = ektNext(it)) kept.push_back(it->type);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{50, 51, 52}));
    for (ektItem* it = world.items; it; it = ektNext(it)) EXPECT_EQ(it->placement, 2048);
    EXPECT_EQ(mapCount(), 0);
}

TEST_F(ItemsTest, WorldCloseWithoutLuckReturnsPlainItemsOfAnotherHour) {
    fixtures::makeItemPrototypes({50, 61});
    types[61].code = 61;
    effectiveLuck = 0;
    ektClock.hour = 3;
    place(50);
    place(61);
    ektClock.hour = 4;
    itemsDispatcher.close();
    ASSERT_NE(world.items, nullptr);
    EXPECT_EQ(world.items->type, 61);
    EXPECT_EQ(ektNext(world.items), nullptr);
}

// A plain item of another hour goes back to the universe when the effective luck is at most the close's draw
// (below 100), so a luck equal to the draw returns it and one above it keeps it.
TEST_F(ItemsTest, WorldCloseReturnsAnItemWhenTheLuckEqualsTheDraw) {
    fixtures::makeItemPrototypes({50});
    const struct {
        int luckOverDraw;
        bool kept;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.luckOverDraw);
        ektClock.hour = 3;
        place(50);
        ektClock.hour = 4;
        gameRandomState = 1234;
        const int draw = static_cast<int>(gameRandomStep(1234) % 100);  // the one draw the close makes
        effectiveLuck = draw + c.luckOverDraw;
        itemsDispatcher.close();
        EXPECT_EQ(world.items != nullptr, c.kept);
        EXPECT_EQ(mapCount(), 0);
        ektFreeItemList(world.items);
    }
}

TEST_F(ItemsTest, AHeldCryptItemRefillsItsCrypt) {
    fixtures::makeItemPrototypes({10, 11});
    SensorDataType crypts[2];
    crypts[0].sensorType = 3;
    crypts[0].contents = 10;
    crypts[0].x = 1000;
    crypts[0].y = 32;
    crypts[0].z = 70;
    crypts[0].state = 1;
    crypts[1].sensorType = 5;
    crypts[1].contents = 11;
    crypts[1].x = 1500;
    crypts[1].y = 40;
    crypts[1].z = 70;
    crypts[1].state = 1;
    cryptTables[2] = {2, crypts};
    Parser none(reinterpret_cast<const unsigned char*>(" "), 1, nullptr);
    itemsDispatcher.open(none);
    ASSERT_EQ(mapCount(), 2);
    for (BaseObject* p = itemsDispatcher.tail; p; p = p->older)
        EXPECT_EQ(static_cast<StuffObject*>(p)->dropMode, DROP_HELD);
    // The item of the second crypt was taken and dropped elsewhere: it no longer holds its crypt.
    for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) {
        auto* item = static_cast<StuffObject*>(p);
        if (item->itemType == 11) item->dropMode = DROP_HELD_TAKEN;
        item->BaseObject::radius = 10;
    }
    effectiveLuck = 0;
    itemsDispatcher.close();
    EXPECT_EQ(crypts[0].state, 1);
    EXPECT_EQ(crypts[1].state, 0);
    cryptTables[2] = {};
}

// ---- Landing items dig, item lights are stopped, fired hypnotising devices ----

namespace {

// Crater pictures of one 2 by 2 frame of 64 on terrain type 1 (the builder's), which takes stamps.
struct CraterGround {
    MoleImageSet saved = MoleImages;
    CraterGround() {
        MoleImages.width = MoleImages.height = 2;
        MoleImages.frameCount = 1;
        MoleImages.frames.assign(4, 64);
        TerrainTypeFlags[1] = 0x80;
    }
    ~CraterGround() { MoleImages = saved; }
};

// The light points' pool of `n` and an opened world of map processes (no dust).
struct LightPool {
    explicit LightPool(int n) {
        backgroundStack.init(200);  // lights put their squares' colours there
        MapGameKeys sizes;
        sizes.mapPoints = sizes.traces = 2;
        for (int32_t& k : sizes.pools) k = 1;
        sizes.pools[MAP_LIGHT_POINT] = n;
        localMapProcess.build(sizes);
        localMapProcess.open_world(MapLevelKeys());
    }
    ~LightPool() {
        localMapProcess.close();
        localMapProcess.free();
        backgroundStack.clear();
    }
    static bool live(const void* light) {
        for (int i = 0; i < localMapProcess.count; ++i)
            if (localMapProcess.live[i] == light) return true;
        return false;
    }
};

}  // namespace

TEST_F(ItemsTest, ALandingItemAndAThrownBaitStartTheCraterProcess) {
    init_sin_tables();
    CraterGround ground;
    types[6].code = types[6].altCode = 62;
    types[7].code = types[7].altCode = 26;
    fixtures::makeItemPrototypes({6, 7});
    // A landing kind on the ground: the first step that finds it touching the ground digs (size 15, 20 steps).
    CraterProcess.start(0, 0, 0, 40, 0);
    StuffObject* item = place(6);
    ASSERT_EQ(item->landing, 1);
    item->dynamicState = 0;
    item->Quant();  // in the air
    EXPECT_EQ(item->landing, 1);
    item->dynamicState = 1;  // the ground contact of its last motion step
    item->Quant();
    ASSERT_EQ(item->landing, 0);
    ASSERT_NE(CraterProcess.point, nullptr);
    const int cx = item->x, cy = item->y;
    EXPECT_EQ(CraterProcess.point->x, cx);
    EXPECT_EQ(CraterProcess.point->y, cy);
    EXPECT_EQ(CraterProcess.size, 15);
    EXPECT_EQ(CraterProcess.counter, 20);
    // Its 20 steps stamp only on the ring 15 to 24 away (the 2 by 2 picture one voxel to a side, the turn
    // truncated); the middle stays as it was.
    int steps = 0;
    while (CraterProcess.quant_crater()) ++steps;
    EXPECT_EQ(steps, 19);
    int raised = 0;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            const int h = vMap->rowData[(cy + dy) & MapRowMask][(cx + dx) & 2047];
            if (h == 40) continue;
            ++raised;
            const int d2 = dx * dx + dy * dy;
            EXPECT_GE(d2, 12 * 12) << dx << "," << dy;
            EXPECT_LE(d2, 26 * 26) << dx << "," << dy;
        }
    EXPECT_GT(raised, 0);
    // A thrown bait digs where it comes down (size 15, 8 steps).
    TovrelUnit& u = unit();
    StuffObject* bait = place(7, 60, 0, &u);
    bait->carrier = &u;
    itemsDispatcher.dropOffset[0] = 10;
    itemsDispatcher.dropOffset[1] = 4;
    bait->DropFromUnit(1200, 40, 60, 1, -1, -1);
    EXPECT_EQ(bait->baitSet, 1);
    EXPECT_EQ(CraterProcess.point->x, 1210);
    EXPECT_EQ(CraterProcess.point->y, 44);
    EXPECT_EQ(CraterProcess.size, 15);
    EXPECT_EQ(CraterProcess.counter, 8);
}

TEST_F(ItemsTest, AnItemsLightIsStoppedWhenItLeavesTheMap) {
    constexpr int N = 3;
    LightPool pool(N);
    types[7].code = types[7].altCode = 26;  // a bait: a flickering light while it lies on screen
    fixtures::makeItemPrototypes({7});
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    StuffObject* bait = place(7);
    bait->Quant();
    auto* light = static_cast<LightPoint*>(bait->light);
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(LightPool::live(light));
    bait->carrier = &p;
    bait->PutInUnit();
    EXPECT_NE(light->Status & STATUS_TOUCHED, 0);  // asked to end
    localMapProcess.quant();
    EXPECT_FALSE(LightPool::live(light));
    // A pool of N lights serves 3N drops and pick-ups.
    for (int i = 0; i < 3 * N; ++i) {
        bait->DropFromUnit(1000, 32, 60, 0, -1, -1);
        bait->Quant();
        ASSERT_NE(bait->light, nullptr) << i;
        EXPECT_TRUE(LightPool::live(bait->light)) << i;
        bait->carrier = &p;
        bait->PutInUnit();
        localMapProcess.quant();
    }
    EXPECT_EQ(localMapProcess.count, 0);
}

TEST_F(ItemsTest, ACaughtBaitsLightFollowsIt) {
    LightPool pool(2);
    types[5].code = 26;
    types[5].altCode = 25;
    fixtures::makeItemPrototypes({5});
    ektClock.hour = 7;
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 2048, 5, 3, 1, nullptr, 0);
    ASSERT_EQ(item->itemCode, 25);
    item->Quant();
    auto* light = static_cast<LightPoint*>(item->light);
    ASSERT_NE(light, nullptr);
    item->x = ViewState::cameraX = 1010;  // the view follows it
    item->y = ViewState::cameraY = 40;
    item->Quant();
    EXPECT_EQ(light->left, 1010 - light->width / 2);  // where the step found the item
    EXPECT_EQ(light->top, 40 - light->height / 2);
    EXPECT_EQ(light->lightHeight, 512);
}

// A caught bait's light fades and burns out; the pool gives that light to another process. The item then neither
// moves nor stops the other's light: it is no longer its own.
TEST_F(ItemsTest, ALightThatBurntOutAndServesAnotherIsNoLongerTheItems) {
    LightPool pool(1);
    types[5].code = 26;
    types[5].altCode = 25;
    fixtures::makeItemPrototypes({5});
    ektClock.hour = 7;
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 2048, 5, 3, 1, nullptr, 0);
    ASSERT_EQ(item->itemCode, 25);
    item->Quant();
    const void* light = item->light;
    ASSERT_NE(light, nullptr);
    int frames = 0;
    while (LightPool::live(light) && frames < 1000) {
        localMapProcess.quant();
        ++frames;
    }
    ASSERT_FALSE(LightPool::live(light)) << "the fading light never burnt out";
    LightPoint* other = localMapProcess.create_light_point(1300, 200, 300, 10, 63, LIGHT_FLICKER);
    ASSERT_EQ(other, light);  // the pool's only light
    const int left = other->left, top = other->top;
    item->x = ViewState::cameraX = 1010;  // the view follows it
    item->y = ViewState::cameraY = 40;
    item->Quant();
    EXPECT_EQ(other->Status & STATUS_TOUCHED, 0);
    EXPECT_EQ(other->left, left);
    EXPECT_EQ(other->top, top);
    EXPECT_EQ(other->lightHeight, 300);
    item->carrier = &p;
    item->PutInUnit();
    EXPECT_EQ(other->Status & STATUS_TOUCHED, 0);
    EXPECT_EQ(item->light, nullptr);
    localMapProcess.quant();
    EXPECT_TRUE(LightPool::live(other));
}

TEST_F(ItemsTest, AFiredHypnotisingDeviceTurnsActiveAndBackIdle) {
    BulletControlType hypnotise;
    hypnotise.bulletId = BULLET_HYPNOTISE;
    bulletTypes = &hypnotise;
    bulletTypeCount = 1;
    struct Case {
        int type, idle, active;
    } cases[] = {{12, 73, 57}, {13, 74, 58}, {14, 75, 59}};
    for (const Case& c : cases) {
        types[c.type].code = c.idle;
        types[c.type].altCode = c.active;
    }
    fixtures::makeItemPrototypes({12, 13, 14}, 4, DEVICE_GUN);
    for (const Case& c : cases) {
        auto* item = static_cast<GunDevice*>(itemsDispatcher.place_item(1000, 32, 2048, c.type, 0, 0, nullptr, 0));
        ASSERT_EQ(item->itemCode, c.idle);
        item->timer = 5;
        item->Quant();
        EXPECT_EQ(item->itemCode, c.active) << c.idle;
        EXPECT_EQ(item->charges, 1) << c.idle;
        EXPECT_EQ(item->timer, 4) << c.idle;
        for (int i = 0; i < 3; ++i) item->Quant();
        EXPECT_EQ(item->itemCode, c.active) << c.idle;
        item->Quant();
        EXPECT_EQ(item->timer, 0) << c.idle;
        EXPECT_EQ(item->itemCode, c.idle) << c.idle;
        EXPECT_EQ(item->charges, 0) << c.idle;
        // Fired again and taken by a vehicle while active: the vehicle gets the effect.
        TovrelUnit& u = unit();
        u.rudder = 300;
        u.scale_size = u.scale_size_copy = 2.0;
        item->timer = 5;
        item->Quant();
        ASSERT_EQ(item->itemCode, c.active);
        item->carrier = &u;
        item->PutInUnit();
        item->CarriedQuant();
        if (c.active == 57) {
            EXPECT_EQ(u.rudder, 0);
            EXPECT_EQ(item->timer, 3);
        } else if (c.active == 58) {
            EXPECT_DOUBLE_EQ(u.scale_size, 1.0);
            EXPECT_EQ(item->timer, 3);
        } else {
            // The exchanging device finds no vehicle that dropped it: it turns idle at once.
            EXPECT_EQ(item->itemCode, 75);
            EXPECT_EQ(item->charges, 0);
        }
        cargo_remove(u, item);
    }
    bulletTypes = nullptr;
    bulletTypeCount = 0;
}

// Every timer ends: a device fired with timer t is active for the steps its timer still runs after the first
// (t - 1 of them) and idle from step t on, a timer of 1 included; the sample's device fires with 60.
TEST_F(ItemsTest, EveryHypnotisingDevicesTimerEndsInItsIdleForm) {
    BulletControlType hypnotise;
    hypnotise.bulletId = BULLET_HYPNOTISE;
    bulletTypes = &hypnotise;
    bulletTypeCount = 1;
    types[12].code = 73;
    types[12].altCode = 57;
    fixtures::makeItemPrototypes({12}, 4, DEVICE_GUN);
    struct Case {
        int timer, activeSteps;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {60, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer);
        auto* item = static_cast<GunDevice*>(itemsDispatcher.place_item(1000, 32, 2048, 12, 0, 0, nullptr, 0));
        ASSERT_EQ(item->itemCode, 73);
        item->timer = c.timer;
        int active = 0;
        for (int i = 0; i < 70; ++i) {
            item->Quant();
            active += item->itemCode == 57 ? 1 : 0;
        }
        EXPECT_EQ(active, c.activeSteps);
        EXPECT_EQ(item->itemCode, 73);
        EXPECT_EQ(item->charges, 0);
        EXPECT_EQ(item->timer, 0);
        // Taken by a vehicle afterwards, it locks no rudder.
        TovrelUnit& u = unit();
        u.rudder = 300;
        item->carrier = &u;
        item->PutInUnit();
        item->CarriedQuant();
        EXPECT_EQ(u.rudder, 300);
        cargo_remove(u, item);
    }
    bulletTypes = nullptr;
    bulletTypeCount = 0;
}

TEST_F(ItemsTest, ATypeTakenAwayLeavesThePlayersWeaponSlotAndActivePosition) {
    fixtures::makeItemPrototypes({8, 9}, 4, DEVICE_GUN);
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &p;
    StuffObject* gun = place(8, 60, 0, &p);
    StuffObject* kept = place(9, 60, 0, &p);
    ASSERT_NE(gun, nullptr);
    p.slots[0].item = gun;
    gun->slotIndex = 0;
    actionDispatcher.activeItems[0] = gun;
    actionDispatcher.activeItems[1] = kept;
    EXPECT_EQ(change_item_kind(8, -1), 1);
    EXPECT_EQ(p.slots[0].item, nullptr);
    EXPECT_EQ(actionDispatcher.activeItems[0], nullptr);
    EXPECT_EQ(actionDispatcher.activeItems[1], kept);
    EXPECT_EQ(p.cargo, kept);
    EXPECT_EQ(p.cargoCount, 1);
    actionDispatcher.activeItems[1] = nullptr;
}

namespace {

// The reserved hook of the items is empty for all three kinds: calling it leaves the item as it was.
TEST(ItemHooks, TheReservedHookChangesNothing) {
    StuffObject stuff;
    GunDevice gun;
    ChangerDevice changer;
    for (StuffObject* item : {&stuff, static_cast<StuffObject*>(&gun), static_cast<StuffObject*>(&changer)}) {
        item->Status = 5;
        item->itemCode = 12;
        item->charges = 3;
        item->x = 40;
        item->ReservedHook();
        EXPECT_EQ(item->Status, 5);
        EXPECT_EQ(item->itemCode, 12);
        EXPECT_EQ(item->charges, 3);
        EXPECT_EQ(item->x, 40);
    }
}

}  // namespace
