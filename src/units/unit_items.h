// What a vehicle does with its items and the sensors it touches: the player's item commands, the jump charge,
// the stations' refills and the spawn points of the named places.
#pragma once

#include <cstdint>
#include <string>

class Object;
class StuffObject;
class TovrelUnit;

// The interface's item commands for the player's unit (aciItemCommand): 2 drop, 4 use, 5 deactivate, 14 describe;
// `position` is the active position (0-7) a used item goes to. Nothing without a player's unit or an item; a use
// with a position outside 0-7 is ignored.
void player_item_event(int code, StuffObject* item, int position);

// The description of a completed tabutask (kind 72): the town whose task range holds the task number, the two
// phrases of the interface language, the reward and "$".
std::string tabutask_description(const StuffObject* item);

// One frame of charging the player's jump: 1 when the charge is complete or the energy is used up.
int jump_charge_step(Object* vehicle);

// Refill (fill > 0) or empty (fill 0) every cargo item of the kind; true when anything changed. The coded form
// also recomputes each changed item's kind code and refreshes the interface item.
bool fill_items(TovrelUnit& unit, int kind, int fill);
bool fill_items_coded(TovrelUnit& unit, int kind, int fill);

// The spawn point of a named place ("Podish" .. "B-Zone"): the next sensor of type 15 with the place's number
// after the one returned last time; a name not in the table leaves x and y unchanged.
void find_place_spawn(const char* place, int32_t& x, int32_t& y);
// Forgets the sensor find_place_spawn returned last (world open and close).
void reset_place_spawn();

// The latch of the key that takes the spy item (action 33); the Space latch is the dispatcher's.
extern int32_t spyKeyLatch;
// The fire keys 1, 2, 3 and Ctrl as last seen held (bits 0 to 3): a key pressed with no gun to fire shows its line
// in the main info panel once, on the frame it goes down.
extern int32_t fireKeyLatch;
// The line a fire key shows with no gun to fire, in the interface language: `position` 0 to 2 for keys 1 to 3,
// -1 for Ctrl.
const char* no_gun_text(int position);

// Tries of the random station before it takes the energy choice by itself.
constexpr int RANDOM_STATION_TRIES = 64;

// The item leaves the vehicle for good: its references are released, the unit's ItemRemoved runs, for the
// player's unit it leaves the active positions and the display, and it goes back to its pool out of the cargo.
void discard_item(TovrelUnit& unit, StuffObject* item);
// The item leaves the vehicle onto the map, raised by `lift` times the unit's radius, with no throw target: the
// unit's ItemRemoved, for the player's unit the active positions and the display, then the item's DropFromUnit.
void leave_onto_map(TovrelUnit& unit, StuffObject* item, int lift);
// The full charge of an item's type (its second default parameter); 0 for a type the universe does not hold.
int32_t item_full_charge(const StuffObject* item);
