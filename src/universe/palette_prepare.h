// The current world's palette and the colour tables built from it, when a world's palette is installed.
#pragma once

// Path of the objects' palette, whose entries above the last terrain colour complete every world palette.
extern const char* const objectsPaletteFile;

// Fills the work palettes, CurrentPalette, WorldPalette (and for the story states of worlds 3 and 8 FadePalette)
// for CurrentWorld, sets WorldCycleIndex and WorldCycleFactor. Does nothing while the palette buffers are not
// allocated or outside a world. A missing world or objects palette file is fatal through the stream.
void PalettePrepare();

// Reads the cycle palettes of the current world's main town (worlds 0-2; nothing for the others).
void load_world_palettes();
// Blends the colour ranges of the cycle palettes toward grey when the main town has no cycle left (worlds 0-2).
void shade_world_palette();
// Builds the current world's palettes and derived tables (only while the buffers exist).
void set_world_palette();
