// The network clock: milliseconds of a monotonic clock, the server time in 1/256 s, and the busy wait.
#include "network/net_clock.h"

#include <chrono>
#include <cmath>

#include "lib/zurur/xrto.h"
#include "network/net_time_sync.h"

int net_process_clock() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

int (*netClockFunction)() = net_process_clock;

int net_clock_ms() { return netClockFunction(); }

int32_t net_time() {
    const double ticks = std::round(static_cast<double>(net_clock_ms()) * 0.256);
    return static_cast<int32_t>(static_cast<int64_t>(ticks) - net_time_shift);
}

void net_wait(int ms) {
    const int start = net_clock_ms();
    while (net_clock_ms() - start < ms) {
    }
}
