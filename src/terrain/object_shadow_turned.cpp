// The shadow an object casts on the turned screen: lines of the object buffer along the light, each silhouette's
// ray marched over the map row under its end while the screen point follows.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "terrain/common_params.h"
#include "terrain/light_tables.h"
#include "core/view_state.h"
#include "terrain/object.h"
#include "terrain/object_draw_parts.h"
#include "terrain/object_render.h"
#include "terrain/object_shadow_march.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace object_draw {

namespace {

using view_mapping::Window;

// The shades a march writes its pixels through: the identity, then the darker shades.
struct Shades {
    alignas(64) uint8_t v[512];
    explicit Shades(const uint8_t* dark) {
        for (int i = 0; i < 256; ++i)
            v[i] = static_cast<uint8_t>(i);
        std::memcpy(v + 256, dark, 256);
    }
};

// The occupied part of a buffer square: the rows and columns in [0, size) holding a cell of non-zero height
// (rowMin > rowMax when there is none).
struct CellBounds {
    int rowMin, rowMax, colMin, colMax;
};

// The occupied part of a square from its rows' ranges, sixteen rows at a time: a row is occupied when its first
// cell is at or before its last.
CellBounds rangeBounds(const RowRanges& ranges, int size) {
    CellBounds b{size, -1, size, -1};
    const __m128i ones = _mm_cmpeq_epi8(_mm_setzero_si128(), _mm_setzero_si128());
    __m128i firstMin = ones, lastMax = _mm_setzero_si128();
    for (int r0 = 0; r0 < size; r0 += 16) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ranges.first + r0));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ranges.last + r0));
        __m128i occupied = _mm_cmpeq_epi8(_mm_max_epu8(f, l), l);
        if (size - r0 < 16)  // the rows from `size` on are not the square's
            occupied = _mm_andnot_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(lanesFrom.v[size - r0])),
                                        occupied);
        const unsigned rows = static_cast<unsigned>(_mm_movemask_epi8(occupied));
        if (!rows)
            continue;
        if (b.rowMax < 0)
            b.rowMin = r0 + __builtin_ctz(rows);
        b.rowMax = r0 + 31 - __builtin_clz(rows);
        firstMin = _mm_min_epu8(firstMin, _mm_or_si128(f, _mm_andnot_si128(occupied, ones)));
        lastMax = _mm_max_epu8(lastMax, _mm_and_si128(l, occupied));
    }
    if (b.rowMax < 0)
        return b;
    firstMin = _mm_min_epu8(firstMin, _mm_srli_si128(firstMin, 8));
    firstMin = _mm_min_epu8(firstMin, _mm_srli_si128(firstMin, 4));
    firstMin = _mm_min_epu8(firstMin, _mm_srli_si128(firstMin, 2));
    firstMin = _mm_min_epu8(firstMin, _mm_srli_si128(firstMin, 1));
    lastMax = _mm_max_epu8(lastMax, _mm_srli_si128(lastMax, 8));
    lastMax = _mm_max_epu8(lastMax, _mm_srli_si128(lastMax, 4));
    lastMax = _mm_max_epu8(lastMax, _mm_srli_si128(lastMax, 2));
    lastMax = _mm_max_epu8(lastMax, _mm_srli_si128(lastMax, 1));
    b.colMin = std::min(size, _mm_cvtsi128_si32(firstMin) & 0xff);
    b.colMax = _mm_cvtsi128_si32(lastMax) & 0xff;
    return b;
}

// The same found by searching the buffer.
CellBounds occupiedCells(const uint8_t* buffer, int size, int shift) {
    CellBounds b{size, -1, size, -1};
    const size_t stride = static_cast<size_t>(2) << shift;
    for (int r = 0; r < size; ++r) {
        const uint8_t* row = buffer + static_cast<size_t>(r) * stride;
        int first = -1, last = -1;
        if (shift >= 2) {
            // Four cells a word (the row stride is a whole number of words); the heights are the even bytes.
            const int bytes = 2 * size, words = (bytes + 7) / 8;
            for (int k = 0; k < words; ++k) {
                uint64_t v;
                std::memcpy(&v, row + 8 * k, 8);
                v &= 0x00FF00FF00FF00FFull;
                if (k == words - 1 && (bytes & 7))
                    v &= (uint64_t{1} << ((bytes & 7) * 8)) - 1;
                if (!v)
                    continue;
                if (first < 0)
                    first = 4 * k + __builtin_ctzll(v) / 16;
                last = 4 * k + (63 - __builtin_clzll(v)) / 16;
            }
        } else {
            for (int c = 0; c < size; ++c)
                if (row[2 * c]) {
                    if (first < 0)
                        first = c;
                    last = c;
                }
        }
        if (first < 0)
            continue;
        b.rowMin = std::min(b.rowMin, r);
        b.rowMax = r;
        b.colMin = std::min(b.colMin, first);
        b.colMax = std::max(b.colMax, last);
    }
    return b;
}

// Floor and ceiling of n / d for d > 0.
inline int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
inline int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

// The steps k >= 0 for which (v0 + k * step) >> 16 lies in [lo, hi), as [kLo, kHi] (kLo > kHi when none).
void stepsWithin(int64_t v0, int64_t step, int lo, int hi, int64_t& kLo, int64_t& kHi) {
    const int64_t L = static_cast<int64_t>(lo) * 65536 - v0, H = static_cast<int64_t>(hi) * 65536 - 1 - v0;
    if (step == 65536) {
        // One pixel a step (the major axis): the divisions are shifts.
        kLo = -(-L >> 16);
        kHi = H >> 16;
    } else if (step == -65536) {
        kLo = -(H >> 16);
        kHi = -L >> 16;
    } else if (step > 0) {
        kLo = ceilDiv(L, step);
        kHi = floorDiv(H, step);
    } else if (step < 0) {
        kLo = ceilDiv(-H, -step);
        kHi = floorDiv(-L, -step);
    } else {
        kLo = 0;
        kHi = L <= 0 && 0 <= H ? INT64_MAX : -1;
    }
    kLo = std::max<int64_t>(kLo, 0);
}

// The screen pixels of the sixteen steps of a MarchBlock on the turned screen, where one step moves the screen
// point by (ux, uy) (16.16, each at most one pixel): lane i holds the step k = 16 - i, as an offset from the
// point's own pixel (x + y * pitch, 16 bits). Along an axis with step u = ui * 65536 + uf (0 <= uf < 65536) the
// pixel of step k from the coordinate v is floor(v / 65536) + k * ui + q + (carry), where k * uf = q * 65536 + r
// and the carry is fv + r >= 65536 for the fraction fv of v: the lanes keep k * ui + q and r, and a block only
// compares r with 65535 - fv. Sixteen steps stay within 16 pixels each way, so the offsets fit 16 bits for a
// pitch below 1926 (the game's frame is 800 wide); a wider one takes the steps one at a time.
class BlockPixels {
public:
    BlockPixels(int64_t ux, int64_t uy, ptrdiff_t pitch)
        : usable(pitch > 0 && 17 * (pitch + 1) < INT16_MAX && std::llabs(ux) <= 65536 && std::llabs(uy) <= 65536),
          pitch16(_mm_set1_epi16(static_cast<int16_t>(usable ? pitch : 0))) {
        if (!usable) {
            base[0] = base[1] = fractionX[0] = fractionX[1] = fractionY[0] = fractionY[1] = _mm_setzero_si128();
            return;
        }
        int16_t b[16], rx[16], ry[16];
        for (int i = 0; i < 16; ++i) {
            const int64_t k = 16 - i;
            // Per axis: the whole pixels of k steps without the carry, and the fraction left (biased for a
            // signed compare).
            auto axis = [k](int64_t u, int16_t& fraction) {
                const int64_t whole = u >> 16, uf = u & 0xffff;
                fraction = static_cast<int16_t>(((k * uf) & 0xffff) ^ 0x8000);
                return k * whole + ((k * uf) >> 16);
            };
            const int64_t dx = axis(ux, rx[i]), dy = axis(uy, ry[i]);
            b[i] = static_cast<int16_t>(dy * pitch + dx);
        }
        auto load = [](const int16_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
        base[0] = load(b);
        base[1] = load(b + 8);
        fractionX[0] = load(rx);
        fractionX[1] = load(rx + 8);
        fractionY[0] = load(ry);
        fractionY[1] = load(ry + 8);
    }

    bool applies() const { return usable; }

    // The offsets of the steps from the pixel of the screen point (px, py) into `out`, and into `shade` 256 for
    // the lanes among `darkens` (0xFF bytes) whose pixel is not the one of the step before (lane i + 1; before
    // lane 15 the point's own pixel, offset 0), 0 for the others.
    void offsets(int64_t px, int64_t py, __m128i darkens, int16_t out[16], uint32_t shade[16]) const {
        // The lanes whose fraction r exceeds 65535 - fv carry one pixel (-1 in the mask).
        auto carries = [](int64_t v, const __m128i* fraction, __m128i& c0, __m128i& c1) {
            const __m128i limit = _mm_set1_epi16(static_cast<int16_t>((0xffff - (v & 0xffff)) ^ 0x8000));
            c0 = _mm_cmpgt_epi16(fraction[0], limit);
            c1 = _mm_cmpgt_epi16(fraction[1], limit);
        };
        __m128i cx0, cx1, cy0, cy1;
        carries(px, fractionX, cx0, cx1);
        carries(py, fractionY, cy0, cy1);
        const __m128i o0 = _mm_add_epi16(_mm_sub_epi16(base[0], cx0), _mm_and_si128(cy0, pitch16));
        const __m128i o1 = _mm_add_epi16(_mm_sub_epi16(base[1], cx1), _mm_and_si128(cy1, pitch16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), o0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), o1);
        const __m128i before0 = _mm_or_si128(_mm_srli_si128(o0, 2), _mm_slli_si128(o1, 14));
        const __m128i before1 = _mm_srli_si128(o1, 2);
        // The darkening lanes widened to 16 bits, less the ones on the pixel before; their shade, 256, in 32 bits.
        const __m128i shade256 = _mm_set1_epi16(256), zero = _mm_setzero_si128();
        const __m128i d0 = _mm_andnot_si128(_mm_cmpeq_epi16(o0, before0), _mm_unpacklo_epi8(darkens, darkens));
        const __m128i d1 = _mm_andnot_si128(_mm_cmpeq_epi16(o1, before1), _mm_unpackhi_epi8(darkens, darkens));
        const __m128i s0 = _mm_and_si128(d0, shade256), s1 = _mm_and_si128(d1, shade256);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shade), _mm_unpacklo_epi16(s0, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shade + 4), _mm_unpackhi_epi16(s0, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shade + 8), _mm_unpacklo_epi16(s1, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shade + 12), _mm_unpackhi_epi16(s1, zero));
    }

private:
    bool usable;
    __m128i pitch16;       // the pitch in every lane
    __m128i base[2];       // the offsets of the lanes without carries
    __m128i fractionX[2];  // r of the lanes along x and y, biased by 0x8000
    __m128i fractionY[2];
};

// The sixteen pixels of a block at the offsets `at` from `from`, lane by lane in a fixed order, each written back
// through the shades from `shade` on (256: the darker shades, 0: the identity). The choice is an index without a
// branch: a branch per lane is mispredicted wherever a run of darkened steps starts or ends.
[[gnu::always_inline]] inline void shadeLanes(uint8_t* from, const int16_t* at, const uint32_t* shade,
                                              const uint8_t* shades) {
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const ptrdiff_t o = at[i];
        from[o] = shades[from[o] + shade[i]];
    }
}

// The blocks of a shadow's marches that darken, kept to be written together after the marches: every darkening
// goes through the same shades, so a pixel ends the same whatever order its darkenings come in, and the writes
// of all the blocks go in one loop, not one short loop per march ended by a mispredicted branch. Each keeps the
// window-relative screen point the block starts from (16.16, inside the window) and its darkening lanes.
class BlockWrites {
    struct Block {
        int32_t px, py;
        __m128i lanes;
    };

public:
    // The most blocks one run of a march keeps (1024 steps of 16; a march under upper levels has many runs).
    static constexpr int RunMost = 64;

    // Where the blocks of one more run go (kept in a local while the run goes on: a count in memory would be read
    // again after every block stored); the kept ones are written first when there is no room for a whole run.
    Block* open(uint8_t* origin, ptrdiff_t pitch, const uint8_t* shades, const BlockPixels& pixels) {
        if (count > Capacity - RunMost)
            write(origin, pitch, shades, pixels);
        return blocks + count;
    }

    // A block kept at `at` when it darkens (stored in any case, counted only then: no branch); where the next goes.
    static Block* keep(Block* at, int64_t px, int64_t py, __m128i lanes) {
        at->px = static_cast<int32_t>(px);
        at->py = static_cast<int32_t>(py);
        at->lanes = lanes;
        return at + (_mm_movemask_epi8(lanes) != 0);
    }

    // The run's blocks kept up to `end`.
    void close(const Block* end) { count = static_cast<int>(end - blocks); }

    // The kept blocks' pixels darkened, and none kept any more.
    void write(uint8_t* origin, ptrdiff_t pitch, const uint8_t* shades, const BlockPixels& pixels) {
        writeBlocks(blocks, count, origin, pitch, shades, pixels);
        count = 0;
    }

private:
    // The loop of write, on its own: the pixel offsets' tables in locals, which the byte stores cannot change.
    [[gnu::noinline]] static void writeBlocks(const Block* blocks, int count, uint8_t* origin, ptrdiff_t pitch,
                                              const uint8_t* shades, const BlockPixels& shared) {
        const BlockPixels pixels = shared;
        alignas(16) int16_t at[16];
        alignas(16) uint32_t shadeOf[16];
        for (const Block* b = blocks; b != blocks + count; ++b) {
            pixels.offsets(b->px, b->py, b->lanes, at, shadeOf);
            // The lanes taken back from memory one load each (fewer instructions than moved out of registers), and
            // the block's pixel as one address (not added again in every lane).
            uint8_t* from = origin + (b->py >> 16) * pitch + (b->px >> 16);
            asm("" : "+m"(at), "+m"(shadeOf), "+r"(from));
            shadeLanes(from, at, shadeOf, shades);
        }
    }

    static constexpr int Capacity = 1024;
    Block blocks[Capacity + 1];  // one past the last counted: a block stored and not counted
    int count = 0;
};

// The steps k >= 0 for which v + k * u stays in [0, extent) (16.16) from v inside it: all of them for u = 0.
inline int64_t stepsInside(int64_t v, int64_t u, int64_t extent) {
    if (u > 0)
        return (extent - 1 - v) / u;
    if (u < 0)
        return v / -u;
    return INT64_MAX;
}

// The march of marchShadow when one step moves the screen point by at most a pixel each way (no zoom-in), from
// the point (px, py) inside the window while the steps stay inside it: the pixel a step lands on is darkened when
// the step darkens and the pixel is not the one of the step before. Runs of sixteen steps go through the block
// while the window and the march's length leave room for them (counted once a run: the points lie on a line, so
// the steps inside the window are the ones up to the first outside); the others, and the step that meets the
// terrain above the ray, one at a time. The ray's top and bottom sink as the march goes on, and the terrain is
// compared with them as they are at each step.
[[gnu::always_inline]] inline void marchPixelSteps(const uint8_t* row, int column, int64_t top, int64_t bottom,
                                                   int64_t px, int64_t py, int64_t ux, int64_t uy, const Window& w,
                                                   uint8_t* pixels, ptrdiff_t pitch, const uint8_t* shades,
                                                   const MarchBlock& block, const BlockPixels& blockPixels,
                                                   BlockWrites& writes, int64_t sink) {
    // The point relative to the window's top left corner (16.16): inside exactly when both lie in [0, extent), and
    // its pixel an offset from the window's first pixel.
    const int64_t width = static_cast<int64_t>(w.right - w.left) << 16;
    const int64_t height = static_cast<int64_t>(w.bottom - w.top) << 16;
    uint8_t* const origin = pixels + static_cast<ptrdiff_t>(w.top) * pitch + w.left;
    auto offsetOf = [pitch](int64_t qx, int64_t qy) { return static_cast<int32_t>((qy >> 16) * pitch + (qx >> 16)); };
    px -= static_cast<int64_t>(w.left) << 16;
    py -= static_cast<int64_t>(w.top) << 16;
    int32_t here = offsetOf(px, py);
    // The march ends after 1024 steps, at column `last`.
    const int last = column - 1024;
    const bool blocks = blockPixels.applies();
    const int64_t blockX = 16 * ux, blockY = 16 * uy, blockSink = 16 * sink;
    // In whole height units the limits of a block's lanes are carried on from block to block instead of found
    // again from the top and bottom.
    const bool whole = block.wholeUnits();
    MarchBlock::Limits limits{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    while (column > last) {
        auto kept = writes.open(origin, pitch, shades, blockPixels);
        int rest = 0;
        const int64_t inside = std::min({stepsInside(px, ux, width), stepsInside(py, uy, height),
                                         static_cast<int64_t>(column - last)});
        const int64_t runBlocks = blocks ? inside >> 4 : 0;
        if (runBlocks > 0) {
            const bool carried = whole && block.wholeLimits(top, bottom, limits);
            int64_t taken = 0;
            for (; taken < runBlocks; ++taken) {
                MarchBlock::Steps s;
                const bool stepped = carried ? block.steps(row, column, limits, s)
                                             : block.steps(row, column, top - taken * blockSink,
                                                           bottom - taken * blockSink, s);
                if (!stepped)
                    break;
                kept = BlockWrites::keep(kept, px, py, s.lanes);
                if (s.taken != 16) {
                    rest = s.taken;
                    break;
                }
                column -= 16;
                px += blockX;
                py += blockY;
                if (carried)
                    block.sinkBlock(limits);
            }
            top -= taken * blockSink;
            bottom -= taken * blockSink;
        }
        writes.close(kept);
        if (rest) {
            column -= rest;
            top -= sink * rest;
            bottom -= sink * rest;
            px += ux * rest;
            py += uy * rest;
        }
        here = offsetOf(px, py);
        if (!(static_cast<uint64_t>(px + ux) < static_cast<uint64_t>(width) &&
              static_cast<uint64_t>(py + uy) < static_cast<uint64_t>(height)))
            return;
        --column;
        top -= sink;
        bottom -= sink;
        px += ux;
        py += uy;
        const int32_t next = offsetOf(px, py);
        const size_t even = static_cast<unsigned>(column) & 0x7fe;
        const int64_t T = static_cast<int64_t>(row[even + 1]) << 8;
        if (T > top) {
            // Under an upper level (see marchShadow): nothing darkened, the march goes on.
            if (!((row[MAP_WIDTH + even + 1] | row[MAP_WIDTH + even]) & ATTR_DOUBLE_LEVEL))
                return;
            top = std::min(top, T - 16 * 256);
            if ((static_cast<int64_t>(row[even]) << 8) > top || top <= bottom)
                return;
        } else if (T > bottom && next != here) {
            origin[next] = shades[256 + origin[next]];
        }
        here = next;
    }
}

// The heights of the occupied part of the buffer square, one row per position along the light's major axis and
// one byte per position across it (at Pad + the minor position), with at least 16 empty bytes on either side of
// the occupied minor range.
struct HeightPlane {
    static constexpr int Pad = 16, Width = Pad + 256 + Pad + 32;
    alignas(16) uint8_t v[256][Width];
};

// The plane of the square's cells: for each major position in [aLo, aHi] the heights of the minor positions
// [mLo, mHi], and the 16 positions on either side cleared. Along x the cells of a major position lie down a
// column of the buffer; along y along a row (two bytes a cell, the height first).
void fillPlane(const uint8_t* buffer, int shift, bool majorX, int aLo, int aHi, int mLo, int mHi, HeightPlane& p) {
    constexpr int Pad = HeightPlane::Pad;
    const __m128i zero = _mm_setzero_si128(), lowBytes = _mm_set1_epi16(0xff);
    for (int a = aLo; a <= aHi; ++a) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p.v[a] + Pad + mLo - 16), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p.v[a] + Pad + mHi + 1), zero);
    }
    auto packed = [buffer, shift, lowBytes](int row, int col) {
        const uint8_t* src = buffer + 2 * ((static_cast<size_t>(row) << shift) + static_cast<size_t>(col));
        return _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), lowBytes),
                                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)), lowBytes));
    };
    if (majorX && aHi - aLo >= 15 && mHi - mLo >= 15) {
        // Tiles of 16 x 16 cells turned over; the last tile of a row or column is moved back to end at the
        // occupied part's edge (its cells written twice, alike).
        for (int m0 = mLo; m0 <= mHi; m0 += 16) {
            const int m = std::min(m0, mHi - 15);
            for (int a0 = aLo; a0 <= aHi; a0 += 16) {
                const int a = std::min(a0, aHi - 15);
                __m128i r[16];
                for (int i = 0; i < 16; ++i)
                    r[i] = packed(m + i, a);
                // Four rounds of interleaving row i with row i + 8 byte by byte turn the tile over.
                for (int round = 0; round < 4; ++round) {
                    __m128i t[16];
                    for (int i = 0; i < 8; ++i) {
                        t[2 * i] = _mm_unpacklo_epi8(r[i], r[i + 8]);
                        t[2 * i + 1] = _mm_unpackhi_epi8(r[i], r[i + 8]);
                    }
                    std::memcpy(r, t, sizeof r);
                }
                for (int i = 0; i < 16; ++i)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p.v[a + i] + Pad + m), r[i]);
            }
        }
        return;
    }
    if (majorX) {
        for (int m = mLo; m <= mHi; ++m) {
            const uint8_t* src = buffer + 2 * ((static_cast<size_t>(m) << shift) + static_cast<size_t>(aLo));
            for (int a = aLo; a <= aHi; ++a, src += 2)
                p.v[a][Pad + m] = *src;
        }
        return;
    }
    for (int a = aLo; a <= aHi; ++a) {
        const uint8_t* src = buffer + 2 * (static_cast<size_t>(a) << shift);
        uint8_t* dst = p.v[a] + Pad;
        int m = mLo;
        for (; m + 15 <= mHi; m += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + m), packed(a, m));
        }
        // The last sixteen cells of the occupied range once more, when the row has them: the cells before mLo
        // among them are empty, like the plane's bytes there.
        if (m <= mHi && mHi >= 15) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + mHi - 15), packed(a, mHi - 15));
            continue;
        }
        for (; m <= mHi; ++m)
            dst[m] = src[2 * m];
    }
}

// What a scan of sixteen neighbouring sample lines found, lane i for the line b0 + i: whether the line has a
// filled sample, whether a gap of three or more empty samples lies between two of them (then it has more than
// one silhouette), its first and last filled sample and the ray's top at the last (1/256 height units).
struct LineBlock {
    alignas(16) uint16_t top[16];
    alignas(16) uint8_t first[16], last[16], seen[16], parted[16];
};

// The sixteen sample lines b0 .. b0 + 15 over the samples [j0, j1], sample j of line b read at at[j][b]: all lines
// side by side, the samples taken from the downwind end. The top of a single silhouette is the highest
// h * 256 - sink * (last - j) over its filled samples j; with a sinking of 0 or more it is taken in 16-bit
// lanes, the sinking counted since the last filled sample and both saturated: a sample sunk by 65535 or more
// gives nothing (h * 256 is at most 65280), and the sample at the last itself gives h * 256 >= 256, above every
// value lost at 0.
void scanLineBlock(const uint8_t* const* at, ptrdiff_t b0, int j0, int j1, int64_t sampleSink, LineBlock& out) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
    const __m128i sink = _mm_set1_epi16(static_cast<int16_t>(std::min<int64_t>(sampleSink, 65535)));
    __m128i top0 = zero, top1 = zero, sunk0 = zero, sunk1 = zero, parted = zero;
    // Per line: no filled sample yet (0xFF), the samples taken before the first filled one, and the empty samples
    // since the last filled one (saturated; up to 255 of the at most 256 samples are told apart).
    __m128i unseen = _mm_cmpeq_epi8(zero, zero), before = zero, gap = zero;
    for (int j = j1; j >= j0; --j) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[j] + b0));
        const __m128i empty = _mm_cmpeq_epi8(h, zero);
        // The sinking since the last filled sample: 0 there, then one sink a sample.
        sunk0 = _mm_andnot_si128(_mm_unpacklo_epi8(unseen, unseen), _mm_adds_epu16(sunk0, sink));
        sunk1 = _mm_andnot_si128(_mm_unpackhi_epi8(unseen, unseen), _mm_adds_epu16(sunk1, sink));
        // The highest h * 256 less the sinking (unsigned: max(a, b) = (a - b saturated) + b).
        const __m128i v0 = _mm_subs_epu16(_mm_unpacklo_epi8(zero, h), sunk0);
        const __m128i v1 = _mm_subs_epu16(_mm_unpackhi_epi8(zero, h), sunk1);
        top0 = _mm_add_epi16(_mm_subs_epu16(top0, v0), v0);
        top1 = _mm_add_epi16(_mm_subs_epu16(top1, v1), v1);
        // A filled sample after three or more empty ones that follow a filled one parts the line.
        parted = _mm_or_si128(parted, _mm_andnot_si128(_mm_or_si128(empty, unseen), _mm_subs_epu8(gap, two)));
        gap = _mm_and_si128(_mm_adds_epu8(gap, one), empty);
        unseen = _mm_and_si128(unseen, empty);
        before = _mm_sub_epi8(before, unseen);
    }
    // The last filled sample is the first one met, the first filled the last one met.
    const __m128i last = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(j1)), before);
    const __m128i first = _mm_add_epi8(_mm_set1_epi8(static_cast<char>(j0)), gap);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.top), top0);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.top + 8), top1);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.first), first);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.last), last);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.seen), _mm_andnot_si128(unseen, _mm_cmpeq_epi8(zero, zero)));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.parted), parted);
}

HeightPlane heightPlane;
BlockWrites blockWrites;

// A march found and not yet taken: the map row and column it starts from, the ray's top and bottom there and the
// screen point (16.16).
struct PendingMarch {
    const uint8_t* row;
    int column;
    int64_t top, bottom, px, py;
};

// The marches of a shadow, kept as they are found and taken together: every darkening goes through the same
// shades, so the order of the marches changes no pixel, and one loop over them keeps what they share out of each
// march's start. The map bytes of the first steps of each are asked for from memory when it is found: the map
// rows under a shadow are seldom in the cache.
class MarchList {
public:
    static constexpr int Capacity = 256;

    bool full() const { return count == Capacity; }

    void add(const PendingMarch& m) {
        // The heights from the first block on leftwards, and the attributes the step that meets the terrain reads
        // (most marches end within a hundred columns).
        const unsigned lo = static_cast<unsigned>(m.column - 16) & 0x7fe;
        __builtin_prefetch(m.row + lo + 31);
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned at = (lo - 64 * k) & 0x7fe;
            __builtin_prefetch(m.row + at);
            __builtin_prefetch(m.row + MAP_WIDTH + at);
        }
        pending[count++] = m;
    }

    // The kept marches taken (none kept after).
    void march(int64_t ux, int64_t uy, const Window& w, uint8_t* pixels, ptrdiff_t pitch, const uint8_t* shades,
               const MarchBlock& block, const BlockPixels& blockPixels, BlockWrites& writes) {
        marchAll(pending, count, ux, uy, w, pixels, pitch, shades, block, blockPixels, writes);
        count = 0;
    }

private:
    [[gnu::noinline]] static void marchAll(const PendingMarch* p, int n, int64_t ux, int64_t uy, const Window& w,
                                           uint8_t* pixels, ptrdiff_t pitch, const uint8_t* shades,
                                           const MarchBlock& block, const BlockPixels& blockPixels,
                                           BlockWrites& writes) {
        // What every march shares, in locals: the byte stores of the darkening may alias anything reached through
        // a reference or a global, which would be read again in every march.
        const Window window = w;
        const MarchBlock sharedBlock = block;
        const BlockPixels sharedPixels = blockPixels;
        const int64_t sink = commonParameters.SHADOWDEEP_3D;
        for (int i = 0; i < n; ++i)
            marchPixelSteps(p[i].row, p[i].column, p[i].top, p[i].bottom, p[i].px, p[i].py, ux, uy, window, pixels,
                            pitch, shades, sharedBlock, sharedPixels, writes, sink);
    }

    PendingMarch pending[Capacity];
    int count = 0;
};

MarchList marches;

}  // namespace


void shadowTurned(int x, int y, int z, const RowRanges* ranges, const TerrainTarget& target) {
    Window w = view_mapping::window(target);
    const int margin = std::max(3, round_to_int(ViewState::invScale));
    w.left += margin;
    w.top += margin;
    w.right -= margin;
    w.bottom -= margin;
    const int size = objectSize, shift = objectBufferShift;
    // Darkening is all a shadow does: without the shade table there is nothing to draw.
    const uint8_t* const dark = DarkerShadeTable;
    if (w.empty() || !objectBuffer || size <= 0 || size > 256 || !dark)
        return;
    // One map column toward -x moves the screen point by (ux, uy) (16.16): the light's direction on the screen.
    const int64_t ux = -static_cast<int64_t>(ViewState::cosInvStep), uy = -static_cast<int64_t>(ViewState::sinInvStep);
    const bool majorX = std::llabs(ux) >= std::llabs(uy);
    const int64_t majorStep = majorX ? ux : uy, minorStep = majorX ? uy : ux;
    if (majorStep == 0)
        return;
    // Sample lines along the light: one pixel along the major axis per sample, the minor axis following by
    // `slope` (16.16). The ray sinks by the map columns a sample spans.
    const int dir = majorStep < 0 ? -1 : 1;
    const int64_t slope = minorStep * 65536 / std::llabs(majorStep);
    const int64_t sampleSink = round_to_int(static_cast<double>(commonParameters.SHADOWDEEP_3D) * 65536.0 /
                                            static_cast<double>(std::llabs(majorStep)));
    const int64_t base = static_cast<int64_t>(z) * 256 + 128;
    const int a0 = dir < 0 ? size - 1 : 0;  // the upwind edge along the major axis
    // Only the occupied part of the square casts: the samples of a line outside it along the major axis are
    // empty, and so are the lines that miss it along the minor axis.
    const CellBounds cells = ranges ? rangeBounds(*ranges, size) : occupiedCells(objectBuffer, size, shift);
    if (cells.rowMin > cells.rowMax)
        return;
    const int aLo = majorX ? cells.colMin : cells.rowMin, aHi = majorX ? cells.colMax : cells.rowMax;
    const int mLo = majorX ? cells.rowMin : cells.colMin, mHi = majorX ? cells.rowMax : cells.colMax;
    const int jLo = dir > 0 ? aLo : size - 1 - aHi, jHi = dir > 0 ? aHi : size - 1 - aLo;
    // Per sample j of the line through minor start 0: its minor offset, and where the line through b finds its
    // cell's height in the plane (at[j][b]).
    fillPlane(objectBuffer, shift, majorX, aLo, aHi, mLo, mHi, heightPlane);
    int offset[256];
    const uint8_t* at[256];
    for (int j = jLo; j <= jHi; ++j) {
        offset[j] = static_cast<int>((0x8000 + slope * j) >> 16);
        at[j] = heightPlane.v[a0 + dir * j] + HeightPlane::Pad + offset[j];
    }
    const int offMin = std::min(offset[jLo], offset[jHi]), offMax = std::max(offset[jLo], offset[jHi]);
    // The lines through the square: minor start b such that some sample lands in [0, size).
    const int64_t drift = (std::llabs(slope) * (size - 1) + 65535) >> 16;
    const int64_t bFirst = std::max<int64_t>(slope > 0 ? -drift : 0, mLo - offMax);
    const int64_t bLast = std::min<int64_t>(slope < 0 ? size - 1 + drift : size - 1, mHi - offMin);
    const int reach = (w.right - w.left) + (w.bottom - w.top) + 2 * size;
    const int majorLo = majorX ? w.left : w.top, majorHi = majorX ? w.right : w.bottom;
    const int minorLo = majorX ? w.top : w.left, minorHi = majorX ? w.bottom : w.right;
    // The march's values in locals: the byte stores of the darkening may alias anything reached through a
    // reference or a global, which would be read again after every store.
    uint8_t* const pixels = target.pixels;
    const ptrdiff_t pitch = target.pitch;
    const int left = w.left, right = w.right, topRow = w.top, bottomRow = w.bottom;
    // At most one pixel per column stepped, the common case (no zoom-in): no pixel is passed over.
    const bool unitSteps = std::llabs(ux) <= 65536 && std::llabs(uy) <= 65536;
    const MarchBlock block(commonParameters.SHADOWDEEP_3D);
    const BlockPixels blockPixels(ux, uy, pitch);
    const Shades shades(dark);
    auto march = [&]() { marches.march(ux, uy, w, pixels, pitch, shades.v, block, blockPixels, blockWrites); };
    // The silhouette of line b ending at sample `end`, the ray's top and bottom there.
    auto found = [&](int64_t b, int end, int64_t top, int64_t bottom) {
        const int64_t minor0 = (b << 16) + 0x8000;
        // The screen point of the silhouette's end (16.16, pixel centres), moved along the light into the
        // window when it lies upwind of it, sinking on the way: the first of the next `reach` steps that
        // lands inside, found from the steps that keep each axis inside. A point inside already is that
        // step (the common case, without the divisions).
        int64_t pa = (static_cast<int64_t>((majorX ? x : y) + a0 + dir * end) << 16) + 0x8000;
        int64_t pm = (static_cast<int64_t>(majorX ? y : x) << 16) + minor0 + slope * end;
        const int64_t ia = pa >> 16, im = pm >> 16;
        if (ia < majorLo || ia >= majorHi || im < minorLo || im >= minorHi) {
            int64_t kLo, kHi, mkLo, mkHi;
            stepsWithin(pa, static_cast<int64_t>(dir) << 16, majorLo, majorHi, kLo, kHi);
            stepsWithin(pm, slope, minorLo, minorHi, mkLo, mkHi);
            kLo = std::max(kLo, mkLo);
            kHi = std::min({kHi, mkHi, static_cast<int64_t>(reach)});
            if (kLo > kHi)
                return;
            pa += (kLo * dir) << 16;
            pm += slope * kLo;
            top -= sampleSink * kLo;
            bottom -= sampleSink * kLo;
        }
        int64_t px = majorX ? pa : pm, py = majorX ? pm : pa;
        int64_t X, Y;
        view_mapping::flatPoint(static_cast<int>(px >> 16), static_cast<int>(py >> 16), X, Y);
        const uint8_t* row = mapRow(Y);
        if (!row)
            return;
        // The march runs along the map row; the screen point follows, and the pixels of each column stepped
        // to along the screen's major axis are darkened. It ends at the first step that leaves the window.
        int lastX = static_cast<int>(px >> 16), lastY = static_cast<int>(py >> 16);
        if (unitSteps) {
            if (marches.full())
                march();
            marches.add({row, static_cast<int>(X >> 16), top + base, bottom + base, px, py});
            return;
        }
        auto darkenAt = [pixels, pitch, dark, left, right, topRow, bottomRow](int qx, int qy) {
            if (qy >= topRow && qy < bottomRow && qx >= left && qx < right) {
                uint8_t* p = pixels + static_cast<ptrdiff_t>(qy) * pitch + qx;
                *p = dark[*p];
            }
        };
        marchShadow(row, static_cast<int>(X >> 16), top + base, bottom + base, [&](bool darken) {
            const int64_t nx = px + ux, ny = py + uy;
            const int cx = static_cast<int>(nx >> 16), cy = static_cast<int>(ny >> 16);
            if (darken) {
                // A pixel met again (steps shorter than a pixel) is darkened once.
                const int64_t n = std::max(std::llabs(cx - (px >> 16)), std::llabs(cy - (py >> 16)));
                for (int64_t k = 1; k <= n; ++k) {
                    const int qx = static_cast<int>((px + (nx - px) * k / n) >> 16);
                    const int qy = static_cast<int>((py + (ny - py) * k / n) >> 16);
                    if (qx == lastX && qy == lastY)
                        continue;
                    lastX = qx;
                    lastY = qy;
                    darkenAt(qx, qy);
                }
            }
            lastX = cx;
            lastY = cy;
            px = nx;
            py = ny;
            return cx >= left && cx < right && cy >= topRow && cy < bottomRow;
        });
    };
    // The samples of line b inside the occupied minor range [mLo - b, mHi - b]: a run, as the offsets are
    // monotonic. As b rises both ends of the run only move one way (down for offsets rising with j, up for
    // falling ones): found for the first line by a search, then moved on line by line.
    auto atLeastLo = [&offset, mLo](int j, int64_t b) { return offset[j] >= mLo - b; };
    auto atMostHi = [&offset, mHi](int j, int64_t b) { return offset[j] <= mHi - b; };
    int js = jLo, je = jHi;
    int lineFirst[16], lineLast[16];
    LineBlock scanned;
    for (int64_t b0 = bFirst; b0 <= bLast; b0 += 16) {
        // Sixteen lines side by side over the samples any of them has (the others read as empty: outside the
        // occupied range by at most 15 positions).
        const int lines = static_cast<int>(std::min<int64_t>(16, bLast - b0 + 1));
        int j0 = jHi + 1, j1 = jLo - 1;
        for (int i = 0; i < lines; ++i) {
            const int64_t b = b0 + i;
            if (slope >= 0) {
                while (js <= jHi && !atLeastLo(js, b))
                    ++js;
                while (js > jLo && atLeastLo(js - 1, b))
                    --js;
                while (je >= jLo && !atMostHi(je, b))
                    --je;
            } else {
                while (js <= jHi && !atMostHi(js, b))
                    ++js;
                while (je >= jLo && !atLeastLo(je, b))
                    --je;
                while (je < jHi && atLeastLo(je + 1, b))
                    ++je;
            }
            lineFirst[i] = js;
            lineLast[i] = je;
            if (js <= je) {
                j0 = std::min(j0, js);
                j1 = std::max(j1, je);
            }
        }
        if (j0 > j1)
            continue;
        // A sinking below 0 is left to the scan per line.
        if (sampleSink >= 0)
            scanLineBlock(at, static_cast<ptrdiff_t>(b0), j0, j1, sampleSink, scanned);
        for (int i = 0; i < lines; ++i) {
            const int64_t b = b0 + i;
            if (sampleSink >= 0 && !scanned.parted[i]) {
                if (scanned.seen[i]) {
                    const int first = scanned.first[i], last = scanned.last[i];
                    found(b, last, scanned.top[i],
                          static_cast<int64_t>(at[first][b]) * 128 - sampleSink * (last - first));
                }
                continue;
            }
            // A line of more than one silhouette (or any line with a sinking below 0): its samples one by one.
            const int from = lineFirst[i];
            if (from > lineLast[i])
                continue;
            scanSilhouettes(0, lineLast[i] - from + 1, sampleSink,
                            [&at, b, from](int k) { return static_cast<int>(at[from + k][b]); },
                            [&found, b, from](int end, int64_t top, int64_t bottom) {
                                found(b, from + end, top, bottom);
                            });
        }
    }
    march();
    blockWrites.write(pixels + static_cast<ptrdiff_t>(w.top) * pitch + w.left, pitch, shades.v, blockPixels);
}

}  // namespace object_draw

void shadow_turned(int x, int y, int z, const TerrainTarget& target) {
    object_draw::shadowTurned(x, y, z, nullptr, target);
}
