// Shading of the menu map: light and colour tables, line shading and the three-pass cast shadows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "menus/imap.h"

uint8_t imapLightTable[511];
uint8_t imapColourRamp[imapTerrainCount][512];
uint8_t imapMarkBuffer[imapMarkBufferSize];

namespace {

// Nearest integer, halves away from zero.
int nearest(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

inline int light(int s) { return imapLightTable[s + 255]; }
inline int terrainOf(uint8_t a) { return (a & imapTerrainBits) >> 2; }

// Colour of a plain pixel i of a row (neighbours wrap at 2048), with its shadow bit as it stands.
inline uint8_t plainColour(const uint8_t* h, const uint8_t* a, int i) {
    int v = light(h[(i + 1) & imapXMask] - h[(i - 1) & imapXMask]) - ((255 - h[i]) >> 1);
    if (a[i] & imapShadow)
        v >>= 1;
    return imapColourRamp[terrainOf(a[i])][256 + v];
}

// Colour of a two-level pair whose odd pixel is x.
inline uint8_t pairColour(const uint8_t* h, const uint8_t* a, int x) {
    int v = light(h[(x + 2) & imapXMask] - h[x]) - ((255 - h[x]) >> 1);
    if (a[x] & imapShadow)
        v >>= 1;
    return imapColourRamp[terrainOf(a[x])][256 + v];
}

}  // namespace

void imap_build_tables() {
    for (int s = -255; s <= 255; ++s) {
        const double l = (16.0 / 3.0 - s) * 255.0 / std::sqrt((s * s + 64) * (13.0 / 9.0));
        imapLightTable[s + 255] = static_cast<uint8_t>(std::clamp(nearest(l), 0, 255));
    }
    for (int t = 0; t < imapTerrainCount; ++t) {
        const int b = imapMap->beginColour[t], e = imapMap->endColour[t];
        for (int c = 0; c < 256; ++c) {
            imapColourRamp[t][c] = static_cast<uint8_t>(b);
            imapColourRamp[t][256 + c] = static_cast<uint8_t>(b + nearest((e - b) * c / 255.0));
        }
    }
}

void imap_shade_line(int line) {
    const uint8_t* h = imapMap->heights(line);
    uint8_t* out = imapMap->colours(line);
    if (!h || !out)
        return;
    const uint8_t* a = h + imapWidth;
    for (int x = 1; x < imapWidth; x += 2) {
        if (a[x - 1] & imapDoubleLevel) {
            out[x - 1] = out[x] = pairColour(h, a, x);
        } else {
            out[x - 1] = plainColour(h, a, x - 1);
            out[x] = plainColour(h, a, x);
        }
    }
}

namespace {

// The marks of one line. An index is a pixel's frame plus its height; the top u only rises. Filling marks every
// index from 255 up to u - 1 and nothing else, so the filled marks are kept as u alone (a compare, no byte
// writes); the mark buffer holds the slabs, and the entries the slabs of the last line set are cleared before the
// next line (every entry a line can read is then clear, as when the whole reach is cleared).
int slabDirtyFrom = 0, slabDirtyTo = 0;

struct ShadowMarks {
    uint8_t* mark = imapMarkBuffer;
    int u = 255;

    ShadowMarks() {
        if (slabDirtyTo > slabDirtyFrom)
            std::memset(mark + slabDirtyFrom, 0, static_cast<size_t>(slabDirtyTo - slabDirtyFrom));
        slabDirtyFrom = imapMarkBufferSize;
        slabDirtyTo = 0;
    }
    bool marked(int index) const { return (index >= 255 && index < u) || mark[index] != 0; }
    // Marks u .. index - 1 and raises u to index when the pixel stands above it.
    void fill(int index) {
        if (index > u)
            u = index;
    }
    // The 17 indices index - 16 .. index under the upper level of a two-level pair.
    void slab(int index) {
        const int from = std::max(0, index - 16);
        std::memset(mark + from, 1, static_cast<size_t>(index - from + 1));
        slabDirtyFrom = std::min(slabDirtyFrom, from);
        slabDirtyTo = std::max(slabDirtyTo, index + 1);
    }
};

// Sets or clears the shadow bit of pixel i; returns whether it was set before.
inline bool setShadow(uint8_t* a, int i, bool shadow) {
    const bool before = a[i] & imapShadow;
    a[i] = static_cast<uint8_t>(shadow ? (a[i] | imapShadow) : (a[i] & ~imapShadow));
    return before;
}

// One pair of the main pass or the post-pass (odd pixel x, even frame f); returns what the post-pass's end test
// needs. `top` is the highest window pixel as an absolute index; the main pass raises it.
struct PairResult {
    bool shadowBefore = false;   // a plain pair: either pixel was in shadow; two-level: the odd pixel was
    bool shadowNow = false;      // the pair is in shadow now (two-level)
    bool twoLevel = false;
};

inline PairResult shadePair(ShadowMarks& m, uint8_t* h, uint8_t* a, uint8_t* out, int x, int f, int* top) {
    PairResult r;
    const int e = (x - 1) & imapXMask;
    if (a[x] & imapDoubleLevel) {
        r.twoLevel = true;
        const bool shadow = m.marked(f + h[x]);
        r.shadowBefore = setShadow(a, x, shadow);
        setShadow(a, e, shadow);
        r.shadowNow = shadow;
        out[e] = out[x] = pairColour(h, a, x);
        m.fill(f + h[e]);
        m.slab(f + h[x]);
        if (top)
            *top = std::max(*top, f + h[x]);
        return r;
    }
    // The odd pixel first (frame f - 2), then the even one (frame f).
    const bool oddShadow = m.marked(f - 2 + h[x]);
    r.shadowBefore = setShadow(a, x, oddShadow);
    out[x] = plainColour(h, a, x);
    m.fill(f - 2 + h[x]);
    const bool evenShadow = m.marked(f + h[e]);
    r.shadowBefore = setShadow(a, e, evenShadow) || r.shadowBefore;
    out[e] = plainColour(h, a, e);
    m.fill(f + h[e]);
    if (top)
        *top = std::max({*top, f - 2 + h[x], f + h[e]});
    return r;
}

void redrawLine(uint8_t* h, uint8_t* out, int x1, int pairs) {
    uint8_t* a = h + imapWidth;
    // A clear mark buffer: the slabs of the last line are cleared, the filled marks being a top alone.
    ShadowMarks m;

    // Pre-pass right of the rectangle.
    for (int k = 0;; ++k) {
        const int e = (x1 + 1 + 2 * k) & imapXMask;
        const int o = (e + 1) & imapXMask;
        const int fe = 255 - 3 * k, fo = 253 - 3 * k;
        if (a[e] & imapDoubleLevel) {
            m.fill(fe + h[e]);
            m.slab(fo + h[o]);
        } else {
            m.fill(fe + h[e]);
            m.fill(fo + h[o]);
        }
        if (m.u - (255 - 3 * (k + 1)) > 254)
            break;
    }

    // Main pass over the rectangle.
    int top = 0;
    int j = 0;
    for (; j < pairs; ++j)
        shadePair(m, h, a, out, (x1 - 2 * j) & imapXMask, 258 + 3 * j, &top);

    // Post-pass left of it, while the change can still reach.
    for (int n = 0; n < 86; ++n, ++j) {
        const int x = (x1 - 2 * j) & imapXMask;
        const int f = 258 + 3 * j;
        const PairResult r = shadePair(m, h, a, out, x, f, nullptr);
        const int v = top - f;  // the highest window pixel in this pair's even frame
        const int he = h[(x - 1) & imapXMask];
        bool goOn;
        if (r.twoLevel)
            goOn = v > he || r.shadowBefore || r.shadowNow;
        else
            goOn = h[x] <= v + 2 || v >= he || r.shadowBefore;
        if (!goOn)
            break;
    }
}

}  // namespace

void imap_redraw_lines(int x0, int y0, int x1, int y1) {
    iVMP& map = *imapMap;
    x0 &= ~1;
    x1 = (x1 & imapXMask) | 1;
    const int width = (x1 - x0) & imapXMask;
    const int pairs = (width + 1) / 2;
    const int count = y0 == y1 ? map.H : ((y1 - y0) & map.mask);
    for (int i = 0; i < count; ++i) {
        const int y = (y0 + i) & map.mask;
        uint8_t* h = map.heightLines.empty() ? nullptr : map.heightLines[y];
        uint8_t* out = map.colourLines.empty() ? nullptr : map.colourLines[y];
        if (!h || !out)
            continue;
        redrawLine(h, out, x1, pairs);
    }
}
