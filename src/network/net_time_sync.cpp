// Time synchronisation with the server's clock, the lag figures and the ring of pending time-query stamps.
#include "network/net_time_sync.h"

#include <cmath>

#include "lib/socket/xsocket.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_protocol.h"

// Estimates how far the local clock is from the server's and how long a round trip takes. A
// synchronisation brackets each local reading between two server times and corrects the shift by
// the mean offset; later time replies are matched with queued stamps to smooth the event lag.
int32_t net_time_shift = 0;
double net_sync_lag = 0;
double net_sync_sigma = 0;
int32_t net_event_lag = 0;
NetLagRing net_lag_ring;

// An equal older stamp is blanked but keeps its place. One place always stays free, since read
// equal to write means empty; the masks need SIZE to be a power of two.
void NetLagRing::push(int32_t ticks) {
    for (int at = read; at != write; at = (at + 1) & (SIZE - 1))
        if (stamps[at] == ticks)
            stamps[at] = -1;
    const int after = (write + 1) & (SIZE - 1);
    if (after == read)
        xtErrorLog.abort("XQueue overflow");
    stamps[write] = ticks;
    write = after;
}

// Skips blanked places; an empty ring gives -1, one with only blanks 0.
int32_t NetLagRing::pop() {
    if (read == write)
        return -1;
    int32_t stamp = 0;
    while (read != write) {
        const int32_t v = stamps[read];
        read = (read + 1) & (SIZE - 1);
        if (v != -1) {
            stamp = v;
            break;
        }
    }
    return stamp;
}

namespace {

// One time query awaited: the server's time of its reply.
int32_t askServerTime() {
    ping_start();
    net_send_buffer.send_code(NET_TIME_QUERY, net_socket);
    net_receive_buffer.wait_reply(NET_TIME_REPLY, net_socket);
    const int32_t t = net_receive_buffer.time;
    net_receive_buffer.skip_event();
    return t;
}

}  // namespace

// Client 1000 between server times 900 and 920 gives 1000 - 910 = 90.
int64_t net_sync_offset(int32_t client, int32_t first, int32_t second) {
    return static_cast<int64_t>(client) - (static_cast<int64_t>(first) + second) / 2;
}

void net_sync_time(int passes) {
    if (passes < 1)
        return;
    double sum = 0, squares = 0, lagSum = 0;
    for (int i = 0; i < passes; ++i) {
        const int32_t first = askServerTime();
        const double reading = std::round(static_cast<double>(net_clock_ms()) * 0.256);
        const int32_t client = static_cast<int32_t>(static_cast<int64_t>(reading) - net_time_shift);
        const int32_t second = askServerTime();
        const double offset = static_cast<double>(net_sync_offset(client, first, second));
        sum += offset;
        squares += offset * offset;
        lagSum += static_cast<double>(static_cast<int64_t>(second) - first);
    }
    const double mean = sum / passes;
    // The readings already had the old shift taken off, so the mean is added to it.
    net_time_shift = static_cast<int32_t>(static_cast<int64_t>(std::round(mean)) + net_time_shift);
    net_sync_lag = lagSum / (passes * 256.0);
    net_event_lag = static_cast<int32_t>(std::lround(net_sync_lag * 1000));
    // This is the variance of the mean: offsets 88 and 92 give 8 / 2 / 1 = 4, so sigma is 2 / 256
    // seconds.
    double variance = passes > 1 ? ((squares - passes * mean * mean) / passes) / (passes - 1) : 0;
    if (!(variance > 0))
        variance = 0;  // rounding may leave a tiny negative value
    net_sync_sigma = std::sqrt(variance) / 256;
}

void net_lag_time_reply(int32_t now) {
    if (net_lag_ring.pending() == 0)
        return;
    const int32_t stamp = net_lag_ring.pop();
    const int64_t sample = static_cast<int64_t>(now) - stamp;
    // The old figure weighs three quarters: 200 with a sample of 400 becomes 250. Samples outside
    // the range are dropped.
    if (sample >= 101 && sample <= 19999)
        net_event_lag = static_cast<int32_t>((3 * static_cast<int64_t>(net_event_lag) + sample) >> 2);
}
