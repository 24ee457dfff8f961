// The occupied cells of the object buffer's rows.
#include <cstring>

#include "terrain/object_draw_parts.h"

namespace object_draw {

bool heightExtent(const uint8_t* p, int n, int& first, int& last) {
    const int words = n / 4;
    first = -1;
    for (int k = 0; k < words; ++k) {
        uint64_t v;
        std::memcpy(&v, p + 8 * k, 8);
        v &= 0x00FF00FF00FF00FFull;
        if (v) {
            first = 4 * k + __builtin_ctzll(v) / 16;
            break;
        }
    }
    if (first < 0) {
        for (int c = 4 * words; c < n; ++c)
            if (p[2 * c]) {
                first = c;
                break;
            }
        if (first < 0)
            return false;
    }
    for (int c = n - 1; c >= 4 * words; --c)
        if (p[2 * c]) {
            last = c;
            return true;
        }
    for (int k = words - 1;; --k) {
        uint64_t v;
        std::memcpy(&v, p + 8 * k, 8);
        v &= 0x00FF00FF00FF00FFull;
        if (v) {
            last = 4 * k + (63 - __builtin_clzll(v)) / 16;
            return true;
        }
    }
}

void RowRanges::find(const uint8_t* buffer, int size, int shift) {
    for (int r = 0; r < size; ++r) {
        int f, l;
        if (heightExtent(buffer + (static_cast<size_t>(r) << shift) * 2, size, f, l)) {
            first[r] = static_cast<uint8_t>(f);
            last[r] = static_cast<uint8_t>(l);
        } else {
            first[r] = 1;
            last[r] = 0;
        }
    }
}

}  // namespace object_draw
