// Tables of the terrain lights built per world: the light table and the darkening table.
#include "terrain/light_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "terrain/vmap.h"
#include "lib/zurur/xtrace.h"

// Precomputes how a colour index moves inside its terrain type's range, clamped so that it never
// leaves it. PrepareLight allocates on first use and refills the same memory later;
// freeLightTables nulls the pointers so that a further PrepareLight allocates anew.
uint8_t* LightColorTable = nullptr;
uint8_t* DarkeningTable = nullptr;

void buildLightTables(uint8_t* light, uint8_t* darkening, const uint8_t* first, const uint8_t* last) {
    std::memset(light, 0, LIGHT_TABLE_SIZE);
    std::memset(darkening, 0, DARKENING_TABLE_SIZE);
    for (int t = 0; t < 8; ++t) {
        const int lo = first[t], hi = last[t];
        // An inverted range is empty and writes nothing. Where ranges overlap, the later type
        // wins.
        if (lo > hi)
            continue;
        for (int j = 0; j < LIGHT_TABLE_ROWS; ++j)
            for (int c = lo; c <= hi; ++c) light[j * 256 + c] = static_cast<uint8_t>(std::min(c + j, hi));
        // Two neighbouring rows share a step: k = 4 and k = 5 both lower c by 2, stopping at lo.
        for (int k = 0; k < 16; ++k)
            for (int c = lo; c <= hi; ++c)
                darkening[k * 256 + c] = static_cast<uint8_t>(std::clamp(c - k / 2, lo, hi));
    }
}

void PrepareLight() {
    xt_trace("PrepareLight\n");
    if (!LightColorTable)
        LightColorTable = new uint8_t[LIGHT_TABLE_SIZE];
    if (!DarkeningTable)
        DarkeningTable = new uint8_t[DARKENING_TABLE_SIZE];
    buildLightTables(LightColorTable, DarkeningTable, BeginColors, EndColors);
}

void freeLightTables() {
    delete[] LightColorTable;
    delete[] DarkeningTable;
    LightColorTable = nullptr;
    DarkeningTable = nullptr;
}
