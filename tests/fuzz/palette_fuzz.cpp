// Fuzz target: the palette file check, and the colour tables built from any palette it accepts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/color_tables.h"
#include "terrain/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (paletteCheck(data, size))
        return 0;
    static std::vector<uint8_t> table(65536);
    uint8_t small[256];
    buildBrightnessTable(small, data, data[0]);
    const ColorRange ranges[2] = {{data[1], data[2]}, {data[3], data[4]}};
    const int drops[2] = {data[5], data[6]};
    buildDarkerShadeTable(small, data, ranges, drops, 2);
    buildTerrainBlendTable(table.data(), data, data[7] * 4, data[8] * 4);
    buildLightBlendTable(table.data(), data);
    return 0;
}
