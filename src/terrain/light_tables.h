// Tables of the terrain lights built per world: the light table of the light points and the darkening table read
// by the object renderer.
#pragma once

#include <cstdint>

// 32 rows of 256 bytes: row j, column c is colour c brightened by j steps within its terrain colour range (0 for
// colours outside every range). Null until the lights are prepared for a world.
constexpr int LIGHT_TABLE_ROWS = 32;
constexpr int LIGHT_TABLE_SIZE = LIGHT_TABLE_ROWS * 256;
extern uint8_t* LightColorTable;

// 16 rows of 256 bytes: row k, column c is colour c darkened by k/2 steps within its terrain colour range (0 for
// colours outside every range). Null until the lights are prepared for a world.
constexpr int DARKENING_TABLE_SIZE = 16 * 256;
extern uint8_t* DarkeningTable;

// Prints "PrepareLight" and builds both tables (allocated once, then reused) from the terrain colour ranges.
void PrepareLight();
// The same into the given tables from ranges first[t]..last[t] of the eight terrain types.
void buildLightTables(uint8_t* light, uint8_t* darkening, const uint8_t* first, const uint8_t* last);
// Releases both tables (game shutdown and tests).
void freeLightTables();
