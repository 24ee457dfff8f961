// HazardZone: a hazard zone as the motion steps read it (its place, radius and kind); the world's hazard table
// (DangerDataType) sets it up and runs it.
#pragma once

#include <cstdint>

#include "core/world_object.h"

class HazardZone : public StaticObject {
public:
    int32_t word2 = 2;
    int32_t radius = 0;       // map units
    uint8_t active = 0;
    int32_t kind = 0;         // hazard type: 0 and 2 lava, 1 geyser, 3 turret, 4 land holes, 5 train smoke
    int32_t limit = 0;
    int32_t counter = 0;
    int32_t oscValue = 0;     // radius / 2 at set-up
    int32_t oscStep = 0;      // 3 for lava
    int32_t openWord = 0;     // cleared at every world open
    int32_t inert = 0;        // 1: an extra slot that no train engine has claimed yet
};
