// Fuzz target: the game clock's saved form read back, its text, and a day of steps from the time read.
#include <cstddef>
#include <cstdint>

#include "universe/ekt_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ektClock.init();
    XReader in(data, size);
    if (ektClock.load(in).ok()) {
        ektClock.GetTime();
        for (int i = 0; i < 90000; ++i)
            ektClock.Quant();
        ektClock.GetTime();
    }
    return 0;
}
