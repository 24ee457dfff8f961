// Stand-in: the sky farmer, clef and debris lists and the glory places' release.
#include "world/creature_lists_standin.h"

SkyFarmerList skyFarmerList;
ClefList clefList;
DebrisList debrisList;

void GloryPlace::free_all() {}
