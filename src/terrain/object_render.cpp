// Object drawing: the render state from the object's pose, body and sub-models into the object buffer, shadows on
// the terrain and compositing over the voxel columns of the screen.
#include "terrain/object_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dynamics/common_params.h"
#include "dynamics/terrain_sampling.h"
#include "game/light_tables.h"
#include "game/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/rasterizer.h"
#include "terrain/require_initialised.h"
#include "terrain/view3d.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace {

using view_mapping::Window;

inline const uint8_t* mapRow(int64_t Y) { return view_mapping::row(Y); }

inline uint8_t darker(uint8_t pixel) { return DarkerShadeTable ? DarkerShadeTable[pixel] : pixel; }

// The clipped square: screen columns [x0, x1) (an even count), rows [y0, y1), and the first cell's column.
struct Span {
    int x0, x1, y0, y1;
    int cell0, row0;
    bool empty;
};

Span clipSquare(int x, int y, int size, const Window& w) {
    Span s{};
    s.x0 = std::max(x, w.left);
    s.x1 = std::min(x + size, w.right);
    s.y0 = std::max(y, w.top);
    s.y1 = std::min(y + size, w.bottom);
    s.empty = w.empty() || s.x0 >= s.x1 || s.y0 >= s.y1;
    if (!s.empty && ((s.x1 - s.x0) & 1)) {
        // Pixels go in pairs: a clipped right edge moves the start, otherwise the end gives one pixel.
        if (x + size > w.right)
            ++s.x0;
        else
            --s.x1;
        s.empty = s.x0 >= s.x1;
    }
    s.cell0 = s.x0 - x;
    s.row0 = s.y0 - y;
    return s;
}

// The first and last of the n cells at p (height, colour) with a height, four cells a word; false when none.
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

// Per attribute byte: dry land out of the raised shadow.
constexpr struct DryUnshaded {
    bool is[256];
    constexpr DryUnshaded() : is{} {
        for (int a = 0; a < 256; ++a)
            is[a] = !(a & ATTR_RAISED_SHADOW) && (a & ATTR_TERRAIN_MASK);
    }
    constexpr bool operator[](uint8_t a) const { return is[a]; }
} dryUnshaded;

// One screen row of a composite in mode Mode (shadow, draw or translucent): pixels [first, last) of `screen`
// from the cells at `cells`, map positions from (X, Y) by (dX, dY) per pixel. With OneRow the whole row lies on
// the map row `row` (dY is 0).
template <int Mode, bool OneRow>
void compositeRowIn(uint8_t* screen, int first, int last, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX,
                    int64_t dY, const uint8_t* row) {
    const int baseGround = objectBaseGround, baseWater = objectBaseWater;
    const uint8_t* const mix = DarkeningTable;
    // The row table, the row mask and the shade table in locals: the pixel stores below may alias any memory,
    // so globals would be read again for every pixel.
    const uint8_t* const* rows = vMap ? vMap->rowData.data() : nullptr;
    const size_t rowCount = vMap ? vMap->rowData.size() : 0;
    const int64_t rowMask = MapRowMask;
    const uint8_t* const dark = DarkerShadeTable;
    auto darker = [dark](uint8_t p) { return dark ? dark[p] : p; };
    unsigned bits = 0;
    for (int i = first; i < last; ++i, X += dX, Y += dY) {
        const int h = cells[i * 2];
        if (!h)
            continue;
        if constexpr (!OneRow) {
            const size_t index = static_cast<size_t>((Y >> 16) & rowMask);
            row = index < rowCount ? rows[index] : nullptr;
            if (!row)
                continue;
        }
        // The cell's even column; its odd voxel is one byte on.
        const size_t column = static_cast<size_t>(static_cast<uint64_t>(X) >> 16) & 0x7fe;
        const uint8_t* const odd = row + 1;
        const int T = odd[column];
        uint8_t& pixel = screen[i];
        if constexpr (Mode == COMPOSITE_SHADOW) {
            if (T < h + baseGround)
                pixel = darker(pixel);
            continue;
        } else {
            const int d = baseGround + h - T;
            if (d < 1) {
                // Under the terrain the pixel stays; the even voxel of a two-level cell still reports the level.
                const uint8_t left = row[MAP_WIDTH + column];
                if (left & ATTR_DOUBLE_LEVEL)
                    bits |= ((left & ATTR_TERRAIN_MASK) == 0 && h + baseWater < 1) ? 0x10 : 0x20;
                continue;
            }
            const uint8_t A = odd[MAP_WIDTH + column];
            const int c = cells[i * 2 + 1];
            if (dryUnshaded[A]) {
                // Dry land out of the raised shadow, the common case: the cell's colour.
                pixel = Mode == COMPOSITE_DRAW ? static_cast<uint8_t>(c) : mix[pixel + (c & 0x0F) * 256];
                bits |= 0x20;
                continue;
            }
            const bool water = (A & ATTR_TERRAIN_MASK) == 0;
            if (water && h + baseWater < 1) {
                pixel = Mode == COMPOSITE_DRAW ? static_cast<uint8_t>(c & 0x0F) : mix[pixel + (c & 0x0C) * 64];
                bits |= 0x10;
                continue;
            }
            const bool shaded = (A & ATTR_RAISED_SHADOW) && (water ? h + baseWater < 51 : d <= 50);
            if constexpr (Mode == COMPOSITE_DRAW)
                pixel = shaded ? darker(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
            else
                pixel = shaded ? mix[pixel + (c & 0x0E) * 128] : mix[pixel + (c & 0x0F) * 256];
            bits |= 0x20;
        }
    }
    if constexpr (Mode != COMPOSITE_SHADOW)
        objectResultBits |= static_cast<uint8_t>(bits);
}

template <int Mode>
void compositeRowMode(uint8_t* screen, int first, int last, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX,
                      int64_t dY) {
    if (dY == 0) {
        // One map row for the whole screen row; none loaded, nothing drawn.
        const uint8_t* row = view_mapping::row(Y);
        if (row)
            compositeRowIn<Mode, true>(screen, first, last, cells, X, Y, dX, dY, row);
    } else {
        compositeRowIn<Mode, false>(screen, first, last, cells, X, Y, dX, dY, nullptr);
    }
}

// Per buffer row of a square, the first and last cells with a height (first > last when none).
struct RowRanges {
    uint8_t first[256];
    uint8_t last[256];

    // The ranges of the `size` rows (of 2^shift cells) of the square at `buffer`.
    void find(const uint8_t* buffer, int size, int shift) {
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
};

// The pixels [first, last) of a screen row over n cells (an even count) at `cells` that hold the row's cells with
// a height, in whole pairs; false when there are none. With ranges the cells are those of buffer row `row` from
// column `cell0` on.
bool rowPixels(const uint8_t* cells, int n, const RowRanges* ranges, int row, int cell0, int& first, int& last) {
    if (ranges) {
        first = std::max(ranges->first[row] - cell0, 0);
        last = std::min(ranges->last[row] - cell0, n - 1);
        if (first > last)
            return false;
    } else if (!heightExtent(cells, n, first, last)) {
        return false;
    }
    first &= ~1;
    last = (last & ~1) + 2;
    return true;
}

// One screen row of a composite: pixels x0 + [first, last) from the cells at `cells`, map positions from (X, Y) by
// (dX, dY) per pixel.
void compositeRow(uint8_t* screen, int x0, int first, int last, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX,
                  int64_t dY, int mode) {
    X += dX * first;
    Y += dY * first;
    // Any other mode word mixes like mode 2; without a darkening table the cell is drawn plainly.
    if (mode != COMPOSITE_SHADOW && mode != COMPOSITE_DRAW)
        mode = DarkeningTable ? COMPOSITE_TRANSLUCENT : COMPOSITE_DRAW;
    if (mode == COMPOSITE_SHADOW)
        compositeRowMode<COMPOSITE_SHADOW>(screen + x0, first, last, cells, X, Y, dX, dY);
    else if (mode == COMPOSITE_DRAW)
        compositeRowMode<COMPOSITE_DRAW>(screen + x0, first, last, cells, X, Y, dX, dY);
    else
        compositeRowMode<COMPOSITE_TRANSLUCENT>(screen + x0, first, last, cells, X, Y, dX, dY);
}

// The shadow march of one silhouette end: from map column `column` of `row` leftwards, the ray's top and bottom
// (1/256 height units) sinking by "SHADOWDEEP_3D" per column. `advance(darken)` moves the screen position by one
// column, darkening the pixels passed when asked, and answers false once the window's edge is reached.
template <typename Advance>
void marchShadow(const uint8_t* row, int column, int64_t top, int64_t bottom, Advance advance) {
    const int64_t sink = commonParameters.SHADOWDEEP_3D;
    // The map is 1024 cells wide: a screen position that does not move still ends.
    for (int n = 0; n < 1024; ++n) {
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
        if (!advance(darken))
            return;
    }
}

// The silhouettes of one sample line of the buffer, scanned from its upwind end (samples `first` to `count`,
// those before `first` empty; the cell of sample j from `cell(j)`, 0 when empty): each silhouette's last cell
// and the ray's top and bottom there (1/256 height units, sinking by `sampleSink` per sample). A gap of one or
// two empty samples is bridged; a longer one ends the silhouette. `found(end, top, bottom)` is called once per
// silhouette, upwind first.
template <typename Cell, typename Found>
void scanSilhouettes(int first, int count, int64_t sampleSink, Cell cell, Found found) {
    int i = first;
    while (i < count) {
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

// Shadow of the buffer rows in the unturned view: silhouettes scanned right to left in each row. A silhouette
// ending left of the window casts nothing; one ending right of it starts at the window's last column, sunk by
// the pixels between. `setup(sx, sy, top, bottom)` starts the march with terrain heights.
template <typename RowSetup>
void castShadow(int x, int y, int z, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                const Window& w, RowSetup setup) {
    if (w.empty() || size <= 0)
        return;
    const int64_t pixelSink = round_to_int(commonParameters.SHADOWDEEP_3D * ViewState::scale);
    const int64_t base = static_cast<int64_t>(z) * 256 + 128;
    for (int r = 0; r < size; ++r) {
        const int sy = y + r;
        if (sy < w.top || sy >= w.bottom)
            continue;
        const uint8_t* cells = buffer + (static_cast<size_t>(r) << shift) * 2;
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
        const uint8_t* const rightmost = cells + static_cast<ptrdiff_t>(size - 1) * 2;
        scanSilhouettes(size - 1 - lastCell, size - firstCell, pixelSink,
                        [rightmost](int j) { return rightmost[-2 * static_cast<ptrdiff_t>(j)]; },
                        [&](int end, int64_t top, int64_t bottom) {
                            int sx = x + (size - 1 - end);
                            if (sx < w.left)
                                return;
                            if (sx >= w.right) {
                                const int64_t sunk = pixelSink * (static_cast<int64_t>(sx) - (w.right - 1));
                                top -= sunk;
                                bottom -= sunk;
                                sx = w.right - 1;
                            }
                            setup(sx, sy, top + base, bottom + base);
                        });
    }
}

// Row shift of the object buffer for a square of `size` cells.
int significantBits(unsigned v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// The rotation about the model's y axis by a slot angle.
Matrix33 slotTurn(int angle) {
    const double c = fixed_cos(angle), s = fixed_sin(angle);
    return Matrix33(c, 0, s, 0, 1, 0, -s, 0, c);
}

inline Int3 nearest(const Real3& v) { return Int3(round_to_int(v.x), round_to_int(v.y), round_to_int(v.z)); }

void compositeFlat(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges, int mode,
                   const TerrainTarget& target);
void compositePerspective(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                          int mode, int rowOffset, const TerrainTarget& target);
void shadowFlat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                const TerrainTarget& target);
void shadowTurned(int x, int y, int z, const RowRanges* ranges, const TerrainTarget& target);

// The ranges of the object buffer's rows once the object is drawn.
RowRanges drawnRows;

// Composite of the object buffer (its rows' ranges in drawnRows) by the mapping of the current view.
void compositeView(int x, int y, int mode) {
    if (ViewState::perspective)
        compositePerspective(x, y, objectSize, objectBufferShift, objectBuffer, &drawnRows, mode, 0,
                             terrainScreenTarget());
    else
        compositeFlat(x, y, objectSize, objectBufferShift, objectBuffer, &drawnRows, mode, terrainScreenTarget());
}

// Render state of an object (steps shared by the body and the horde draws): colour id 1 from the body colour,
// the buffer geometry and cleared rows, the height centre and bases, light and eye vectors, the draw matrix.
// Returns the half side of the square.
int prepareRenderState(const Object& o) {
    ColorIdTable[1].base = static_cast<uint8_t>(o.body_color_offset);
    ColorIdTable[1].shift = static_cast<uint8_t>(o.body_color_shift);

    // Formed wide so that no radius overflows. A size needing more than 8 bits is fatal; so is a negative one
    // (as a 32-bit word it has 32 significant bits).
    const int64_t wideSize = 2 * (static_cast<int64_t>(o.radius_real) + 2);
    if (wideSize < 0 || object_buffer_shift_for(static_cast<int>(std::min<int64_t>(wideSize, 256))) > 8)
        xtErrorLog.abort("Incorrect draw shift", 1, -1);
    const int half = static_cast<int>(wideSize / 2);
    const int size = static_cast<int>(wideSize);
    const int shift = object_buffer_shift_for(size);
    objectSize = size;
    objectBufferShift = shift;
    objectCentre = static_cast<uint8_t>(half);
    std::memset(objectBuffer, 0, (static_cast<size_t>(size) << shift) * 2);
    objectResultBits = 0;

    int8_t heightCentre = static_cast<int8_t>((o.radius & 255) + 2);
    if (heightCentre < 30)
        heightCentre = 30;
    objectHeightCentre = heightCentre;
    const int waterLevel = SectionWaterLevel.empty() ? 0 : (SectionWaterLevel[0] & 255);
    objectBaseGround = o.z - heightCentre + commonParameters.dz_between_water_and_mask_levels;
    objectBaseWater = o.z - heightCentre - waterLevel;

    objectOffsetX = objectOffsetY = 0;
    const Real3 worldLight(ViewState::lightVector[0], ViewState::lightVector[1], ViewState::lightVector[2]);
    objectLightVector = nearest(o.A_g2l * worldLight);
    objectEyeVector = nearest(o.A_g2l * Real3(0, 0, ViewState::lightIntensity));
    Matrix33 D = o.draw_matrix;
    for (int c = 0; c < 3; ++c)
        D(2, c) = o.A_l2g(2, c) * o.scale;
    objectDrawMatrix = D;
    for (int i = 0; i < 9; ++i)
        D[i] *= 127.0;
    D.to_int(objectIntMatrix);
    return half;
}

// Insect and horde shadows: the buffer composited in shadow mode, moved by d pixels along the view's x axis.
void compositeDropShadow(int cornerX, int cornerY, double d) {
    const Matrix33& V = ViewState::rotation;
    compositeView(cornerX - round_to_int(V(0, 0) * d), cornerY + round_to_int(V(0, 1) * d), COMPOSITE_SHADOW);
}

}  // namespace

int object_buffer_shift_for(int size) {
    int bits = significantBits(static_cast<unsigned>(size));
    return bits ? bits : 1;
}

void composite_flat(int x, int y, int size, int shift, const uint8_t* buffer, int mode, const TerrainTarget& target) {
    compositeFlat(x, y, size, shift, buffer, nullptr, mode, target);
}

void composite_perspective(int x, int y, int size, int shift, const uint8_t* buffer, int mode, int rowOffset,
                           const TerrainTarget& target) {
    compositePerspective(x, y, size, shift, buffer, nullptr, mode, rowOffset, target);
}

void shadow_flat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const TerrainTarget& target) {
    shadowFlat(x, y, z, size, shift, buffer, nullptr, target);
}

namespace {

void compositeFlat(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges, int mode,
                   const TerrainTarget& target) {
    const Span s = clipSquare(x, y, size, view_mapping::window(target));
    if (s.empty || !buffer)
        return;
    const int64_t cosStep = ViewState::cosStep, sinStep = ViewState::sinStep;
    for (int sy = s.y0; sy < s.y1; ++sy) {
        int64_t X, Y;
        view_mapping::flatPoint(s.x0, sy, X, Y);
        const int row = s.row0 + sy - s.y0;
        const uint8_t* cells = buffer + ((static_cast<size_t>(row) << shift) + s.cell0) * 2;
        int first, last;
        if (rowPixels(cells, s.x1 - s.x0, ranges, row, s.cell0, first, last))
            compositeRow(view_mapping::line(target, sy), s.x0, first, last, cells, X, Y, cosStep, -sinStep, mode);
    }
}

void compositePerspective(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                          int mode, int rowOffset, const TerrainTarget& target) {
    const Span s = clipSquare(x, y, size, view_mapping::window(target));
    if (s.empty || !buffer)
        return;
    // The rows' mappings first, a batch at a time, so that their divisions do not wait on the compositing. A row
    // on the horizon cannot be mapped: nothing from there on is drawn.
    struct RowMapping {
        int64_t X, Y, dX, dY;
    };
    constexpr int BATCH = 64;
    RowMapping mapped[BATCH];
    for (int y0 = s.y0; y0 < s.y1; y0 += BATCH) {
        const int count = std::min(BATCH, s.y1 - y0);
        int rows = 0;
        for (; rows < count; ++rows) {
            RowMapping& m = mapped[rows];
            if (!view_mapping::perspectiveRow(y0 + rows, s.x0, s.x1, rowOffset, m.X, m.Y, m.dX, m.dY))
                break;
        }
        for (int k = 0; k < rows; ++k) {
            const int sy = y0 + k;
            const RowMapping& m = mapped[k];
            const int row = s.row0 + sy - s.y0;
            const uint8_t* cells = buffer + ((static_cast<size_t>(row) << shift) + s.cell0) * 2;
            int first, last;
            if (rowPixels(cells, s.x1 - s.x0, ranges, row, s.cell0, first, last))
                compositeRow(view_mapping::line(target, sy), s.x0, first, last, cells, m.X, m.Y, m.dX, m.dY, mode);
        }
        if (rows < count)
            return;
    }
}

void shadowFlat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                const TerrainTarget& target) {
    const Window w = view_mapping::window(target);
    // Darkening is all a shadow does: without the shade table there is nothing to draw.
    const uint8_t* const dark = DarkerShadeTable;
    if (!buffer || !dark)
        return;
    const int64_t step256 = ViewState::invScale256;
    castShadow(x, y, z, size, shift, buffer, ranges, w, [&](int sx, int sy, int64_t top, int64_t bottom) {
        // The row's first screen x (the window's left edge) and its map column.
        int64_t X0, Y;
        view_mapping::flatPoint(w.left, sy, X0, Y);
        const uint8_t* row = mapRow(Y);
        if (!row)
            return;
        const int column = static_cast<int>((((static_cast<int64_t>(sx) - w.left) * ViewState::scale256) >> 8) + (X0 >> 16));
        uint8_t* line = view_mapping::line(target, sy);
        int64_t sx256 = static_cast<int64_t>(sx) * 256;
        const int64_t left256 = static_cast<int64_t>(w.left) * 256;
        const int64_t left = w.left, right = w.right;
        if (step256 <= 256) {
            // At most one pixel per column (no zoom-in): no loop over the pixels passed.
            marchShadow(row, column, top, bottom, [&](bool darken) {
                const int64_t next = sx256 - step256;
                if (darken) {
                    const int64_t p = std::max(next >> 8, left);
                    if (p < std::min(sx256 >> 8, right))
                        line[p] = dark[line[p]];
                }
                sx256 = next;
                return sx256 > left256;
            });
            return;
        }
        marchShadow(row, column, top, bottom, [&](bool darken) {
            const int64_t next = sx256 - step256;
            // The pixels of the column just stepped to: from its screen position up to the previous one, inside
            // the window.
            if (darken) {
                const int64_t to = std::min(sx256 >> 8, right);
                for (int64_t p = std::max(next >> 8, left); p < to; ++p)
                    line[p] = dark[line[p]];
            }
            sx256 = next;
            return sx256 > left256;
        });
    });
}

}  // namespace

void shadow_turned(int x, int y, int z, const TerrainTarget& target) { shadowTurned(x, y, z, nullptr, target); }

namespace {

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

}  // namespace

void Object::render() {
    if (n_models > 1 && models) {
        // The phase runs on as an unsigned word: it wraps instead of overflowing.
        const uint32_t phase = static_cast<uint32_t>(frame_phase) + static_cast<uint32_t>(traction);
        frame_phase = static_cast<int32_t>(phase);
        model = &models[(phase >> 8) % static_cast<uint32_t>(n_models)];
    }
    if (!model)
        return;
    requireInitialised(objectBuffer != nullptr, "Object buffer", "Object::render");
    const int half = prepareRenderState(*this);
    model->draw();

    if (ID & ID_TOVREL) {
        for (int n = 0; n < 3; ++n) {
            const Object* mounted = slot_data[n];
            if (!mounted || !mounted->model)
                continue;
            const double k = scale_size_copy != 0.0 ? mounted->scale_size / scale_size_copy : 0.0;
            const int a = slot_angles[n];
            Matrix33 P, T;
            if (a) {
                P = slotTurn(a);
                T = P.transposed();
            }
            for (int i = 0; i < 9; ++i)
                P[i] *= k;
            const Model& m = *mounted->model;
            const Int3 offset = nearest(P * Real3(m.x_off, m.y_off, m.z_off));
            draw_submodel(m, slot_positions[n] - offset, P, T);
        }
        const double c = fixed_cos(rudder), s = fixed_sin(rudder);
        const Matrix33 R(c, -s, 0, s, c, 0, 0, 0, 1);
        const Matrix33 Rt = R.transposed();
        for (int i = 0; i < n_wheels && wheels; ++i) {
            const Wheel& w = wheels[i];
            if (w.steer)
                draw_submodel(w.model, Int3(w.model.x_off, w.model.y_off, w.model.z_off), R, Rt);
        }
    }

    drawnRows.find(objectBuffer, objectSize, objectBufferShift);
    const int cornerX = screen_x - half, cornerY = screen_y - half;
    if (draw_mode == COMPOSITE_DRAW) {
        if (ID == ID_INSECT) {
            int h = z - terrain_top - (zmax_real >> 2);
            if (h < 4)
                h = 4;
            if (h > zmax)
                h = terrain_shadow_offset(x, y, z);
            compositeDropShadow(cornerX, cornerY, h * ViewState::invScale);
        } else if (ViewState::turn == 0) {
            shadowFlat(cornerX, cornerY, z - objectHeightCentre, objectSize, objectBufferShift, objectBuffer,
                       &drawnRows, terrainScreenTarget());
        } else {
            shadowTurned(cornerX, cornerY, z - objectHeightCentre, &drawnRows, terrainScreenTarget());
        }
    }
    compositeView(cornerX, cornerY, draw_mode);
    dynamicState = (dynamicState & ~0x30) | (objectResultBits & 0x30);
}

void Object::render_horde() {
    if (!model)
        return;
    requireInitialised(objectBuffer != nullptr, "Object buffer", "Object::render_horde");
    const int half = prepareRenderState(*this);
    model->draw_points();
    drawnRows.find(objectBuffer, objectSize, objectBufferShift);
    const int cornerX = screen_x - half, cornerY = screen_y - half;
    compositeDropShadow(cornerX, cornerY, terrain_shadow_offset(x, y, z) * ViewState::invScale);
    compositeView(cornerX, cornerY, COMPOSITE_DRAW);
    dynamicState = (dynamicState & ~0x30) | (objectResultBits & 0x30);
}
