// Stand-in: the glory places' set-up (replaced by their own code).
#include "world/location_net_standin.h"

void GloryPlace::init(GloryPlace* place, int n) { place->index = n; }
