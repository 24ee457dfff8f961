// Tests of the receive buffer: events completed over several receives, empty events, the world filter and
// the player moved by a vehicle update, the awaited reply moved to the front, and what is fatal or skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/net_loopback.h"
#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/network_state.h"
#include "peer_server/peer_events.h"

namespace {

using peer::Bytes;

// A server update: id, client, int32 time, x, y, body.
Bytes serverUpdate(uint32_t id, int client, int x, int y, const Bytes& body = {}) {
    // Without a body an update takes 16 bytes: size 2, code 1, identifier 4, client 1, time 4, x 2
    // and y 2. The size field then holds 14, as it leaves out its own two bytes.
    Bytes b;
    peer::put32(b, static_cast<int32_t>(id));
    peer::put8(b, client);
    peer::put32(b, 0);
    peer::put16(b, x);
    peer::put16(b, y);
    peer::putBytes(b, body);
    return peer::event(0x08, b);
}

class NetReceiveBufferTest : public ::testing::Test {
protected:
    // The tests' bytes come from feed(); the socket is there because receive and wait_reply take
    // one. A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
    }
    void TearDown() override {
        net_socket.close();
        fixtures::NetFakeClock::uninstall();
    }
    static void feed(const Bytes& b) { net_receive_buffer.feed(b.data(), b.size()); }
    // The codes and identifiers of every event that the parser hands on.
    static std::vector<int32_t> drain() {
        // skip_event is needed after each event, since next_event is fatal while body bytes are
        // unread. A code of 0 ends the loop: no whole event is left.
        std::vector<int32_t> ids;
        for (int c = net_receive_buffer.receive(net_socket, false); c; c = net_receive_buffer.next_event()) {
            ids.push_back(net_receive_buffer.id);
            net_receive_buffer.skip_event();
        }
        return ids;
    }
};

// The second update is 17 bytes long. Its first 9 end inside the time field, so it cannot be
// handed on until the other 8 are fed.
TEST_F(NetReceiveBufferTest, OneAndAHalfEventsGiveTheFirstAndTheRestCompletesLater) {
    const Bytes first = serverUpdate(5, 1, 10, 20, {7, 7, 7});
    const Bytes second = serverUpdate(6, 1, 30, 40, {8});
    Bytes stream = first;
    stream.insert(stream.end(), second.begin(), second.begin() + 9);
    feed(stream);
    ASSERT_EQ(net_receive_buffer.receive(net_socket, false), 0x08);
    EXPECT_EQ(net_receive_buffer.id, 5);
    EXPECT_EQ(net_receive_buffer.x, 10);
    EXPECT_EQ(net_receive_buffer.y, 20);
    EXPECT_EQ(net_receive_buffer.left, 3);
    EXPECT_EQ(net_receive_buffer.body().remaining(), 3u);
    net_receive_buffer.skip_event();
    EXPECT_EQ(net_receive_buffer.next_event(), 0);
    feed(Bytes(second.begin() + 9, second.end()));
    ASSERT_EQ(net_receive_buffer.receive(net_socket, false), 0x08);
    EXPECT_EQ(net_receive_buffer.id, 6);
    EXPECT_EQ(net_receive_buffer.x, 30);
    // next already points behind the current event, though its one body byte has not been read.
    EXPECT_EQ(net_receive_buffer.next, net_receive_buffer.end);
}

TEST_F(NetReceiveBufferTest, AnEmptyEventIsPassedOver) {
    // A size of 0 means that there is no code byte either. The two bytes are stepped over and not
    // counted in eventsReceived.
    Bytes stream = {0, 0};
    peer::putBytes(stream, serverUpdate(9, 2, 0, 0));
    feed(stream);
    EXPECT_EQ(drain(), (std::vector<int32_t>{9}));
    EXPECT_EQ(net_traffic.eventsReceived, 1);
}

TEST_F(NetReceiveBufferTest, TheWorldFilterAndAVehicleOfAnotherWorldMovingItsPlayer) {
    net_in_world = 1;
    CurrentWorld = 2;
    // The class starts at bit 16 of an identifier, the world at bit 22 and the client at bit 26.
    // CurrentWorld is 2, so the events of worlds 3 and 5 are held back, while the last one has no
    // class bits and passes although its world bits say 3.
    const uint32_t vehicleElsewhere = (9u << 16) | (3u << 22) | (4u << 26) | 1;
    const uint32_t itemHere = (11u << 16) | (2u << 22) | 7;
    const uint32_t itemElsewhere = (11u << 16) | (5u << 22) | 8;
    const uint32_t classless = (3u << 22) | 83;
    feed(serverUpdate(vehicleElsewhere, 4, 0xFFF0, 300));
    feed(serverUpdate(itemHere, 1, 0, 0));
    feed(serverUpdate(itemElsewhere, 1, 0, 0));
    feed(serverUpdate(classless, 1, 0, 0));
    EXPECT_EQ(drain(), (std::vector<int32_t>{static_cast<int32_t>(itemHere), static_cast<int32_t>(classless)}));
    ASSERT_EQ(net_player_list.size(), 1u);
    EXPECT_EQ(net_player_list.front().clientId, 4);
    // The coordinate is taken as unsigned here: 0xFFF0 gives 65520 and not -16.
    EXPECT_EQ(net_player_list.front().x, 65520);
    EXPECT_EQ(net_player_list.front().y, 300);
    // Outside a world only events without class bits come through.
    net_in_world = 0;
    feed(serverUpdate(itemHere, 1, 0, 0));
    feed(serverUpdate(classless, 1, 0, 0));
    // The item is dropped although CurrentWorld is still its world, 2. Updates held back by the
    // filter count as received too, which makes 4 + 2 = 6 below.
    EXPECT_EQ(drain(), (std::vector<int32_t>{static_cast<int32_t>(classless)}));
    EXPECT_EQ(net_traffic.objectEventsReceived, 6);
}

// The reply arrives third of four. Moving it to the front must keep updates 1 and 2 whole and in
// order, with update 3 still behind them.
TEST_F(NetReceiveBufferTest, TheAwaitedReplyComesFirstThenTheEventsBeforeItInArrivalOrder) {
    feed(serverUpdate(1, 1, 0, 0, {1, 1}));
    feed(serverUpdate(2, 1, 0, 0));
    feed(peer::event(0xC8, {0, 1}));
    feed(serverUpdate(3, 1, 0, 0));
    ASSERT_EQ(net_receive_buffer.wait_reply(0xC8, net_socket), 0xC8);
    XReader body = net_receive_buffer.body();
    EXPECT_EQ(body.u8(), 0);
    EXPECT_EQ(body.u8(), 1);
    EXPECT_TRUE(body.ok());
    // Reading through the local reader does not move the buffer's own position; consume tells it
    // that two bytes were used.
    net_receive_buffer.consume(2);
    net_receive_buffer.skip_event();
    std::vector<int32_t> ids;
    for (int c = net_receive_buffer.next_event(); c; c = net_receive_buffer.next_event()) {
        ids.push_back(net_receive_buffer.id);
        net_receive_buffer.skip_event();
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
}

// Each bad event is passed over by its size field, so the good update behind the four still
// arrives. The sizes printed count the code: 0x08 with 5 bytes after it gives 6.
TEST_F(NetReceiveBufferTest, ShortAndUnknownEventsAreSkippedWithALine) {
    Bytes shortUpdate = peer::event(0x08, {1, 0, 0, 0, 2});  // id and client only
    Bytes shortTime = peer::event(0xC6, {1, 2});
    Bytes unknownObject = peer::event(0x7F, {1, 2, 3, 4});
    Bytes unknownReply = peer::event(0xE1, {2, 0, 0, 0});
    for (const Bytes* b : {&shortUpdate, &shortTime, &unknownObject, &unknownReply}) feed(*b);
    feed(serverUpdate(12, 1, 0, 0));
    testing::internal::CaptureStdout();
    const std::vector<int32_t> ids = drain();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids, (std::vector<int32_t>{12}));
    EXPECT_EQ(out,
              "Network: short event 0x08 of 6 bytes skipped\n"
              "Network: short event 0xC6 of 3 bytes skipped\n"
              "Network: unknown event 0x7F of 5 bytes skipped\n"
              "Network: unknown event 0xE1 of 5 bytes skipped\n");
}

// 0xC3 has no object header, so its 37 bytes are all left for the reader. The two bytes of 0xE5
// are taken by the parser, which leaves a body of 0.
TEST_F(NetReceiveBufferTest, RepliesAndTheTwoByteNoticeAreHandedOn) {
    feed(peer::event(0xC3, Bytes(37, 0)));
    feed(peer::event(0xE5, {1, 2}));
    ASSERT_EQ(net_receive_buffer.receive(net_socket, false), 0xC3);
    EXPECT_EQ(net_receive_buffer.left, 37);
    EXPECT_EQ(net_receive_buffer.body().remaining(), 37u);
    net_receive_buffer.skip_event();
    ASSERT_EQ(net_receive_buffer.next_event(), 0xE5);
    EXPECT_EQ(net_receive_buffer.left, 0);
    EXPECT_EQ(net_receive_buffer.body().remaining(), 0u);
    net_receive_buffer.skip_event();
    EXPECT_EQ(net_receive_buffer.next_event(), 0);
}

TEST_F(NetReceiveBufferTest, TheMenusPumpConsumesEverything) {
    feed(peer::event(0xC3, {1}));
    feed(serverUpdate(4, 1, 0, 0));
    net_quant();
    EXPECT_EQ(net_receive_buffer.code, 0);
    EXPECT_EQ(net_receive_buffer.next, net_receive_buffer.end);
}

// The result is the number of bytes taken: 128000 of the 200000 and, with the buffer full, none of
// the next one.
TEST_F(NetReceiveBufferTest, AFeedNeverWritesPastTheBuffer) {
    const Bytes big(200000, 0);
    EXPECT_EQ(net_receive_buffer.feed(big.data(), big.size()), 128000);
    EXPECT_EQ(net_receive_buffer.feed(big.data(), 1), 0);
}

// The log gives the code 8, the identifier 5 and the 3 body bytes left unread.
TEST_F(NetReceiveBufferTest, AReaderThatLeavesItsBodyUnreadIsFatal) {
    auto r = fixtures::runInChild([] {
        feed(serverUpdate(5, 1, 0, 0, {1, 2, 3}));
        feed(serverUpdate(6, 1, 0, 0));
        net_receive_buffer.receive(net_socket, false);
        net_receive_buffer.next_event();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Connection's problems: 8  5  3 code:1 val:-1\nSubj:");
}

// The fake clock lets the hundred seconds pass without a real wait. The val in the log is the
// awaited code, 0xCC = 204.
TEST_F(NetReceiveBufferTest, AReplyThatNeverComesIsFatalAfterAHundredSeconds) {
    auto r = fixtures::runInChild([] {
        fixtures::NetFakeClock::install(nullptr, nullptr, 1000);
        net_receive_buffer.wait_reply(0xCC, net_socket);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Time out of Server's response receiving code:1 val:204\nSubj:");
}

}  // namespace
