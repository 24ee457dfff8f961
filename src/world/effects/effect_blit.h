// The explosions' scaled blit: a byte field drawn centred and scaled over the frame through the light blend table.
#pragma once

#include <cstdint>

// Draws the W x H source (0 transparent) centred at (x, y), E pixels wide, each byte s mixing the pixel beneath
// through row min(s, 31)·8 of the light blend table; below height Z (< 256) hidden by higher terrain.
void blitScaledOverTerrain(const uint8_t* source, int x, int y, int W, int H, int E, int Z);
