// Stand-in: the vehicle code's words that the world life cycle and the objects save block read and write.
#pragma once

#include <cstdint>

#include "units/world_state_flags.h"  // worldStateFlagA, worldStateFlagB

extern int32_t cameraPointGiven;     // the player's placement keeps the camera point already set
extern int32_t terrainLoadRequest;   // the next placement of the player's unit loads the terrain around it
extern int32_t passageRecordA, passageRecordB;  // the last passage record (-1 when none)
extern int32_t playerDeathFlag;
extern int32_t letterOrder[13];
extern char* shuffledLetters;        // 13 letters and a terminator while the game's data are loaded, else null
extern int32_t item38Allowed, item37Allowed;
extern int32_t spotExitCount, townExitCount;
extern int32_t cycleHints;           // production-cycle hints shown (the third saved counter)
extern int32_t savedArmor, savedEnergy;  // 16.16, -1 when none
extern int32_t earthPassageFlag;
extern int32_t pendingPassage;
extern int32_t arrivalX, arrivalY;   // where the player arrives in the next world
