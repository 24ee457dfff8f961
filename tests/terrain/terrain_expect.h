// Expected terrain colours worked out from the colouring rules, written apart from the code under test.
#pragma once

#include <cmath>
#include <cstdint>

namespace terrain_expect {

// Light of table k (0 terrain, 1 water) for a height difference dh.
inline int light(int k, int dh) {
    const double A = k ? 5 : 1, B = k ? 1.25 : 1, C = k ? 0.5 : 1;
    const double a = 8 * A, b = 2.0 / 3.0 * B, c = C;
    const double v = (a * b - c * dh) * 255 / std::sqrt(((c * dh) * (c * dh) + a * a) * (b * b + 1));
    const double r = std::round(v);  // half away from zero
    return r < 0 ? 0 : static_cast<int>(r);
}

// Entry 256 + i of the colour map of terrain type t.
inline int colorMapEntry(int t, int i, int begin, int end, int waterLevel) {
    const int d = end - begin;
    if (i < 0)
        return begin;
    if (t != 0)
        return begin + static_cast<int>(std::round(d * i / 255.0));
    const int n = (255 - waterLevel) >> 1;
    if (i > 255 - n)
        return end;
    const double v = std::round(1.25 * i * d / (255 - n) - d / 4.0);
    return begin + (v < 0 ? 0 : static_cast<int>(v));
}

// The shade rule: type t, height h, slope s, shadowed or lit.
inline int shade(int t, int h, int s, bool shadowed, const uint8_t* begin, const uint8_t* end, int waterLevel) {
    t &= 7;
    const int l = light(t == 0 ? 1 : 0, s);
    int v = l - ((255 - h) >> 1);
    if (shadowed)
        v >>= 1;
    return colorMapEntry(t, v, begin[t], end[t], waterLevel);
}

// The colour row of a 4096-byte map row.
inline void colorRow(const uint8_t* row, uint8_t* out, const uint8_t* begin, const uint8_t* end, int waterLevel) {
    const uint8_t* H = row;
    const uint8_t* A = row + 2048;
    auto h = [H](int x) { return static_cast<int>(H[x & 2047]); };
    for (int x = 0; x < 2048; x += 2) {
        const int o = x + 1;
        if (A[x] & 0x40) {
            out[x] = out[o] = static_cast<uint8_t>(
                shade(A[o] >> 3, h(o), h(o + 2) - h(o), A[o] & 0x80, begin, end, waterLevel));
        } else {
            out[x] = static_cast<uint8_t>(shade(A[x] >> 3, h(x), h(x + 1) - h(x - 1), A[x] & 0x80, begin, end, waterLevel));
            out[o] = static_cast<uint8_t>(shade(A[o] >> 3, h(o), h(o + 1) - h(o - 1), A[o] & 0x80, begin, end, waterLevel));
        }
    }
}

}  // namespace terrain_expect
