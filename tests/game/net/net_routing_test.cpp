// Tests of the network event routing: a table of framed events and the receiver each reaches or "skipped",
// the checks on barrel serials, worlds and cycles from the peer, and the production senders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/net_event_writer.h"
#include "game/net/net_routing.h"
#include "game/net/net_start.h"
#include "core/world_object.h"
#include "fixtures/net_loopback.h"
#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "universe/ekt_quant.h"
#include "universe/world_table.h"
#include "game/data/crypts.h"
#include "world/glory_place.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"
#include "core/core_state.h"
#include "game/net/game_net_state.h"
#include "network/network_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/program_state.h"
#include "game/flow/game_rto.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_start.h"
#include "network/net_protocol.h"

namespace {

struct Routed {
    NetRoute route;
    int code;
    int32_t id;
};
std::vector<Routed> routed;
void observe(NetRoute route, int code, int32_t id) { routed.push_back({route, code, id}); }

class NetRoutingTest : public ::testing::Test {
protected:
    TntCreature barrelA, barrelB;
    TntCreature* barrels[2] = {&barrelA, &barrelB};
    ektCycle cycles[3];
    ektBunch bunch;
    ektEscave escave;
    ektEscave* escaves[1] = {&escave};
    ektWorld world1;

    void SetUp() override {
        routed.clear();
        netRouteObserver = observe;
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        net_in_world = 1;  // in world 0 on the server
        CurrentWorld = 0;
        net_game_on = 1;
        netWorldEntryStatus = 1;
        barrelA.NetID = 0x11;
        barrelB.NetID = 0x22;
        TntTable.count = 2;
        TntTable.barrels = barrels;
        bunch.cycleCount = 3;
        bunch.cycles = cycles;
        bunch.currentCycle = 0;
        escave.bunch = &bunch;
        world1.escaves = escaves;
        world1.escaveCount = 1;
        WorldTable[1] = &world1;
    }
    void TearDown() override {
        net_socket.close();
    }
    void feed(const std::vector<uint8_t>& bytes) { net_receive_buffer.feed(bytes.data(), bytes.size()); }
};

using fixtures::netBody32;
using fixtures::netEvent;

TEST_F(NetRoutingTest, EveryClassReachesItsReceiverOrIsSkipped) {
    const int32_t other = 5 << 26;  // client bits do not change the class
    struct Case {
        int code;
        uint32_t id;
        std::vector<uint8_t> body;
        NetRoute route;
    } cases[] = {
        {0x08, 0x10000u | 7, {1, 2, 3}, NET_ROUTE_ITEM_STUFF_ID},
        {0x08, 0x20000u | other | 1, {}, NET_ROUTE_WEAPON_SLOT},
        {0x04, 0x30000u | 2, {9}, NET_ROUTE_UNIT_SECOND_ID},
        {0x08, 0x90000u | other | 17, {1, 2}, NET_ROUTE_UNITS},
        {0x0C, 0xB0000u | 4, {}, NET_ROUTE_ITEMS},
        {0x08, 0x800C0000u | 3, {1}, NET_ROUTE_LOCATION_ENGINE},
        {0x04, 0x800C0000u | 3, {}, NET_ROUTE_SKIPPED},            // engines take updates only
        {0x08, 0x800E0000u | 2, netBody32({40}), NET_ROUTE_BARREL},
        {0x0C, 0x800E0000u | 2, netBody32({40}), NET_ROUTE_SKIPPED},  // barrels take updates only
        {0x08, 0x800E0000u | 0, netBody32({40}), NET_ROUTE_SKIPPED},  // serials are 1-based
        {0x08, 0x800E0000u | 3, netBody32({40}), NET_ROUTE_SKIPPED},  // beyond the two barrels
        {0x08, (1u << 22) | 83, netBody32({2, 9}), NET_ROUTE_WORLD_PRODUCTION},
        {0x08, 0x40000u | 1, {5}, NET_ROUTE_SKIPPED},               // class 4: nobody
        {0x08, 0xC0000u | 1, {5}, NET_ROUTE_SKIPPED},               // engine class without bit 31
        {0x08, 0x80090000u | 1, {5}, NET_ROUTE_SKIPPED},            // unit class with bit 31
        {0xC8, 0, {1}, NET_ROUTE_SKIPPED},                          // replies are not routed
    };
    for (const Case& c : cases) feed(netEvent(c.code, static_cast<int32_t>(c.id), c.body));
    route_net_events();
    ASSERT_EQ(routed.size(), std::size(cases));
    for (size_t i = 0; i < routed.size(); ++i) {
        EXPECT_EQ(routed[i].route, cases[i].route) << "event " << i << " id " << std::hex << cases[i].id;
        EXPECT_EQ(routed[i].code, cases[i].code) << "event " << i;
    }
    // Everything was consumed: another pass finds nothing.
    routed.clear();
    route_net_events();
    EXPECT_TRUE(routed.empty());
}

TEST_F(NetRoutingTest, AWorldEventSetsTheCycleAndCountOfTheWorldsFirstBunch) {
    feed(netEvent(0x08, (1 << 22) | 83, netBody32({2, 9})));
    route_net_events();
    EXPECT_EQ(bunch.currentCycle, 2);
    EXPECT_EQ(cycles[2].counter, 9);
}

TEST_F(NetRoutingTest, WorldEventsForUnknownWorldsOrCyclesOrWithShortBodiesAreSkipped) {
    struct Case {
        int32_t id;
        std::vector<uint8_t> body;
    } cases[] = {
        {(2 << 22) | 83, netBody32({1, 5})},          // a world without a universe record
        {(12 << 22) | 83, netBody32({1, 5})},         // world number beyond the ten worlds
        {(1 << 22) | (3 << 26) | 83, netBody32({1, 5})},  // client bits make the world number too large
        {(1 << 22) | 83, netBody32({3, 5})},          // cycle past the bunch's three
        {(1 << 22) | 83, netBody32({-1, 5})},
        {(1 << 22) | 83, {1, 0, 0, 0, 5}},            // body shorter than two int32
    };
    for (const Case& c : cases) feed(netEvent(0x08, c.id, c.body));
    route_net_events();
    ASSERT_EQ(routed.size(), std::size(cases));
    for (const Routed& r : routed) EXPECT_EQ(r.route, NET_ROUTE_SKIPPED) << std::hex << r.id;
    EXPECT_EQ(bunch.currentCycle, 0);
    for (const ektCycle& c : cycles) EXPECT_EQ(c.counter, 0);
}

TEST_F(NetRoutingTest, ABarrelTakesThePeersIdentifierOnlyWhenAnotherClientPopulatesTheWorld) {
    const int32_t id = static_cast<int32_t>(0x800E0000u | (4u << 26) | 2);
    feed(netEvent(0x08, id, netBody32({1})));
    route_net_events();
    EXPECT_EQ(barrelB.NetID, 0x22);
    netWorldEntryStatus = 0;
    feed(netEvent(0x08, id, netBody32({1})));
    route_net_events();
    EXPECT_EQ(barrelB.NetID, id);
    EXPECT_EQ(barrelA.NetID, 0x11);
}

TEST_F(NetRoutingTest, AnIncompleteEventWaitsForTheRestOfItsBytes) {
    std::vector<uint8_t> first = netEvent(0x08, 0x90000 | 1, {1, 2, 3});
    std::vector<uint8_t> second = netEvent(0x08, 0xB0000 | 1, {4, 5, 6});
    std::vector<uint8_t> stream = first;
    stream.insert(stream.end(), second.begin(), second.begin() + 5);
    feed(stream);
    route_net_events();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].route, NET_ROUTE_UNITS);
    feed(std::vector<uint8_t>(second.begin() + 5, second.end()));
    route_net_events();
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[1].route, NET_ROUTE_ITEMS);
}

TEST_F(NetRoutingTest, EventsAreRoutedOnlyInANetworkGame) {
    feed(netEvent(0x08, 0x90000 | 1, {}));
    net_game_on = 0;
    process_net_events();
    EXPECT_TRUE(routed.empty());
    net_game_on = 1;
    process_net_events();
    EXPECT_EQ(routed.size(), 1u);
}

TEST_F(NetRoutingTest, ProductionSendersWriteCycleThenCount) {
    int32_t id = 0;
    send_world_event(&id, 4, 9, 2);
    EXPECT_EQ(id, (4 << 22) | 83);
    send_object_event(id, 3, 1);
    const std::vector<uint8_t> d = fixtures::sendBufferBytes();
    // create: size, code 0x02, id, float64 time, x, y, radius, body; update: size, 0x08, id, time, x, y, body.
    ASSERT_EQ(d.size(), (2u + 1 + 4 + 8 + 6 + 8) + (2u + 1 + 4 + 8 + 4 + 8));
    EXPECT_EQ(d[2], 0x02);
    const size_t body1 = 2 + 1 + 4 + 8 + 6;
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + body1, d.begin() + body1 + 8), netBody32({2, 9}));
    const size_t second = body1 + 8;
    EXPECT_EQ(d[second + 2], 0x08);
    const size_t body2 = second + 2 + 1 + 4 + 8 + 4;
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + body2, d.end()), netBody32({1, 3}));
}

}  // namespace

namespace {

// A server that refuses to take the client back ends the network game in play: the player is told "Connection
// lost" at once, nothing more is written for the server, and NET_GAME_END_FRAMES frames later the game is left for
// the menus as the in-game menu's quit leaves it (with no fatal record). Before, the refused restore was ignored
// and the game went on in silence.
TEST(NetGameEnd, ARefusedRestoreTellsThePlayerAndLeavesTheGameForTheMenus) {
    programStateReset();  // no in-game menu hooked up: the leaving is the world's own
    actIntDispatcher d;
    aciCurrentDispatcher = &d;
    aciLanguage = 0;
    net_game_on = 1;
    net_game_end = NET_END_RESTORE_REFUSED;
    net_send_buffer.send_code(NET_LEAVE_WORLD, net_socket);  // written on no connection: kept, then dropped
    testing::internal::CaptureStdout();
    process_net_events();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Network game ended by the server\n");
    ASSERT_EQ(d.promptLines.count, 1);
    EXPECT_EQ(d.promptLines.strings[0], "Connection lost");
    EXPECT_EQ(net_send_buffer.tell(), 0);
    int frames = 1;
    for (; frames < 1000 && pendingRTOID == 0; ++frames) process_net_events();
    EXPECT_EQ(frames, NET_GAME_END_FRAMES + 1);
    EXPECT_EQ(pendingRTOID, RTO_LOADING3_ID);
    EXPECT_EQ(gameEndType, 7);
    // A game that goes on is left alone.
    gameFlowStateReset();
    gameNetStateReset();
    net_game_end = NET_END_NONE;
    for (int i = 0; i < 100; ++i) net_game_end_quant();
    EXPECT_EQ(pendingRTOID, 0);
    aciCurrentDispatcher = nullptr;
    programStateReset();
}

}  // namespace
