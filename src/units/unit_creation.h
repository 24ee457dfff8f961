// Unit creation: the creators that put a universe driver onto the map as a vehicle, and the shared words of
// the player's next vehicle.
#pragma once

#include <cstdint>

class ActionUnit;
class TovrelUnit;
class ektTovrel;
class ektEscave;
class ektSpot;
class ektPassage;

// Each takes a unit from the dispatcher's pool, sets it up and links it into the active list; null (and
// nothing else done) when the pool is empty.
TovrelUnit* create_tovrel_from_spot(ektTovrel* vehicle, ektSpot* spot, int isPlayer);
TovrelUnit* create_tovrel_from_escave(ektTovrel* vehicle, ektEscave* escave, int isPlayer);
TovrelUnit* create_tovrel_from_passage(ektTovrel* vehicle, ektPassage* passage, int isPlayer);
TovrelUnit* create_tovrel_at_point(ektTovrel* vehicle, int x, int y, int isPlayer);

// The ActionUnit part of a new unit (a vehicle or an insect): model m of the catalogue, Status s, position (x masked to the map width,
// y to the map height), heading h, placed with mode k, with the driving start values.
void create_action_unit(ActionUnit& unit, int m, int32_t s, int x, int y, int z, int h, int k);

// The vehicle the player chose in the vehicles menu (-1 none) and the catalogue index of the player's model
// (the world a respawn goes to, nextWorld, is the door step's; the map point where the view opens in the next
// world is arrivalX, arrivalY of the saved words).
extern int32_t vehicleChoice;
extern int32_t playerModelIndex;
