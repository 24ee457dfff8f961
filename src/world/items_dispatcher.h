// Stand-in: the items dispatcher's game-data and world life cycle, its step, its network events and item
// placing, and the item class the vehicles' slots reach.
#pragma once

#include <cstdint>
#include <vector>

#include "game/objects/object_lists.h"
#include "terrain/object.h"

class Parser;
class TovrelUnit;

// An item; only its device class (0 gun, 1 changer, 2 other) is read here.
class StuffObject : public Object {
public:
    int32_t deviceClass = 0;
    int32_t itemCode = 0;               // kind code of the item's record
    int32_t charges = 0;                // the item's second parameter (charges of a rig item)
    StuffObject* cargoNext = nullptr;   // next item in the cargo of the unit that carries it
};

class ItemsDispatcher : public UnitList {
public:
    // Reads the items' keys of "game.lst" and the file "device.lst".
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
    void quant() {}  // the map items' step; nothing yet
    // An event for an item (class 11) and for an item's second identifier (class 1); read or skip the body.
    void NetEvent(int code, int id) override;
    void net_event_by_stuff_id(int code, int id);
    // Puts an item of the universe type on the map or into the unit; null when its pool is empty.
    StuffObject* place_item(int x, int y, int z, int type, int value1, int value2, TovrelUnit* unit, int flag);
};

extern ItemsDispatcher itemsDispatcher;
// The item types place_item was asked for, in order.
extern std::vector<int> itemsStandinPlaced;
