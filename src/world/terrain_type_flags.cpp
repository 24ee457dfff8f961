// Stand-in: storage of the per-type terrain flags.
#include "world/terrain_type_flags.h"

uint8_t TerrainTypeFlags[8] = {};
