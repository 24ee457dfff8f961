// Stand-in: the vehicle class and the vehicle services the game view, the world quant, the map markers and
// the on-screen messages reach.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/object.h"

class ektTovrel;

// The universe's unit base: its cargo, searched by item kind.
class ektUnitType {
public:
    std::vector<int32_t> cargoKinds;  // kinds of the items carried
    // The first carried item of the kind (non-null while one is carried).
    const int32_t* find_item(int32_t kind) const;
};

class TovrelUnit : public Object, public ektUnitType {
public:
    ektTovrel* tovrel = nullptr;  // the universe's driver record
    int32_t netMenuCode = 0;      // code of the unit's entry in the network players menu
    int32_t presence = 1;         // cleared and set by the door and passage logic
    int32_t specialMarker = 0;    // not 0: the map shows the unit with the special marker

    void player_controls() {}  // weapon and device controls of the player's unit
    void marks_quant() {}      // light and sign markers
};

// Gives every network player of this world without a unit one; does nothing yet.
void create_remote_units();
// Removes every task target of the compass; does nothing yet.
void compas_remove_tasks();
