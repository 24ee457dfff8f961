// Items in a network game: the item state body as it travels, the receipt of codes 2, 4 and 8 with their bad input,
// the owner's reconciliation, and the identities an item keeps through a drop and a pick-up.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/world_builder.h"
#include "game/data/game_data_state.h"
#include "core/world_object.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "world/items_net.h"
#include "world/world_state.h"

namespace {

constexpr int KIND = 'a';
constexpr int32_t ITEM_ID = 0x080B0007;   // client 2, class 11
constexpr int32_t STUFF_ID = 0x08010007;  // client 2, class 1
constexpr int32_t OWNER_ID = 0x08090003;  // client 2, class 9

std::vector<uint8_t> bytesOf(const ItemNetBody& b) {
    XBuffer out(64);
    b.write(out);
    const auto* p = reinterpret_cast<const uint8_t*>(out.address());
    return std::vector<uint8_t>(p, p + out.tell());
}

ItemNetBody body(int device, int32_t other, int32_t owner, int kind = KIND) {
    ItemNetBody b;
    b.device = static_cast<uint8_t>(device);
    b.other = other;
    b.z = 30;
    b.kind = static_cast<uint8_t>(kind);
    b.param1 = 4;
    b.param2 = 9;
    b.mode = 0x81;
    b.timer = 12;
    b.x = 1010;
    b.y = 40;
    b.owner = owner;
    return b;
}

class ItemsNetTest : public ::testing::Test {
protected:
    std::vector<ektItemType> types = std::vector<ektItemType>(8);
    std::vector<ektItemType*> typePtrs;
    ektWorld world;
    std::deque<TovrelUnit> units;
    fixtures::WorldBuilder* map = nullptr;

    void SetUp() override {
        map = new fixtures::WorldBuilder(6);
        map->fill(40);
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].name = "Type" + std::to_string(i);
            types[i].code = KIND;
            types[i].altCode = KIND;
            typePtrs.push_back(&types[i]);
        }
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        CurrentWorld = 2;
        WorldTable[2] = &world;
        actionDispatcher.unitPool.init(16);
        ViewState::cameraX = 1000;
        ViewState::cameraY = 32;
        fixtures::makeItemPrototypes({3, 5});
        net_send_buffer.reset();
    }
    void TearDown() override {
        net_game_on = 0;
        net_send_buffer.reset();
        itemsDispatcher.free();
        for (TovrelUnit& u : units) u.cargo = nullptr;
        fixtures::releaseDispatcherUnits();
        WorldTable[2] = nullptr;
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        delete map;
    }
    TovrelUnit& unit(int32_t status, int32_t id) {
        TovrelUnit& u = fixtures::addDispatcherVehicle(units, status, 0);
        u.NetID = id;
        return u;
    }
    static bool receive(int code, int32_t id, bool byStuff, const std::vector<uint8_t>& bytes, int hx = 1200,
                        int hy = 50) {
        XReader in(bytes);
        return item_net_receive(code, id, byStuff, in, hx, hy);
    }
    static int mapCount() {
        int n = 0;
        for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) ++n;
        return n;
    }
};

TEST(ItemNetBodyLayout, TwentySevenLittleEndianBytes) {
    const std::vector<uint8_t> expected = {1,   0x07, 0, 0x01, 0x08, 30, 0, 'a', 4, 0, 0, 0, 9, 0, 0, 0,
                                           0x81, 12, 0,  0xF2, 0x03, 40, 0, 3,   0, 9, 8};
    EXPECT_EQ(bytesOf(body(1, STUFF_ID, OWNER_ID)), expected);
    XReader in(expected);
    ItemNetBody back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.other, STUFF_ID);
    EXPECT_EQ(back.owner, OWNER_ID);
    EXPECT_EQ(back.mode, 0x81);
    EXPECT_EQ(back.x, 1010);
    XReader shortIn(expected.data(), expected.size() - 1);
    EXPECT_FALSE(back.read(shortIn));
}

TEST_F(ItemsNetTest, OnlyAnUpdateCreatesAnUnknownItem) {
    const auto b = bytesOf(body(1, STUFF_ID, 0));
    EXPECT_FALSE(receive(2, ITEM_ID, false, b));
    EXPECT_FALSE(receive(4, ITEM_ID, false, {1}));
    EXPECT_EQ(mapCount(), 0);
    ASSERT_TRUE(receive(8, ITEM_ID, false, b));
    StuffObject* item = item_net_find(ITEM_ID, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->StuffID, STUFF_ID);
    EXPECT_EQ(item->itemType, 5);  // the prototype of device line 1
    EXPECT_EQ(item->param1, 4);
    EXPECT_EQ(item->charges, 9);
    EXPECT_EQ(item->thrown, 1);
    EXPECT_EQ(item->dropMode, 1);
    EXPECT_EQ(item->targetX, 1200);
    EXPECT_EQ(item->onMap, 1);
    EXPECT_EQ(item_net_find(STUFF_ID, true), item);
}

TEST_F(ItemsNetTest, BadBodiesSkipTheEventWhole) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short body", [] { auto b = bytesOf(body(1, STUFF_ID, 0)); b.pop_back(); return b; }()},
        {"device index outside the table", bytesOf(body(2, STUFF_ID, 0))},
        {"device index 255", bytesOf(body(255, STUFF_ID, 0))},
        {"kind of no item type", bytesOf(body(0, STUFF_ID, 0, 'z'))},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(receive(8, ITEM_ID, false, c.bytes)) << c.name;
        EXPECT_FALSE(receive(8, STUFF_ID, true, c.bytes)) << c.name;
        EXPECT_EQ(mapCount(), 0) << c.name;
    }
}

TEST_F(ItemsNetTest, AnAbsentOwnerIsReconciledByALaterUpdate) {
    const auto b = bytesOf(body(0, ITEM_ID, OWNER_ID));
    // The item is announced by its StuffID with an owner not on this map: code 8 makes it, it only joins the lists.
    ASSERT_TRUE(receive(8, STUFF_ID, true, b));
    StuffObject* item = item_net_find(STUFF_ID, true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->carrier, nullptr);
    EXPECT_EQ(item->onMap, 1);
    EXPECT_EQ(item->ownerId, OWNER_ID);
    EXPECT_EQ(mapCount(), 1);
    // The owner arrives; the next update moves the item into its cargo.
    TovrelUnit& owner = unit(0, OWNER_ID);
    ASSERT_TRUE(receive(8, STUFF_ID, true, b));
    EXPECT_EQ(item->carrier, &owner);
    EXPECT_EQ(owner.cargo, item);
    EXPECT_EQ(item->onMap, 0);
    EXPECT_EQ(mapCount(), 0);
    EXPECT_EQ(item->Status & STATUS_OFF_MAP, 0);
    // The carrier drops it (owner 0 by its object id): it lies on the map again with both ids.
    ASSERT_TRUE(receive(8, ITEM_ID, false, bytesOf(body(0, STUFF_ID, 0))));
    EXPECT_EQ(item->carrier, nullptr);
    EXPECT_EQ(owner.cargo, nullptr);
    EXPECT_EQ(item->onMap, 1);
    EXPECT_EQ(item->NetID, ITEM_ID);
    EXPECT_EQ(item->StuffID, STUFF_ID);
    // A delete with its hand-over byte only marks it; a bare delete takes it off the map.
    ASSERT_TRUE(receive(4, ITEM_ID, false, {1}));
    EXPECT_NE(item->Status & STATUS_OFF_MAP, 0);
    EXPECT_EQ(item->Status & STATUS_REMOVE, 0);
    ASSERT_TRUE(receive(4, ITEM_ID, false, {}));
    EXPECT_NE(item->Status & STATUS_REMOVE, 0);
    EXPECT_FALSE(receive(8, ITEM_ID, false, bytesOf(body(0, STUFF_ID, 0))));  // marked for removal
}

TEST_F(ItemsNetTest, ADroppedAndRetakenItemKeepsItsIds) {
    net_game_on = 1;
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE, 0x04090001);
    actionDispatcher.playerUnit = &p;
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 60, 3, 0, 0, &p, 0);
    ASSERT_NE(item, nullptr);
    const int32_t id = item->NetID, stuff = item->StuffID;
    EXPECT_EQ(netIdClass(id), NETCLASS_ITEM);
    EXPECT_EQ(netIdClass(stuff), NETCLASS_ITEM_SECOND);
    EXPECT_EQ(net_send_buffer.count, 1);
    EXPECT_EQ(net_send_buffer.bytes()[2], 0x02);
    net_send_buffer.reset();

    item->carrier = &p;
    item->DropFromUnit(1000, 32, 60, 0, -1, -1);
    EXPECT_EQ(item->NetID, id);
    EXPECT_EQ(item->StuffID, stuff);
    // The StuffID is handed over (delete with body 1), then the object id is announced on the map.
    const uint8_t* b = net_send_buffer.bytes();
    ASSERT_EQ(net_send_buffer.count, 2);
    const int firstSize = b[0] | b[1] << 8;
    EXPECT_EQ(b[2], 0x04);
    int32_t deleted;
    std::memcpy(&deleted, b + 3, 4);
    EXPECT_EQ(deleted, stuff);
    EXPECT_EQ(b[2 + firstSize - 1], 1);
    EXPECT_EQ(b[2 + firstSize + 2], 0x02);
    net_send_buffer.reset();

    item->carrier = &p;
    item->PutInUnit();
    EXPECT_EQ(item->NetID, id);
    EXPECT_EQ(item->StuffID, stuff);
    EXPECT_EQ(net_send_buffer.count, 2);
    actionDispatcher.playerUnit = nullptr;
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, ARepeatedFullStateDoesNotLinkTheItemTwice) {
    const auto b = bytesOf(body(0, ITEM_ID, 0));
    ASSERT_TRUE(receive(8, STUFF_ID, true, b));
    ASSERT_TRUE(receive(2, STUFF_ID, true, b));
    ASSERT_TRUE(receive(2, STUFF_ID, true, b));
    EXPECT_EQ(mapCount(), 1);
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, TheSpawnerGateClosesAtAQuarterOfThePool) {
    ASSERT_EQ(itemsDispatcher.totalItems, 24);  // 8 of each class: the quarter is 6
    EXPECT_FALSE(itemsDispatcher.spawn_gate_open());  // no player's vehicle
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE, 0x04090001);
    actionDispatcher.playerUnit = &p;
    struct Case {
        int mapItems;
        bool open;
    } cases[] = {{0, true}, {5, true}, {6, false}, {7, false}};
    for (const Case& c : cases) {
        while (mapCount() < c.mapItems) ASSERT_NE(itemsDispatcher.place_item(1000, 32, 60, 3, 0, 0, nullptr, 0), nullptr);
        EXPECT_EQ(itemsDispatcher.spawn_gate_open(), c.open) << c.mapItems;
        if (!c.open) {
            const uint32_t before = gameRandomState;
            itemsDispatcher.spawn_network_items();
            EXPECT_EQ(gameRandomState, before) << "a closed gate draws nothing";
        }
    }
    actionDispatcher.playerUnit = nullptr;
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, AnItemMarkedOffTheMapIsLeftAloneAndItsOwnStepFindsItsOwner) {
    net_game_on = 1;
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE, 0x04090001);
    actionDispatcher.playerUnit = &p;
    // Another player's item whose owner is not on this map yet: it stays marked off the map.
    ASSERT_TRUE(receive(8, STUFF_ID, true, bytesOf(body(0, ITEM_ID, OWNER_ID))));
    StuffObject* item = item_net_find(STUFF_ID, true);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Status & STATUS_OFF_MAP, 0);
    // The player's vehicle touches it: ignored, no toucher is kept.
    item->Touch(&p);
    EXPECT_EQ(item->Status & STATUS_TOUCHED, 0);
    EXPECT_EQ(item->carrier, nullptr);
    // A touch left from before the mark is forgotten by the dispatcher's step: nothing goes to the vehicle.
    item->Status |= STATUS_TOUCHED;
    item->carrier = &p;
    itemsDispatcher.quant();
    EXPECT_EQ(p.cargo, nullptr);
    EXPECT_EQ(item->carrier, nullptr);
    EXPECT_NE(item->Status & STATUS_OFF_MAP, 0);  // the owner is still not here
    EXPECT_EQ(mapCount(), 1);
    // The owner comes: the item's own step hands it over, without any further event.
    TovrelUnit& owner = unit(0, OWNER_ID);
    itemsDispatcher.quant();
    EXPECT_EQ(item->carrier, &owner);
    EXPECT_EQ(owner.cargo, item);
    EXPECT_EQ(item->Status & STATUS_OFF_MAP, 0);
    EXPECT_EQ(mapCount(), 0);
    actionDispatcher.playerUnit = nullptr;
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, ClosingANetworkWorldDeletesNoItemOfTheOtherPlayers) {
    net_game_on = 1;
    // One item this client put on the map, one another player's that arrived by its event.
    ASSERT_NE(itemsDispatcher.place_item(1000, 32, 60, 3, 0, 0, nullptr, 0), nullptr);
    ASSERT_TRUE(receive(8, STUFF_ID, true, bytesOf(body(0, ITEM_ID, 0))));
    ASSERT_EQ(mapCount(), 2);
    net_send_buffer.reset();
    itemsDispatcher.close();
    // Both went back to their pools and nothing went out: the items stay on the other players' maps.
    EXPECT_EQ(mapCount(), 0);
    EXPECT_EQ(net_send_buffer.count, 0);
    EXPECT_EQ(net_send_buffer.tell(), 0);
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, AnotherPlayersThrowLandsAtTheTargetItsEventGives) {
    net_game_on = 1;
    TovrelUnit& remote = unit(0, OWNER_ID);
    itemsDispatcher.dropOffset[0] = 300;  // this client's own view offset: not the remote thrower's aim
    itemsDispatcher.dropOffset[1] = 300;
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 60, 3, 0, 0, nullptr, 0);
    ASSERT_NE(item, nullptr);
    item->carrier = &remote;
    item->PutInUnit();
    ASSERT_EQ(remote.cargo, item);
    item->itemCode = 26;  // the bait
    net_send_buffer.reset();
    item->DropFromUnit(1000, 32, 60, 1, 1100, 80);
    EXPECT_EQ(item->targetX, 1100);
    EXPECT_EQ(item->targetY, 80);
    EXPECT_EQ(item->thrown, 1);
    EXPECT_EQ(item->baitSet, 1);
    EXPECT_EQ(item->onMap, 1);
    EXPECT_EQ(remote.cargo, nullptr);
    EXPECT_EQ(net_send_buffer.count, 0);  // another player's drop: that player announces it
}

}  // namespace

namespace {

TEST_F(ItemsNetTest, TheVehiclesItemStepHandsAnItemMarkedOffTheMapToItsOwner) {
    net_game_on = 1;
    TovrelUnit& p = unit(STATUS_DRIVEN_HERE, 0x04090001);
    p.armor = p.maxArmor = p.energy = p.maxEnergy = 1000;
    actionDispatcher.playerUnit = &p;
    TovrelUnit& owner = unit(0, OWNER_ID);
    StuffObject* item = itemsDispatcher.place_item(1000, 32, 60, 3, 0, 0, nullptr, 0);
    ASSERT_NE(item, nullptr);
    item->carrier = &p;
    item->PutInUnit();
    ASSERT_EQ(p.cargo, item);
    // Another player's event named its owner while the player's vehicle still carried it.
    item->ownerId = OWNER_ID;
    item->Status |= STATUS_OFF_MAP;
    p.ItemsQuant();
    EXPECT_EQ(p.cargo, nullptr);
    EXPECT_EQ(owner.cargo, item);
    EXPECT_EQ(item->carrier, &owner);
    EXPECT_EQ(item->Status & STATUS_OFF_MAP, 0);
    actionDispatcher.playerUnit = nullptr;
}

}  // namespace
