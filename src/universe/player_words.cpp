// The player's words the universe keeps across worlds and saved games (their values at program start).
#include "universe/player_words.h"

int32_t terrainLoadRequest = 0;
int32_t passageRecordA = -1, passageRecordB = -1;
int32_t savedArmor = -1, savedEnergy = -1;
int32_t earthPassageFlag = 0;
int32_t pendingPassage = -1;
int32_t arrivalX = 0, arrivalY = 0;

int32_t furyLevel = 0;
