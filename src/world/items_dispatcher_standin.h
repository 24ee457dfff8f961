// Stand-in: the items dispatcher and the item class the world quant and the vehicles' slots reach.
#pragma once

#include <cstdint>

#include "game/object_lists.h"
#include "terrain/object.h"

// An item; only its device class (0 gun, 1 changer, 2 other) is read here.
class StuffObject : public Object {
public:
    int32_t deviceClass = 0;
};

class ItemsDispatcher : public UnitList {
public:
    void quant() {}  // the map items' step; nothing yet
};
extern ItemsDispatcher itemsDispatcher;
