// Benchmarks of the event parser: 1000 object updates of the world the client is in, parsed and skipped; and the
// same updates decoded into the records the game's receivers get (net_receive_events).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"

namespace {

// Times the receive path over a byte stream built once, before the timing starts. updates() lays
// equal-sized events end to end, differing only in their ids. One benchmark pulls them from
// net_receive_buffer and skips each body, the other lets net_receive_events hand them to
// countRecord. Both set the world globals first, refill the buffer in every pass and check the
// count at the end.
std::vector<uint8_t> updates(int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        // The low 16 bits hold i + 1, so ids stay distinct up to a count of 65535. For i = 0 the
        // id is 0x0C8B0001, stored low byte first as 01 00 8B 0C.
        const uint32_t id = (11u << 16) | (2u << 22) | (3u << 26) | static_cast<uint32_t>(i + 1);
        const uint8_t e[] = {22, 0, 0x08,
                             static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
                             static_cast<uint8_t>(id >> 24), 3, 0, 1, 0, 0, 100, 0, 200, 0,
                             1, 2, 3, 4, 5, 6, 7, 8};
        out.insert(out.end(), e, e + sizeof e);
    }
    return out;
}

void BM_ParseThousandObjectUpdates(benchmark::State& state) {
    const std::vector<uint8_t> stream = updates(1000);
    net_in_world = 1;
    CurrentWorld = 2;
    int parsed = 0;
    for (auto _ : state) {
        net_receive_buffer.reset();
        net_receive_buffer.feed(stream.data(), stream.size());
        parsed = 0;
        // A return of 0 ends the pass. Only the id is read, so skip_event has to step over the
        // rest of the event.
        for (int c = net_receive_buffer.next_event(); c; c = net_receive_buffer.next_event()) {
            benchmark::DoNotOptimize(net_receive_buffer.id);
            ++parsed;
            net_receive_buffer.skip_event();
        }
    }
    // The counter restarts in each pass, so this checks the last one.
    if (parsed != 1000)
        state.SkipWithError("not every update was parsed");
    net_in_world = 0;
}
BENCHMARK(BM_ParseThousandObjectUpdates)->Repetitions(9)->ReportAggregatesOnly(true);

// The receiver is a plain function without a context argument, so its count lives outside the
// benchmark.
int decoded = 0;
void countRecord(const NetEventRecord& event) {
    benchmark::DoNotOptimize(event.size);
    ++decoded;
}

void BM_DecodeThousandObjectUpdatesIntoRecords(benchmark::State& state) {
    // A socket with a handle on which nothing arrives: the bytes come from the stream only.
    static const bool opened = net_socket.open_udp(0) == 1;
    if (!opened) {
        state.SkipWithError("no socket");
        return;
    }
    const std::vector<uint8_t> stream = updates(1000);
    net_in_world = 1;
    CurrentWorld = 2;
    for (auto _ : state) {
        net_receive_buffer.reset();
        net_receive_buffer.feed(stream.data(), stream.size());
        decoded = 0;
        net_receive_events(net_socket, countRecord);
    }
    if (decoded != 1000)
        state.SkipWithError("not every update was decoded");
    net_receive_buffer.reset();
    net_in_world = 0;
}
BENCHMARK(BM_DecodeThousandObjectUpdatesIntoRecords)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
