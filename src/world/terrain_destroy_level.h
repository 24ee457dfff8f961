// Stand-in: the per-type terrain destruction levels that the world's script loads ("DestroyTerrain").
#pragma once

#include <cstdint>

// One byte per terrain type 0..7; a type whose byte is above 10 is destructible.
extern uint8_t TerrainDestroyLevel[8];
