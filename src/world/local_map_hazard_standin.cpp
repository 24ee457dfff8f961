// Stand-in: the map processes' one-shot map points, lava spots and land holes (no terrain edit yet).
#include "world/local_map_process.h"

void LocalMapProcess::add_map_point(int, int, int, int, int) {}
void LocalMapProcess::create_lava_spot(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                       int) {}
void LocalMapProcess::create_land_hole(int, int, int, int, int) {}
