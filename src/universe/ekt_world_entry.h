// The Gamer's way from a town onto a world's map: preparing and opening the world, placing the vehicles.
#pragma once

class ektWorld;
class ektTovrel;

// Before the terrain of the Gamer's world loads (`loaded` 0 for a new game's first world): the departure
// settlement; returns its world.
ektWorld* ektPrepareWorld(int loaded);
// Opens the current world.
void ektLoadWorld();
// Puts the Gamer's vehicle and the travelling rivals of the current world onto the map, starts its music.
void ektPlaceTovrels();
// Leaving a town back to the map.
void ektEnterWorld();
// A rival whose car has the colour of a world with no cycle left loses the colour, and a trader turns bandit.
void ektFinishedWorldRule(ektTovrel* tovrel);
