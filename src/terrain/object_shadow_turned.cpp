// The shadow an object casts on the turned screen: lines of the object buffer along the light, each silhouette's
// ray marched over the map row under its end while the screen point follows.
#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    if (step > 0) {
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
    // Per sample j of the line through minor start 0: its minor offset and its cell index; the line through b
    // has its cells lineStep * b further on.
    int offset[256], cellIndex[256];
    for (int j = jLo; j <= jHi; ++j) {
        offset[j] = static_cast<int>((0x8000 + slope * j) >> 16);
        const int a = a0 + dir * j;
        cellIndex[j] = majorX ? (offset[j] << shift) + a : (a << shift) + offset[j];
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
    for (int64_t b = bFirst; b <= bLast; ++b) {
        // The samples of this line inside the occupied minor range: a run, as the offsets are monotonic.
        const int lo = static_cast<int>(mLo - b), hi = static_cast<int>(mHi - b);
        int js = jLo, je = jHi;
        if (slope >= 0) {
            while (js <= je && offset[js] < lo)
                ++js;
            while (je >= js && offset[je] > hi)
                --je;
        } else {
            while (js <= je && offset[js] > hi)
                ++js;
            while (je >= js && offset[je] < lo)
                --je;
        }
        if (js > je)
            continue;
        const ptrdiff_t lineBase = static_cast<ptrdiff_t>(b) * lineStep;
        const int64_t minor0 = (b << 16) + 0x8000;
        auto cellAt = [buffer, lineBase, &cellIndex](int j) -> int { return buffer[(lineBase + cellIndex[j]) * 2]; };
        scanSilhouettes(js, je + 1, sampleSink, cellAt, [&](int end, int64_t top, int64_t bottom) {
            // The screen point of the silhouette's end (16.16, pixel centres), moved along the light into the
            // window when it lies upwind of it, sinking on the way: the first of the next `reach` steps that
            // lands inside, found from the steps that keep each axis inside.
            int64_t pa = (static_cast<int64_t>((majorX ? x : y) + a0 + dir * end) << 16) + 0x8000;
            int64_t pm = (static_cast<int64_t>(majorX ? y : x) << 16) + minor0 + slope * end;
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
                int64_t sx0, sx1, sy0, sy1;
                stepsWithin(px, ux, left, right, sx0, sx1);
                stepsWithin(py, uy, topRow, bottomRow, sy0, sy1);
                const int64_t steps = std::min(sx1, sy1);
                int64_t k = 0;
                marchShadow(row, static_cast<int>(X >> 16), top + base, bottom + base, [&](bool darken) {
                    if (k++ >= steps)
                        return false;
                    px += ux;
                    py += uy;
                    const int cx = static_cast<int>(px >> 16), cy = static_cast<int>(py >> 16);
                    if (darken && (cx != lastX || cy != lastY)) {
                        uint8_t* p = pixels + static_cast<ptrdiff_t>(cy) * pitch + cx;
                        *p = dark[*p];
                    }
                    lastX = cx;
                    lastY = cy;
                    return true;
                }, [&](int n) {
                    // n steps that darken nothing: the step past `steps` would end the march.
                    if (k + n > steps)
                        return false;
                    k += n;
                    px += ux * n;
                    py += uy * n;
                    lastX = static_cast<int>(px >> 16);
                    lastY = static_cast<int>(py >> 16);
                    return true;
                });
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
}

}  // namespace object_draw

void shadow_turned(int x, int y, int z, const TerrainTarget& target) {
    object_draw::shadowTurned(x, y, z, nullptr, target);
}
