// Stand-in: the universe step and game clock that the game frame calls (replaced by the universe's own code).
#pragma once

#include <cstdint>

// The game clock record; only its tick count (one per universe step) is read by the game frame.
struct ektClockRecord {
    int32_t tick = 0;
};
extern ektClockRecord ektClock;

// One universe step; does nothing yet.
void ektQuant();
