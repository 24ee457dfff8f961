// Tests of the motion state on the network: the logarithmic codes, the 25-byte body, sending and receiving.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "terrain/net_state.h"
#include "fixtures/net_event_writer.h"
#include "fixtures/world_builder.h"
#include "lib/zurur/xreader.h"
#include "fixtures/net_loopback.h"
#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/object.h"
#include "dynamics/vehicle_motion_guard.h"

using vehicle_test::MotionGuard;

namespace {

const Matrix33 kMirror(1, 0, 0, 0, -1, 0, 0, 0, 1);

// A proper rotation Rz(a) Ry(b) Rx(c).
Matrix33 rotation(double a, double b, double c) {
    const Matrix33 z(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    const Matrix33 y(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
    const Matrix33 x(1, 0, 0, 0, std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c));
    return z * y * x;
}

double maxDifference(const Matrix33& a, const Matrix33& b) {
    double d = 0;
    for (int i = 0; i < 9; ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// A received update event of object 0x90001 at (x, y) with the given body, made current.
void receive(const std::vector<uint8_t>& body, int x, int y) {
    net_receive_buffer.reset();
    net_in_world = 1;  // a unit of the world open here
    CurrentWorld = 0;
    const std::vector<uint8_t> event = fixtures::netEvent(0x08, 0x90001, body, x, y);
    net_receive_buffer.feed(event.data(), event.size());
    ASSERT_EQ(net_receive_buffer.next_event(), 0x08);
}

std::vector<uint8_t> bodyOf(const NetObjectState& s) {
    std::vector<uint8_t> b(NetObjectState::SIZE);
    s.write(b.data());
    return b;
}

}  // namespace

// Worked from the code's definition: log8 over 0.5..550 has 126 steps of ln(1100)/126; index 1 is 0.5.
TEST(NetLogCodes, Log8OfControls) {
    struct Case {
        double value;
        int code;
        int arrives;  // decoded and rounded, as the receiver keeps traction and rudder
    } cases[] = {
        {0, 0, 0},       {0.4, 0, 0},      {-0.49, 0, 0},   {0.5, 1, 1},       {1, 13, 1},
        {3, 33, 3},      {100, 96, 98},    {256, 113, 253}, {-256, 0xF1, -253}, {550, 127, 550},
        {1000, 127, 550}, {-1000, 0xFF, -550},
    };
    for (const Case& c : cases) {
        const int code = pack_log8(c.value, NET_CONTROL_LO, NET_CONTROL_HI);
        EXPECT_EQ(code, c.code) << c.value;
        EXPECT_EQ(round_to_int(unpack_log8(code, NET_CONTROL_LO, NET_CONTROL_HI)), c.arrives) << c.value;
    }
    // The decoded value of 256: 0.5 * 1100^(112/126).
    EXPECT_NEAR(unpack_log8(113, NET_CONTROL_LO, NET_CONTROL_HI), 252.598, 1e-3);
}

// log16 over 1e-4..100 (V): 32766 steps of ln(1e6)/32766; 1 sits at two thirds of the way.
TEST(NetLogCodes, Log16OfVelocitiesAndTurns) {
    struct Case {
        double value, lo, hi;
        int code;
        double arrives;
    } cases[] = {
        {0, 1e-4, 100, 0, 0},
        {5e-5, 1e-4, 100, 0, 0},
        {1e-4, 1e-4, 100, 1, 1e-4},
        {1e-3, 1e-4, 100, 5462, 1e-3},
        {1, 1e-4, 100, 21845, 1},
        {-1, 1e-4, 100, 0x8000 | 21845, -1},
        {10, 1e-4, 100, 27306, 10},
        {100, 1e-4, 100, 32767, 100},
        {250, 1e-4, 100, 32767, 100},
        {-250, 1e-4, 100, 0xFFFF, -100},
        {50, 1e-4, 50, 32767, 50},
        {0.5, 1e-4, 2, 28180, 0.49994},
        {1, 1e-4, 2, 30474, 1.00009},
    };
    for (const Case& c : cases) {
        const int code = pack_log16(c.value, c.lo, c.hi);
        EXPECT_EQ(code, c.code) << c.value;
        EXPECT_NEAR(unpack_log16(code, c.lo, c.hi), c.arrives, 1e-5 * std::max(1.0, std::fabs(c.arrives)))
            << c.value;
    }
    // Decoding looks at the low 16 bits only.
    EXPECT_EQ(unpack_log16(0x10000, 1e-4, 100), 0.0);
    EXPECT_EQ(pack_log16(std::nan(""), 1e-4, 100), 0);
}

// The body's bytes in table order.
TEST(NetObjectStateTest, SendWritesTheTwentyFiveBytesInOrder) {
    MotionGuard guard;
    Object o;
    o.commands = 0x5;
    o.crot_rig_counter = 10;
    o.traction = 256;
    o.rudder = -1;
    o.copter_height = 0;
    o.R = Real3(1000, 100, 100.4);
    o.V = Real3(0, 1, 0);
    o.W = Real3(0, 0, -5e-5);
    o.A_l2g = o.A_g2l = kMirror;  // the quaternion is (1, 0, 0, 0)
    net_send_buffer.reset();
    o.NetSend();
    const std::vector<uint8_t> expected = {
        0x05, 0x08,              // command bits, crot rig bit
        113, 0x80 | 13, 0,       // traction 256, rudder -1, copter height 0
        100, 0,                  // z
        0, 0, 0x55, 0x55, 0, 0,  // V: 0, 1 (21845), 0
        0, 0, 0, 0, 0, 0,        // W
        0, 0, 0, 0, 0, 0,        // quaternion x, y, z
    };
    EXPECT_EQ(fixtures::sendBufferBytes(), expected);
    net_send_buffer.reset();
}

// The receiver rebuilds the sender's matrix whatever the orientation (the sender's w is never negative).
TEST(NetObjectStateTest, OrientationRoundTrips) {
    const double angles[][3] = {
        {0, 0, 0},   {0.3, 0, 0},   {3.1, 0, 0},      {-2.5, 0.4, 0.1}, {1, 1.2, -2},
        {2, -1.5, 3}, {0, 3.14159, 0}, {3.14159, 0, 0}, {0.7, 0.2, 3.1},  {-3, -0.01, 1.5},
    };
    for (const auto& a : angles) {
        Object o;
        o.A_l2g = kMirror * rotation(a[0], a[1], a[2]);
        o.A_g2l = o.A_l2g.transposed();
        const NetObjectState s = NetObjectState::of(o);
        double q[4];
        s.quaternion(q);
        ASSERT_GE(q[0], 0.0);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-9);
        Matrix33 m;
        Quaternion(q[0], q[1], q[2], q[3]).to_matrix(m);
        // Each code is within a relative 1.5e-4; near a half turn w = sqrt(1 - x^2 - y^2 - z^2) magnifies it.
        EXPECT_LT(maxDifference(kMirror * m, o.A_l2g), 5e-3) << a[0] << " " << a[1] << " " << a[2];
    }
}

// A half turn about x: x is coded as 1.00009, so x^2 > 1; w is 0 and the turn stays a rotation.
TEST(NetObjectStateTest, HalfTurnPastLengthOneGivesWZero) {
    NetObjectState s;
    s.turn[0] = 30474;
    double q[4];
    s.quaternion(q);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_DOUBLE_EQ(q[1], 1.0);
    // A damaged body with every component at 2: still a unit quaternion.
    s.turn[0] = s.turn[1] = s.turn[2] = 32767;
    s.quaternion(q);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_NEAR(q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
    EXPECT_NEAR(q[1], 1 / std::sqrt(3.0), 1e-12);
}

// The first state snaps the copy: position from the header and the body, velocities, controls, command bits.
TEST(NetObjectStateTest, FirstStateIsTakenUnchanged) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    Object o;
    o.analysis_off = 1;
    NetObjectState s;
    s.commands = static_cast<int16_t>(0x801);
    s.traction = 113;
    s.rudder = 0x80 | 33;
    s.copter_height = 1;
    s.z = 77;
    s.V[1] = 21845;           // 1
    s.W[2] = 0x8000 | 22999;  // -1
    s.turn[2] = 30474;        // a half turn about z
    receive(bodyOf(s), 1010, 105);
    o.NetEvent(net_receive_buffer.record());
    EXPECT_EQ(o.analysis_off, 0);
    EXPECT_EQ(o.commands, 0x801);
    EXPECT_EQ(o.crot_rig_counter, 256);
    EXPECT_EQ(o.traction, 253);
    EXPECT_EQ(o.rudder, -3);
    EXPECT_EQ(o.copter_height, 1);  // 0.5 rounds away from zero
    EXPECT_EQ(o.R, Real3(1010, 105, 77));
    EXPECT_NEAR(o.V.y, 1.0, 1e-9);
    EXPECT_NEAR(o.W.z, -1.0, 1e-4);
    EXPECT_EQ(o.correction_on, 1);
    EXPECT_EQ(o.correction, Real3());
    // Half turn about z, mirrored: x reversed, y kept.
    EXPECT_NEAR(o.A_l2g(0, 0), -1.0, 1e-9);
    EXPECT_NEAR(o.A_l2g(1, 1), 1.0, 1e-9);
    EXPECT_NEAR(o.A_l2g(2, 2), 1.0, 1e-9);
    EXPECT_TRUE(o.A_g2l == o.A_l2g.transposed());
    EXPECT_EQ(o.x, 1010);
    EXPECT_EQ(o.z, 77);
    net_receive_buffer.reset();
}

// A visible copy keeps the point and the orientation it was shown with; the difference becomes the correction.
TEST(NetObjectStateTest, VisibleCopyKeepsWhatWasShown) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    Object o;
    o.correction_on = 1;
    o.Visibility = 1;
    o.R = Real3(2047, 100, 50);
    o.A_l2g = o.A_g2l = kMirror;
    NetObjectState s;
    s.z = 40;
    s.turn[2] = 28180;  // z = 0.5: 60 degrees about z
    receive(bodyOf(s), 1, 103);
    o.NetEvent(net_receive_buffer.record());
    // 2047 -> 1 is two columns the shorter way.
    EXPECT_EQ(o.R, Real3(1, 103, 40));
    EXPECT_NEAR(o.correction.x, -2, 1e-12);
    EXPECT_NEAR(o.correction.y, -3, 1e-12);
    EXPECT_NEAR(o.correction.z, 10, 1e-12);
    Matrix33 offset;
    o.correction_turn.to_matrix(offset);
    EXPECT_LT(maxDifference(offset * kMirror * o.A_l2g, Matrix33()), 1e-9);
    EXPECT_GT(std::fabs(o.A_l2g(0, 1)), 0.8);  // the new orientation itself is turned
    net_receive_buffer.reset();
}

// An off-screen copy snaps to every state.
TEST(NetObjectStateTest, OffScreenCopySnaps) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    Object o;
    o.correction_on = 1;
    o.Visibility = 0;
    o.R = Real3(500, 100, 50);
    o.correction = Real3(3, 3, 3);
    receive(bodyOf(NetObjectState()), 520, 90);
    o.NetEvent(net_receive_buffer.record());
    EXPECT_EQ(o.R, Real3(520, 90, 0));
    EXPECT_EQ(o.correction, Real3());
    net_receive_buffer.reset();
}

// A body shorter than 25 bytes is passed over and the object stays as it was.
TEST(NetObjectStateTest, ShortBodyIsSkipped) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    Object o;
    o.analysis_off = 1;
    o.R = Real3(10, 20, 30);
    o.V = Real3(1, 2, 3);
    std::vector<uint8_t> body = bodyOf(NetObjectState());
    body.pop_back();
    receive(body, 1000, 100);
    o.NetEvent(net_receive_buffer.record());
    EXPECT_EQ(o.analysis_off, 1);
    EXPECT_EQ(o.R, Real3(10, 20, 30));
    EXPECT_EQ(o.V, Real3(1, 2, 3));
    EXPECT_EQ(o.correction_on, 0);
    XReader in(body);
    NetObjectState s;
    s.z = 9;
    EXPECT_FALSE(s.read(in));
    EXPECT_EQ(s.z, 9);
    net_receive_buffer.reset();
}

// A position outside the map from a peer lands on the map.
TEST(NetObjectStateTest, ReceivedPositionIsWrappedOntoTheMap) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);  // 256 rows
    Object o;
    receive(bodyOf(NetObjectState()), -2, 300);
    o.NetEvent(net_receive_buffer.record());
    EXPECT_EQ(o.R.x, 2046);
    EXPECT_EQ(o.R.y, 44);
    net_receive_buffer.reset();
}
