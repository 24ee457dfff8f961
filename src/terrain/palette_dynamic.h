// Terrain palette animation state read from the "Dynamic Palette" keys of the world ini.
#pragma once

struct DynamicPalette {
    int terrainCount = 0;   // animated ranges, at most 8
    int waveTerrain = -1;   // terrain type 0-7 whose range waves, or none
    int terrains[8] = {};
    int speeds[8] = {};     // 4096 units per turn per frame
    int amplitudes[8] = {}; // palette units
    int red[8] = {};
    int green[8] = {};
    int blue[8] = {};
    int phases[8] = {};
};

extern DynamicPalette dynamicPalette;

// Clears the state before a world ini is read: no range, no wave terrain, all phases 0.
void paletteDynamicReset();
