// Colour tables derived from a palette: brightness, light blending, darker shades and terrain blending.
#pragma once

#include <cstdint>

// Brightness of palette entry e: trunc(sqrt(r² + g² + b²)) of its 6-bit components (0..109).
int paletteBrightness(const uint8_t* palette, int e);

// table[j] = brightness of palette[j] >> 3 for j above `lastWaterEntry`, else j (256 bytes).
void buildBrightnessTable(uint8_t* table, const uint8_t* palette, int lastWaterEntry);

// table[k·256 + m]: the entry of the fire ramp 192..223 whose brightness is nearest to
// L = F + k·(109 − F)/256, F the brightness of palette[m] (the lower entry on ties).
void buildLightBlendTable(uint8_t* table, const uint8_t* palette);

// One palette range: entries first..last (empty when last < first).
struct ColorRange {
    int first;
    int last;
};

// table[l] = min(l, p) for the entries l of each range, p the entry of the same range nearest in colour to l's colour
// darkened by the range's drop (the later entry on ties); 0 outside every range (256 bytes).
void buildDarkerShadeTable(uint8_t* table, const uint8_t* palette, const ColorRange* ranges, const int* drops,
                           int rangeCount);

// table[k·256 + m]: the entry of first..last − 1 whose brightness is nearest to N = lo + span·(F + k·(109 − F)/256)/109,
// lo and span the lowest brightness and the spread of those entries (the lower entry on ties).
void buildTerrainBlendTable(uint8_t* table, const uint8_t* palette, int first, int last);
