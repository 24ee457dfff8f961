// Colour tables derived from a palette.
#include "terrain/color_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int FIRE_FIRST = 192;
constexpr int FIRE_LAST = 223;
constexpr int MAX_BRIGHTNESS = 109;

int isqrt(int v) { return static_cast<int>(std::sqrt(static_cast<double>(v))); }

// The entry of [first, last] whose brightness is nearest to `level`; the lower entry on ties.
int nearestByBrightness(const int* brightness, int first, int last, int level) {
    int best = first, bestDiff = -1;
    for (int e = first; e <= last; ++e) {
        int d = std::abs(brightness[e] - level);
        if (bestDiff < 0 || d < bestDiff) {
            best = e;
            bestDiff = d;
        }
    }
    return best;
}

void allBrightness(const uint8_t* palette, int* out) {
    for (int e = 0; e < 256; ++e)
        out[e] = paletteBrightness(palette, e);
}

int roundHalfAway(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

int paletteBrightness(const uint8_t* palette, int e) {
    int r = palette[3 * e], g = palette[3 * e + 1], b = palette[3 * e + 2];
    return isqrt(r * r + g * g + b * b);
}

void buildBrightnessTable(uint8_t* table, const uint8_t* palette, int lastWaterEntry) {
    for (int j = 0; j < 256; ++j)
        table[j] = static_cast<uint8_t>(j > lastWaterEntry ? paletteBrightness(palette, j) >> 3 : j);
}

void buildLightBlendTable(uint8_t* table, const uint8_t* palette) {
    int brightness[256];
    allBrightness(palette, brightness);
    // The nearest fire entry depends only on the level 0..109.
    uint8_t byLevel[MAX_BRIGHTNESS + 1];
    for (int l = 0; l <= MAX_BRIGHTNESS; ++l)
        byLevel[l] = static_cast<uint8_t>(nearestByBrightness(brightness, FIRE_FIRST, FIRE_LAST, l));
    for (int k = 0; k < 256; ++k)
        for (int m = 0; m < 256; ++m) {
            int f = brightness[m];
            int level = f + k * (MAX_BRIGHTNESS - f) / 256;
            table[k * 256 + m] = level >= 0 && level <= MAX_BRIGHTNESS
                                     ? byLevel[level]
                                     : static_cast<uint8_t>(nearestByBrightness(brightness, FIRE_FIRST, FIRE_LAST, level));
        }
}

void buildDarkerShadeTable(uint8_t* table, const uint8_t* palette, const ColorRange* ranges, const int* drops,
                           int rangeCount) {
    std::memset(table, 0, 256);
    for (int k = 0; k < rangeCount; ++k) {
        int a = std::max(ranges[k].first, 0), b = std::min(ranges[k].last, 255);
        for (int l = a; l <= b; ++l) {
            int h = paletteBrightness(palette, l);
            // component × max(h − J, 1) / max(h, 1): one division, so that exact halves round away from zero.
            const int num = std::max(h - drops[k], 1), den = std::max(h, 1);
            int dark[3];
            for (int c = 0; c < 3; ++c)
                dark[c] = roundHalfAway(static_cast<double>(palette[3 * l + c] * num) / den);
            int p = a, best = -1;
            for (int e = a; e <= b; ++e) {
                int dr = palette[3 * e] - dark[0], dg = palette[3 * e + 1] - dark[1], db = palette[3 * e + 2] - dark[2];
                int dist = isqrt(dr * dr + dg * dg + db * db);
                if (best < 0 || dist <= best) {
                    p = e;
                    best = dist;
                }
            }
            table[l] = static_cast<uint8_t>(std::min(l, p));
        }
    }
}

void buildTerrainBlendTable(uint8_t* table, const uint8_t* palette, int first, int last) {
    int brightness[256];
    allBrightness(palette, brightness);
    int a = std::clamp(first, 0, 255), b = std::clamp(last, 0, 256);
    int lo = 255, span = -255;
    if (a < b) {
        int hi = brightness[a];
        lo = brightness[a];
        for (int e = a; e < b; ++e) {
            lo = std::min(lo, brightness[e]);
            hi = std::max(hi, brightness[e]);
        }
        span = hi - lo;
    }
    // The nearest entry depends only on the level n: each level's search is made once (levels outside the memo,
    // which only palettes with components above 63 reach, are searched every time).
    constexpr int MEMO_LEVELS = 1024;
    int memo[MEMO_LEVELS];
    std::fill(memo, memo + MEMO_LEVELS, -1);
    auto nearest = [&](int n) {
        if (n < 0 || n >= MEMO_LEVELS)
            return nearestByBrightness(brightness, a, b - 1, n);
        if (memo[n] < 0)
            memo[n] = nearestByBrightness(brightness, a, b - 1, n);
        return memo[n];
    };
    for (int k = 0; k < 256; ++k)
        for (int m = 0; m < 256; ++m) {
            int f = brightness[m];
            int n = lo + span * (f + k * (MAX_BRIGHTNESS - f) / 256) / MAX_BRIGHTNESS;
            // An empty range has no entry to choose: its first entry stands for it.
            table[k * 256 + m] = static_cast<uint8_t>(a < b ? nearest(n) : a);
        }
}
