// The menu map's window onto the screen and the animation of its terrain colours.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/sin_tables.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"

// Copies the visible part of the colour plane to the screen and animates the map's palette. The
// base palette keeps the colours as set, and the work palette is derived from it and sent to the
// screen. A step runs the wave first and the cycles second, so a terrain used by both shows the
// cycle. A map must be open, and imap_set_palette has to come before the first step.
uint8_t imapBasePalette[768];
uint8_t imapWorkPalette[768];

void imap_show_window(int x, int y, int w, int h) {
    const iVMP& map = *imapMap;
    const int offs = iscreen_window_x;
    const int start = std::max({x, offs, 0});
    const int end = std::min({x + w, offs + imapScreenWidth, imapWidth});
    // Screen columns start - offs .. end - offs - 1, kept inside the frame.
    const int column = start - offs;
    // With the window at 100, x 50 and w 200, the copy starts at map column 100, screen column 0,
    // and is at most 150 wide.
    const int count = std::min(end - start, xgrScreen.xsize - column);
    if (count <= 0 || column < 0 || map.colourLines.empty())
        return;
    for (int i = 0; i < h; ++i) {
        const int row = y + i;
        if (row < 0 || row >= xgrScreen.ysize)
            continue;
        const uint8_t* src = map.colourLines[row & map.mask];
        if (src)
            std::memcpy(xgrScreen.line(row) + column, src + start, static_cast<size_t>(count));
    }
}

void imap_set_palette(const unsigned char* pal) {
    std::memcpy(imapBasePalette, pal, 768);
    std::memcpy(imapWorkPalette, pal, 768);
}

void imap_palette_wave() {
    iVMP& map = *imapMap;
    const int w = map.waveTerrain;
    if (w < 0 || w >= imapTerrainCount)
        return;
    const int b = map.beginColour[w], e = map.endColour[w];
    if (e < b)
        return;
    // Restoring the range first keeps the brightening from adding up over steps. Entry b is left
    // out.
    std::memcpy(imapWorkPalette + 3 * (b + 1), imapBasePalette + 3 * (b + 1), static_cast<size_t>(3 * (e - b)));
    static const int profile[10] = {1, 3, 5, 7, 10, 8, 6, 4, 2, 1};
    for (int k = 0; k < 10; ++k) {
        const int p = map.wavePosition + k;
        // The crest may lie partly outside the range, which lets it slide in and out.
        if (p < 0 || p >= e - b)
            continue;
        uint8_t* c = imapWorkPalette + 3 * (b + 1 + p);
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<uint8_t>(std::min(63, c[i] + profile[k]));
    }
    // After 150 steps a new run starts at a random end: -10 is just outside, e - b - 1 shows only
    // the first crest entry.
    if (--map.waveCountdown == 0) {
        map.waveCountdown = 150;
        if (std::rand() & 1) {
            map.waveDirection = 1;
            map.wavePosition = -10;
        } else {
            map.waveDirection = -1;
            map.wavePosition = e - b - 1;
        }
    } else {
        map.wavePosition += map.waveDirection;
    }
}

void imap_palette_cycle() {
    iVMP& map = *imapMap;
    for (int i = 0; i < map.cycleCount; ++i) {
        iVMPCycle& c = map.cycles[i];
        // The mask also wraps a negative speed.
        c.phase = (c.phase + c.speed) & 4095;
        const long long d = static_cast<long long>(c.amplitude) * sinTable16[c.phase] / 65536;
        if (c.terrain < 0 || c.terrain >= imapTerrainCount)
            continue;
        const int b = map.beginColour[c.terrain], e = map.endColour[c.terrain];
        if (e < b)
            continue;
        const int32_t flags[3] = {c.red, c.green, c.blue};
        for (int j = b; j <= e; ++j)
            for (int k = 0; k < 3; ++k) {
                const int base = imapBasePalette[3 * j + k];
                // Starts from the base colour, so of two cycles on one terrain the later wins.
                imapWorkPalette[3 * j + k] =
                    flags[k] ? static_cast<uint8_t>(std::clamp<long long>(base + d, 0, 63)) : static_cast<uint8_t>(base);
            }
    }
}

void imap_palette_step(int half) {
    imap_palette_wave();
    imap_palette_cycle();
    xgrScreen.setpal(imapWorkPalette, 0, half ? 128 : 256);
}
