// Stand-in: the hazard-zone record as the motion code reads it (centre in x, y; radius; kind), until the zones are built.
#pragma once

#include <cstdint>

#include "game/world_object.h"

class DangerDataType : public StaticObject {
public:
    int32_t radius = 0;  // map units
    int32_t kind = 0;    // 0 and 2 swamps, 1 field, 5 train field
};
