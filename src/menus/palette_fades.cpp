// The menus' blocking palette fades, used by the menus, the town sequences, the run-time objects and the interface.
#include "menus/palette_fades.h"

#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"

namespace {

// Colour 255 keeps its value through the fades.
constexpr int fadeColours = 255;

void writeScaled(const unsigned char* palette, int brightness) {
    unsigned char pass[768];
    for (int i = 0; i < 768; ++i)
        pass[i] = static_cast<unsigned char>(palette[i] * brightness / 256);
    xgrScreen.setpal(pass, 0, fadeColours);
}

}  // namespace

void palette_fade_out(unsigned char* palette, int step) {
    unsigned char start[768];
    xgrScreen.getpal(start);
    if (palette)
        std::memcpy(palette, start, sizeof start);
    // A step of 0 or less would never reach black: the palette goes black at once.
    if (step > 0)
        for (int b = 256; b > 0; b -= step) {
            writeScaled(start, b);
            xtDelayFunction(10);
        }
    writeScaled(start, 0);
    xgrScreen.fill(0);
}

void palette_fade_in(const unsigned char* palette, int step) {
    if (!palette)
        return;
    // A step of 0 or less would never reach the palette: it is written at once.
    if (step > 0)
        for (int b = 0; b <= 255; b += step) {
            writeScaled(palette, b);
            xtDelayFunction(10);
        }
    xgrScreen.setpal(palette, 0, fadeColours);
}
