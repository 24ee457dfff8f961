// Scaled sprites over the terrain: an 8-bit bitmap drawn at a size on the screen, hidden behind higher terrain.
#pragma once

#include <cstdint>

#include "terrain/terrain_render.h"

// Draws the w x h bitmap (byte 0 transparent) centred at screen (x, y), s pixels wide, clipped to the view
// window. With z below 256 a pixel is drawn only where the terrain under it is lower than z. With a mixing
// table (65536 bytes) a pixel becomes table[colour * 256 + screen pixel]. Draws into `target` (the screen by
// default).
void draw_scaled_sprite(const uint8_t* bitmap, int x, int y, int w, int h, int s, int z, const uint8_t* table,
                        const TerrainTarget& target = terrainScreenTarget());
