// The colour-id table and its range setter.
#include "terrain/color_id.h"

#include <cstdlib>

#include "lib/zurur/xerrh.h"

ColorIdEntry ColorIdTable[COLOR_ID_COUNT] = {
    {0, 0},   {128, 3}, {176, 4}, {224, 7}, {184, 4}, {224, 3}, {224, 7}, {128, 3}, {144, 3},
    {160, 3}, {228, 4}, {112, 4}, {0, 2},   {32, 2},  {64, 4},  {72, 3},  {88, 3},  {104, 4},
    {112, 4}, {120, 4}, {184, 4}, {240, 3}, {136, 4}, {128, 4}, {224, 4}, {0, 0},
};
// Copied before any code runs, while the table still holds the values above.
const std::array<ColorIdEntry, COLOR_ID_COUNT> ColorIdStartTable = std::to_array(ColorIdTable);

void set_color_range(int id, int first, int last) {
    // Negative ids would index before the table: they are as bad as ids above 25.
    if (id > COLOR_ID_COUNT - 1 || id < 0)
        xtErrorLog.abort("Bad color id", 1, id);
    unsigned span = static_cast<unsigned>(std::abs(last - first));
    int b = -1;
    while (span) {
        ++b;
        span >>= 1;
    }
    ColorIdTable[id].base = static_cast<uint8_t>(first);
    ColorIdTable[id].shift = static_cast<uint8_t>(b < 0 ? 7 : (b > 7 ? 0 : 7 - b));
}
