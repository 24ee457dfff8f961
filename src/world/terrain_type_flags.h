// Stand-in: the per-type terrain flags that the world's script loads; bit 7 lets a type take crater stamps.
#pragma once

#include <cstdint>

// One byte per terrain type 0..7.
extern uint8_t TerrainTypeFlags[8];
