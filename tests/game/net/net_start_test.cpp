// Tests of the network game start against the project's server on loopback TCP: NetInit's progress lines,
// log-in with the default name and password, the player body and identifiers, and entering a world.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/net_loopback.h"
#include "core/current_world.h"
#include "game/net/net_start.h"
#include "core/object_lists.h"
#include "core/world_object.h"
#include "fixtures/option_table.h"
#include "menus/iscreen_options.h"
#include "network/net_buffers.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"
#include "network/net_connection.h"
#include "network/net_connect.h"
#include "universe/ekt_items.h"
#include "universe/ekt_shop.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "game/data/crypts.h"
#include "world/glory_place.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"
#include "core/core_state.h"
#include "game/net/game_net_state.h"
#include "game/objects/objects_state.h"
#include "interface/interface_state.h"
#include "network/network_state.h"
#include "universe/universe_state.h"
#include "world/world_state.h"
#include "game/data/game_data_state.h"

namespace {

// A second client of game 1 on the server: greeting, probe, attach and the entry into `world` in one write.
// Returns its descriptor (the caller closes it).
int joinWorld(int port, int world) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return fd;
    peer::Bytes b = peer::clientGreeting();
    peer::putBytes(b, peer::event(0x89));
    peer::putBytes(b, peer::event(0x83, peer::Bytes{1, 0, 0, 0}));
    peer::putBytes(b, peer::event(0x8B, peer::Bytes{static_cast<uint8_t>(world), 0, 0}));
    ::send(fd, b.data(), b.size(), 0);
    return fd;
}

class NetStartTest : public ::testing::Test {
protected:
    // A universe of two worlds (2 and 3) and 80 item types, for the universe items a world entry places.
    std::vector<ektItemType> itemTypes = std::vector<ektItemType>(80);
    std::vector<ektItemType*> itemTypePtrs;
    ektWorld worlds[2];
    std::unique_ptr<peer::PeerServer> server;
    NetGameEntry entry;
    bool clockRuns = false;

    // A server whose attach reply carries 40 and 70 in the values the serial offset is taken from.
    void startServer() {
        peer::ServerOptions options;
        options.port = 0;
        options.serverValues[1] = 40;
        options.serverValues[11] = 70;
        server = std::make_unique<peer::PeerServer>(options);
        ASSERT_TRUE(server->start());
        entry.address = fixtures::LOOPBACK;
        entry.port = server->port();
        fixtures::followServer(*server, clockRuns);
        server->clock = [] { return fixtures::NetFakeClock::now; };
    }
    // Attaches through the game's network start; the send buffer is empty afterwards.
    void attach() {
        ASSERT_EQ(NetInit(&entry), 1);
        ASSERT_EQ(net_send_buffer.tell(), 0);
    }

    void SetUp() override {
        for (ektItemType& t : itemTypes) itemTypePtrs.push_back(&t);
        ItemTypeTable = itemTypePtrs.data();
        ItemTypeCount = static_cast<int>(itemTypePtrs.size());
        WorldTable[2] = &worlds[0];
        WorldTable[3] = &worlds[1];
        fixtures::makeItemPrototypes({10, 11, 20, 41, 43, 77});
        net_socket.verbose = 0;
        startServer();
        sent.clear();
        netSendFunction = recordingSend;
    }
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
        server.reset();
        for (ektWorld& w : worlds) ektFreeItemList(w.items);
    }
    // Every byte the client has sent since the test began (the send function is recorded).
    static inline std::vector<uint8_t> sent;
    static int recordingSend(XSocket& socket, const void* data, int length) {
        const int n = socket.send(data, length);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        sent.insert(sent.end(), bytes, bytes + (n > 0 ? n : 0));
        return n;
    }
    // The name and password of the log-in event the client sent.
    static std::vector<std::string> loginTexts() {
        std::vector<std::string> texts;
        for (size_t at = 0; at + 3 <= sent.size();) {
            const size_t size = sent[at] | sent[at + 1] << 8;
            if (sent[at + 2] == 0x88 && at + 2 + size <= sent.size()) {
                std::string cur;
                for (size_t i = at + 3; i < at + 2 + size; ++i) {
                    if (sent[i] == 0) {
                        texts.push_back(cur);
                        cur.clear();
                    } else {
                        cur += static_cast<char>(sent[i]);
                    }
                }
                return texts;
            }
            at += 2 + size;
        }
        return texts;
    }
};

TEST_F(NetStartTest, ProgressLinesOfASuccessfulStart) {
    auto r = fixtures::runInChild([this] {
        if (NetInit(&entry) != 1)
            std::exit(3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "NetInit - [start]\nNetInit - [1]\nNetInit - [1.5]\nNetInit - [2]\nNetInit - [3]\n"
              "NetInit - [4]\nNetInit - [5]\nNetInit - [ok]\n");
}

TEST_F(NetStartTest, AFailedAttachStopsAfterTheFirstLineAndChangesNothing) {
    fixtures::RefusingPort refusing;
    entry.port = refusing.port();
    auto r = fixtures::runInChild([this] {
        if (NetInit(&entry) != 0 || net_game_on != 0 || net_send_buffer.tell() != 0)
            std::exit(3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "NetInit - [start]\n");
}

TEST_F(NetStartTest, EmptyOptionsLogInWithTheDefaultNameAndPassword) {
    fixtures::ScopedOptionTable options;
    ASSERT_TRUE(options.ok);
    iscreen_option_set_text(20, "");
    iscreen_option_set_text(12, "");
    ASSERT_EQ(NetInit(&entry), 1);
    EXPECT_EQ(loginTexts(), (std::vector<std::string>{"Finger", "Rezovuva"}));
}

TEST_F(NetStartTest, OptionsGiveNameAndPasswordAndTheColourByte) {
    fixtures::ScopedOptionTable options;
    ASSERT_TRUE(options.ok);
    iscreen_option_set_text(20, "Pilot");
    iscreen_option_set_text(12, "secret");
    iscreen_option_set_value(9, 6);
    ASSERT_EQ(NetInit(&entry), 1);
    EXPECT_EQ(loginTexts(), (std::vector<std::string>{"Pilot", "secret"}));
    EXPECT_EQ(net_game_on, 1);
    EXPECT_EQ(net_own_body[12], 255);
    ASSERT_NE(net_own_player, nullptr);  // the server's list names the own player, with the body sent
    EXPECT_EQ(net_own_player->name, "Pilot");
    EXPECT_EQ(net_own_player->body[2], 6);
    EXPECT_EQ(net_own_body[2], 6);
    EXPECT_EQ(net_own_body[0], 0);
    EXPECT_EQ(netClientBits, 1 << 26);  // the server's first client
    EXPECT_EQ(netSerialOffset, 70);
    EXPECT_EQ(gloryPlaceCount, 0);
}

TEST_F(NetStartTest, APopulatingClientAnnouncesBarrelsAndEnginesAndPlacesItsItems) {
    TntCreature barrel;
    barrel.NetID = static_cast<int32_t>(0x800E0001u);
    barrel.x = 100;
    barrel.y = 200;
    barrel.radius = 12;
    TntCreature* barrels[1] = {&barrel};
    TntTable = {1, barrels};
    LocationEngine engine;
    engine.NetID = static_cast<int32_t>(0x800C0001u);
    engine.state = 5;
    LocationEngine* engines[1] = {&engine};
    LocationEngineTable = {1, engines};
    SensorDataType crypts[5];
    const int types[5] = {3, 5, 3, 2, 5};
    const int contents[5] = {10, 41, 43, 11, 20};
    for (int i = 0; i < 5; ++i) {
        crypts[i].sensorType = types[i];
        crypts[i].contents = contents[i];
    }
    CurrentWorld = 2;
    gameObjectDispatcher.worldAtOpen = 2;
    cryptTables[2] = {5, crypts};
    attach();
    ektCreateItem(1, 2, 3, 77, 2);
    net_game_params.gameType = 1;
    net_game_params.cryptItems = 1;

    open_world_network();

    const std::vector<uint8_t> d = fixtures::sendBufferBytes();
    const size_t createSize = 2 + 1 + 4 + 8 + 6;
    // The barrel's create and body, the engine's create and state byte, then one create with its 27-byte item
    // state for each of the three items placed.
    const size_t itemEvent = createSize + 27;
    ASSERT_EQ(d.size(), createSize + 4 + createSize + 1 + 3 * itemEvent);
    EXPECT_EQ(d[2], 0x02);
    EXPECT_EQ(d[3], 0x01);
    EXPECT_EQ(d[6], 0x80);
    EXPECT_EQ(d[15], 100);  // x
    EXPECT_EQ(d[17], 200);  // y
    EXPECT_EQ(d[19], 12);   // radius
    EXPECT_EQ(std::vector<uint8_t>(d.begin() + createSize, d.begin() + createSize + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(d[createSize + 4 + createSize], 5);  // the engine's state byte
    EXPECT_EQ(d[createSize + 4 + createSize + 1 + 2], 0x02);  // the first item's create
    // The world's own item, then the crypt items but those of contents 41, 42 and 43.
    EXPECT_EQ(fixtures::mapItemTypes(), (std::vector<int>{77, 10, 20}));
    EXPECT_EQ(worlds[0].items, nullptr);
}

TEST_F(NetStartTest, AWorldPopulatedByAnotherClientAnnouncesNothingButFreesItsItems) {
    TntCreature barrel;
    TntCreature* barrels[1] = {&barrel};
    TntTable = {1, barrels};
    attach();
    const int other = joinWorld(server->port(), 3);
    ASSERT_GE(other, 0);
    for (int i = 0; i < 1000 && server->games()[0].players[2].world != 3; ++i) server->pump(10);
    ASSERT_EQ(server->games()[0].players[2].world, 3);
    CurrentWorld = 3;
    gameObjectDispatcher.worldAtOpen = 3;
    ektCreateItem(1, 2, 3, 77, 3);
    open_world_network();
    EXPECT_EQ(netWorldEntryStatus, 0);
    EXPECT_EQ(net_send_buffer.tell(), 0);
    EXPECT_TRUE(fixtures::mapItemTypes().empty());
    EXPECT_EQ(worlds[1].items, nullptr);
    ::close(other);
}

TEST_F(NetStartTest, GloryPlacesAreBuiltOnceAndTheirCountIsBounded) {
    attach();
    net_game_params.gameType = 2;
    net_game_params.world = 3;    // the glory-place count
    net_game_params.second = 83;  // the glory seed
    const int32_t savedExtra = net_game_extra;
    net_game_extra = 4;  // the places of the first table: no draw
    open_world_network();
    net_game_extra = savedExtra;
    ASSERT_EQ(gloryPlaceCount, 3);
    EXPECT_EQ(gloryRandomState, 83);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gloryPlaces[i].index, i);
    EXPECT_EQ(gloryPlaces[1].world, 1);
    EXPECT_EQ(gloryPlaces[1].x, 486);
    EXPECT_EQ(gloryPlaces[1].y, 5648);
    GloryPlace* first = gloryPlaces;
    net_game_params.world = 5;
    open_world_network();
    EXPECT_EQ(gloryPlaces, first);
    EXPECT_EQ(gloryPlaceCount, 3);

    free_glory_places();
    net_game_params.world = 1 << 30;
    open_world_network();
    EXPECT_EQ(gloryPlaceCount, GLORY_PLACE_MAX);
}

}  // namespace
