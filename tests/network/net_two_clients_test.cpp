// Two clients in one game of the project's server over loopback TCP: each starts the network game, sees the
// other in its player list and follows the server's clock; the second changes world and leaves, and the
// first keeps its entry as a gone player.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fixtures/child.h"
#include "game/net/net_start.h"
#include "fixtures/option_table.h"
#include "menus/iscreen_options.h"
#include "interface/interface_state.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "lib/zurur/xrto.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

// Both clocks stand still: the server's reads 7813 ms (2000 in 1/256 s), the clients' 8047 ms (2060).
int serverClock() { return 7813; }
int clientClock() { return 8047; }

std::string describe(const NetPlayer& p) {
    return std::to_string(p.clientId) + " " + p.name + " status " + std::to_string(p.status) + " world " +
           std::to_string(p.world) + " colour " + std::to_string(p.body.colour());
}

peer::ServerOptions freePortOptions() {
    peer::ServerOptions o;
    o.port = 0;
    return o;
}

int leavings = 0;
void countLeaving(NetPlayer&) { ++leavings; }

class NetTwoClientsTest : public ::testing::Test {
protected:
    // On any free port: the game's own 2197 may be taken by another run on the machine.
    peer::PeerServer server{freePortOptions()};
    pid_t serverPid = -1;
    NetGameEntry entry;

    void SetUp() override {
        server.clock = serverClock;
        ASSERT_TRUE(server.start());
        // The server runs in a process of its own (this one has no other thread, so forking is safe); this
        // process and the child of the test are its two clients.
        serverPid = fork();
        ASSERT_GE(serverPid, 0);
        if (serverPid == 0) {
            for (;;) server.pump(50);
        }
        netClockFunction = clientClock;
        net_socket.verbose = 0;
        networkStateReset();
        netPlayerLeftFunction = countLeaving;
        leavings = 0;
        entry = NetGameEntry(0x7F000001, server.port(), nullptr, 0, nullptr);
    }
    void TearDown() override {
        net_socket.close();
        if (serverPid > 0) {
            kill(serverPid, SIGKILL);
            waitpid(serverPid, nullptr, 0);
        }
        netClockFunction = net_process_clock;
    }
    // The entry of that client in the own list, or null.
    static const NetPlayer* player(int client) {
        for (const NetPlayer& p : net_player_list)
            if (p.clientId == client)
                return &p;
        return nullptr;
    }
};

TEST_F(NetTwoClientsTest, TwoClientsSeeEachOtherFollowTheClockAndOneLeaves) {
    fixtures::ScopedOptionTable options;
    ASSERT_TRUE(options.ok);
    iscreen_option_set_text(20, "Ant");
    iscreen_option_set_value(9, 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(NetInit(&entry), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(net_client_id, 1);
    EXPECT_EQ(net_time_shift, 60);  // 2060 - 2000
    EXPECT_EQ(net_time(), 2000);
    ASSERT_NE(net_own_player, nullptr);
    EXPECT_EQ(net_player_list.size(), 1u);

    const int32_t game = net_server_entry.gameId;
    auto child = fixtures::runInChild([this, game] {
        net_socket.close();
        net_send_buffer.reset();
        net_receive_buffer.reset();
        net_player_list.clear();
        net_time_shift = 0;
        iscreen_option_set_text(20, "Bee");
        iscreen_option_set_value(9, 2);
        NetGameEntry joined = entry;
        joined.gameId = game;
        if (NetInit(&joined) != 1)
            std::exit(3);
        std::printf("client %d time %d\n", net_client_id, net_time());
        for (const NetPlayer& p : net_player_list) std::printf("%s\n", describe(p).c_str());
        std::printf("world %d\n", net_set_world(3, 0));
        net_leave_world();
        std::printf("world %d\n", net_set_world(4, 0));
        net_leave_world();
        netClockFunction = net_process_clock;  // the close waits for the clock to move
        net_close();
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.out,
              "NetInit - [start]\nNetInit - [1]\nNetInit - [1.5]\nNetInit - [2]\nNetInit - [3]\nNetInit - [4]\n"
              "NetInit - [5]\nNetInit - [ok]\n"
              "client 2 time 2000\n"
              "1 Ant status 1 world 255 colour 1\n"
              "2 Bee status 1 world 255 colour 2\n"
              "world 1\n"
              "world 1\n");

    // The departure reaches the first client with the notices before the answer to its next time query.
    for (int i = 0; i < 10 && !(player(2) && player(2)->status == 2); ++i) {
        net_send_buffer.send_code(NET_TIME_QUERY, net_socket);
        net_receive_buffer.wait_reply(NET_TIME_REPLY, net_socket);
        EXPECT_EQ(net_receive_buffer.time, 2000);
        net_receive_buffer.skip_event();
    }
    const NetPlayer* other = player(2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(describe(*other), "2 Bee status 2 world 255 colour 2");
    EXPECT_EQ(leavings, 1);
    EXPECT_EQ(describe(*net_own_player), "1 Ant status 1 world 255 colour 1");
    EXPECT_EQ(net_player_list.size(), 2u);
}

}  // namespace
