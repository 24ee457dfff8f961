// Time synchronisation with the server's clock, the lag figures and the ring of pending time-query stamps.
#pragma once

#include <cstdint>

// Subtracted from the client clock (ms x 0.256) to give the server's time in 1/256 s.
extern int32_t net_time_shift;
// Mean time between the server's two answers of a synchronisation pass, seconds.
extern double net_sync_lag;
// Spread of the offsets measured by the last synchronisation, seconds.
extern double net_sync_sigma;
// Running average of the time from a time query during play to its answer, milliseconds; the player's
// vehicle paces its updates by it.
extern int32_t net_event_lag;

// Stamps (platform ticks, ms) of the time queries sent during play whose answers have not come.
struct NetLagRing {
    static constexpr int SIZE = 32;
    int32_t stamps[SIZE] = {};
    int write = 0;
    int read = 0;

    // Stamps waiting (cancelled ones included).
    int pending() const { return (write - read) & (SIZE - 1); }
    void clear() { write = read = 0; }
    // Enters a stamp; an equal waiting stamp is cancelled (-1) first. A full ring is fatal "XQueue overflow".
    void push(int32_t ticks);
    // Takes waiting stamps until one that was not cancelled; that stamp, or 0 when only cancelled ones were
    // left. An empty ring gives -1 and takes nothing.
    int32_t pop();
};
extern NetLagRing net_lag_ring;

// Measures the offset of the client clock against the server's over `passes` pairs of time queries and
// corrects `net_time_shift`; sets the synchronisation lag and sigma and starts the average lag of events.
void net_sync_time(int passes);

// One pass's offset: the client's reading against the midpoint of the server times around it.
int64_t net_sync_offset(int32_t client, int32_t first, int32_t second);

// A time reply taken by the parser while in a world, answered `now` (ticks): updates the average lag of
// events from the oldest waiting stamp (a sample of 101 to 19999 ms counts).
void net_lag_time_reply(int32_t now);
