// Stand-in: the client's update period and its ring of pending time stamps.
#pragma once

#include <cstdint>

constexpr int NET_TIME_RING_SIZE = 20;

// Milliseconds between two position updates of the own unit.
extern int32_t net_update_period;
// Pending entries of the ring (-1 marks a free place).
extern int32_t net_time_ring[NET_TIME_RING_SIZE];
// Number of pending time stamps.
int net_time_ring_pending();
// Enters a tick count (an equal pending entry is replaced by -1 first); a full ring is fatal "XQueue overflow".
void net_time_ring_push(int32_t ticks);
// Empties the ring.
void net_time_ring_clear();
