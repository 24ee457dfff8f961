// Stand-in: the game frame's counters and the effective dominance of the world open, read by the messages and markers.
#pragma once

#include <cstdint>

extern int32_t frameCount;          // the game frame's frame clock
extern int32_t effectiveDominance;  // dominance with its bonus, set when a world opens
