// Fuzz target of the motion state in object events: the input's first four bytes are the event header's x and
// y, the rest the event body. Object::NetEvent takes it into a copy twice (the first state, then a visible copy
// blending it in); the state must stay finite with an orthonormal turn, and a short body changes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "terrain/net_state.h"
#include "lib/zurur/xreader.h"
#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/object.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool finite(const Real3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The body as an update event of a unit, made current.
void receive(const std::vector<uint8_t>& body, int x, int y) {
    std::vector<uint8_t> e = {0x08, 0x01, 0x00, 0x09, 0x00, 0, 0, 0, 0, 0};
    e.push_back(static_cast<uint8_t>(x));
    e.push_back(static_cast<uint8_t>(x >> 8));
    e.push_back(static_cast<uint8_t>(y));
    e.push_back(static_cast<uint8_t>(y >> 8));
    e.insert(e.end(), body.begin(), body.end());
    std::vector<uint8_t> frame = {static_cast<uint8_t>(e.size()), static_cast<uint8_t>(e.size() >> 8)};
    frame.insert(frame.end(), e.begin(), e.end());
    net_receive_buffer.reset();
    net_in_world = 1;  // a unit of the world open here
    CurrentWorld = 0;
    net_receive_buffer.feed(frame.data(), frame.size());
    net_receive_buffer.next_event();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4000)
        return 0;
    XReader head(data, 4);
    const int x = head.s16(), y = head.s16();
    const std::vector<uint8_t> body(data + 4, data + size);

    // The decoder alone.
    XReader in(body);
    NetObjectState s;
    const bool whole = s.read(in);
    check(whole == (body.size() >= NetObjectState::SIZE));
    double q[4];
    s.quaternion(q);
    check(q[0] >= 0 && std::fabs(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] - 1) < 1e-9);

    // Through the object, twice.
    Object o;
    o.R = Real3(100, 50, 20);
    for (int round = 0; round < 2; ++round) {
        const Real3 before = o.R;
        receive(body, x, y);
        o.NetEvent(net_receive_buffer.record());
        if (!whole) {
            check(o.R == before);
            continue;
        }
        check(finite(o.R) && finite(o.V) && finite(o.W) && finite(o.correction));
        check(o.R.x >= 0 && o.R.x < 2048);
        const Matrix33 P = o.A_l2g * o.A_g2l;
        for (int i = 0; i < 9; ++i)
            check(std::fabs(P[i] - (i % 4 == 0 ? 1.0 : 0.0)) < 1e-9);
        check(o.traction >= -550 && o.traction <= 550);
        check(o.crot_rig_counter == 0 || o.crot_rig_counter == 256);
        o.Visibility = 1;
    }
    net_receive_buffer.reset();
    return 0;
}
