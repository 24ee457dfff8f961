// The dust shade tables derived from the world palette, and the effects' palette hook.
#pragma once

#include <cstdint>

// Fills FirstShadeTable and SecondShadeTable (row i, column c at i·256 + c) from the palette and the terrain
// colour ranges; nothing while the tables do not exist.
void prepareShadeTables(const uint8_t* palette);
// The same into the two given 65536-byte tables.
void buildShadeTables(uint8_t* first, uint8_t* second, const uint8_t* palette, const uint8_t* begin,
                      const uint8_t* end);
// Does nothing.
void effects_palette_hook(const uint8_t* palette);
