// The dust shade tables: grey ramps onto entries 48..63 and per-terrain blends toward each range's first colour.
#include "terrain/shade_tables.h"

#include <algorithm>

#include "terrain/vmap.h"
#include "terrain/world_palette.h"

void buildShadeTables(uint8_t* first, uint8_t* second, const uint8_t* palette, const uint8_t* begin,
                      const uint8_t* end) {
    for (int c = 0; c < 256; ++c) {
        // The mean of the three components; the ramp reaches its top entry, 63, once grey + i is
        // 30.
        const int grey = (palette[3 * c] + palette[3 * c + 1] + palette[3 * c + 2]) / 3;
        for (int i = 0; i < 256; ++i) first[i * 256 + c] = static_cast<uint8_t>(48 + std::min((grey + i) >> 1, 15));
    }
    // Must follow the ramp loop, whose values it blends: row 0 keeps colour c, and each later row
    // up to 7 takes another eighth of the ramp.
    for (int c = begin[1]; c <= end[1]; ++c)
        for (int k = 0; k < 8; ++k) {
            uint8_t& e = first[k * 256 + c];
            e = static_cast<uint8_t>((e * k + c * (8 - k)) >> 3);
        }
    for (int t = 0; t < 8; ++t) {
        const int a = begin[t];
        // From row 8 on, the range's first colour is used alone. With a = 64 and c = 72, row 2
        // gives 70. Columns outside the ranges are not written.
        for (int c = a; c <= end[t]; ++c)
            for (int i = 0; i < 256; ++i)
                second[i * 256 + c] = static_cast<uint8_t>(i < 8 ? (a * i + c * (8 - i)) >> 3 : a);
    }
}

void prepareShadeTables(const uint8_t* palette) {
    if (!palette || !FirstShadeTable || !SecondShadeTable)
        return;
    buildShadeTables(FirstShadeTable, SecondShadeTable, palette, BeginColors, EndColors);
}

void effects_palette_hook(const uint8_t*) {}
