// The cargo exchange of the vehicles with the universe: the interface's cargo matrix calls it makes (tests put
// their own here) and the most cargo records a vehicle takes.
#pragma once

class StuffObject;
class ektUnitType;
class ektItem;

struct CargoInterfaceCalls {
    int (*putItem)(int code, int x, int y);
    int (*reInitItem)(StuffObject* item);
    int (*reInitItemXY)(StuffObject* item, int x, int y);
    void (*getItemCell)(StuffObject* item, int& x, int& y);
    bool (*getItemCellByType)(int code, int& x, int& y);
    void (*removeItem)(StuffObject* item);
    void (*unlinkItems)();
    void (*setCurMatrix)(int id);
    void (*dropItemInHand)();
};
extern CargoInterfaceCalls cargoInterface;
// The calls as the game makes them.
CargoInterfaceCalls cargo_interface_default();

// A vehicle other than the player's takes at most this many records of its universe cargo onto the map; the
// rest stays with the universe (the player's cargo is bounded by the interface's matrix).
constexpr int CARGO_LOAD_LIMIT = 64;

// The universe item type that goes with the player's vehicle.
constexpr int VEHICLE_ITEM_TYPE = 42;

// A new universe record of the type with the two words at (x, y).
ektItem* cargo_record(int type, int p1, int p2, int x, int y);
// The item leaves the unit's cargo and goes back to its pool.
void cargo_item_to_pool(ektUnitType& unit, StuffObject* item);
