// Debris: the wreck parts of a vehicle blast, which fly as bodies while on screen and go once off screen after
// their first 100 frames, and their list.
#pragma once

#include <cstdint>

#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"

// Frames a part lives before leaving the screen removes it.
constexpr int32_t DEBRIS_MIN_FRAMES = 100;

class DebrisObject : public MovingObject {
public:
    int32_t partValue = 0;   // the value the blast passed on
    int32_t partIndex = 0;   // which debris model of the vehicle the part is
    int32_t frames = 0;      // frames since the part was made

    // ObjectID 0x200, Status 2.
    void Init() override;
    // Status 0, the integer position wrapped onto the map, visibility, frames 0, not active, value and index kept.
    void init_part(int value, int index);
    // Counts the frame; on screen a motion step, off screen removal after DEBRIS_MIN_FRAMES frames.
    void Quant() override;
};

class DebrisList : public UnitBaseListType {
public:
    // A new part, initialised and connected to the list.
    DebrisObject* create_debris();
};
extern DebrisList debrisList;
