// The network client against servers that close, refuse or accept and close for ever, over loopback TCP: a
// restore never runs inside itself, one outage has one count of attempts, a refused restore ends the network
// game without a fatal record, and a connection the server closes during a wait ends that wait at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A server that takes every connection and closes it at once, for ever (as a server at its connection cap does).
class AcceptAndClose {
public:
    bool start() { return listener.open(0); }
    int port() const { return listener.port(); }
    void pump() {
        for (int fd = listener.accept(0); fd >= 0; fd = listener.accept(0)) {
            ::close(fd);
            ++accepted;
        }
    }
    int accepted = 0;

private:
    peer::Listener listener;
};

// The client's clock moves on by a millisecond at every reading, and the server runs one pass first.
void clockWith(std::function<void()> pump) { fixtures::NetFakeClock::install(std::move(pump), nullptr, 1); }

class NetUnfriendlyServer : public ::testing::Test {
protected:
    void SetUp() override {
        net_socket.verbose = 0;
    }
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
    }
    // The client attached as client 3 of game 9 on `port`, its connection open.
    static bool attachedTo(int port) {
        net_server_entry.address = fixtures::LOOPBACK;
        net_server_entry.port = port;
        net_server_entry.gameId = 9;
        net_client_id = 3;
        net_game_on = 1;
        return net_socket.open(fixtures::LOOPBACK, port) == 1;
    }
};

// Before: every reconnection that the server closed began a restore inside the restore, until the stack
// overflowed. Now each reconnection closed before the answer is one failed attempt of the outage, and the sixth
// ends in the fatal record.
TEST_F(NetUnfriendlyServer, AServerThatAcceptsAndClosesForEverEndsInTheRecordAtTheSixthFailure) {
    AcceptAndClose server;
    ASSERT_TRUE(server.start());
    auto r = fixtures::runInChild([&] {
        clockWith([&] { server.pump(); });
        if (!attachedTo(server.port()))
            std::exit(4);
        for (int frame = 0; frame < 1000; ++frame) {
            server.pump();
            net_receive_buffer.receive(net_socket, false);
            net_receive_buffer.skip_event();
        }
        std::exit(5);  // never reached: the outage ends in the record first
    });
    EXPECT_EQ(r.signal, 0) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(countOf(r.out, "Connection lost\n"), 6) << r.out;
    EXPECT_EQ(countOf(r.out, "Connection restore"), 0) << r.out;
    EXPECT_EQ(r.log, "Abbort: Unable to restore connection to Server code:1 val:-1\nSubj:");
}

// Before: the answer 0 was ignored; the client stayed in a silent game with its socket open. Now the network
// game is over: the socket is closed, no restore is tried again, and a later wait for a reply ends at once.
TEST_F(NetUnfriendlyServer, ARefusedRestoreEndsTheNetworkGameWithoutAFatalRecord) {
    peer::ScriptedPeer script;
    ASSERT_TRUE(script.start());
    script.accept().closeConnection().accept().expectEvent().send(peer::event(NET_RESTORE_REPLY, {0}));
    auto r = fixtures::runInChild([&] {
        clockWith([&] { script.pump(); });
        if (!attachedTo(script.port()))
            std::exit(4);
        for (int frame = 0; frame < 5000 && net_game_end == NET_END_NONE; ++frame) {
            script.pump();
            net_receive_buffer.receive(net_socket, false);
        }
        if (net_game_end != NET_END_RESTORE_REFUSED)
            std::exit(5);
        if (net_socket.tcpSocket || net_receive_buffer.receive(net_socket, false) != 0)
            std::exit(6);
        net_get_players();  // a reply that cannot come any more is not awaited
        if (!script.done() || !script.ok() || script.received().size() != 1 ||
            script.received()[0] != Bytes({6, 0, NET_RESTORE, 9, 0, 0, 0, 3}))
            std::exit(7);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Connection lost\nConnection restore, code: 0\n");
    EXPECT_EQ(r.log, "");
}

// Before: a server that dropped the client while it waited for the answer to its world entry was restored from
// inside that wait, which then waited 100 s for an answer that the server never owed and ended in "Time out of
// Server's response receiving" (val:200). Now the wait ends within a second of the closing, and the next receive
// restores the connection (here refused: the game ends without a fatal record).
TEST_F(NetUnfriendlyServer, AClientDroppedDuringAWaitNoticesWithinASecondAndIsHandledAsAnyLostConnection) {
    peer::ScriptedPeer script;
    ASSERT_TRUE(script.start());
    script.accept().expectEvent().closeConnection().accept().expectEvent().send(peer::event(NET_RESTORE_REPLY, {0}));
    auto r = fixtures::runInChild([&] {
        clockWith([&] { script.pump(); });
        if (!attachedTo(script.port()))
            std::exit(4);
        const int before = fixtures::NetFakeClock::now;
        const int status = net_set_world(2, 100);
        std::printf("waited %d ms, status %d\n", fixtures::NetFakeClock::now - before, status);
        for (int frame = 0; frame < 5000 && net_game_end == NET_END_NONE; ++frame) {
            script.pump();
            net_receive_buffer.receive(net_socket, false);
        }
        std::exit(net_game_end == NET_END_RESTORE_REFUSED ? 0 : 5);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "");
    int waited = -1, status = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "waited %d ms, status %d", &waited, &status), 2) << r.out;
    EXPECT_LT(waited, 1000);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "Connection lost\nConnection restore, code: 0\n");
}

// One outage, one count: a restore that the server takes back (answer 1) gives the next outage five attempts
// again, while reconnections that close before their answer use them up.
TEST_F(NetUnfriendlyServer, OnlyAnAnsweredRestoreGivesBackTheAttempts) {
    peer::ScriptedPeer script;
    ASSERT_TRUE(script.start());
    script.accept().closeConnection().accept().closeConnection().accept().closeConnection().accept().expectEvent()
        .send(peer::event(NET_RESTORE_REPLY, {1}));
    clockWith([&] { script.pump(); });
    ASSERT_TRUE(attachedTo(script.port()));
    testing::internal::CaptureStdout();
    std::string attempts;  // the count after each change
    for (int frame = 0; frame < 5000 && attempts.size() < 3; ++frame) {
        script.pump();
        const int before = net_restore_attempts;
        net_receive_buffer.receive(net_socket, false);
        if (net_restore_attempts != before)
            attempts += std::to_string(net_restore_attempts);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(attempts, "435") << out;  // two reconnections closed before their answer, then the answered restore
    EXPECT_TRUE(script.done() && script.ok());
    EXPECT_NE(net_socket.tcpSocket, nullptr);
    EXPECT_EQ(out, "Connection lost\nConnection lost\nConnection lost\nConnection restore, code: 1\n");
    EXPECT_EQ(net_game_end, NET_END_NONE);
}

}  // namespace
