// The pieces both object shadows are built on: the march of a silhouette's ray over a map row, and the scan of a
// line of the object buffer for its silhouettes.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "terrain/common_params.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"

namespace object_draw {

inline const uint8_t* mapRow(int64_t Y) { return view_mapping::row(Y); }

// The steps of a march from map column `column` of `row` leftwards (at most `limit`) that pass above the terrain:
// the steps k = 1, 2, ... while the terrain under column - k lies at or below the ray's bottom sunk by k * sink.
// They darken nothing and end nothing.
inline int stepsAbove(const uint8_t* row, int column, int64_t bottom, int64_t sink, int limit) {
    int k = 0;
    for (int64_t b = bottom - sink; k < limit; ++k, b -= sink) {
        const size_t even = static_cast<unsigned>(column - k - 1) & 0x7fe;
        if (static_cast<int64_t>(row[even + 1]) * 256 > b)
            break;
    }
    return k;
}

// Per count m (0..16) the byte lanes from m on: 0xFF in lanes m .. 15, 0 below.
struct LanesFrom {
    alignas(16) uint8_t v[17][16];
    constexpr LanesFrom() : v{} {
        for (int m = 0; m <= 16; ++m)
            for (int i = m; i < 16; ++i)
                v[m][i] = 0xFF;
    }
};
inline constexpr LanesFrom lanesFrom{};

// Sixteen steps of a march at once: the terrain under the next sixteen columns is compared with the ray's top
// and bottom (floor(top / 256) against the height, as T * 256 > top exactly when T > floor(top / 256)) in 16-bit
// lanes, lane i holding the column 16 - i steps on, so that the lanes ascend in memory with the columns. The
// steps before the first one that meets the terrain above the ray's top are taken; that step and the rest are
// left to the exact step (marchShadow's), which knows the upper levels.
class MarchBlock {
public:
    // The steps taken (16 when none meets the terrain) and, of those, the ones that darken: 0xFF in their byte
    // lanes and their bits in `bits` (bit i for lane i).
    struct Steps {
        int taken;
        __m128i lanes;
        unsigned bits;
    };

    explicit MarchBlock(int64_t sink)
        : usable(std::llabs(sink) <= (int64_t{1} << 25)), whole(sink % 256 == 0 && std::llabs(sink) <= 127 * 256) {
        const int32_t s = usable ? static_cast<int32_t>(sink) : 0;
        for (int q = 0; q < 4; ++q) {
            const int k = 16 - 4 * q;  // the steps of lanes 4q .. 4q + 3
            sunk[q] = _mm_setr_epi32(k * s, (k - 1) * s, (k - 2) * s, (k - 3) * s);
        }
        // With whole height units m = sink / 256, floor((v - k * sink) / 256) is floor(v / 256) - k * m.
        const int16_t m = static_cast<int16_t>(whole ? sink / 256 : 0);
        sunkUnits[0] = _mm_setr_epi16(16 * m, 15 * m, 14 * m, 13 * m, 12 * m, 11 * m, 10 * m, 9 * m);
        sunkUnits[1] = _mm_setr_epi16(8 * m, 7 * m, 6 * m, 5 * m, 4 * m, 3 * m, 2 * m, m);
        blockUnits = _mm_set1_epi16(static_cast<int16_t>(16 * m));
    }

    // The limits of a block's lanes: floor((v - k * sink) / 256) of the ray's top and bottom, 16 bits each.
    struct Limits {
        __m128i top0, top1, bottom0, bottom1;
    };

    // Whether the sinking is in whole height units, where a block's limits can be carried on to the next block.
    bool wholeUnits() const { return usable && whole; }

    // The limits of the top and bottom in whole units (see limits below); true when they are exact and so can be
    // carried from block to block by sinkBlock: floor(v / 256) of both within +-30000.
    bool wholeLimits(int64_t top, int64_t bottom, Limits& l) const {
        const int64_t ft = top >> 8, fb = bottom >> 8;
        limits(top, l.top0, l.top1);
        limits(bottom, l.bottom0, l.bottom1);
        return ft >= -30000 && ft <= 30000 && fb >= -30000 && fb <= 30000;
    }

    // Exact whole-unit limits moved on by the sixteen steps of a block, saturated: they only move one way (down
    // for a sinking above 0), so a lane saturated at the end of 16 bits stays on the same side of 0..255 as the
    // exact value, which moves on the same way.
    void sinkBlock(Limits& l) const {
        l.top0 = _mm_subs_epi16(l.top0, blockUnits);
        l.top1 = _mm_subs_epi16(l.top1, blockUnits);
        l.bottom0 = _mm_subs_epi16(l.bottom0, blockUnits);
        l.bottom1 = _mm_subs_epi16(l.bottom1, blockUnits);
    }

    // The block from map column `column` of `row` with the ray's top and bottom there; false when it does not
    // apply: a block across the map's wrap-around, or values beyond 32 bits.
    bool steps(const uint8_t* row, int column, int64_t top, int64_t bottom, Steps& out) const {
        constexpr uint64_t limit = uint64_t{1} << 30;
        const unsigned lo = static_cast<unsigned>(column - 16) & 0x7ff;  // the map column of lane 0
        if (!usable || lo > 2032)
            return false;
        auto within = [](int64_t v) { return static_cast<uint64_t>(v) + limit <= 2 * limit; };
        if (!whole && !(within(top) && within(bottom)))
            return false;
        Limits l;
        limits(top, l.top0, l.top1);
        limits(bottom, l.bottom0, l.bottom1);
        return stepsWithin(row, lo, l, out);
    }

    // The same with the limits given (a sinking in whole units only); false across the map's wrap-around.
    bool steps(const uint8_t* row, int column, const Limits& l, Steps& out) const {
        const unsigned lo = static_cast<unsigned>(column - 16) & 0x7ff;
        if (lo > 2032)
            return false;
        return stepsWithin(row, lo, l, out);
    }

private:
    // floor((v - k * sink) / 256) per lane, saturated to 16 bits (the heights are 0..255). In whole units
    // floor(v / 256) is kept within +-30000 first: moved by at most 16 * 127 it stays on the same side of
    // 0..255 and inside 16 bits.
    void limits(int64_t v, __m128i& l0, __m128i& l1) const {
        if (whole) {
            const __m128i f = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int64_t>(v >> 8, -30000, 30000)));
            l0 = _mm_sub_epi16(f, sunkUnits[0]);
            l1 = _mm_sub_epi16(f, sunkUnits[1]);
            return;
        }
        const __m128i v32 = _mm_set1_epi32(static_cast<int32_t>(v));
        auto at = [&](int q) { return _mm_srai_epi32(_mm_sub_epi32(v32, sunk[q]), 8); };
        l0 = _mm_packs_epi32(at(0), at(1));
        l1 = _mm_packs_epi32(at(2), at(3));
    }

    // The block whose lane 0 lies on map column `lo` (not across the wrap-around).
    bool stepsWithin(const uint8_t* row, unsigned lo, const Limits& l, Steps& out) const {
        // The heights of the pairs from the even column at or below lo (the odd byte of each pair), then per
        // column: for an odd lo the lanes start half a pair later.
        // (The parity of lo stays the same from block to block while the blocks are taken whole.)
        const unsigned even = lo & ~1u;
        const __m128i pairs = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + even)), 8);
        __m128i next = pairs;
        if (lo & 1) {
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + even + 16));
            next = _mm_or_si128(_mm_srli_si128(pairs, 2), _mm_slli_si128(_mm_srli_epi16(after, 8), 14));
        }
        const __m128i T0 = _mm_unpacklo_epi16(pairs, next), T1 = _mm_unpackhi_epi16(pairs, next);
        const unsigned stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(T0, l.top0), _mm_cmpgt_epi16(T1, l.top1))));
        const __m128i darken = _mm_packs_epi16(_mm_cmpgt_epi16(T0, l.bottom0), _mm_cmpgt_epi16(T1, l.bottom1));
        if (__builtin_expect(stops == 0, 1)) {
            // No step meets the terrain (most blocks): all sixteen taken, a march's loop goes on without a test.
            out.taken = 16;
            out.lanes = darken;
        } else {
            // The highest lane that meets the terrain plus one: the lanes above it are the steps taken, and their
            // bytes of the darkening mask are kept.
            const int met = 32 - __builtin_clz(stops);
            out.taken = 16 - met;
            out.lanes = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(lanesFrom.v[met])), darken);
        }
        out.bits = static_cast<unsigned>(_mm_movemask_epi8(out.lanes));
        return true;
    }

    bool usable, whole;
    __m128i sunk[4];       // k * sink of the lanes 4q .. 4q + 3
    __m128i sunkUnits[2];  // k * sink / 256 of the lanes 8v .. 8v + 7, in whole units
    __m128i blockUnits;    // 16 * sink / 256 in every lane, in whole units
};

// The shadow march of one silhouette end: from map column `column` of `row` leftwards, the ray's top and bottom
// (1/256 height units) sinking by "SHADOWDEEP_3D" per column. `advance(darken)` moves the screen position by one
// column, darkening the pixels passed when asked, and answers false once the window's edge is reached.
// `skip(n)` does what n calls of advance(false) would do, and answers false when one of them would: the runs of
// steps above the terrain go through it at once.
template <typename Advance, typename Skip>
void marchShadow(const uint8_t* row, int column, int64_t top, int64_t bottom, Advance advance, Skip skip) {
    const int64_t sink = commonParameters.SHADOWDEEP_3D;
    // The map is 1024 cells wide: a screen position that does not move still ends.
    bool darkened = false;
    for (int n = 0; n < 1024; ++n) {
        // The ray's top stays above its bottom while the march goes on: a step above the bottom is above the top.
        // (Looked for after a step that darkened nothing: a darkened stretch seldom ends in one.)
        if (const int above = darkened ? 0 : stepsAbove(row, column, bottom, sink, 1024 - n)) {
            column -= above;
            top -= sink * above;
            bottom -= sink * above;
            n += above;
            if (!skip(above) || n >= 1024)
                return;
        }
        --column;
        top -= sink;
        bottom -= sink;
        const size_t even = static_cast<unsigned>(column) & 0x7fe;
        const int64_t T = static_cast<int64_t>(row[even + 1]) * 256;
        bool darken = false;
        if (T > top) {
            // Under an upper level the ray goes on below it while the lower ground stays under the ray.
            if (!((row[MAP_WIDTH + even + 1] | row[MAP_WIDTH + even]) & ATTR_DOUBLE_LEVEL))
                return;
            top = std::min(top, T - 16 * 256);
            if (static_cast<int64_t>(row[even]) * 256 > top || top <= bottom)
                return;
        } else {
            darken = T > bottom;
        }
        darkened = darken;
        if (!advance(darken))
            return;
    }
}

// The same, the runs above the terrain taken one step at a time.
template <typename Advance>
void marchShadow(const uint8_t* row, int column, int64_t top, int64_t bottom, Advance advance) {
    marchShadow(row, column, top, bottom, advance, [&advance](int n) {
        for (int i = 0; i < n; ++i)
            if (!advance(false))
                return false;
        return true;
    });
}

// The silhouettes of one sample line of the buffer, scanned from its upwind end (samples `first` to `count`,
// those before `first` empty; the cell of sample j from `cell(j)`, 0 when empty): each silhouette's last cell
// and the ray's top and bottom there (1/256 height units, sinking by `sampleSink` per sample). A gap of one or
// two empty samples is bridged; a longer one ends the silhouette. `found(end, top, bottom)` is called once per
// silhouette, upwind first.
template <typename Cell, typename Found>
void scanSilhouettes(int first, int count, int64_t sampleSink, Cell cell, Found found) {
    const int64_t sink1 = sampleSink, sink2 = 2 * sampleSink, sink3 = 3 * sampleSink;
    int i = first;
    while (i < count) {
        // The empty samples before the next silhouette, four at a time, then one at a time.
        while (i + 4 <= count && !(cell(i) | cell(i + 1) | cell(i + 2) | cell(i + 3)))
            i += 4;
        while (i < count && !cell(i))
            ++i;
        if (i >= count)
            break;
        // The ray's top at sample k is the highest of h * 256 - sampleSink * (k - i) over the cells i passed, so
        // the highest h * 256 + sampleSink * i is kept and the sinking applied once at the end.
        const int start = i;
        int64_t raised = static_cast<int64_t>(cell(i)) * 256 + sampleSink * i;
        int end;
        ++i;
        for (;;) {
            // A run of cells with a height, then over a gap of one or two empty samples to the next run.
            int64_t at = sampleSink * i;
            // Four cells at a time while all four have a height, then one at a time.
            for (; i + 4 <= count; i += 4, at += 4 * sampleSink) {
                const int h0 = cell(i), h1 = cell(i + 1), h2 = cell(i + 2), h3 = cell(i + 3);
                // One of four bytes is zero exactly when their product is (at most 255^4, below 2^32).
                if (static_cast<uint32_t>(h0) * static_cast<uint32_t>(h1) * static_cast<uint32_t>(h2) *
                        static_cast<uint32_t>(h3) == 0)
                    break;
                // The highest of the four relative to the first, then moved to it.
                const int64_t a = std::max(static_cast<int64_t>(h0) * 256, static_cast<int64_t>(h1) * 256 + sink1);
                const int64_t b = std::max(static_cast<int64_t>(h2) * 256 + sink2,
                                           static_cast<int64_t>(h3) * 256 + sink3);
                raised = std::max(raised, std::max(a, b) + at);
            }
            for (int h; i < count && (h = cell(i)) != 0; ++i, at += sampleSink)
                raised = std::max(raised, static_cast<int64_t>(h) * 256 + at);
            end = i - 1;
            if (i + 1 < count && cell(i + 1))
                i += 1;
            else if (i + 2 < count && cell(i + 2))
                i += 2;
            else
                break;
        }
        // The ray at the silhouette's last cell: sinking over a gap that ends the silhouette does not count.
        const int64_t endTop = raised - sampleSink * end;
        const int64_t endBottom = static_cast<int64_t>(cell(start)) * 128 - sampleSink * (end - start);
        found(end, endTop, endBottom);
        i = end + 1;
    }
}

}  // namespace object_draw
