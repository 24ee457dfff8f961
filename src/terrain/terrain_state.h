// The shared state of src/terrain put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The map's size values, sections, water and tide, the terrain colour bounds, the row cache size, the world's
// directory and list file, the random states, the palette wave and cycle values, the dynamic palette, the
// palette transition queue (its entries freed) and the object render values below return to what they are when
// the program starts. It frees nothing: the map, the object buffer, the
// palettes and shade tables are kept (their own free functions release them); the fixed tables stay as built.
void terrainStateReset();
// The object render values alone: the object buffer's shift and offsets, its cells (cleared when it exists),
// the colour-id table, and the object drawing values (size, centres, matrices, light and eye vectors, result
// bits, ground and water bases).
void terrainRenderStateReset();
