// The fire ramp: palette entries 192..223 from dark red through yellow to white.
#pragma once

#include <cstdint>

// Overwrites entries 192..223 of the 768-byte palette.
void prepareFirePalette(uint8_t* palette);
