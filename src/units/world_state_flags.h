// Two story flags of the vehicle code that change how worlds 3 and 8 are coloured.
#pragma once

#include <cstdint>

// 1 once the item event at the sensor "Spot1" of world 3 happened (kept in the objects block).
extern int32_t worldStateFlagA;
// 1 once the item event at the sensor "SIGN" of world 8 happened (kept in the objects block).
extern int32_t worldStateFlagB;
