// The player's words the universe keeps across worlds and saved games: the vehicle's state between worlds (the
// vehicles write them, the universe's towns and world entry read and clear them) and the rivals' fury.
#pragma once

#include <cstdint>

extern int32_t terrainLoadRequest;   // the next placement of the player's unit loads the terrain around it
extern int32_t passageRecordA, passageRecordB;  // the last passage record (-1 when none)
extern int32_t savedArmor, savedEnergy;  // 16.16, -1 when none
extern int32_t earthPassageFlag;
extern int32_t pendingPassage;
extern int32_t arrivalX, arrivalY;   // where the player arrives in the next world

// The fury level of the rivals against the player (raised and lowered by the dialogue; 0 at start).
extern int32_t furyLevel;
