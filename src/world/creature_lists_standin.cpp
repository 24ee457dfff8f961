// Stand-in: the horde and fish warrior lists (replaced by the creatures' own code).
#include "world/creature_lists_standin.h"

FishWarriorList fishWarriorList;
HordeSourceList hordeSourceList;
HordeList hordeList;
