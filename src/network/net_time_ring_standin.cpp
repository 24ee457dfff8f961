// Stand-in: the client's update period and its ring of pending time stamps.
#include "network/net_time_ring_standin.h"

#include "lib/zurur/xerrh.h"

// Keeps pending time stamps in a fixed table where -1 marks a free place; entries take the first
// free place, so table order is not age order.
int32_t net_update_period = 100;
int32_t net_time_ring[NET_TIME_RING_SIZE] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

int net_time_ring_pending() {
    int n = 0;
    for (int32_t v : net_time_ring) n += v != -1;
    return n;
}

void net_time_ring_push(int32_t ticks) {
    // Freeing an equal stamp first lets it be entered again even when the table is full.
    for (int32_t& v : net_time_ring)
        if (v == ticks) v = -1;
    for (int32_t& v : net_time_ring)
        if (v == -1) {
            v = ticks;
            return;
        }
    xtErrorLog.abort("XQueue overflow");
}

void net_time_ring_clear() {
    for (int32_t& v : net_time_ring) v = -1;
}
