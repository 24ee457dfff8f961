// Tests of the project's game server with the client over loopback TCP: attach and log-in, time replies, the
// relay of object events to the other client of a game, a restore after a lost connection, and close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/net_loopback.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_protocol.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// A second client beside the game's own: greets, probes and attaches over its own socket, then reads events.
struct OtherClient {
    XSocket socket;
    Bytes in;

    // Reads until a whole event has come, letting the server run meanwhile; nothing after many passes.
    Bytes nextEvent(peer::PeerServer& server) {
        for (int pass = 0; pass < 2000; ++pass) {
            if (in.size() >= 2 && in.size() >= 2u + (in[0] | in[1] << 8)) {
                const size_t n = 2u + (in[0] | in[1] << 8);
                Bytes e(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
                in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
                return e;
            }
            server.pump(10);
            uint8_t chunk[4096];
            const int got = socket.receive(chunk, sizeof chunk);
            in.insert(in.end(), chunk, chunk + got);
        }
        return {};
    }
};

class PeerServerTest : public ::testing::Test {
protected:
    peer::PeerServer server{[] {
        peer::ServerOptions o;
        o.port = 0;
        o.extraValue = 900;
        return o;
    }()};
    bool clockRuns = false;
    NetGameEntry entry;

    void SetUp() override {
        ASSERT_TRUE(server.start());
        entry.address = fixtures::LOOPBACK;
        entry.port = server.port();
        net_socket.verbose = 0;
        fixtures::followServer(server, clockRuns);
    }
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
    }
    // Attaches the game's own client, then `other` to the same game, reading its two attach replies.
    void attachTwoClients(OtherClient& other) {
        ASSERT_EQ(net_attach_game(&entry), 1);
        other.socket.verbose = 0;
        NetGameEntry same = entry;
        same.gameId = net_server_entry.gameId;
        same.connect(other.socket);
        ASSERT_EQ(net_greeting(other.socket), 1);
        Bytes attach;
        peer::put32(attach, same.gameId);
        const Bytes request = peer::event(NET_ATTACH, attach);
        other.socket.send(request.data(), static_cast<int>(request.size()));
        ASSERT_EQ(other.nextEvent(server).at(2), NET_ATTACH_REPLY);
        ASSERT_EQ(other.nextEvent(server).at(2), NET_ATTACH_EXTRA);
    }
};

TEST_F(PeerServerTest, AttachLogInAndTimeReplies) {
    ASSERT_EQ(net_attach_game(&entry), 1);
    EXPECT_EQ(net_protocol_level, NET_PROBE_ANSWER);
    EXPECT_EQ(net_extra_value, 900);
    ASSERT_EQ(server.games().size(), 1u);
    const int32_t game = server.games()[0].id;
    EXPECT_EQ(net_server_entry.gameId, game);
    net_send_buffer.register_player("Ann", "pw");
    net_send_buffer.send_code(NET_TIME_QUERY, net_socket);
    ASSERT_EQ(net_receive_buffer.wait_reply(NET_TIME_REPLY, net_socket), NET_TIME_REPLY);
    net_receive_buffer.skip_event();
    EXPECT_EQ(server.games()[0].players[1].name, "Ann");

}

TEST_F(PeerServerTest, ObjectEventsReachTheOtherClientOfTheGameInTheServersForm) {
    OtherClient other;
    ASSERT_NO_FATAL_FAILURE(attachTwoClients(other));

    fixtures::NetFakeClock::now = 10000;  // 2560 in 1/256 s
    const int32_t id = (11 << 16) | (2 << 22) | (1 << 26) | 5;
    net_send_buffer.update_object(id, 300, 400);
    net_send_buffer.put8(0x77);
    net_send_buffer.end_event();
    net_send_buffer.send(net_socket);
    const Bytes e = other.nextEvent(server);
    Bytes expected = {15, 0, 0x08};
    peer::put32(expected, id);
    peer::put8(expected, 1);      // from client 1
    peer::put32(expected, 2560);  // the time as an int32
    peer::put16(expected, 300);
    peer::put16(expected, 400);
    peer::put8(expected, 0x77);
    EXPECT_EQ(e, expected);
}

TEST_F(PeerServerTest, TheServerCountsTheBytesOfEachClientsConnection) {
    EXPECT_FALSE(server.trafficOf(1).connected);
    OtherClient other;
    ASSERT_NO_FATAL_FAILURE(attachTwoClients(other));
    const peer::PeerServer::Traffic one = server.trafficOf(1), two = server.trafficOf(2);
    ASSERT_TRUE(one.connected);
    ASSERT_TRUE(two.connected);
    // Everything each client sent has been read, everything read back was sent.
    EXPECT_EQ(one.received, static_cast<unsigned long long>(net_socket.bytesSent));
    EXPECT_EQ(two.received, static_cast<unsigned long long>(other.socket.bytesSent));
    EXPECT_EQ(two.sent, static_cast<unsigned long long>(other.socket.bytesReceived));

    // An object event of client 1 adds to what the server read from it and to what it sent the other client.
    net_send_buffer.update_object((11 << 16) | (1 << 26) | 5, 300, 400);
    net_send_buffer.put8(0x77);
    net_send_buffer.end_event();
    const long long before = net_socket.bytesSent;
    net_send_buffer.send(net_socket);
    const Bytes e = other.nextEvent(server);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(server.trafficOf(1).received, static_cast<unsigned long long>(net_socket.bytesSent));
    EXPECT_GT(net_socket.bytesSent, before);
    EXPECT_GE(server.trafficOf(2).sent, two.sent + e.size());
    EXPECT_LE(static_cast<unsigned long long>(other.socket.bytesReceived), server.trafficOf(2).sent);
    EXPECT_EQ(server.trafficOf(3).connected, false);
}

TEST_F(PeerServerTest, AWorldChangeALeaveAndTheBodyReachTheOtherClient) {
    OtherClient other;
    ASSERT_NO_FATAL_FAILURE(attachTwoClients(other));

    // Client 1 enters world 3, where nobody else is: the other client hears of it, the sender is told it is alone.
    net_send_buffer.set_world(3, 0);
    net_send_buffer.send(net_socket);
    EXPECT_EQ(other.nextEvent(server), (Bytes{3, 0, 0xD1, 1, 3}));
    ASSERT_EQ(net_receive_buffer.wait_reply(NET_SET_WORLD_REPLY, net_socket), NET_SET_WORLD_REPLY);
    XReader reply = net_receive_buffer.body();
    EXPECT_EQ(reply.u8(), 0);
    EXPECT_EQ(reply.u8(), 1);
    net_receive_buffer.skip_event();
    EXPECT_EQ(server.games()[0].players[1].world, 3);

    // Leaving the world is world 255 to the others.
    net_send_buffer.send_code(NET_LEAVE_WORLD, net_socket);
    EXPECT_EQ(other.nextEvent(server), (Bytes{3, 0, 0xD1, 1, 255}));
    EXPECT_EQ(server.games()[0].players[1].world, -1);

    // The 52 bytes of the body are kept and go out after the client number.
    uint8_t body[52];
    for (int i = 0; i < 52; ++i) body[i] = static_cast<uint8_t>(i + 1);
    net_send_buffer.player_body(body);
    net_send_buffer.send(net_socket);
    Bytes expected{54, 0, 0xD3, 1};
    expected.insert(expected.end(), body, body + 52);
    EXPECT_EQ(other.nextEvent(server), expected);
    EXPECT_EQ(server.games()[0].players[1].body[51], 52);
}

TEST_F(PeerServerTest, ALostConnectionIsRestoredWithoutAGreeting) {
    ASSERT_EQ(net_attach_game(&entry), 1);
    net_socket.close();
    testing::internal::CaptureStdout();
    net_receive_buffer.receive(net_socket, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connection lost\nConnection restore, code: 1\n");
    EXPECT_NE(net_socket.tcpSocket, nullptr);
    // The restored client is still client 1 of its game.
    net_send_buffer.send_code(NET_PLAYERS_QUERY, net_socket);
    ASSERT_EQ(net_receive_buffer.wait_reply(NET_PLAYERS_REPLY, net_socket), NET_PLAYERS_REPLY);
    XReader list = net_receive_buffer.body();
    EXPECT_EQ(list.u8(), 1);
    EXPECT_EQ(list.u8(), 1);
    net_receive_buffer.skip_event();
}

TEST_F(PeerServerTest, CloseTakesThePlayerOutOfTheGame) {
    ASSERT_EQ(net_attach_game(&entry), 1);
    clockRuns = true;  // the close's two short waits
    net_close();
    while (server.connectionCount() > 0) server.pump(10);
    EXPECT_FALSE(server.games()[0].players[1].present);
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
}

}  // namespace

namespace {

TEST_F(PeerServerTest, ChatLinesReachOnlyThePlayersOfTheirMask) {
    OtherClient other;
    ASSERT_NO_FATAL_FAILURE(attachTwoClients(other));

    for (const auto& [mask, text] : {std::pair<int32_t, std::string>{1, "me"}, {2, "hi"}}) {
        net_send_buffer.begin_event(NET_CHAT);
        net_send_buffer.put32(mask);
        net_send_buffer.write(text.c_str(), static_cast<unsigned>(text.size() + 1), 1);
        net_send_buffer.end_event();
    }
    net_send_buffer.send(net_socket);
    // The line to client 1 alone (the sender) goes nowhere; the one to client 2 arrives from client 1.
    EXPECT_EQ(other.nextEvent(server), (Bytes{5, 0, 0xCE, 1, 'h', 'i', 0}));
}

}  // namespace
