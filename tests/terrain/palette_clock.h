// A platform clock that the palette tests control: delays advance it instead of sleeping.
#pragma once

#include "lib/zurur/xrto.h"

namespace palette_test {

struct FakeClock {
    static inline int now = 0;
    static inline int delays = 0;
    int (*savedTicks)() = nullptr;
    void (*savedDelay)(int) = nullptr;

    explicit FakeClock(int startMs) {
        now = startMs;
        delays = 0;
        savedTicks = xtTicksFunction;
        savedDelay = xtDelayFunction;
        xtTicksFunction = [] { return now; };
        xtDelayFunction = [](int ms) {
            now += ms;
            ++delays;
        };
    }
    ~FakeClock() {
        xtTicksFunction = savedTicks;
        xtDelayFunction = savedDelay;
    }
    // The 1/18-second tick of the fades, computed from the clock.
    static int tick() { return static_cast<int>(static_cast<long long>(now) * 18 / 1000); }
};

}  // namespace palette_test
