// Stand-in: storage of the per-type terrain destruction levels.
#include "world/terrain_destroy_level.h"

uint8_t TerrainDestroyLevel[8] = {};
