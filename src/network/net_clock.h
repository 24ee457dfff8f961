// The network clock: milliseconds of a monotonic clock, the server time in 1/256 s, and the busy wait.
#pragma once

#include <cstdint>

// Milliseconds of the process's monotonic clock; the waits of the connection and `net_time` read it. It is
// not the frame clock: the waits run between frames, where a frame clock that moves only from frame to frame
// (a headless run) would stand still and a wait would never end. Tests replace it.
extern int (*netClockFunction)();
int net_process_clock();
int net_clock_ms();

// The server's time now in 1/256 s: clock_ms x 0.256 rounded half away from zero, minus `net_time_shift`.
int32_t net_time();

// Waits until `ms` milliseconds of the network clock have passed.
void net_wait(int ms);
