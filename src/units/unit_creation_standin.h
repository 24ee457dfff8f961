// Stand-in: the creators that put a universe driver onto the map as a vehicle, until the unit creation is built.
#pragma once

class TovrelUnit;
class ektTovrel;
class ektEscave;
class ektSpot;
class ektPassage;

// Each returns the new unit, or null when none was made. Only the player's vehicle is made here: a bare unit
// (no model, no motion, not in the dispatcher's list) at the town's or the given point, which becomes the
// dispatcher's player unit so that the game frame runs its palette steps; the view stands over it.
TovrelUnit* create_tovrel_from_spot(ektTovrel* vehicle, ektSpot* spot, int isPlayer);
TovrelUnit* create_tovrel_from_escave(ektTovrel* vehicle, ektEscave* escave, int isPlayer);
TovrelUnit* create_tovrel_from_passage(ektTovrel* vehicle, ektPassage* passage, int isPlayer);
TovrelUnit* create_tovrel_at_point(ektTovrel* vehicle, int x, int y, int isPlayer);
