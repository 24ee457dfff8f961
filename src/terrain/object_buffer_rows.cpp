// The occupied cells of the object buffer's rows.
#include <emmintrin.h>

#include <cstring>

#include "terrain/object_draw_parts.h"

namespace object_draw {

namespace {

// Bit i set when cell i of the 8 cells (16 bytes) at p has a height.
inline uint32_t occupied8(const uint8_t* p) {
    // Each cell is a 16-bit word whose low byte is its height: keep the heights, pack them to bytes (they fit,
    // so no saturation) and compare with zero.
    const __m128i heights = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi16(0x00FF));
    const __m128i empty = _mm_cmpeq_epi8(_mm_packus_epi16(heights, heights), _mm_setzero_si128());
    return ~static_cast<uint32_t>(_mm_movemask_epi8(empty)) & 0xFFu;
}

// Bit i set when cell i of the 16 cells (32 bytes) at p has no height.
inline uint32_t empty16(const uint8_t* p) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), low);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), low);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packus_epi16(a, b), _mm_setzero_si128())));
}

// Bit i set when cell i of the n <= 64 cells at p has a height (valid holds the n low bits); reads Chunks * 32
// bytes (at least 2n).
template <int Chunks>
inline uint64_t occupiedRow(const uint8_t* p, uint64_t valid) {
    uint64_t empty = 0;
    for (int k = 0; k < Chunks; ++k)
        empty |= static_cast<uint64_t>(empty16(p + 32 * k)) << (16 * k);
    return ~empty & valid;
}

// The first and last set bits of m into first and last (1 and 0 when m is empty), without a branch: the
// guard bits keep the scans defined and are never picked when m has a bit; on an empty m they give 63 and 0,
// and the first is brought down to 1.
inline void storeExtent(uint64_t m, uint8_t& first, uint8_t& last) {
    const int f = __builtin_ctzll(m | (uint64_t{1} << 63));
    const int l = 63 - __builtin_clzll(m | 1);
    first = static_cast<uint8_t>(f - 62 * static_cast<int>(m == 0));
    last = static_cast<uint8_t>(l);
}

// Rows of n <= 64 cells, each row read as Chunks blocks of 16 cells (the stride holds them all).
template <int Chunks>
void findNarrow(RowRanges& out, const uint8_t* buffer, int size, size_t stride) {
    const uint64_t valid = size == 64 ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
    for (int r = 0; r < size; ++r)
        storeExtent(occupiedRow<Chunks>(buffer + r * stride, valid), out.first[r], out.last[r]);
}

// Rows of more than 64 cells, in rows of Words * 64 cells read whole into Words occupancy words (the cells past
// `size` cleared); the first and last words holding a bit are picked without a branch through a mask of the
// words that are not empty.
template <int Words>
void findWide(RowRanges& out, const uint8_t* buffer, int size, size_t stride) {
    const uint64_t lastValid = size % 64 ? (uint64_t{1} << (size % 64)) - 1 : ~uint64_t{0};
    const int lastWord = (size - 1) / 64;
    for (int r = 0; r < size; ++r) {
        const uint8_t* row = buffer + r * stride;
        // A fifth word with bit 0 stands in when the four are empty: first and last are then both 256.
        uint64_t words[5] = {0, 0, 0, 0, 1};
        for (int k = 0; k < 4 * Words; ++k)
            words[k / 4] |= static_cast<uint64_t>(empty16(row + 32 * k) ^ 0xFFFFu) << (16 * (k % 4));
        words[lastWord] &= lastValid;
        for (int w = lastWord + 1; w < Words; ++w)
            words[w] = 0;
        const unsigned any = (words[0] != 0) | (words[1] != 0) << 1 | (words[2] != 0) << 2 | (words[3] != 0) << 3;
        const int lo = __builtin_ctz(any | 16);
        const int hi = 31 - __builtin_clz(any | 16 * (any == 0));
        const int f = 64 * lo + __builtin_ctzll(words[lo]);
        const int l = 64 * hi + 63 - __builtin_clzll(words[hi]);
        // 256 is stored as 0; an empty row has first 1 and last 0.
        out.first[r] = static_cast<uint8_t>(f + static_cast<int>(any == 0));
        out.last[r] = static_cast<uint8_t>(l);
    }
}

}  // namespace

bool heightExtent(const uint8_t* p, int n, int& first, int& last) {
    // Eight cells a 16-byte block while whole blocks remain, then single cells: the reads never pass the n
    // cells.
    const int blocks = n / 8;
    first = -1;
    for (int k = 0; k < blocks; ++k)
        if (const uint32_t m = occupied8(p + 16 * k)) {
            first = 8 * k + __builtin_ctz(m);
            break;
        }
    if (first < 0) {
        for (int c = 8 * blocks; c < n; ++c)
            if (p[2 * c]) {
                first = c;
                break;
            }
        if (first < 0)
            return false;
    }
    for (int c = n - 1; c >= 8 * blocks; --c)
        if (p[2 * c]) {
            last = c;
            return true;
        }
    for (int k = blocks - 1;; --k)
        if (const uint32_t m = occupied8(p + 16 * k)) {
            last = 8 * k + 31 - __builtin_clz(m);
            return true;
        }
}

void RowRanges::find(const uint8_t* buffer, int size, int shift) {
    const size_t stride = size_t{2} << shift;
    // Whole rows are read in blocks of 16 cells: with a row of at least 16 cells holding more than `size`, the
    // blocks covering the `size` cells stay inside the row, and cells past `size` are masked off.
    if (shift >= 4 && shift < 31 && size < (1 << shift)) {
        switch ((size + 15) / 16) {
        case 0:
            return;
        case 1:
            return findNarrow<1>(*this, buffer, size, stride);
        case 2:
            return findNarrow<2>(*this, buffer, size, stride);
        case 3:
            return findNarrow<3>(*this, buffer, size, stride);
        case 4:
            return findNarrow<4>(*this, buffer, size, stride);
        default:
            if (shift == 7)
                return findWide<2>(*this, buffer, size, stride);
            if (shift == 8)
                return findWide<4>(*this, buffer, size, stride);
            break;
        }
    }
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
