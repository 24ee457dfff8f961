// The fire ramp written into every palette the world uses.
#include "terrain/fire_palette.h"

void prepareFirePalette(uint8_t* palette) {
    if (!palette)
        return;
    auto set = [palette](int e, int r, int g, int b) {
        palette[3 * e] = static_cast<uint8_t>(r);
        palette[3 * e + 1] = static_cast<uint8_t>(g);
        palette[3 * e + 2] = static_cast<uint8_t>(b);
    };
    // The negative quotients are masked to six bits: the ramps climb from 0 toward 63.
    for (int k = 0; k < 10; ++k) set(192 + k, 20 + (44 * k) / 10, 0, 0);
    for (int k = 0; k < 10; ++k) set(202 + k, 63, ((64 * k - 640) / 10) & 63, 0);
    for (int k = 0; k < 12; ++k) set(212 + k, 63, 63, ((64 * k - 768) / 12) & 63);
    set(223, 63, 63, 63);
}
