// Terrain palette animation state read from the "Dynamic Palette" keys of the world ini.
#include "terrain/palette_dynamic.h"

DynamicPalette dynamicPalette;

void paletteDynamicReset() { dynamicPalette = DynamicPalette{}; }
