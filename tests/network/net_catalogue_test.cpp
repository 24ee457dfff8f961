// Tests of the message catalogue: the request events as written, world entry and exit, the player body, and
// the player notices the parser applies to the player list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// Checks both directions of the message catalogue through the program's global buffers and player
// list. For sending, a request is written into net_send_buffer and its bytes are compared; for
// receiving, notice builds an event, parse feeds it to net_receive_buffer, and the player list
// shows what was applied. Events the parser deals with itself do not appear among the codes parse
// returns. The first fixture works with a quiet socket, while the one derived from it opens a real
// loopback connection to a scripted server, because entering a world waits for a reply.
Bytes notice(int code, int client, const Bytes& rest) {
    Bytes b{static_cast<uint8_t>(client)};
    peer::putBytes(b, rest);
    return peer::event(code, b);
}

Bytes body52(uint8_t fill) {
    Bytes b(52, fill);
    return b;
}

// A stand-in for the socket's send that takes bytesTaken bytes at every call (set by the test that installs it).
int bytesTaken = 0;
int takeBytes(XSocket&, const void*, int) { return bytesTaken; }

int leftCalls = 0;
int leftClient = 0;
// Stands in for the program's reaction to a leaving player and records how often it ran and for
// which client.
void countLeaving(NetPlayer& p) {
    ++leftCalls;
    leftClient = p.clientId;
}

class NetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        // The counters are shared by all tests of this file, so each test has to start them from
        // zero.
        leftCalls = 0;
        leftClient = 0;
        netPlayerLeftFunction = countLeaving;
    }
    void TearDown() override {
        // Done for every test, including those that never installed the clock, so that a test
        // ending early on a failed assertion does not leave it in place.
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
    }
    // Feeds the bytes and parses them; the codes handed to the caller.
    static std::vector<int> parse(const Bytes& b) {
        net_receive_buffer.feed(b.data(), b.size());
        std::vector<int> codes;
        // A code of 0 means that no event is left for the caller. Each event handed out has to be
        // skipped before the next can be asked for.
        for (int c = net_receive_buffer.next_event(); c; c = net_receive_buffer.next_event()) {
            codes.push_back(c);
            net_receive_buffer.skip_event();
        }
        return codes;
    }
    // Finds the nth entry of a client, since a player who left and came back has two. The count
    // goes down only on entries whose client matches. The pointer leads into the list itself, so
    // tests look it up after the last parse.
    static const NetPlayer* entry(int client, int nth = 0) {
        for (const NetPlayer& p : net_player_list)
            if (p.clientId == client && nth-- == 0)
                return &p;
        return nullptr;
    }
};

TEST_F(NetCatalogueTest, RequestEventsAreWrittenByteForByte) {
    struct Case {
        const char* what;
        void (*write)();
        Bytes expected;
    };
    // An event is a two-byte size, low byte first, then the code and the body; the size counts
    // code and body but not itself. The log-in has 1 code byte, 6 letters and 2 NULs, which makes
    // 9. In the position, -2 is written as FE FF and 300 as 2C 01.
    const Case cases[] = {
        {"world entry", [] { net_send_buffer.set_world(7, 0x1234); }, {4, 0, 0x8B, 7, 0x34, 0x12}},
        {"position", [] { net_send_buffer.set_position(1, -2, 300); }, {7, 0, 0x8D, 1, 0, 0xFE, 0xFF, 0x2C, 0x01}},
        {"log-in without password", [] { net_send_buffer.register_player("Finger", ""); },
         {9, 0, 0x88, 'F', 'i', 'n', 'g', 'e', 'r', 0, 0}},
    };
    for (const Case& c : cases) {
        // Without the reset the bytes and the event count of the previous case would still be in
        // the buffer.
        net_send_buffer.reset();
        c.write();
        EXPECT_EQ(fixtures::sendBufferBytes(), c.expected) << c.what;
        EXPECT_EQ(net_send_buffer.count, 1) << c.what;
    }
    net_send_buffer.reset();
    uint8_t body[52];
    // Every byte gets its own value, so a shifted or swapped body would show. Byte 0 lands at
    // offset 3, behind size and code, and byte 51 at offset 54.
    for (int i = 0; i < 52; ++i) body[i] = static_cast<uint8_t>(i + 1);
    net_send_buffer.player_body(body);
    const Bytes d = fixtures::sendBufferBytes();
    ASSERT_EQ(d.size(), 55u);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 3), (Bytes{53, 0, 0x94}));
    EXPECT_EQ(d[3], 1);
    EXPECT_EQ(d[54], 52);
}

TEST_F(NetCatalogueTest, ATimeMarkCarriesTheClockAndIsClosedByTheCaller) {
    fixtures::NetFakeClock::now = 1000;  // 256 in 1/256 s
    fixtures::NetFakeClock::install([] {}, [] { return false; }, 0);
    // The shift is a global of the program and is put back after the event is written.
    const int32_t shift = net_time_shift;
    net_time_shift = 6;
    net_send_buffer.time_event(3, 4);
    EXPECT_EQ(net_send_buffer.mark, 0);
    net_send_buffer.end_event();
    net_time_shift = shift;
    // The clock's 256 less the shift of 6 gives 250, written in four bytes. The size 7 is the
    // code, those four bytes and the two arguments.
    EXPECT_EQ(fixtures::sendBufferBytes(), (Bytes{7, 0, 0xE4, 250, 0, 0, 0, 3, 4}));
}

TEST_F(NetCatalogueTest, ANewerPositionReplacesOnlyOneWaitingInTheUnsentStretch) {
    // A send that stopped short: 2 bytes of the first event went out, the second waits whole. (The program's
    // reset puts the socket's own send back.)
    bytesTaken = 0;
    netSendFunction = takeBytes;
    net_send_buffer.send_code(0x91, net_socket);  // 3 bytes, none taken
    net_send_buffer.set_position(1, 1, 1);
    // The two bytes are the size field of the first event, so its code byte 0x91 has to go out
    // next. Of 3 + 9 bytes 10 remain: the 0x91 at offset 0 and the position event from 1 up to 10.
    bytesTaken = 2;
    net_send_buffer.send(net_socket);  // [start, end) = the position event behind the rest of 0x91
    ASSERT_EQ(net_send_buffer.start, 1);
    ASSERT_EQ(net_send_buffer.end, 10);
    net_send_buffer.set_position(2, 2, 2);
    // The waiting position is taken out whole and the new one written behind the 0x91. Touching
    // the rest of the event already begun would put the server out of step with the event sizes.
    EXPECT_EQ(fixtures::sendBufferBytes(), (Bytes{0x91, 7, 0, 0x8D, 2, 0, 2, 0, 2, 0}));
    EXPECT_EQ(net_send_buffer.count, 1);  // the rest of 0x91 was counted as sent, the older position removed
}

TEST_F(NetCatalogueTest, TheValueNoticeChangesOnlyBytesEightToElevenOfTheBody) {
    parse(notice(0xD3, 5, body52(0xAA)));
    float value = 2.5f;
    Bytes v(4);
    std::memcpy(v.data(), &value, 4);
    // An empty result means the parser applied the notice itself.
    EXPECT_TRUE(parse(notice(0xD4, 5, v)).empty());
    const NetPlayer* p = entry(5);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 52; ++i) {
        // The four bytes of the float are checked through value() below; all others must still
        // hold the fill.
        if (i < 8 || i > 11) {
            EXPECT_EQ(p->body[i], 0xAA) << i;
        }
    }
    EXPECT_EQ(p->body.value(), 2.5f);
}

TEST_F(NetCatalogueTest, AGonePlayerKeepsItsEntryAndALaterNoticeMakesANewOne) {
    // The name notice creates the entry, the next sets its world, and 0xD2 marks it as gone with
    // status 2 without removing it.
    parse(notice(0xD5, 3, {'A', 'n', 'n', 0}));
    parse(notice(0xD1, 3, {4}));
    parse(notice(0xD2, 3, {2}));
    EXPECT_EQ(leftCalls, 1);
    EXPECT_EQ(leftClient, 3);
    ASSERT_EQ(net_player_list.size(), 1u);
    EXPECT_EQ(entry(3)->status, 2);
    EXPECT_EQ(entry(3)->name, "Ann");
    // A position of 16 and -16, low byte first. It must go to a new entry, because the only entry
    // of client 3 is gone.
    parse(notice(0xCF, 3, {0x10, 0, 0xF0, 0xFF}));
    ASSERT_EQ(net_player_list.size(), 2u);
    EXPECT_EQ(entry(3, 0)->status, 2);
    EXPECT_EQ(entry(3, 0)->x, 0);
    const NetPlayer* fresh = entry(3, 1);
    EXPECT_EQ(fresh->status, 0);
    EXPECT_EQ(fresh->x, 16);
    EXPECT_EQ(fresh->y, -16);
    EXPECT_EQ(fresh->name, "");
    // A new entry's body is not all zero: byte 12 starts at 255.
    EXPECT_EQ(fresh->body[12], 255);
}

TEST_F(NetCatalogueTest, AClientByteOutsideOneToThirtyOneSkipsTheNotice) {
    // 0 and 32 lie directly outside the accepted range.
    for (int client : {0, 32, 255}) {
        EXPECT_TRUE(parse(notice(0xD1, client, {4})).empty()) << client;
        EXPECT_TRUE(parse(notice(0xD3, client, body52(1))).empty()) << client;
    }
    EXPECT_TRUE(net_player_list.empty());
    EXPECT_EQ(net_receive_buffer.next, net_receive_buffer.end);  // every byte passed over
    parse(notice(0xD1, 31, {9}));
    ASSERT_NE(entry(31), nullptr);
    EXPECT_EQ(entry(31)->world, 9);
}

TEST_F(NetCatalogueTest, NamesAreCutToFiftyCharactersAndAnEqualNameChangesNothing) {
    // With 64 letters the NUL comes well after the fiftieth character, so the cut is made by
    // length.
    Bytes name(64, 'z');
    name.push_back(0);
    parse(notice(0xD5, 2, name));
    EXPECT_EQ(entry(2)->name, std::string(50, 'z'));
    // A name without its NUL inside the event changes nothing.
    parse(notice(0xD5, 2, {'Q'}));
    EXPECT_EQ(entry(2)->name, std::string(50, 'z'));
    parse(notice(0xD5, 2, {'B', 'o', 0}));
    EXPECT_EQ(entry(2)->name, "Bo");
}

TEST_F(NetCatalogueTest, ThePlayerListStaysBoundedWhilePlayersComeAndGo) {
    // The remainder runs through clients 1 to 31 again and again. A gone entry is not used again,
    // so 200 arrivals would make 200 entries if the list had no maximum.
    for (int i = 0; i < 200; ++i) {
        parse(notice(0xD1, 1 + i % 31, {1}));
        parse(notice(0xD2, 1 + i % 31, {2}));
    }
    EXPECT_EQ(net_player_list.size(), static_cast<size_t>(NET_PLAYER_LIST_MAX));
    // Every departure is still reported, also once the list has reached its maximum.
    EXPECT_EQ(leftCalls, 200);
}

TEST_F(NetCatalogueTest, GameListAndProbeAnswerOnTheGameConnectionAreNeverHandedOn) {
    testing::internal::CaptureStdout();
    const std::vector<int> codes = parse([] {
        Bytes b = peer::event(0xC1, {1, 5, 0, 0, 0, 'x', 0});
        peer::putBytes(b, peer::event(0xE1, {2, 0, 0, 0}));
        peer::putBytes(b, peer::event(0xC8, {0, 1}));
        return b;
    }());
    // Only the last of the three events reaches the caller. The sizes printed count the code byte,
    // so bodies of 7 and 4 bytes appear as 8 and 5.
    EXPECT_EQ(codes, (std::vector<int>{0xC8}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Network: unknown event 0xC1 of 8 bytes skipped\nNetwork: unknown event 0xE1 of 5 bytes skipped\n");
}

// World entry, exit and the player body against a scripted server.
class NetWorldExchangeTest : public NetCatalogueTest {
protected:
    peer::ScriptedPeer script;
    void SetUp() override {
        NetCatalogueTest::SetUp();
        // The base class opened the quiet socket, which has to be closed before the same global
        // socket connects to the script.
        net_socket.close();
        ASSERT_TRUE(script.start());
        fixtures::followScript(script);
        script.accept();
        ASSERT_EQ(net_socket.open(fixtures::LOOPBACK, script.port()), 1);
    }
    // Lets the script read what the client has sent without a wait of the client's.
    void runScript() {
        // The limit on passes lets a script that never finishes fail the test's checks instead of
        // hanging the run.
        for (int i = 0; i < 100000 && !script.done(); ++i) script.pump();
    }
};

TEST_F(NetWorldExchangeTest, EnteringAWorldReturnsTheStatusAndEmptiesTheLagRing) {
    // Two marks still waiting, so the emptying of the ring on entry can be seen.
    net_lag_ring.push(100);
    net_lag_ring.push(200);
    // Six bytes are the whole entry request: size, code, one byte and a 16-bit value. Of the
    // reply's 9 and 1, the 1 is what the call returns and keeps as net_world_status.
    script.expect(6).send(peer::event(0xC8, {9, 1}));
    EXPECT_EQ(net_set_world(2, 0x1234), 1);
    EXPECT_EQ(script.received().back(), (Bytes{4, 0, 0x8B, 2, 0x34, 0x12}));
    EXPECT_EQ(net_in_world, 1);
    EXPECT_EQ(net_world_status, 1);
    EXPECT_EQ(net_lag_ring.pending(), 0);
    EXPECT_EQ(net_lag_ring.write, 0);

    script.expect(3);
    net_leave_world();
    runScript();
    EXPECT_EQ(script.received().back(), (Bytes{1, 0, 0x8C}));
    EXPECT_EQ(net_in_world, 0);
}

TEST_F(NetWorldExchangeTest, ThePlayerBodyGoesOutAndTheOwnEntryKeepsACopy) {
    net_client_id = 4;
    // The own entry has to exist beforehand, as this is where the copy of the sent body is
    // checked.
    net_own_player = net_player_list.find_or_add(4);
    NetPlayerBody body;
    body[0] = 3;
    body[2] = 1;
    script.expect(55);
    net_send_player_body(body.bytes);
    runScript();
    const Bytes sent = script.received().back();
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), (Bytes{53, 0, 0x94, 3, 0, 1}));
    // Offset 15 is body byte 12 behind the three bytes of size and code; it was not set here and
    // keeps its starting value 255.
    EXPECT_EQ(sent[15], 255);
    EXPECT_EQ(net_own_player->body[0], 3);
    EXPECT_EQ(net_own_player->body[2], 1);
}

}  // namespace
