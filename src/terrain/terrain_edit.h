// Terrain colouring and edits: shading tables and the shade rule, colour rows, single-voxel raise and
// lower-level edits, the water type over a rectangle, shadow regeneration.
#pragma once

#include <cstdint>

// Light by height difference dh + 255 (dh = -255..255): table 1 for water, table 0 for terrain types 1-7.
extern uint8_t LightTable[2][511];
// Palette index by light: 8 maps (one per terrain type) of 512 entries.
extern uint8_t TerrainColorMap[8][512];
// Ray levels in shadow during terrainRegenerate that lie off the run below the shadow line: the marks of the
// upper levels of two-level cells (ATTR_SHADOW at each marked level).
constexpr int SHADOW_BUFFER_SIZE = 8192;
extern uint8_t ShadowBuffer[SHADOW_BUFFER_SIZE];
// Is-water flags of the rows y - 1, y, y + 1 during terrainWaterFill, for the columns x0 - 1 .. x1 + 1.
constexpr int WATER_FLAG_ROW_SIZE = 2048 + 2;
extern uint8_t WaterFlagRows[3][WATER_FLAG_ROW_SIZE];

// WaterLevel := SectionWaterLevel[0], then both light tables and the eight colour maps.
void prepareTerrainShading();
// Colour of a voxel of terrain type t, height h and slope s (a height difference across it).
uint8_t terrainShade(int type, int height, int slope, int shadowed);
// Recomputes the colour row of loaded row y (masked) from its heights and attributes; nothing when the row
// is not loaded.
void buildColorRow(int y);

// Raises (delta < 0: lowers) one voxel of the upper or only level and updates its water type, shadows and
// colours locally. Nothing when delta is 0 or the row is not loaded.
void pixSetShaded(int x, int y, int delta);
// Changes the height of the lower or only level of one voxel and its water type; shadows and colours are
// left to a following terrainRegenerate.
void pixDownSet(int x, int y, int delta);
// Recomputes the water type over columns x0..x1 and rows y0..y1-1 against WaterLevel: water above the
// level becomes the terrain `typeBits` (a type already shifted into bits 3-5), land below it next to water
// becomes water. Stops at the first row that is not loaded.
void terrainWaterFill(int x0, int y0, int x1, int y1, int typeBits);
// The name other callers use for terrainWaterFill.
inline void terrainShadowSpan(int x0, int y0, int x1, int y1, int typeBits) { terrainWaterFill(x0, y0, x1, y1, typeBits); }
// Recomputes shadows, the raised-shadow bit and colours over rows y0..y1-1 (all rows when y0 == y1) and
// columns x0..x1; marks the rows changed when asked.
void terrainRegenerate(int x0, int y0, int x1, int y1, int markChanged);
inline void terrainRegenerateChanged(int x0, int y0, int x1, int y1) { terrainRegenerate(x0, y0, x1, y1, 1); }
