// The shadow an object casts toward -x in the unturned view: each buffer row's silhouettes marched along the map
// row under it.
#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// The first sixteen steps of the unit march through the block when the window leaves room for them: the
// column k steps on is pixel at[-k], so the lanes ascend with the pixels, and the darkened ones are merged with
// their darker shades eight to a word. The steps taken; 0 when the block does not apply.
int blockSteps(const MarchBlock& block, const uint8_t* row, int column, int64_t top, int64_t bottom, uint8_t* at,
               int steps, const uint8_t* dark) {
    MarchBlock::Steps s;
    if (steps < 16 || !block.steps(row, column, top, bottom, s))
        return 0;
    uint8_t* const p = at - 16;
    auto merge = [p, dark](int from, uint64_t mask) {
        uint64_t shade = 0, pixels;
        for (int i = 0; i < 8; ++i)
            shade |= static_cast<uint64_t>(dark[p[from + i]]) << (8 * i);
        std::memcpy(&pixels, p + from, 8);
        pixels ^= (pixels ^ shade) & mask;
        std::memcpy(p + from, &pixels, 8);
    };
    merge(8, static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(s.lanes, 8))));
    merge(0, static_cast<uint64_t>(_mm_cvtsi128_si64(s.lanes)));
    return s.taken;
}

// The march of marchShadow with one screen pixel per map column, the common unturned case: the column stepped to
// k columns on is pixel at[-k], and the march ends after `steps` columns (the window's left edge). The first
// steps go through the block; after them, the ray's sinking is added to the terrain instead (T + k * sink
// against the starting top and bottom), and the pixels passed are read and written back whether darkened or
// not, the choice made without a branch.
void marchUnitSteps(const uint8_t* row, int column, int64_t top, int64_t bottom, uint8_t* at, int steps,
                    const uint8_t* dark, const MarchBlock& block) {
    const int64_t sink = commonParameters.SHADOWDEEP_3D;
    int n = std::min(steps, 1024);
    const int taken = blockSteps(block, row, column, top, bottom, at, n, dark);
    column -= taken;
    at -= taken;
    n -= taken;
    int64_t sunk = sink * taken;
    bool darkened = false;
    while (n > 0) {
        // A run of steps above the terrain darkens nothing (see marchShadow): passed at once, looked for after a
        // step that darkened nothing.
        if (!darkened) {
            const int above = stepsAbove(row, column, bottom - sunk, sink, n);
            column -= above;
            at -= above;
            sunk += sink * above;
            n -= above;
            if (n == 0)
                return;
        }
        --n;
        --column;
        --at;
        sunk += sink;
        const size_t even = static_cast<unsigned>(column) & 0x7fe;
        const int64_t T = (static_cast<int64_t>(row[even + 1]) << 8) + sunk;
        if (__builtin_expect(T > top, 0)) {
            // Under an upper level (see marchShadow): nothing darkened, the march goes on.
            if (!((row[MAP_WIDTH + even + 1] | row[MAP_WIDTH + even]) & ATTR_DOUBLE_LEVEL))
                return;
            top = std::min(top, T - 16 * 256);
            if ((static_cast<int64_t>(row[even]) << 8) + sunk > top || top <= bottom)
                return;
            darkened = false;
            continue;
        }
        const uint8_t v = *at, d = dark[v];
        darkened = T > bottom;
        *at = darkened ? d : v;
    }
}

// The top of a buffer row without empty cells between its first and last, eight cells at a time: the highest
// h * 256 - sink * c over its cells c (height in the even byte). With sink a multiple of 256 up to 127 * 256 in
// size the values are 256 * (h - c * sink / 256) and the maximum is taken of 16-bit lanes; otherwise of 32-bit
// lanes, for |sink| up to 2^22 (every value fits 32 bits for c < 256). Larger sinks take the full scan.
class SolidRowScan {
public:
    explicit SolidRowScan(int64_t sink) {
        const bool multiple = sink % 256 == 0 && std::llabs(sink) <= 127 * 256;
        mode = multiple ? Mode::Narrow : std::llabs(sink) <= (int64_t{1} << 22) ? Mode::Wide : Mode::None;
        // Without a mode the ramps are never used: left at 0 (a larger sink would overflow them).
        s = static_cast<int32_t>(mode == Mode::None ? 0 : multiple ? sink / 256 : sink);
        // Lane j of a block starting at cell c holds -s * (c + j): the ramp -s * j plus -s * c.
        ramp16 = _mm_setr_epi16(0, -s, -2 * s, -3 * s, -4 * s, -5 * s, -6 * s, -7 * s);
        ramp32Lo = _mm_setr_epi32(0, -s, -2 * s, -3 * s);
        ramp32Hi = _mm_setr_epi32(-4 * s, -5 * s, -6 * s, -7 * s);
    }

    // False when the row has fewer than eight cells or an empty one between first and last (last < 256).
    bool top(const uint8_t* cells, int first, int last, int64_t& best) const {
        if (last - first < 7 || last > 255)
            return false;
        if (mode == Mode::Narrow)
            return narrow(cells, first, last, best);
        if (mode == Mode::Wide)
            return wide(cells, first, last, best);
        return false;
    }

private:
    enum class Mode { None, Narrow, Wide };
    Mode mode;
    int32_t s;
    __m128i ramp16, ramp32Lo, ramp32Hi;

    static __m128i load(const uint8_t* cells, int c) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * static_cast<ptrdiff_t>(c)));
    }

    // The blocks from `first` while whole, then one block ending at `last`, even when the whole blocks reached it
    // (cells taken twice change no maximum, and a branch fewer): take(c, k) for the block at cell c, k blocks
    // after the first, or -1 for the last.
    template <typename Take>
    static void blocks(int first, int last, Take take) {
        int k = 0;
        for (int c = first; c + 8 <= last + 1; c += 8, ++k)
            take(c, k);
        take(last - 7, -1);
    }

    bool narrow(const uint8_t* cells, int first, int last, int64_t& best) const {
        const __m128i lowBytes = _mm_set1_epi16(0xff), zero = _mm_setzero_si128();
        __m128i empty = zero, m = _mm_set1_epi16(INT16_MIN);
        // -s * c per lane, moved on by -8 * s a block; the block ending at `last` gets its own.
        __m128i offset = _mm_add_epi16(ramp16, _mm_set1_epi16(static_cast<int16_t>(-s * first)));
        const __m128i step = _mm_set1_epi16(static_cast<int16_t>(-8 * s));
        blocks(first, last, [&](int c, int k) {
            if (k < 0)
                offset = _mm_add_epi16(ramp16, _mm_set1_epi16(static_cast<int16_t>(-s * c)));
            const __m128i h = _mm_and_si128(load(cells, c), lowBytes);
            empty = _mm_or_si128(empty, _mm_cmpeq_epi16(h, zero));
            m = _mm_max_epi16(m, _mm_add_epi16(h, offset));
            offset = _mm_add_epi16(offset, step);
        });
        if (_mm_movemask_epi8(empty))
            return false;
        m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
        best = static_cast<int64_t>(static_cast<int16_t>(_mm_cvtsi128_si32(m))) * 256;
        return true;
    }

    bool wide(const uint8_t* cells, int first, int last, int64_t& best) const {
        const __m128i zero = _mm_setzero_si128();
        // Signed 32-bit maximum (SSE2 has none): a compare and a select.
        auto max32 = [](__m128i a, __m128i b) {
            const __m128i gt = _mm_cmpgt_epi32(a, b);
            return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
        };
        __m128i empty = zero, lo = _mm_set1_epi32(INT32_MIN), hi = lo;
        blocks(first, last, [&](int c, int) {
            const __m128i h256 = _mm_slli_epi16(load(cells, c), 8);  // the height times 256, the colour shifted out
            empty = _mm_or_si128(empty, _mm_cmpeq_epi16(h256, zero));
            const __m128i offset = _mm_set1_epi32(-s * c);
            lo = max32(lo, _mm_add_epi32(_mm_unpacklo_epi16(h256, zero), _mm_add_epi32(ramp32Lo, offset)));
            hi = max32(hi, _mm_add_epi32(_mm_unpackhi_epi16(h256, zero), _mm_add_epi32(ramp32Hi, offset)));
        });
        if (_mm_movemask_epi8(empty))
            return false;
        __m128i m = max32(lo, hi);
        m = max32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = max32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        best = _mm_cvtsi128_si32(m);
        return true;
    }
};

}  // namespace

// Shadow of the buffer rows in the unturned view: silhouettes scanned right to left in each row. A silhouette
// ending left of the window casts nothing; one ending right of it starts at the window's last column, sunk by
// the pixels between. The march runs along the map row under the screen row from the silhouette's end.
void shadowFlat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                const TerrainTarget& target) {
    const Window w = view_mapping::window(target);
    // Darkening is all a shadow does: without the shade table there is nothing to draw.
    const uint8_t* const dark = DarkerShadeTable;
    if (!buffer || !dark || w.empty() || size <= 0 || !vMap)
        return;
    // Everything the rows need, in locals: the byte stores of the darkening may alias anything reached through a
    // global or a reference, which would be read again after every store.
    const int left = w.left, right = w.right, topRow = w.top, bottomRow = w.bottom;
    uint8_t* const pixels = target.pixels;
    const ptrdiff_t pitch = target.pitch;
    const int64_t step256 = ViewState::invScale256, scale256 = ViewState::scale256;
    const int64_t pixelSink = round_to_int(commonParameters.SHADOWDEEP_3D * ViewState::scale);
    const int64_t base = static_cast<int64_t>(z) * 256 + 128;
    // The map point of the window's left edge on screen row sy (view_mapping::flatPoint): its part fixed for
    // the call and its part per row.
    const int64_t cosStep = ViewState::cosStep, sinStep = ViewState::sinStep;
    const int64_t dx = left - ViewState::centerX;
    const int64_t X00 = static_cast<int64_t>(ViewState::cameraX) * 65536 + 0x8000 + cosStep * dx;
    const int64_t Y00 = static_cast<int64_t>(ViewState::cameraY) * 65536 + 0x8000 - sinStep * dx;
    const int centerY = ViewState::centerY;
    // The map rows (view_mapping::row).
    uint8_t* const* const mapRows = vMap->rowData.data();
    const size_t mapRowCount = vMap->rowData.size();
    const int64_t rowMask = MapRowMask;
    const SolidRowScan solid(pixelSink);
    const MarchBlock block(commonParameters.SHADOWDEEP_3D);
    // The rows inside the window, without the empty rows at either end of the square when their ranges are
    // known (fewer unforeseen turns of the row loop).
    int rBegin = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(topRow) - y, 0, size));
    int rEnd = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(bottomRow) - y, 0, size));
    if (ranges) {
        while (rBegin < rEnd && ranges->first[rBegin] > ranges->last[rBegin])
            ++rBegin;
        while (rEnd > rBegin && ranges->first[rEnd - 1] > ranges->last[rEnd - 1])
            --rEnd;
    }
    if (rBegin >= rEnd)
        return;
    // Carried from row to row: the map point of the row's left edge (one row down adds (sinStep, cosStep)), the
    // row's cells and its screen line.
    const int64_t dy0 = static_cast<int64_t>(y) + rBegin - centerY;
    int64_t rowY = Y00 + cosStep * dy0, rowX = X00 + sinStep * dy0;
    const size_t stride = static_cast<size_t>(2) << shift;
    const uint8_t* cells = buffer + static_cast<size_t>(rBegin) * stride;
    uint8_t* line = pixels + (static_cast<ptrdiff_t>(y) + rBegin) * pitch;
    for (int r = rBegin; r < rEnd; ++r, rowY += cosStep, rowX += sinStep, cells += stride, line += pitch) {
        // Samples right of the row's last cell and left of its first are empty.
        int firstCell, lastCell;
        if (ranges) {
            firstCell = ranges->first[r];
            lastCell = ranges->last[r];
            if (firstCell > lastCell)
                continue;
        } else if (!heightExtent(cells, size, firstCell, lastCell)) {
            continue;
        }
        const size_t rowIndex = static_cast<size_t>((rowY >> 16) & rowMask);
        const uint8_t* const row = rowIndex < mapRowCount ? mapRows[rowIndex] : nullptr;
        if (!row)
            continue;
        const int64_t X0 = rowX;
        // The march from the silhouette ending at sample `end` (screen x + size - 1 - end), the ray's top and
        // bottom there.
        auto found = [&](int end, int64_t top, int64_t bottom) {
            int sx = x + (size - 1 - end);
            if (sx < left)
                return;
            if (sx >= right) {
                const int64_t sunk = pixelSink * (static_cast<int64_t>(sx) - (right - 1));
                top -= sunk;
                bottom -= sunk;
                sx = right - 1;
            }
            top += base;
            bottom += base;
            // The map column under sx.
            const int column = static_cast<int>((((static_cast<int64_t>(sx) - left) * scale256) >> 8) + (X0 >> 16));
            if (step256 == 256) {
                marchUnitSteps(row, column, top, bottom, line + sx, sx - left, dark, block);
                return;
            }
            int64_t sx256 = static_cast<int64_t>(sx) * 256;
            const int64_t left256 = static_cast<int64_t>(left) * 256;
            if (step256 > 0 && step256 < 256) {
                // At most one pixel per column (no zoom-in): no loop over the pixels passed. The pixel tried lies
                // in [left, sx] (sx256 only falls and stays above left256), so it is read and written back
                // whether darkened or not, the choice made without a branch.
                marchShadow(row, column, top, bottom, [&](bool darken) {
                    const int64_t next = sx256 - step256;
                    const int64_t p = std::max<int64_t>(next >> 8, left);
                    const uint8_t v = line[p], d = dark[v];
                    line[p] = darken && p < (sx256 >> 8) ? d : v;
                    sx256 = next;
                    return sx256 > left256;
                }, [&](int steps) {
                    // Steps that darken nothing: only the screen position moves, and it only falls.
                    sx256 -= step256 * steps;
                    return sx256 > left256;
                });
                return;
            }
            marchShadow(row, column, top, bottom, [&](bool darken) {
                const int64_t next = sx256 - step256;
                // The pixels of the column just stepped to: from its screen position up to the previous one,
                // inside the window.
                if (darken) {
                    const int64_t to = std::min<int64_t>(sx256 >> 8, right);
                    for (int64_t p = std::max<int64_t>(next >> 8, left); p < to; ++p)
                        line[p] = dark[line[p]];
                }
                sx256 = next;
                return sx256 > left256;
            });
        };
        // A row without empty cells between its first and last is one silhouette, from sample size - 1 - last
        // to size - 1 - first: its top is the highest h * 256 + pixelSink * (size - 1 - c) sunk to the end,
        // i.e. the highest h * 256 - pixelSink * c raised by pixelSink * first.
        int64_t best;
        if (solid.top(cells, firstCell, lastCell, best)) {
            found(size - 1 - firstCell, best + pixelSink * firstCell,
                  static_cast<int64_t>(cells[2 * lastCell]) * 128 - pixelSink * (lastCell - firstCell));
            continue;
        }
        const uint8_t* const rightmost = cells + static_cast<ptrdiff_t>(size - 1) * 2;
        scanSilhouettes(size - 1 - lastCell, size - firstCell, pixelSink,
                        [rightmost](int j) { return rightmost[-2 * static_cast<ptrdiff_t>(j)]; }, found);
    }
}

}  // namespace object_draw

void shadow_flat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const TerrainTarget& target) {
    object_draw::shadowFlat(x, y, z, size, shift, buffer, nullptr, target);
}
