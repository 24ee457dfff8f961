// Stand-in: the glory places (replaced by the network game start's own code).
#include "game/glory_places_standin.h"

int32_t gloryPlaceCount = 0;
GloryPlace* gloryPlaces = nullptr;
int32_t gloryPlaceIndex = 0;
