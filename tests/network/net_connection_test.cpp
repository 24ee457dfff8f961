// Tests of the connection against a scripted server over loopback TCP: the greeting and its version, the
// probe, the attach reply with and without its extra reply, restoring a lost connection, and closing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_protocol.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// Plays the server's side of a connection over loopback TCP and checks what the client sends,
// keeps and prints. Each test writes the server's steps into a ScriptedPeer, and followScript lets
// them run while the client waits. A full attach goes in order: greeting of 38 bytes, the server's
// greeting, the probe, its answer, the attach request and its reply, with one more reply at the
// higher protocol levels. Restoring a lost connection skips the greeting and the probe. Tests that
// end in the fatal record run the client in a child process, because that record ends the process.
Bytes attachReply(int32_t game, int client) {
    Bytes b;
    peer::put32(b, game);
    peer::put8(b, 1);        // configured
    peer::put32(b, 1234);    // start time
    peer::put8(b, client);
    for (int i = 0; i < 16; ++i) peer::put16(b, 100 + i);
    return peer::event(0xC3, b);
}

// The answer is a single 32-bit value; whether the client knows that value decides if the protocol
// level changes.
Bytes probeAnswer(int32_t value) {
    Bytes b;
    peer::put32(b, value);
    return peer::event(0xE1, b);
}

// The search goes on one character behind each hit. The tests use it to count failed restores by
// their printed line.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class NetConnectionTest : public ::testing::Test {
protected:
    peer::ScriptedPeer script;
    NetGameEntry entry;

    void SetUp() override {
        ASSERT_TRUE(script.start());
        entry.address = fixtures::LOOPBACK;
        entry.port = script.port();
        net_socket.verbose = 0;
        // No attach leaves -1 behind on success, so the 0 expected at level 1 shows that the value
        // was written.
        net_extra_value = -1;
        // Without this the script would not advance while the client waits inside a call such as
        // net_attach_game, and both sides would wait for each other.
        fixtures::followScript(script);
    }
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
    }
};

TEST_F(NetConnectionTest, AWrongVersionByteIsRefused) {
    // The server answers with version 3 where the client accepts 1.
    script.accept().expect(38).send(peer::serverGreeting(3));
    testing::internal::CaptureStdout();
    EXPECT_EQ(net_attach_game(&entry), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Network:identificated is wrong! SV:1 SV2:3\n");
    EXPECT_EQ(net_game_on, 0);
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
    // Only the greeting went out: after a wrong version the client sends neither the probe nor an
    // attach request.
    ASSERT_EQ(script.received().size(), 1u);
    EXPECT_EQ(script.received()[0], peer::clientGreeting());
}

TEST_F(NetConnectionTest, AGreetingSplitOverTwoReceivesIsNotRecognised) {
    const Bytes greeting = peer::serverGreeting(1);
    // The first ten bytes arrive alone and the rest after a pause. The client judges what the
    // first receive brought, finds nothing at the version's place and reports version 0.
    script.accept().expect(38).send(Bytes(greeting.begin(), greeting.begin() + 10)).pause().send(
        Bytes(greeting.begin() + 10, greeting.end()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(net_attach_game(&entry), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Network:identificated is wrong! SV:1 SV2:0\n");
    EXPECT_TRUE(script.ok());
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
}

TEST_F(NetConnectionTest, TheProbeAnswerSetsTheLevelOnlyWhenItIsKnown) {
    struct Case {
        Bytes answer;
        int level;
    } cases[] = {
        {probeAnswer(9), 7},                                  // another value: the level stays
        {probeAnswer(NET_PROBE_ANSWER), NET_PROBE_ANSWER},
        {peer::event(0xC6, {1, 0, 0, 0}), 1},                 // a time reply: level 1
        {{}, 7},                                              // no answer within the wait
    };
    for (const Case& c : cases) {
        // Every case gets its own server and its own socket, since the greeting is exchanged once
        // for each connection.
        peer::ScriptedPeer probe;
        ASSERT_TRUE(probe.start());
        probe.accept().expect(38).send(peer::serverGreeting(1)).expect(3);
        // The empty case sends nothing, so the client has to get through its wait and still report
        // a good greeting.
        if (!c.answer.empty()) probe.send(c.answer);
        fixtures::followScript(probe);
        // A starting level that no answer sets, so a level left alone can be told from one that
        // was written.
        net_protocol_level = 7;
        XSocket s;
        ASSERT_EQ(s.open(fixtures::LOOPBACK, probe.port()), 1);
        EXPECT_EQ(net_greeting(s), 1);
        EXPECT_EQ(net_protocol_level, c.level);
        ASSERT_EQ(probe.received().size(), 2u);
        // The probe is an event without a body: size 1 and the code.
        EXPECT_EQ(probe.received()[1], (Bytes{1, 0, 0x89}));
    }
}

TEST_F(NetConnectionTest, AttachAtLevelOneAwaitsNoExtraReply) {
    // The request carries game 0, and the server's reply names the game 44, which is the number
    // the client has to keep for a later restore.
    entry.gameId = 0;
    // The time reply to the probe sets level 1. At that level the attach reply is the last thing
    // awaited; waiting for an extra one would hold the client up, as the script sends none.
    script.accept().expect(38).send(peer::serverGreeting(1)).expect(3).send(peer::event(0xC6, {0, 1, 0, 0}))
        .expectEvent().send(attachReply(44, 3));
    EXPECT_EQ(net_attach_game(&entry), 3);
    EXPECT_EQ(net_protocol_level, 1);
    EXPECT_EQ(net_extra_value, 0);
    EXPECT_EQ(net_client_id, 3);
    EXPECT_EQ(net_game_on, 1);
    EXPECT_EQ(net_server_entry.gameId, 44);
    EXPECT_EQ(net_server_entry.configured, 1);
    EXPECT_EQ(net_game_start_time, 1234);
    // The reply fills its table with 100 + i, so entry 1 holds 101 and entry 11 holds 111. A table
    // read from the wrong offset would not match.
    EXPECT_EQ(net_server_table[1], 101);
    EXPECT_EQ(net_server_table[11], 111);
    EXPECT_EQ(net_restore_attempts, 5);
    ASSERT_EQ(script.received().size(), 3u);
    EXPECT_EQ(script.received()[2], (Bytes{5, 0, 0x83, 0, 0, 0, 0}));
}

TEST_F(NetConnectionTest, AttachAboveLevelOneReadsTheExtraReply) {
    entry.gameId = 17;
    Bytes extra;
    peer::put32(extra, 3600);
    // The known probe answer raises the level above 1, so the client goes on to read the 0xE3
    // event behind the attach reply and keeps its 3600.
    script.accept().expect(38).send(peer::serverGreeting(1)).expect(3).send(probeAnswer(NET_PROBE_ANSWER))
        .expectEvent().send(attachReply(17, 31)).send(peer::event(0xE3, extra));
    // 31 is the highest client number accepted.
    EXPECT_EQ(net_attach_game(&entry), 31);
    EXPECT_EQ(net_extra_value, 3600);
    EXPECT_EQ(script.received()[2], (Bytes{5, 0, 0x83, 17, 0, 0, 0}));
}

TEST_F(NetConnectionTest, AnAttachReplyWithAClientOutsideOneToThirtyOneFails) {
    // The reply is well formed except for client 0, so the refusal can only come from the range
    // check.
    script.accept().expect(38).send(peer::serverGreeting(1)).expect(3).send(peer::event(0xC6, {0, 1, 0, 0}))
        .expectEvent().send(attachReply(44, 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(net_attach_game(&entry), 0);
    // Ends the capture and drops the text, which this test does not compare.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(net_game_on, 0);
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
}

TEST_F(NetConnectionTest, FiveSilentReceivesThenTheFatalRecord) {
    fixtures::RefusingPort refusing;
    // The sixth receive ends the process, so it runs in a child whose exit code, output and log
    // are examined afterwards.
    auto r = fixtures::runInChild([&] {
        net_server_entry.address = fixtures::LOOPBACK;
        net_server_entry.port = refusing.port();
        net_restore_attempts = 5;
        // Each receive tries one restore and uses up one attempt: after the first 4 are left,
        // after the fifth 0. Exit code 3 marks a wrong count, apart from the 1 of the fatal
        // record.
        for (int i = 0; i < 5; ++i)
            if (net_receive_buffer.receive(net_socket, false) != 0 || net_restore_attempts != 4 - i)
                std::exit(3);
        net_receive_buffer.receive(net_socket, false);
    });
    EXPECT_EQ(r.exitCode, 1);
    // Five receives that came back empty and the sixth that ended the process each print the line
    // once.
    EXPECT_EQ(countOf(r.out, "Connection lost\n"), 6);
    EXPECT_EQ(r.log, "Abbort: Unable to restore connection to Server code:1 val:-1\nSubj:");
}

TEST_F(NetConnectionTest, ARestoredConnectionSendsNoGreetingAndResetsTheAttempts) {
    net_server_entry.address = fixtures::LOOPBACK;
    net_server_entry.port = script.port();
    net_server_entry.gameId = 0x01020304;
    net_client_id = 6;
    net_restore_attempts = 2;
    net_send_buffer.put8(0x55);  // left over from before: dropped
    net_lag_ring.push(1000);     // a time query of the lost connection, never to be answered: dropped
    // The script expects an event straight after accepting, so a greeting sent here would be taken
    // for the restore request and fail the comparison below.
    script.accept().expectEvent().send(peer::event(0xC4, {1}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(net_restore_connection(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connection lost\nConnection restore, code: 1\n");
    EXPECT_EQ(net_restore_attempts, 5);
    ASSERT_EQ(script.received().size(), 1u);
    // The size 6 covers the code, the game number and the client. The game number 0x01020304 goes
    // out low byte first as 4, 3, 2, 1.
    EXPECT_EQ(script.received()[0], (Bytes{6, 0, 0x84, 4, 3, 2, 1, 6}));
    EXPECT_EQ(net_send_buffer.tell(), 0);
    EXPECT_EQ(net_lag_ring.pending(), 0);
}

// Receives until the client has seen its connection closed by the server and has restored it (or gives up
// after many passes): the number of receives it took.
int receiveUntilRestored(peer::ScriptedPeer& script, int& code) {
    for (int pass = 1; pass <= 5000; ++pass) {
        script.pump();
        code = net_receive_buffer.receive(net_socket, false);
        // An event means the new connection is already in use. Otherwise the script must be
        // finished and the socket open as well, because a finished script alone does not show that
        // the client has its connection back.
        if (code != 0 || (script.done() && net_socket.tcpSocket))
            return pass;
        SDL_Delay(1);
    }
    // 0 means that it gave up, which no successful pass returns, as passes count from 1.
    return 0;
}

TEST_F(NetConnectionTest, AConnectionTheServerClosesInPlayIsNoticedAndRestored) {
    net_server_entry.address = fixtures::LOOPBACK;
    net_server_entry.port = script.port();
    net_server_entry.gameId = 9;
    net_client_id = 3;
    net_game_on = 1;
    // The first connection is closed at once. The second accept stands for the restored one, on
    // which the server answers the restore and then sends an event of the running game.
    script.accept().closeConnection().accept().expectEvent().send(peer::event(0xC4, {1}))
        .send(peer::event(0xC2, {7}));
    // Opened directly, without greeting or attach, so the values set above stand for what an
    // attach would have left.
    ASSERT_EQ(net_socket.open(fixtures::LOOPBACK, script.port()), 1);
    testing::internal::CaptureStdout();
    int code = 0;
    const int passes = receiveUntilRestored(script, code);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GT(passes, 0) << out;
    EXPECT_EQ(out, "Connection lost\nConnection restore, code: 1\n");
    ASSERT_GE(script.received().size(), 1u);
    EXPECT_EQ(script.received()[0], (Bytes{6, 0, 0x84, 9, 0, 0, 0, 3}));
    // The game goes on over the new connection: the server's next event arrives.
    for (int i = 0; i < 5000 && code == 0; ++i) {
        SDL_Delay(1);
        code = net_receive_buffer.receive(net_socket, false);
    }
    EXPECT_EQ(code, 0xC2);
    net_receive_buffer.skip_event();
    EXPECT_NE(net_socket.tcpSocket, nullptr);
    EXPECT_EQ(net_restore_attempts, 5);
}

TEST_F(NetConnectionTest, AClosedConnectionThatCannotBeRestoredEndsWithTheFatalRecordAtTheSixthFailure) {
    fixtures::RefusingPort refusing;  // where the server is no longer to be found
    // The script accepts just one connection. Restores go to the address in net_server_entry,
    // which names the refusing port.
    script.accept().closeConnection();
    auto r = fixtures::runInChild([&] {
        net_server_entry.address = fixtures::LOOPBACK;
        net_server_entry.port = refusing.port();
        net_restore_attempts = 5;
        if (net_socket.open(fixtures::LOOPBACK, script.port()) != 1)
            std::exit(4);
        // Until the closing is seen the socket keeps its handle; then five receives come back empty.
        for (int i = 0; i < 5000 && net_socket.tcpSocket; ++i) {
            script.pump();
            net_receive_buffer.receive(net_socket, false);
            SDL_Delay(1);
        }
        // Tells a closing that was never seen from the other failures, which end with 3 or 4.
        if (net_socket.tcpSocket)
            std::exit(5);
        for (int i = 0; i < 5; ++i)
            if (net_receive_buffer.receive(net_socket, false) != 0 || net_restore_attempts != 4 - i)
                std::exit(3);
        net_receive_buffer.receive(net_socket, false);
    });
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The receive that notices the closing prints nothing, so the count is five failed restores
    // and the fatal one.
    EXPECT_EQ(countOf(r.out, "Connection lost\n"), 6);
    EXPECT_EQ(r.log, "Abbort: Unable to restore connection to Server code:1 val:-1\nSubj:");
}

TEST_F(NetConnectionTest, CloseSendsTheNoticeAndEmptiesBothBuffers) {
    script.accept().expect(3);
    ASSERT_EQ(net_socket.open(fixtures::LOOPBACK, script.port()), 1);
    // A complete event still waiting to be read, so that the emptying of the receive buffer can be
    // seen.
    net_receive_buffer.feed("\x01\x00\xC3", 3);
    net_close();
    // Only the close notice arrives, an event of size 1 without a body.
    EXPECT_EQ(script.received().at(0), (Bytes{1, 0, 0x86}));
    EXPECT_EQ(net_socket.tcpSocket, nullptr);
    EXPECT_EQ(net_send_buffer.tell(), 0);
    EXPECT_EQ(net_receive_buffer.end, 0);
}

TEST(NetGreetingReader, RecognisesOnlyTheWholeTextAtTheStart) {
    // An area larger than the greeting, zeroed behind it, so the number of received bytes and not
    // the content decides where the text ends.
    Bytes area(255, 0);
    const Bytes greeting = peer::serverGreeting(1);
    std::copy(greeting.begin(), greeting.end(), area.begin());
    NetGreetingReply r = net_read_greeting(area.data(), 255, 26);
    EXPECT_TRUE(r.recognised);
    EXPECT_EQ(r.version, 1);
    EXPECT_FALSE(net_read_greeting(area.data(), 255, 24).recognised);  // the NUL did not come
    // A single wrong letter is enough to refuse a greeting of full length.
    area[3] = 'x';
    EXPECT_FALSE(net_read_greeting(area.data(), 255, 26).recognised);
    EXPECT_FALSE(net_read_greeting(area.data(), 10, 10).recognised);
    // With 26 bytes the version was found; one byte fewer does not reach its place, and the reader
    // gives 0 instead of looking past the end.
    EXPECT_EQ(net_read_greeting(area.data(), 25, 25).version, 0);  // nothing at the version's place
}

}  // namespace
