// Stand-in: the interface's jump indicator values, until the in-game interface is built.
#pragma once

#include <cstdint>

extern int32_t jumpIndicatorValue;  // the player's jump charge
extern int32_t jumpIndicatorMax;    // ... and its full value
