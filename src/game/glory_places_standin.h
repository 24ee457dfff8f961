// Stand-in: the glory places of a network race (game type 2).
#pragma once

#include <cstdint>

class GloryPlace;

extern int32_t gloryPlaceCount;   // number of glory places
extern GloryPlace* gloryPlaces;   // the array of that many places
extern int32_t gloryPlaceIndex;   // the current one
