// Stand-in: the items dispatcher's game-data and world life cycle, its step, its network events and item
// placing, and the item class the vehicles' slots reach.
#pragma once

#include <cstdint>
#include <vector>

#include "game/objects/object_lists.h"
#include "terrain/object.h"

class Parser;
class TovrelUnit;
struct BulletControlType;

// An item: its device class (0 gun, 1 changer, 2 other), kind code, parameters, the weapon slot it is mounted
// in and, for a gun, its shot kind record.
class StuffObject : public Object {
public:
    int32_t deviceClass = 0;
    int32_t itemCode = 0;               // kind code of the item's record
    int32_t param1 = 0;                 // the item's first parameter
    int32_t charges = 0;                // the item's second parameter (charges of a weapon or a rig item)
    int32_t size = 0;                   // the slot size the item needs (0 only into a slot of size 0)
    int32_t slotIndex = -1;             // the weapon slot it is mounted in, -1 when not mounted
    int32_t deviceCountdown = 0;
    const BulletControlType* bulletType = nullptr;  // a gun's shot kind record
    StuffObject* cargoNext = nullptr;   // next item in the cargo of the unit that carries it

    // The item leaves the active position of the unit (nothing yet).
    void Unmounted(TovrelUnit*) {}
    // The item leaves the unit and is thrown from `from` toward `to`: it lies on the map at `from`.
    void DropFromUnit(TovrelUnit* unit, const Int3& from, const Int3& to);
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
// The items thrown from units by DropFromUnit, in order.
extern std::vector<StuffObject*> itemsStandinDropped;
