// Stand-in: the map processes' one-shot map points, lava spots and land holes (no terrain edit yet).
#include "world/local_map_process.h"

std::vector<MapPointRequest> localMapPointsStandin;

void LocalMapProcess::add_map_point(int x, int y, int z, int kind, int) {
    if (localMapPointsStandin.size() >= 1024) localMapPointsStandin.erase(localMapPointsStandin.begin());
    localMapPointsStandin.push_back({x, y, z, kind});
}
void LocalMapProcess::create_lava_spot(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                       int) {}
void LocalMapProcess::create_land_hole(int, int, int, int, int) {}
