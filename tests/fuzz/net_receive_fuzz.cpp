// Fuzz target of the event parser: the input is a received byte stream, fed in three parts; every event the
// parser hands on is read through its bounded body reader and skipped, inside and outside a world.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"

namespace {

void drain() {
    for (int c = net_receive_buffer.receive(net_socket, false); c; c = net_receive_buffer.next_event()) {
        XReader body = net_receive_buffer.body();
        if (body.size() > static_cast<size_t>(net_receive_buffer.next))
            std::abort();
        body.skip(body.size() / 2);
        net_receive_buffer.consume(body.tell());
        net_receive_buffer.skip_event();
    }
    if (net_receive_buffer.next > net_receive_buffer.end || net_receive_buffer.end > net_receive_buffer.length())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A socket with a handle on which nothing arrives: the bytes come from the input only.
    static const bool opened = net_socket.open_udp(0) == 1;
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the skipped-event lines
    if (!opened || !quiet)
        return 0;
    net_receive_buffer.reset();
    net_in_world = size & 1;
    CurrentWorld = static_cast<int>(size % 10);
    const size_t a = size / 3, b = 2 * size / 3;
    net_receive_buffer.feed(data, a);
    drain();
    net_receive_buffer.feed(data + a, b - a);
    drain();
    net_receive_buffer.feed(data + b, size - b);
    drain();
    net_receive_buffer.reset();
    net_in_world = 0;
    return 0;
}
