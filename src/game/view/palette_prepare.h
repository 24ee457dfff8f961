// The current world's palette, built when a world's palette is installed.
#pragma once

// Path of the objects' palette, whose entries above the last terrain colour complete every world palette.
extern const char* const objectsPaletteFile;

// Fills the work palettes, CurrentPalette, WorldPalette (and for the story states of worlds 3 and 8 FadePalette)
// for CurrentWorld, sets WorldCycleIndex and WorldCycleFactor. Does nothing while the palette buffers are not
// allocated or outside a world. A missing world or objects palette file is fatal through the stream.
void PalettePrepare();
