// Tests of the time synchronisation against a scripted server and of the lag of events that the parser
// keeps from the time replies it takes in a world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// Builds the server's time reply, code 0xC6 with a signed 32-bit time, which both groups of tests
// use. The lag tests put it straight into the receive buffer and check how the parser pairs it
// with a send stamp from the ring and updates the average lag. The synchronisation tests have a
// scripted loopback server send it, two replies a pass, and check the clock shift, lag and spread
// worked out from them. Clocks are replaced in both, so the expected numbers are exact.
Bytes timeReply(int32_t t) {
    Bytes b;
    peer::put32(b, t);
    return peer::event(0xC6, b);
}

int clockNow = 0;
int readClock() { return clockNow; }

class NetLagTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        // The parser takes time replies itself only while in a world; outside one they go to the
        // caller.
        net_in_world = 1;
        netClockFunction = readClock;
    }
    void TearDown() override {
        netClockFunction = net_process_clock;
        net_socket.close();
    }
    // Feeds a time reply and parses; the code handed to the caller (0 when the parser took it).
    static int reply(int32_t serverTime) {
        const Bytes b = timeReply(serverTime);
        net_receive_buffer.feed(b.data(), b.size());
        return net_receive_buffer.next_event();
    }
};

// The new average is (3 x old + sample) >> 2, where the sample is the clock now minus the stamp.
// With an old average of 100, samples of 100 and 101 ms both leave 100 whether taken or not; the
// row starting from 0 shows that 101 is taken, since 101 >> 2 = 25.
TEST_F(NetLagTest, OnlySamplesFrom101To19999MsMoveTheAverage) {
    struct Case {
        int32_t sentAt, answeredAt, average, expected;
    };
    const Case cases[] = {
        {1000, 1300, 100, 150},    // (300 + 300) >> 2
        {1000, 1200, 100, 125},
        {1000, 1080, 100, 100},    // too quick: dropped
        {1000, 1100, 100, 100},
        {1000, 1101, 100, 100},    // (300 + 101) >> 2
        {1000, 1101, 0, 25},
        {1000, 20999, 0, 4999},    // 19999 ms, the longest taken
        {1000, 21000, 100, 100},
        {1000, 31000, 100, 100},   // 30 s: dropped
    };
    for (const Case& c : cases) {
        net_lag_ring.clear();
        net_lag_ring.push(c.sentAt);
        net_event_lag = c.average;
        clockNow = c.answeredAt;
        EXPECT_EQ(reply(4242), 0) << c.answeredAt;
        EXPECT_EQ(net_event_lag, c.expected) << c.sentAt << " " << c.answeredAt;
        EXPECT_EQ(net_receive_buffer.time, 4242);
        // The stamp is used up even when its sample is dropped, so the next reply still pairs with
        // its own stamp.
        EXPECT_EQ(net_lag_ring.pending(), 0);
    }
}

// An empty ring pops -1, which must not serve as a stamp: it would make a sample of 5001 ms and
// raise the average to 1325.
TEST_F(NetLagTest, AnEmptyRingConsumesTheReplyAndChangesNothing) {
    net_event_lag = 100;
    clockNow = 5000;
    EXPECT_EQ(reply(77), 0);
    EXPECT_EQ(net_event_lag, 100);
    EXPECT_EQ(net_receive_buffer.next, net_receive_buffer.end);
}

TEST_F(NetLagTest, OutsideAWorldTheReplyGoesToTheCallerWithItsTime) {
    net_in_world = 0;
    net_lag_ring.push(1000);
    net_event_lag = 100;
    clockNow = 1300;
    EXPECT_EQ(reply(-5), 0xC6);
    EXPECT_EQ(net_receive_buffer.time, -5);
    EXPECT_EQ(net_event_lag, 100);
    EXPECT_EQ(net_lag_ring.pending(), 1);
    // Outside a world the event stays in the buffer until the caller skips it.
    net_receive_buffer.skip_event();
}

// Pushing a stamp equal to one still waiting cancels the earlier one. The cancelled slot still
// counts as pending, hence 3, and a pop steps over it.
TEST_F(NetLagTest, CancelledStampsArePassedOver) {
    net_lag_ring.push(1000);
    net_lag_ring.push(1100);
    net_lag_ring.push(1000);  // the first 1000 is cancelled
    EXPECT_EQ(net_lag_ring.pending(), 3);
    EXPECT_EQ(net_lag_ring.pop(), 1100);
    EXPECT_EQ(net_lag_ring.pop(), 1000);
    EXPECT_EQ(net_lag_ring.pop(), -1);  // empty
    // Only cancelled stamps left: the stamp is 0, so the sample is the whole tick count.
    net_lag_ring.clear();
    net_lag_ring.push(7);
    net_lag_ring.push(7);
    // Cancels the second 7 by hand, as the push cancelled only the first. The pop then runs out of
    // live stamps and gives 0, unlike the -1 of an empty ring.
    net_lag_ring.stamps[1] = -1;
    EXPECT_EQ(net_lag_ring.pop(), 0);
    EXPECT_EQ(net_lag_ring.pending(), 0);
}

TEST_F(NetLagTest, AFullRingIsFatal) {
    // The overflow ends the process, so it runs in a child; the parent's ring is untouched and
    // then takes 31 stamps, the most that fit.
    auto r = fixtures::runInChild([] {
        for (int i = 0; i < 32; ++i) net_lag_ring.push(i);
    });
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("XQueue overflow"), std::string::npos) << r.log;
    for (int i = 0; i < 31; ++i) net_lag_ring.push(i);
    EXPECT_EQ(net_lag_ring.pending(), 31);
}

// The offset is the client's reading minus the midpoint of the two server times: 1105 - (1000 +
// 1010) / 2 = 100. Rounding -1.5 down instead of toward zero would make the second result 2. The
// last two cases overflow 32 bits in the sum, and the last one in the result too.
TEST(NetSyncOffsetTest, MidpointTruncatesTowardZeroAndSumsIn64Bits) {
    EXPECT_EQ(net_sync_offset(1105, 1000, 1010), 100);
    EXPECT_EQ(net_sync_offset(0, -3, 0), 1);  // (-3 + 0) / 2 = -1
    EXPECT_EQ(net_sync_offset(0, 2147483647, 2147483647), -2147483647LL);
    EXPECT_EQ(net_sync_offset(-2147483647 - 1, 2147483647, 2147483647), -4294967295LL);
}

class NetSyncTest : public ::testing::Test {
protected:
    peer::ScriptedPeer script;
    void SetUp() override {
        ASSERT_TRUE(script.start());
        fixtures::followScript(script);
        script.accept();
        ASSERT_EQ(net_socket.open(fixtures::LOOPBACK, script.port()), 1);
    }
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
    }
    // Each pass is answered with `first` and `second`, or with the next pair of `times`.
    void answer(const std::vector<int32_t>& times) {
        // A time query is 3 bytes, a two-byte size and the code, and each gets one reply; a pass
        // therefore uses two entries.
        for (int32_t t : times) script.expect(3).send(timeReply(t));
    }
};

// Each pass has the midpoint (2000 + 2020) / 2 = 2010, so the offset is 2060 - 2010 = 50. The lag
// is the 20 units between the two replies, in 1/256 s. Equal passes leave no spread.
TEST_F(NetSyncTest, TenPassesAroundAReadingOf2060ShiftTheClockBy50) {
    std::vector<int32_t> times;
    for (int i = 0; i < 10; ++i) times.insert(times.end(), {2000, 2020});
    answer(times);
    fixtures::NetFakeClock::now = 8047;  // 8047 ms x 0.256 = 2060.03
    net_sync_time(10);
    EXPECT_EQ(net_time_shift, 50);
    EXPECT_DOUBLE_EQ(net_sync_lag, 20.0 / 256);
    EXPECT_EQ(net_sync_sigma, 0.0);
    EXPECT_EQ(net_event_lag, 78);  // 78.125 ms
    // Ten passes of two queries each.
    ASSERT_EQ(script.received().size(), 20u);
    EXPECT_EQ(script.received()[19], (Bytes{1, 0, 0x89}));
}

// The clock reading already has the old shift taken off, so the offset of 46 must be added to the
// 4; storing it alone would leave 46.
TEST_F(NetSyncTest, TheCorrectionAddsToTheShiftThatWasThere) {
    answer({2000, 2020});
    fixtures::NetFakeClock::now = 8047;
    net_time_shift = 4;  // the reading is 2056: offset 46
    net_sync_time(1);
    EXPECT_EQ(net_time_shift, 50);
}

TEST_F(NetSyncTest, TheSpreadDividesTheVarianceByNAndByNMinusOne) {
    // Offsets 60 and 40 (client reading 2060 - 0): mean 50, shift 50, sigma sqrt((5200 - 5000) / 2 / 1) / 256.
    answer({2000, 2000, 2020, 2020});
    fixtures::NetFakeClock::now = 8047;
    net_sync_time(2);
    EXPECT_EQ(net_time_shift, 50);
    EXPECT_DOUBLE_EQ(net_sync_sigma, 10.0 / 256);
    // The two replies of each pass are equal, so the lag is zero although the offsets differ
    // between passes.
    EXPECT_DOUBLE_EQ(net_sync_lag, 0.0);
    EXPECT_EQ(net_event_lag, 0);
}

// With one pass the divisor N - 1 is zero, so sigma must be given as 0 and not computed.
TEST_F(NetSyncTest, OnePassGivesASigmaOfZero) {
    answer({2000, 2020});
    fixtures::NetFakeClock::now = 8047;
    net_sync_time(1);
    EXPECT_EQ(net_time_shift, 50);
    EXPECT_EQ(net_sync_sigma, 0.0);
    EXPECT_DOUBLE_EQ(net_sync_lag, 20.0 / 256);
}

}  // namespace
