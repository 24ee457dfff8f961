// Stand-in: the vehicle code's words that the world life cycle and the objects save block read and write.
#include "units/saved_words.h"

int32_t cameraPointGiven = 0;
int32_t terrainLoadRequest = 0;
int32_t passageRecordA = -1, passageRecordB = -1;
int32_t letterOrder[13] = {};
char* shuffledLetters = nullptr;
int32_t savedArmor = -1, savedEnergy = -1;
int32_t earthPassageFlag = 0;
int32_t pendingPassage = -1;
int32_t arrivalX = 0, arrivalY = 0;
