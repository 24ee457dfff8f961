// Tables of the terrain lights built per world: the darkening table read by the object renderer.
#pragma once

#include <cstdint>

// 16 rows of 256 bytes: row k, column c is colour c darkened by k/2 steps within its terrain colour range.
// Null until the lights are prepared for a world.
constexpr int DARKENING_TABLE_SIZE = 16 * 256;
extern uint8_t* DarkeningTable;
