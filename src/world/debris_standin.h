// Stand-in: the wreck parts of a vehicle blast and their list, as far as the blast makes them (no own step yet).
#pragma once

#include <cstdint>

#include "game/objects/object_lists.h"
#include "terrain/object.h"

class DebrisObject : public Object {
public:
    int32_t life = 0;        // frames since the part was made
    int32_t partValue = 0;   // the value the blast passed on
    int32_t partIndex = 0;   // which debris model of the vehicle the part is

    DebrisObject() { ID = ID_DEBRIS; }
    // Status 0, the integer position wrapped onto the map, visibility, life 0, not active, value and index kept.
    void init_part(int value, int index);
};

class DebrisList : public UnitBaseListType {
public:
    // A new part, initialised and connected to the list (always one).
    DebrisObject* create_debris();
};
