// The menus' blocking fade of the screen palette to black.
#include "menus/palette_fade_out.h"

#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"

void palette_fade_out(unsigned char* work, int step) {
    unsigned char start[768];
    xgrScreen.getpal(start);
    if (work)
        std::memcpy(work, start, sizeof start);
    unsigned char pass[768];
    // A step of 0 or less would never reach black: the palette goes black at once.
    if (step > 0) {
        for (int scale = 256 - step; scale > 0; scale -= step) {
            for (int i = 0; i < 768; ++i)
                pass[i] = static_cast<unsigned char>(start[i] * scale / 256);
            xgrScreen.setpal(pass, 0, 256);
            xtDelayFunction(10);
        }
    }
    std::memset(pass, 0, sizeof pass);
    xgrScreen.setpal(pass, 0, 256);
    xgrScreen.fill(0);
}
