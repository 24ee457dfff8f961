// Stand-in: the vehicle class and the vehicle services the game view and the world quant call.
#pragma once

#include <cstdint>

#include "terrain/object.h"

class ektTovrel;

class TovrelUnit : public Object {
public:
    ektTovrel* tovrel = nullptr;  // the universe's driver record
    int32_t netMenuCode = 0;      // code of the unit's entry in the network players menu

    void player_controls() {}  // weapon and device controls of the player's unit
    void marks_quant() {}      // light and sign markers
};

// Gives every network player of this world without a unit one; does nothing yet.
void create_remote_units();
