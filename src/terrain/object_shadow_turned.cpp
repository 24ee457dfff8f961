// The shadow an object casts on the turned screen: lines of the object buffer along the light, each silhouette's
// ray marched over the map row under its end while the screen point follows.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dynamics/common_params.h"
#include "game/effects/light_tables.h"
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

// The shade table that leaves every colour as it is: a step that does not darken reads its pixel through it.
struct IdentityShade {
    uint8_t v[256];
    constexpr IdentityShade() : v() {
        for (int i = 0; i < 256; ++i)
            v[i] = static_cast<uint8_t>(i);
    }
};
constexpr IdentityShade identityShade;

// The occupied part of a buffer square: the rows and columns in [0, size) holding a cell of non-zero height
// (rowMin > rowMax when there is none).
struct CellBounds {
    int rowMin, rowMax, colMin, colMax;
};

// The occupied part of a square from its rows' ranges.
CellBounds rangeBounds(const RowRanges& ranges, int size) {
    CellBounds b{size, -1, size, -1};
    for (int r = 0; r < size; ++r) {
        if (ranges.first[r] > ranges.last[r])
            continue;
        b.rowMin = std::min(b.rowMin, r);
        b.rowMax = r;
        b.colMin = std::min<int>(b.colMin, ranges.first[r]);
        b.colMax = std::max<int>(b.colMax, ranges.last[r]);
    }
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

    // The offsets of the steps from the pixel of the screen point (px, py) into `out`, and the lanes whose pixel
    // is not the one of the step before (lane i + 1; before lane 15 the point's own pixel, offset 0).
    unsigned offsets(int64_t px, int64_t py, int16_t out[16]) const {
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
        const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(o0, before0), _mm_cmpeq_epi16(o1, before1));
        return ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFF;
    }

private:
    bool usable;
    __m128i pitch16;       // the pitch in every lane
    __m128i base[2];       // the offsets of the lanes without carries
    __m128i fractionX[2];  // r of the lanes along x and y, biased by 0x8000
    __m128i fractionY[2];
};

// The march of marchShadow when one step moves the screen point by at most a pixel each way (no zoom-in), from
// the point (px, py) inside the window while the steps stay inside it: the pixel a step lands on is darkened when
// the step darkens and the pixel is not the one of the step before. Runs of sixteen steps go through the block
// (inside the window when their last step is: the points lie on a line); the others, and the step that meets
// the terrain above the ray, one at a time with the ray's sinking added to the terrain (T + k * sink against
// the starting top and bottom).
void marchPixelSteps(const uint8_t* row, int column, int64_t top, int64_t bottom, int64_t px, int64_t py,
                     int64_t ux, int64_t uy, const Window& w, uint8_t* pixels, ptrdiff_t pitch, const uint8_t* dark,
                     const MarchBlock& block, const BlockPixels& blockPixels) {
    const int64_t sink = commonParameters.SHADOWDEEP_3D;
    auto offsetOf = [pitch](int64_t qx, int64_t qy) { return static_cast<int32_t>((qy >> 16) * pitch + (qx >> 16)); };
    // A point is inside when its pixel is: the window's edges in 16.16.
    const int64_t xLo = static_cast<int64_t>(w.left) << 16, xHi = static_cast<int64_t>(w.right) << 16;
    const int64_t yLo = static_cast<int64_t>(w.top) << 16, yHi = static_cast<int64_t>(w.bottom) << 16;
    auto inside = [=](int64_t qx, int64_t qy) { return qx >= xLo && qx < xHi && qy >= yLo && qy < yHi; };
    int32_t here = offsetOf(px, py);
    int64_t sunk = 0;
    int16_t at[16];
    for (int k = 0; k < 1024;) {
        MarchBlock::Steps s;
        if (k <= 1024 - 16 && blockPixels.applies() && inside(px + 16 * ux, py + 16 * uy) &&
            block.steps(row, column, top - sunk, bottom - sunk, s)) {
            if (s.bits) {
                // Lane by lane in a fixed order, each lane's pixel written back through the darker shades or
                // through the identity, chosen without a branch: the lanes darkened follow the terrain, and a
                // test per lane would be mispredicted wherever a run of them starts or ends.
                const unsigned m = s.bits & blockPixels.offsets(px, py, at);
                uint8_t* const from = pixels + here;
                auto lane = [&](auto i) {
                    uint8_t* p = from + at[i.value];
                    const uint8_t* shade = (m & (1u << i.value)) ? dark : identityShade.v;
                    *p = shade[*p];
                };
                [&]<int... I>(std::integer_sequence<int, I...>) {
                    (lane(std::integral_constant<int, I>()), ...);
                }(std::make_integer_sequence<int, 16>());
            }
            k += s.taken;
            column -= s.taken;
            sunk += sink * s.taken;
            px += ux * s.taken;
            py += uy * s.taken;
            here = offsetOf(px, py);
            if (s.taken == 16)
                continue;
        }
        if (!inside(px + ux, py + uy))
            return;
        ++k;
        --column;
        sunk += sink;
        px += ux;
        py += uy;
        const int32_t next = offsetOf(px, py);
        const size_t even = static_cast<unsigned>(column) & 0x7fe;
        const int64_t T = (static_cast<int64_t>(row[even + 1]) << 8) + sunk;
        if (T > top) {
            // Under an upper level (see marchShadow): nothing darkened, the march goes on.
            if (!((row[MAP_WIDTH + even + 1] | row[MAP_WIDTH + even]) & ATTR_DOUBLE_LEVEL))
                return;
            top = std::min(top, T - 16 * 256);
            if ((static_cast<int64_t>(row[even]) << 8) + sunk > top || top <= bottom)
                return;
        } else if (T > bottom && next != here) {
            pixels[next] = dark[pixels[next]];
        }
        here = next;
    }
}

// One sample line's cells, gathered: the heights of its samples in a row of bytes, zero past the last, and the
// samples that have one as bits (bit k of word k >> 6 for sample k).
struct LineCells {
    alignas(16) uint8_t height[256 + 16];
    uint64_t filled[4];
};

// The silhouettes of a line whose n samples (at most 256) are gathered in `cells`, through scanSilhouettes' rules
// without a test per sample: when no gap of three or more empty samples lies between two filled ones, the line
// is a single silhouette from its first filled sample to its last, its top the highest h * 256 + sampleSink * k
// over the filled samples k (taken in 32-bit lanes, eight samples at a time). The silhouettes of other lines,
// and of every line when the sinking is too large for 32 bits, are left to scanSilhouettes. found(end, top,
// bottom) as there, with the samples counted from the line's first.
template <typename Found>
void lineSilhouettes(const LineCells& cells, int n, int64_t sampleSink, Found found) {
    const uint64_t* const filled = cells.filled;
    const int words = (n + 63) >> 6;
    int first = -1, last = -1;
    for (int w = 0; w < words; ++w) {
        if (!filled[w])
            continue;
        if (first < 0)
            first = 64 * w + __builtin_ctzll(filled[w]);
        last = 64 * w + 63 - __builtin_clzll(filled[w]);
    }
    if (first < 0)
        return;
    // The empty samples strictly between the first and the last filled one; three in a row part two silhouettes.
    uint64_t empty[5] = {};
    for (int w = 0; w < words; ++w) {
        uint64_t e = ~filled[w];
        const int lo = std::max(first + 1 - 64 * w, 0), hi = std::min(last - 64 * w, 64);  // bits [lo, hi)
        e = lo >= 64 || hi <= lo ? 0 : e & (~uint64_t{0} << lo) & (hi >= 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1);
        empty[w] = e;
    }
    uint64_t gaps = 0;
    for (int w = 0; w < words; ++w) {
        const uint64_t e1 = (empty[w] >> 1) | (empty[w + 1] << 63), e2 = (empty[w] >> 2) | (empty[w + 1] << 62);
        gaps |= empty[w] & e1 & e2;
    }
    constexpr int64_t limit = int64_t{1} << 22;
    if (gaps || sampleSink >= limit || sampleSink <= -limit) {
        scanSilhouettes(0, n, sampleSink, [&cells](int k) { return static_cast<int>(cells.height[k]); }, found);
        return;
    }
    // h * 256 + sampleSink * k over the blocks of eight from the one holding the first sample; the empty samples
    // (the bytes past the last are zero) are left out by a mask. |sampleSink * k| < 2^30 and h * 256 < 2^16.
    const int32_t s = static_cast<int32_t>(sampleSink);
    const __m128i zero = _mm_setzero_si128(), lowest = _mm_set1_epi32(INT32_MIN);
    const int k0 = first & ~7;
    __m128i rampLo = _mm_setr_epi32(k0 * s, (k0 + 1) * s, (k0 + 2) * s, (k0 + 3) * s);
    __m128i rampHi = _mm_add_epi32(rampLo, _mm_set1_epi32(4 * s));
    const __m128i step = _mm_set1_epi32(8 * s);
    __m128i best = lowest;
    auto take = [&](__m128i h32, __m128i ramp) {
        const __m128i v = _mm_add_epi32(_mm_slli_epi32(h32, 8), ramp);
        const __m128i empty32 = _mm_cmpeq_epi32(h32, zero);
        const __m128i c = _mm_or_si128(_mm_andnot_si128(empty32, v), _mm_and_si128(empty32, lowest));
        const __m128i gt = _mm_cmpgt_epi32(c, best);
        best = _mm_or_si128(_mm_and_si128(gt, c), _mm_andnot_si128(gt, best));
    };
    for (int k = k0; k <= last; k += 8) {
        const __m128i h16 = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells.height + k)), zero);
        take(_mm_unpacklo_epi16(h16, zero), rampLo);
        take(_mm_unpackhi_epi16(h16, zero), rampHi);
        rampLo = _mm_add_epi32(rampLo, step);
        rampHi = _mm_add_epi32(rampHi, step);
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), best);
    const int64_t raised = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    found(last, raised - sampleSink * last,
          static_cast<int64_t>(cells.height[first]) * 128 - sampleSink * (last - first));
}

// A march found and not yet taken: the map row and column it starts from, the ray's top and bottom there and the
// screen point (16.16).
struct PendingMarch {
    const uint8_t* row;
    int column;
    int64_t top, bottom, px, py;
};

// The marches of a shadow taken a few silhouettes after they are found, in the order found, the map bytes of the
// first steps of each asked for from memory meanwhile: the map rows under a shadow are seldom in the cache.
class MarchQueue {
public:
    template <typename March>
    void push(const PendingMarch& m, March& march) {
        const unsigned lo = static_cast<unsigned>(m.column - 16) & 0x7fe;
        __builtin_prefetch(m.row + lo);
        __builtin_prefetch(m.row + lo + 31);
        if (count == Depth)
            march(pending[head]);
        else
            ++count;
        pending[head] = m;
        head = (head + 1) & (Depth - 1);
    }

    template <typename March>
    void drain(March& march) {
        for (; count > 0; --count)
            march(pending[(head - count) & (Depth - 1)]);
    }

private:
    static constexpr int Depth = 8;
    PendingMarch pending[Depth];
    int head = 0, count = 0;
};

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
    if (w.empty() || !objectBuffer || size <= 0 || !dark)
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
    // Per sample j of the line through minor start 0: its minor offset and its cell's byte; the line through b
    // has its cells lineStep * b further on.
    int offset[256], cellIndex[256];
    for (int j = jLo; j <= jHi; ++j) {
        offset[j] = static_cast<int>((0x8000 + slope * j) >> 16);
        const int a = a0 + dir * j;
        cellIndex[j] = 2 * (majorX ? (offset[j] << shift) + a : (a << shift) + offset[j]);
    }
    const int lineStep = majorX ? 1 << shift : 1;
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
    const uint8_t* const buffer = objectBuffer;
    // At most one pixel per column stepped, the common case (no zoom-in): no pixel is passed over.
    const bool unitSteps = std::llabs(ux) <= 65536 && std::llabs(uy) <= 65536;
    const MarchBlock block(commonParameters.SHADOWDEEP_3D);
    const BlockPixels blockPixels(ux, uy, pitch);
    auto march = [&](const PendingMarch& m) {
        marchPixelSteps(m.row, m.column, m.top, m.bottom, m.px, m.py, ux, uy, w, pixels, pitch, dark, block,
                        blockPixels);
    };
    MarchQueue queue;
    LineCells lineCells;
    // The samples of line b inside the occupied minor range [mLo - b, mHi - b]: a run, as the offsets are
    // monotonic. As b rises both ends of the run only move one way (down for offsets rising with j, up for
    // falling ones): found for the first line by a search, then moved on line by line.
    auto atLeastLo = [&offset, mLo](int j, int64_t b) { return offset[j] >= mLo - b; };
    auto atMostHi = [&offset, mHi](int j, int64_t b) { return offset[j] <= mHi - b; };
    int js = jLo, je = jHi;
    for (int64_t b = bFirst; b <= bLast; ++b) {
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
        if (js > je)
            continue;
        const ptrdiff_t lineBase = static_cast<ptrdiff_t>(b) * lineStep;
        const int64_t minor0 = (b << 16) + 0x8000;
        // The line's start as an address: before the buffer for the lines that enter the square from its side.
        const uintptr_t line = reinterpret_cast<uintptr_t>(buffer) + static_cast<uintptr_t>(lineBase * 2);
        auto cellAt = [line, &cellIndex](int j) -> int {
            const auto at = static_cast<uintptr_t>(static_cast<ptrdiff_t>(cellIndex[j]));
            return *reinterpret_cast<const uint8_t*>(line + at);
        };
        // The line's cells gathered once, then its silhouettes found from them; the samples are counted from js.
        const int n = je - js + 1;
        for (int k = 0; k < n; ++k)
            lineCells.height[k] = static_cast<uint8_t>(cellAt(js + k));
        std::memset(lineCells.height + n, 0, 16);
        lineCells.filled[0] = lineCells.filled[1] = lineCells.filled[2] = lineCells.filled[3] = 0;
        for (int k = 0; k < n; k += 16) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(lineCells.height + k));
            const auto bits = static_cast<uint64_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & 0xFFFF);
            lineCells.filled[k >> 6] |= bits << (k & 63);
        }
        lineSilhouettes(lineCells, n, sampleSink, [&](int endK, int64_t top, int64_t bottom) {
            const int end = js + endK;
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
                queue.push({row, static_cast<int>(X >> 16), top + base, bottom + base, px, py}, march);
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
        });
    }
    queue.drain(march);
}

}  // namespace object_draw

void shadow_turned(int x, int y, int z, const TerrainTarget& target) {
    object_draw::shadowTurned(x, y, z, nullptr, target);
}
