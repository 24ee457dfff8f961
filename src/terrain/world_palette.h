// The world's palette buffers, the production-cycle palettes of worlds 0-2 and the colour tables built per world
// (filled by the world palette's preparation).
#pragma once

#include <cstdint>

#include "terrain/color_tables.h"
#include "terrain/palette.h"

// Buffers that live while the game's data are loaded (null otherwise). WorldPalette is declared with the palettes.
extern uint8_t* FadePalette;        // 768: target of transition kinds 2 and 6; a copy of WorldPalette once set
extern uint8_t* WorkPalette1;       // 768 each: used by the world palette preparation
extern uint8_t* WorkPalette2;
extern uint8_t* BrightnessTable;    // 256
extern uint8_t* DarkerShadeTable;   // 256
extern uint8_t* LightBlendTable;    // 65536
extern uint8_t* FirstShadeTable;    // 65536 each: the dust shade tables
extern uint8_t* SecondShadeTable;
extern uint8_t* TerrainBlendTable[8];  // 65536 for terrain types 1 and 7; the other slots stay null

constexpr int WORLD_COUNT = 10;
constexpr int WORLD_RANGE_COUNT = 16;

// Per world its 16 colour ranges: 0-7 the terrain types (set by set_world_palette), 8-15 fixed.
extern ColorRange ColorRangeTable[WORLD_COUNT][WORLD_RANGE_COUNT];
// Per world and range, how far the grey blend goes (0..63).
extern int RangeGreyFactor[WORLD_COUNT][WORLD_RANGE_COUNT];
// Per range, the brightness drop of the darker shade.
extern const int RangeDarkening[WORLD_RANGE_COUNT];

// The cycle palettes of the current world (worlds 0-2 only), one per production cycle of its main town.
extern uint8_t (*CyclePalettes)[PALETTE_SIZE];
extern int CyclePaletteCount;
// The current cycle, and the view's light factor (256 = 1) for the world and cycle.
extern int WorldCycleIndex;
extern int WorldCycleFactor;
extern const int WorldCycleFactorTable[WORLD_COUNT][3];

void alloc_palette_buffers();
void free_palette_buffers();
// Frees the cycle palettes (read by load_world_palettes).
void free_world_palettes();
