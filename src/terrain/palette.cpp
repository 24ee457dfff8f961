// Game palettes, the blocking fades and the palette-fade object.
#include "terrain/palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

// Holds the shared palettes and two ways to fade. The blocking fades loop on the 18-per-second
// tick and alter the caller's array in place until they finish. PaletteTransform works on its own
// copies instead: set() loads a range and its step sizes, then each step() call moves and uploads
// that range, so the game keeps running between steps.
uint8_t CurrentPalette[PALETTE_SIZE];
uint8_t* WorldPalette = nullptr;
PaletteTransform* paletteTransform = nullptr;

// Widened to 64 bits before the multiplication, as 32-bit milliseconds × 18 would overflow after
// about 33 hours.
int paletteTick() { return static_cast<int>(static_cast<long long>(xt_ticks()) * 18 / 1000); }

namespace {

// Sleeps until the 1/18-second tick has advanced.
void waitNextTick() {
    int t0 = paletteTick();
    while (paletteTick() == t0)
        xtDelayFunction(1);
}

}  // namespace

void paletteFadeIn(uint8_t* current, const uint8_t* target) {
    if (!current || !target)
        return;
    bool below;
    do {
        waitNextTick();
        below = false;
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            // Still below the target after the step, before the cap: another tick follows.
            int lifted = current[i] + 4;
            if (lifted < target[i])
                below = true;
            // The cap also acts downwards: a component of 50 with a target of 20 drops to 20 on
            // the first tick.
            current[i] = static_cast<uint8_t>(std::min(lifted, static_cast<int>(target[i])));
        }
        xgrScreen.setpal(current, 0, 255);
        xt_event_pump();
    } while (below);
}

void paletteFadeOut(uint8_t* palette) {
    if (!palette)
        return;
    bool lit;
    do {
        waitNextTick();
        lit = false;
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            palette[i] = palette[i] < 5 ? 0 : static_cast<uint8_t>(palette[i] - 4);
            if (palette[i])
                lit = true;
        }
        xgrScreen.setpal(palette, 0, 255);
        xt_event_pump();
    } while (lit);
}

void PaletteTransform::set(const uint8_t* from, const uint8_t* to, int first, int n, int* done) {
    // The range is kept inside the 256 entries.
    first = std::clamp(first, 0, 256);
    // Depends on the clamped first: 250 with a count of 20 leaves 6 entries.
    n = std::clamp(n, 0, 256 - first);
    start = first;
    count = n;
    doneFlag = done;
    int a = 3 * start, b = 3 * (start + count);
    if (from)
        std::memcpy(current + a, from + a, b - a);
    else
        std::memset(current + a, 0, b - a);
    if (to)
        std::memcpy(target + a, to + a, b - a);
    else
        std::memset(target + a, 0, b - a);
    // A larger distance gets a larger step: 63 apart gives 63 / 32 + 2 = 3, 10 apart gives 2.
    for (int i = a; i < b; ++i) {
        int c = current[i], t = target[i];
        if (t > c)
            steps[i] = static_cast<int8_t>((t - c) / 32 + 2);
        else if (t < c)
            steps[i] = static_cast<int8_t>(-((c - t) / 32) - 2);
        else
            steps[i] = 0;
    }
    active = 1;
}

int PaletteTransform::step() {
    if (!active)
        return 0;
    bool moving = false;
    for (int i = 3 * start, b = 3 * (start + count); i < b; ++i) {
        if (!steps[i])
            continue;
        moving = true;
        // Steps only while short of the target, else lands on it, so nothing overshoots: 0 to 5 by
        // 2 goes 2, 4, 5.
        if (std::abs(steps[i]) < std::abs(current[i] - target[i])) {
            current[i] = static_cast<uint8_t>(current[i] + steps[i]);
        } else {
            current[i] = target[i];
            steps[i] = 0;
        }
    }
    // The end is noticed one call after the last component lands. That call still uploads and
    // returns 1, so doneFlag must stay valid until then.
    if (!moving) {
        active = 0;
        if (doneFlag)
            *doneFlag = 0;
    }
    xgrScreen.setpal(current + 3 * start, start, count);
    return 1;
}
