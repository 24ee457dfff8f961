// Stand-in: the vehicle code's words that the world life cycle and the objects save block read and write.
#pragma once

#include <cstdint>

#include "units/action_dispatcher.h"  // the saved fields of the player's vehicle state

extern int32_t cameraPointGiven;     // the player's placement keeps the camera point already set
extern int32_t terrainLoadRequest;   // the next placement of the player's unit loads the terrain around it
extern int32_t passageRecordA, passageRecordB;  // the last passage record (-1 when none)
extern int32_t letterOrder[13];      // order of the secret-code letters "ABCDEFKLMNOPR" (letter_order)
extern char* shuffledLetters;        // 13 letters and a terminator while the game's data are loaded, else null
extern int32_t savedArmor, savedEnergy;  // 16.16, -1 when none
extern int32_t earthPassageFlag;
extern int32_t pendingPassage;
extern int32_t arrivalX, arrivalY;   // where the player arrives in the next world
