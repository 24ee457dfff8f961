// Stand-in: the interface's turbo option and jump indicator values, until the in-game interface is built.
#pragma once

#include <cstdint>

extern int32_t turboKeyInverted;    // 1: turbo is on while the turbo key is not held
extern int32_t jumpIndicatorValue;  // the player's jump charge
extern int32_t jumpIndicatorMax;    // ... and its full value
