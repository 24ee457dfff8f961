// Compositing of the object buffer over the voxel columns of the screen, in the flat, turned and perspective
// mappings of the view.
#include <algorithm>
#include <cstring>

#include "game/light_tables.h"
#include "game/view_state.h"
#include "terrain/object.h"
#include "terrain/object_draw_parts.h"
#include "terrain/object_render.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace object_draw {

namespace {

using view_mapping::Window;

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

}  // namespace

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

}  // namespace object_draw

void composite_flat(int x, int y, int size, int shift, const uint8_t* buffer, int mode, const TerrainTarget& target) {
    object_draw::compositeFlat(x, y, size, shift, buffer, nullptr, mode, target);
}

void composite_perspective(int x, int y, int size, int shift, const uint8_t* buffer, int mode, int rowOffset,
                           const TerrainTarget& target) {
    object_draw::compositePerspective(x, y, size, shift, buffer, nullptr, mode, rowOffset, target);
}
