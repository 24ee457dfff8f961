// Stand-in: the creature and debris lists (replaced by the world objects' own code).
#include "world/creature_lists_standin.h"

FishWarriorList fishWarriorList;
HordeSourceList hordeSourceList;
HordeList hordeList;
SkyFarmerList skyFarmerList;
ClefList clefList;
DebrisList debrisList;
