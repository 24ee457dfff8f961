// Fuzz target of the event decoder: the input is a received byte stream, fed in two parts; every event the network
// layer hands on is checked as its receiver gets it (a known code, a body within the received bytes) and its body
// read through the bounded reader to its end, inside and outside a world.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/current_world.h"
#include "core/net_event_record.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"

namespace {

int handed = 0;

void receiver(const NetEventRecord& event) {
    ++handed;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(net_receive_buffer.buf);
    const uint8_t* last = first + net_receive_buffer.end;
    if (event.code == 0 || event.code > 0xFF)
        std::abort();
    if (event.size > 0 && (event.data < first || event.data + event.size > last))
        std::abort();
    XReader body = event.body();
    if (body.size() != event.size)
        std::abort();
    while (!body.atEnd())
        body.u8();
    if (body.failed() || body.s32() != 0 || !body.failed())
        std::abort();
    // Passing over part of the body keeps within it.
    const NetEventRecord rest = event.after(1);
    if (rest.size + (event.size > 0 ? 1u : 0u) != event.size)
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
    handed = 0;
    const size_t half = size / 2;
    net_receive_buffer.feed(data, half);
    net_receive_events(net_socket, receiver);
    net_receive_buffer.feed(data + half, size - half);
    net_receive_events(net_socket, receiver);
    // Every event handed on was passed over: nothing is current, and no more events than bytes.
    if (net_receive_buffer.code != 0 || static_cast<size_t>(handed) > size / 3 + 1)
        std::abort();
    net_receive_buffer.reset();
    net_in_world = 0;
    return 0;
}
