// Stand-in: the sky farmer, clef and debris lists (replaced by the world objects' own code).
#include "world/creature_lists_standin.h"

SkyFarmerList skyFarmerList;
ClefList clefList;
DebrisList debrisList;
