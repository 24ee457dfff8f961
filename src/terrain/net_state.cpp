// The motion state on the network: the logarithmic codes, the 25-byte body, Object::NetSend and Object::NetEvent
// with the smoothing correction of a visible copy.
#include "terrain/net_state.h"

#include <cmath>

#include "terrain/terrain_sampling.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

// Body to world axes differ from the quaternion's rotation by this mirror.
const Matrix33 kMirror(1, 0, 0, 0, -1, 0, 0, 0, 1);

// Code 0 stands for anything smaller than lo; codes 1 to steps + 1 divide lo..hi into equal
// ratios, and signBit marks a negative value. The formula comes to 1 + steps * log(m / lo) /
// log(hi / lo). With lo 1, hi 4 and 126 steps, the value 1 gives code 1, 2 gives 64 and 4 gives
// 127.
int packLog(double v, double lo, double hi, int steps, int signBit) {
    const double a = std::fabs(v);
    if (!(a >= lo))
        return 0;  // also a value that is not a number
    // Larger values, infinity included, are sent as hi.
    const double m = a < hi ? a : hi;
    const double ratio = hi / lo;
    int k = round_to_int(std::log(std::pow(ratio, 1.0 / steps) * m / lo) * steps / std::log(ratio));
    if (k < 1)
        k = 1;
    else if (k > steps + 1)
        k = steps + 1;
    return v < 0 ? k | signBit : k;
}

double unpackLog(int code, double lo, double hi, int steps, int signBit) {
    if (code == 0)
        return 0.0;
    // The inverse of packLog: the mask strips the sign, and code 64 of the example there gives
    // 4^(63/126) = 2.
    const double v = lo * std::pow(hi / lo, static_cast<double>((code & (signBit - 1)) - 1) / steps);
    return code & signBit ? -v : v;
}

void putLE16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A value out of range stops at the limit instead of wrapping round: 40000 becomes 32767.
int16_t clampInt16(int v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The received x and y lie on the map whatever a peer sends.
double wrapOnto(int v, int size) { return size > 0 ? static_cast<double>(((v % size) + size) % size) : v; }

}  // namespace

// 126 steps use codes 1 to 127, just the seven bits under the sign; the 16-bit pair fills fifteen
// bits in the same way with 32766.
int pack_log8(double value, double lo, double hi) { return packLog(value, lo, hi, 126, 0x80); }
double unpack_log8(int code, double lo, double hi) { return unpackLog(code & 0xFF, lo, hi, 126, 0x80); }
int pack_log16(double value, double lo, double hi) { return packLog(value, lo, hi, 32766, 0x8000); }
double unpack_log16(int code, double lo, double hi) { return unpackLog(code & 0xFFFF, lo, hi, 32766, 0x8000); }

NetObjectState NetObjectState::of(const Object& o) {
    NetObjectState s;
    // Only whether the counter is running is sent, as one bit among the commands; the receiver
    // restarts it at 256.
    s.commands = static_cast<int16_t>(o.commands | (o.crot_rig_counter ? NET_CROT_RIG_BIT : 0));
    s.traction = static_cast<uint8_t>(pack_log8(o.traction, NET_CONTROL_LO, NET_CONTROL_HI));
    s.rudder = static_cast<uint8_t>(pack_log8(o.rudder, NET_CONTROL_LO, NET_CONTROL_HI));
    s.copter_height = static_cast<uint8_t>(pack_log8(o.copter_height, NET_CONTROL_LO, NET_CONTROL_HI));
    s.z = clampInt16(round_to_int(o.R.z));
    const double v[3] = {o.V.x, o.V.y, o.V.z}, w[3] = {o.W.x, o.W.y, o.W.z};
    Quaternion q;
    // The mirror is its own inverse, so this product undoes the one in net_state_apply and leaves
    // the pure rotation.
    q.from_matrix(kMirror * o.A_l2g);
    // The w part is not sent: quaternion() works it out from the unit length.
    const double t[3] = {q.x, q.y, q.z};
    for (int i = 0; i < 3; ++i) {
        s.V[i] = static_cast<uint16_t>(pack_log16(v[i], NET_VELOCITY_LO, NET_VELOCITY_HI));
        s.W[i] = static_cast<uint16_t>(pack_log16(w[i], NET_SPIN_LO, NET_SPIN_HI));
        s.turn[i] = static_cast<uint16_t>(pack_log16(t[i], NET_TURN_LO, NET_TURN_HI));
    }
    return s;
}

// Byte layout: commands at 0, the three controls at 2 to 4, z at 5, then V at 7, W at 13 and turn
// at 19, low byte first. read() takes the fields in this same order, so the two must change
// together.
void NetObjectState::write(uint8_t out[SIZE]) const {
    putLE16(out, commands);
    out[2] = traction;
    out[3] = rudder;
    out[4] = copter_height;
    putLE16(out + 5, z);
    for (int i = 0; i < 3; ++i) {
        putLE16(out + 7 + 2 * i, V[i]);
        putLE16(out + 13 + 2 * i, W[i]);
        putLE16(out + 19 + 2 * i, turn[i]);
    }
}

bool NetObjectState::read(XReader& in) {
    // Tested before any field is read, so a short body leaves the state as it was.
    if (in.remaining() < SIZE || in.failed())
        return false;
    commands = in.s16();
    traction = in.u8();
    rudder = in.u8();
    copter_height = in.u8();
    z = in.s16();
    for (uint16_t& v : V)
        v = in.u16();
    for (uint16_t& v : W)
        v = in.u16();
    for (uint16_t& v : turn)
        v = in.u16();
    return in.ok();
}

void NetObjectState::quaternion(double q[4]) const {
    double x = unpack_log16(turn[0], NET_TURN_LO, NET_TURN_HI);
    double y = unpack_log16(turn[1], NET_TURN_LO, NET_TURN_HI);
    double z = unpack_log16(turn[2], NET_TURN_LO, NET_TURN_HI);
    const double s = x * x + y * y + z * z;
    double w = 0.0;
    // Rounding in the codes can bring the sum slightly above 1, where the root would not be a
    // number; the vector is then scaled to unit length with w = 0. Three zero codes give w = 1, no
    // rotation.
    if (s <= 1) {
        w = std::sqrt(1 - s);
    } else {
        const double l = std::sqrt(s);
        x /= l;
        y /= l;
        z /= l;
    }
    q[0] = w;
    q[1] = x;
    q[2] = y;
    q[3] = z;
}

// Optional hook, called only when an object is placed without smoothing.
void (*netStateVisibilityCheck)(Object& o) = nullptr;

// Applies a received state in one of two ways: a visible copy that already has a correction keeps
// its shown pose and stores the difference, any other object is put straight at the new place. x
// and y come from the caller, since the state itself carries only z.
void net_state_apply(Object& o, const NetObjectState& s, int x, int y) {
    o.analysis_off = 0;
    o.commands = s.commands;
    o.crot_rig_counter = (s.commands & NET_CROT_RIG_BIT) ? 256 : 0;
    o.traction = round_to_int(unpack_log8(s.traction, NET_CONTROL_LO, NET_CONTROL_HI));
    o.rudder = round_to_int(unpack_log8(s.rudder, NET_CONTROL_LO, NET_CONTROL_HI));
    o.copter_height = round_to_int(unpack_log8(s.copter_height, NET_CONTROL_LO, NET_CONTROL_HI));
    o.V = Real3(unpack_log16(s.V[0], NET_VELOCITY_LO, NET_VELOCITY_HI),
                unpack_log16(s.V[1], NET_VELOCITY_LO, NET_VELOCITY_HI),
                unpack_log16(s.V[2], NET_VELOCITY_LO, NET_VELOCITY_HI));
    o.W = Real3(unpack_log16(s.W[0], NET_SPIN_LO, NET_SPIN_HI), unpack_log16(s.W[1], NET_SPIN_LO, NET_SPIN_HI),
                unpack_log16(s.W[2], NET_SPIN_LO, NET_SPIN_HI));
    double qv[4];
    s.quaternion(qv);
    const Quaternion q(qv[0], qv[1], qv[2], qv[3]);
    Matrix33 turn;
    q.to_matrix(turn);
    // Wrapping also handles negatives: x = -1 becomes 2047.
    const Real3 place(wrapOnto(x, 2048), wrapOnto(y, MapRows), s.z);

    if (o.correction_on && o.Visibility == 1) {
        // Keep the shown point and orientation; the difference fades out in the position updates.
        const Real3 shown = o.R + o.correction;
        // The map is cyclic in x and y, so the difference goes the shorter way round: from 10 to
        // 2040 it is -18, not 2030.
        o.correction = Real3(shorter_way_real(shown.x - place.x, 2048), shorter_way_real(shown.y - place.y, MapRows),
                             shown.z - place.z);
        o.R = place;
        Matrix33 offset;
        o.correction_turn.to_matrix(offset);
        Quaternion seen;
        // Taken from the old matrix, so it must come before A_l2g is replaced below.
        seen.from_matrix(offset * kMirror * o.A_l2g);
        // q and -q are the same rotation; matching the signs keeps the correction from turning the
        // long way round.
        if (seen.dot(q) < 0)
            seen.negate(seen);
        Quaternion inverse;
        inverse.inverse(q);
        // The correction is the turn that takes the new orientation q back to the one shown, and
        // it is applied on the left, as in the product above.
        o.correction_turn.product(seen, inverse);
        o.A_l2g = kMirror * turn;
        o.A_g2l = o.A_l2g.transposed();
        o.orientation = q;
        return;
    }
    // From here on the object counts as having a correction, a zero one, so the next state can be
    // smoothed if it is visible.
    o.correction_on = 1;
    o.correction = Real3();
    o.correction_turn = Quaternion();
    o.R = place;
    o.A_l2g = kMirror * turn;
    o.A_g2l = o.A_l2g.transposed();
    o.orientation = q;
    // Runs once place and both matrices are set, and before the hook looks at the object.
    o.update_position(0);
    if (netStateVisibilityCheck)
        netStateVisibilityCheck(o);
}

void Object::NetSend() {
    uint8_t body[NetObjectState::SIZE];
    // x and y are not in these 25 bytes; NetEvent takes them from the event record.
    NetObjectState::of(*this).write(body);
    for (uint8_t b : body)
        net_send_buffer.put8(b);
}

void Object::NetEvent(const NetEventRecord& event) {
    XReader in = event.body();
    NetObjectState state;
    // Too short to hold the state: the event is passed over and the object stays as it was.
    if (!state.read(in))
        return;
    net_state_apply(*this, state, event.x, event.y);
}
