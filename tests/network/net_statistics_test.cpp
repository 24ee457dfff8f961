// Tests of the network statistics report: its texts, the period's rates, the totals and the lost connection.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/net_loopback.h"
#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_statistics.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"

namespace {

// Moves a hand-set tick count and frame number, fills the global traffic counters and compares
// what the report writes and leaves behind. A report also closes a period: rates come from the
// traffic and time since the last one, then the sent count goes to zero and the period's start
// moves to the current tick. The first report only starts the totals at zero, so several tests
// call it once before setting the numbers they check.
int ticks = 0;
int frame = 0;

class NetStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both hooks read the variables above, so a test moves time by assigning to them, with no
        // waiting.
        xtTicksFunction = [] { return ticks; };
        netFrameFunction = [] { return static_cast<int32_t>(frame); };
        ticks = 0;
        frame = 0;
        // More digits than the report prints: 0.0123456 must come out as 0.0123, and 2.0 as a
        // plain 2.
        net_sync_lag = 0.0123456;
        net_sync_sigma = 2.0;
        net_event_lag = 140;
        ping_last = 20;
        ping_average = 25;
    }
    void TearDown() override {
        // The lost-connection test opens no socket and relies on finding it closed.
        net_socket.close();
        net_sync_lag = net_sync_sigma = 0;
        net_event_lag = 0;
        ping_last = ping_average = 0;
    }
    // Not a pure read: calling it ends the current period, so a test must set ticks, frame and
    // traffic before the call. The text is copied into a string before the buffer goes out of
    // scope.
    static std::string report() {
        XBuffer out(10000);
        net_statistics(out);
        return out.buf;
    }
};

// The period runs from tick 0 to 2000, so 75 frames in 2 s give 37.5 FPS. Both byte rates end in
// one half and must round up; rounding halves to even would give 500 and 166.
TEST_F(NetStatisticsTest, TheReportHasThePartsTextsAndThreeDigits) {
    ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
    report();  // the first report starts the statistics
    ticks = 2000;
    frame = 75;
    net_traffic.bytesSent = 1001;  // 500.5 per second: 501
    net_traffic.bytesReceived = 333;  // 166.5: 167
    net_traffic.unsentSize = 7;
    EXPECT_EQ(report(),
              "Network's Statistics\n"
              "Time synchronization lag: 0.0123 Sec\n"
              "Time synchronization sigma: 2 Sec\n"
              "Connection ok\n"
              "Rate: 37.5 FPS\n"
              "Average lag of events (C->S->C): 140 mSec\n"
              "Send:  501 BPS\n"
              "Receive: 167 BPS\n"
              "Total send: 0\n"
              "Total receive: 0\n"
              "Unsent size: 7\n"
              "\nzTime: 20 / 25\n");
    // The text above still says a total of 0, because a period's bytes join the total after the
    // totals are written.
    EXPECT_EQ(net_stats.totalBytesSent, 1001);
    EXPECT_EQ(net_stats.largestUnsentSize, 7);
    EXPECT_EQ(net_traffic.bytesSent, 0);
    EXPECT_EQ(net_stats.periodStartTicks, 2000);
    EXPECT_EQ(net_stats.periodStartFrame, 75);
}

TEST_F(NetStatisticsTest, ALostConnectionSaysSoAndStillEndsThePeriod) {
    ticks = 1000;
    net_traffic.bytesSent = 10;
    const std::string r = report();
    EXPECT_NE(r.find("Connection lost\n"), std::string::npos);
    EXPECT_EQ(net_stats.periodStartTicks, 1000);
    EXPECT_EQ(net_traffic.bytesSent, 0);
}

// No socket is open here either, so the rate lines must appear whatever the state of the
// connection.
TEST_F(NetStatisticsTest, AnIdlePeriodShowsZeroAndNoUnsentLine) {
    report();
    ticks = 5000;
    const std::string r = report();
    EXPECT_NE(r.find("Send:  0 BPS\nReceive: 0 BPS\n"), std::string::npos);
    EXPECT_EQ(r.find("Unsent size"), std::string::npos);
}

// Zero elapsed time must not become a divisor: 500 bytes over 0 ms are reported as a rate of 0.
TEST_F(NetStatisticsTest, APeriodOfNoTimeReportsZero) {
    report();
    net_traffic.bytesSent = 500;
    const std::string r = report();  // the clock did not move
    EXPECT_NE(r.find("Rate: 0 FPS\n"), std::string::npos);
    EXPECT_NE(r.find("Send:  0 BPS\n"), std::string::npos);
}

TEST_F(NetStatisticsTest, TheFirstTwoReportsShowTotalZero) {
    // Traffic since program start does not count; the second report writes the totals before adding its own.
    ticks = 1000;
    net_traffic.bytesSent = 400;
    EXPECT_NE(report().find("Total send: 0\n"), std::string::npos);
    // The 400 bytes came before the statistics started, so they are dropped and not added.
    EXPECT_EQ(net_stats.totalBytesSent, 0);
    ticks = 2000;
    net_traffic.bytesSent = 300;
    EXPECT_NE(report().find("Total send: 0\n"), std::string::npos);
    // Nothing is sent in this period; the 300 shown were added at the end of the second report.
    ticks = 3000;
    EXPECT_NE(report().find("Total send: 300\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(NetStatisticsTest, TheLongerReportListsThePlayersAndChatAndEndsThePeriodWithoutTotals) {
    net_world_status = 3;
    NetPlayer p;
    p.clientId = 2;
    p.status = 1;
    p.world = 4;
    p.x = 100;
    p.y = 200;
    p.body[0] = 5;  // kills
    p.body[1] = 6;  // deaths
    p.name = "Ann";
    // Only the number is set, so its row shows zeros and ends without a name field.
    NetPlayer q;
    q.clientId = 3;
    net_player_list = {p, q};
    net_traffic.bytesSent = 10;
    XBuffer out(10000);
    net_statistics_verbose(out, 0);
    const std::string text = out.buf;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("Network's Statistics\nNon-blocking send()\nSet world status: 3\nPlayers:\n"
                         "2\ts:1\tw:4\tx:100\ty:200\tk:5\td:6\tAnn\t\n"
                         "3\ts:0\tw:0\tx:0\ty:0\tk:0\td:0\t\n"
                         "Chat:\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Total send: 0\n"), std::string::npos) << text;
    // The expected ending is 16 characters long, so this compares the very end of the text.
    EXPECT_EQ(text.substr(text.size() - 16), "\nzTime: 20 / 25\n");
    // Without totals the period ends as in the short report.
    EXPECT_EQ(net_traffic.bytesSent, 0);
    EXPECT_EQ(net_stats.totalBytesSent, 0);  // the first report zeroes the totals again
    // The list and the world status are global and would otherwise outlive this test.
    net_player_list.clear();
    net_world_status = 0;
}

}  // namespace
