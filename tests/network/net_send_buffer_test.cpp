// Tests of the send buffer: event headers, the log-in event, partial sends and the replacement of an update
// that still waits whole, and the fatal misuses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "network/net_buffers.h"
#include "network/net_time_sync.h"
#include "network/network_state.h"

namespace {

using fixtures::sendBufferBytes;

// takeSome stands in for the socket's send: it accepts at most takeLimit bytes in a call and
// appends them to taken. A small limit gives a partial send at an exact byte. Both variables
// outlive a test, so SetUp resets them.
int takeLimit = 0;
std::vector<uint8_t> taken;
int takeSome(XSocket&, const void* data, int length) {
    const int n = length < takeLimit ? length : takeLimit;
    taken.insert(taken.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    return n;
}

class NetSendBufferTest : public ::testing::Test {
protected:
    XSocket socket;
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(socket));
        taken.clear();
        takeLimit = 0;
        netSendFunction = takeSome;
    }
    void TearDown() override {
        // Puts the real send back, as the function pointer is shared by the process.
        netSendFunction = [](XSocket& s, const void* d, int n) { return s.send(d, n); };
        fixtures::NetFakeClock::uninstall();
    }
    // An event of `length` bytes: code 0x08, the identifier, then filler.
    static void update(int32_t id, int length) {
        // length is the whole event with its size field. Size, code and identifier take 7 bytes,
        // so the filler starts at 7, and an update of 8 bytes ends in the single byte 0xA7.
        net_send_buffer.begin_event(0x08);
        net_send_buffer.put32(id);
        for (int i = 7; i < length; ++i) net_send_buffer.put8(0xA0 + i);
        net_send_buffer.end_event();
    }
    // An event without an object identifier. Its size and code take 3 bytes, which is where the
    // filler starts.
    static void other(int length) {
        net_send_buffer.begin_event(0x95);
        for (int i = 3; i < length; ++i) net_send_buffer.put8(i);
        net_send_buffer.end_event();
    }
};

// Of 6 + 14 bytes the first 6 go out, exactly one event. start and end then mark the waiting bytes
// that a newer update may replace, here 0 to 14.
TEST_F(NetSendBufferTest, APartialSendKeepsTheUntouchedEventReplaceable) {
    other(6);
    update(0x90005, 14);
    takeLimit = 6;
    EXPECT_EQ(net_send_buffer.send(socket), 6);
    EXPECT_EQ(net_send_buffer.tell(), 14);
    EXPECT_EQ(net_traffic.eventsSent, 1);
    EXPECT_EQ(net_traffic.unsentSize, 14);
    EXPECT_EQ(net_send_buffer.count, 1);
    EXPECT_EQ(net_send_buffer.start, 0);
    EXPECT_EQ(net_send_buffer.end, 14);
    // The newer update of the same object drops the waiting one.
    update(0x90005, 8);
    EXPECT_EQ(net_send_buffer.tell(), 8);
    EXPECT_EQ(net_send_buffer.count, 1);
    // The removal pulls end back from 14 to 0. The new update lies behind end and so is not
    // replaceable itself until another send.
    EXPECT_EQ(net_send_buffer.end, 0);
    EXPECT_EQ(sendBufferBytes(), (std::vector<uint8_t>{6, 0, 0x08, 5, 0, 9, 0, 0xA7}));
}

// The 10 bytes sent are the first event and 4 of the update's 14. The receiver already has the
// update's size, so dropping the other 10 would break the stream. An event that has begun to go
// out counts as sent, and start = end = 10 leaves nothing to replace.
TEST_F(NetSendBufferTest, AnEventOfWhichBytesWentOutIsNoLongerReplaceable) {
    other(6);
    update(0x90005, 14);
    takeLimit = 10;
    EXPECT_EQ(net_send_buffer.send(socket), 10);
    EXPECT_EQ(net_send_buffer.tell(), 10);
    EXPECT_EQ(net_traffic.eventsSent, 2);
    EXPECT_EQ(net_send_buffer.count, 0);
    EXPECT_EQ(net_send_buffer.start, 10);
    EXPECT_EQ(net_send_buffer.end, 10);
    update(0x90005, 8);
    EXPECT_EQ(net_send_buffer.tell(), 18);
    EXPECT_EQ(net_send_buffer.count, 1);
    // The rest of the half-sent event goes out first.
    takeLimit = 100;
    EXPECT_EQ(net_send_buffer.send(socket), 18);
    ASSERT_EQ(taken.size(), 28u);
    EXPECT_EQ(taken[20], 6);  // the newer update follows the old one whole
    EXPECT_EQ(net_send_buffer.tell(), 0);
    EXPECT_EQ(net_traffic.eventsSent, 3);
}

// Of 30 bytes 5 go out. Bytes 0 to 5 are the rest of the first event, and 5 to 25 hold the update
// that may be replaced.
TEST_F(NetSendBufferTest, StretchAfterAShortSendAndReplacementOnlyOfItsOwnObject) {
    other(10);
    update(0x90007, 20);
    takeLimit = 5;
    net_send_buffer.send(socket);
    EXPECT_EQ(net_send_buffer.tell(), 25);
    EXPECT_EQ(net_send_buffer.start, 5);
    EXPECT_EQ(net_send_buffer.end, 25);
    update(0x90008, 9);  // another object: nothing removed
    EXPECT_EQ(net_send_buffer.tell(), 34);
    update(0x90007, 9);  // its own: the 20-byte update goes
    // 34 - 20 + 9 = 23, and end falls from 25 to 5, where it meets start.
    EXPECT_EQ(net_send_buffer.tell(), 23);
    EXPECT_EQ(net_send_buffer.end, 5);
    // Two updates of one object written in one frame both stay.
    update(0x90009, 9);
    update(0x90009, 9);
    // 23 + 9 + 9: both updates lie behind end, so the second does not find the first.
    EXPECT_EQ(net_send_buffer.tell(), 41);
}

TEST_F(NetSendBufferTest, AWholeSendEmptiesTheBufferAndAnEmptyOneSendsNothing) {
    takeLimit = 1000;
    EXPECT_EQ(net_send_buffer.send(socket), 0);
    EXPECT_EQ(net_send_buffer.tell(), 0);
    other(6);
    other(7);
    EXPECT_EQ(net_send_buffer.send(socket), 13);
    EXPECT_EQ(net_send_buffer.tell(), 0);
    EXPECT_EQ(net_send_buffer.count, 0);
    EXPECT_EQ(net_traffic.eventsSent, 2);
    EXPECT_EQ(net_traffic.bytesSent, 13);
    // A socket without handles sends nothing and keeps every byte.
    XSocket closed;
    // The event must still be there after the failed send, ready for a later one.
    other(6);
    EXPECT_EQ(net_send_buffer.send(closed), 0);
    EXPECT_EQ(net_send_buffer.tell(), 6);
}

// register_player closes its own event, while create_object and delete_object leave theirs open,
// so that a body can follow, and need end_event. The log-in size 8 is the code, "Ann" with its NUL
// and "pw" with its NUL.
TEST_F(NetSendBufferTest, LogInEventAndTheObjectHeaders) {
    net_send_buffer.register_player("Ann", "pw");
    EXPECT_EQ(sendBufferBytes(), (std::vector<uint8_t>{0x08, 0x00, 0x88, 0x41, 0x6E, 0x6E, 0x00, 0x70, 0x77, 0x00}));
    EXPECT_EQ(net_send_buffer.count, 1);
    net_send_buffer.reset();
    net_send_buffer.register_player("Finger", "");
    EXPECT_EQ(sendBufferBytes()[0], 9);

    // 10000 ms of the clock is 2560 in 1/256 s; a shift of 60 makes it 2500.
    fixtures::NetFakeClock::now = 10000;
    fixtures::NetFakeClock::install(nullptr, nullptr, 0);
    net_time_shift = 60;
    net_send_buffer.reset();
    net_send_buffer.create_object(0x0B0001, 300, -2, 12);
    net_send_buffer.end_event();
    net_send_buffer.delete_object(0x0B0001);
    net_send_buffer.end_event();
    // takeLimit is still 0, so this send takes nothing and all three events stay in the buffer to
    // be compared.
    net_send_buffer.send_code(0x86, socket);
    const double t = 2500.0;
    uint8_t tb[8];
    std::memcpy(tb, &t, 8);
    // 19 is the code 1, the identifier 4, the time 8 and three 16-bit numbers. The time is a
    // double in the machine's own byte order. 300 is written as 44, 1 and -2 as 0xFE, 0xFF.
    std::vector<uint8_t> expected = {19, 0, 0x02, 1, 0, 0x0B, 0};
    expected.insert(expected.end(), tb, tb + 8);
    for (int v : {44, 1, 0xFE, 0xFF, 12, 0}) expected.push_back(static_cast<uint8_t>(v));
    expected.insert(expected.end(), {13, 0, 0x04, 1, 0, 0x0B, 0});
    expected.insert(expected.end(), tb, tb + 8);
    expected.insert(expected.end(), {1, 0, 0x86});
    EXPECT_EQ(sendBufferBytes(), expected);
    EXPECT_EQ(net_send_buffer.count, 3);
}

// Each case runs in a child of its own, as the error ends the process and the buffer would
// otherwise carry an open event into the next case.
TEST_F(NetSendBufferTest, MisuseIsFatal) {
    struct Case {
        void (*run)();
        const char* log;
    } cases[] = {
        {[] {
             net_send_buffer.begin_event(0x95);
             net_send_buffer.begin_event(0x95);
         },
         "Abbort: There wasn't an end of event code:1 val:-1\nSubj:"},
        {[] { net_send_buffer.end_event(); }, "Abbort: There wasn't a beginning of event code:1 val:-1\nSubj:"},
        {[] {
             XSocket s;
             // The socket has no handles, which alone would give a quiet 0; the open event is
             // fatal all the same.
             net_send_buffer.begin_event(0x95);
             net_send_buffer.send(s);
         },
         "Abbort: There wasn't an end of event code:1 val:-1\nSubj:"},
        {[] {
             net_send_buffer.begin_event(0x95);
             for (int i = 0; i < 256000; ++i) net_send_buffer.put8(1);
         },
         "Abbort: Out of XBuffer code:1 val:-1\nSubj:"},
    };
    for (const Case& c : cases) {
        auto r = fixtures::runInChild([&] { c.run(); });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, c.log);
    }
}

}  // namespace

namespace {

// The size field says 3, for the code and two bytes, while the result counts all 5 bytes sent.
// 0x1FF is cut to its low byte, 0xFF.
TEST_F(NetSendBufferTest, ACodeWithTwoBytesIsOneEventOfThreeBytesSentAtOnce) {
    takeLimit = 100;
    EXPECT_EQ(net_send_buffer.send_code_bytes(0x93, 7, 0x1FF, socket), 5);
    EXPECT_EQ(taken, (std::vector<uint8_t>{3, 0, 0x93, 7, 0xFF}));
    EXPECT_EQ(sendBufferBytes(), std::vector<uint8_t>{});
}

}  // namespace
