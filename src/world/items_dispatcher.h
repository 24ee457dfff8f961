// Stand-in: the items dispatcher's game-data and world life cycle, its step, and the item class the vehicles' slots reach.
#pragma once

#include <cstdint>

#include "game/object_lists.h"
#include "terrain/object.h"

class Parser;

// An item; only its device class (0 gun, 1 changer, 2 other) is read here.
class StuffObject : public Object {
public:
    int32_t deviceClass = 0;
};

class ItemsDispatcher : public UnitList {
public:
    // Reads the items' keys of "game.lst" and the file "device.lst".
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
    void quant() {}  // the map items' step; nothing yet
};

extern ItemsDispatcher itemsDispatcher;
