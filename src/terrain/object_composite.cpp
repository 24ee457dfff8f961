// Compositing of the object buffer over the voxel columns of the screen, in the flat, turned and perspective
// mappings of the view. The cell rules run on eight pixels at a time (SSE2), with the plain per-pixel rules kept for
// the rare cells that need them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <emmintrin.h>

#include "terrain/light_tables.h"
#include "core/view_state.h"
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

// The height taken for a pixel whose map row is not loaded: above every cell (its attributes are taken as 0).
constexpr int16_t NO_ROW = 0x7fff;

// What the cell rules read besides the cell and the map.
struct CellRules {
    int baseGround, baseWater;
    const uint8_t* mix;   // the darkening table
    const uint8_t* dark;  // the darker shade table, or null (no darkening)

    uint8_t darker(uint8_t p) const { return dark ? dark[p] : p; }
};

// One pixel of a composite in mode Mode: the cell (h, c) over the odd voxel's height T (NO_ROW when the map row is
// not loaded), the even voxel's attribute in the low byte of attrs and the odd voxel's in the high byte.
template <int Mode>
inline void compositePixel(uint8_t& pixel, int h, int c, int T, unsigned attrs, const CellRules& r, unsigned& bits) {
    if (!h || T == NO_ROW)
        return;
    if constexpr (Mode == COMPOSITE_SHADOW) {
        if (T < h + r.baseGround)
            pixel = r.darker(pixel);
    } else {
        const int d = r.baseGround + h - T;
        if (d < 1) {
            // Under the terrain the pixel stays; the even voxel of a two-level cell still reports the level.
            const unsigned left = attrs & 0xff;
            if (left & ATTR_DOUBLE_LEVEL)
                bits |= ((left & ATTR_TERRAIN_MASK) == 0 && h + r.baseWater < 1) ? 0x10 : 0x20;
            return;
        }
        const uint8_t A = static_cast<uint8_t>(attrs >> 8);
        if (dryUnshaded[A]) {
            // Dry land out of the raised shadow, the common case: the cell's colour.
            pixel = Mode == COMPOSITE_DRAW ? static_cast<uint8_t>(c) : r.mix[pixel + (c & 0x0F) * 256];
            bits |= 0x20;
            return;
        }
        const bool water = (A & ATTR_TERRAIN_MASK) == 0;
        if (water && h + r.baseWater < 1) {
            pixel = Mode == COMPOSITE_DRAW ? static_cast<uint8_t>(c & 0x0F) : r.mix[pixel + (c & 0x0C) * 64];
            bits |= 0x10;
            return;
        }
        const bool shaded = (A & ATTR_RAISED_SHADOW) && (water ? h + r.baseWater < 51 : d <= 50);
        if constexpr (Mode == COMPOSITE_DRAW)
            pixel = shaded ? r.darker(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
        else
            pixel = shaded ? r.mix[pixel + (c & 0x0E) * 128] : r.mix[pixel + (c & 0x0F) * 256];
        bits |= 0x20;
    }
}

// --- Eight pixels at a time. A cell's height and colour are the low and high byte of a 16-bit lane.

// Lanes from..7 of eight 16-bit lanes set (from 0..8).
inline __m128i lanesFrom(int from) {
    static const int16_t table[16] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 8 - from));
}

// The heights of the eight cells in cellPairs, lanes below `from` taken as empty.
inline __m128i heightsFrom(__m128i cellPairs, int from) {
    return _mm_and_si128(_mm_and_si128(cellPairs, _mm_set1_epi16(0xff)), lanesFrom(from));
}

// The eight pixels at `screen` where the lanes of `drawn` are set: the cells' colours (draw), the screen mixed
// through the darkening table's row of the colour (translucent) or darkened (shadow).
template <int Mode>
inline void applyDrawn(uint8_t* screen, const uint8_t* cells, __m128i cellPairs, __m128i drawn, const CellRules& r) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Mode == COMPOSITE_DRAW) {
        const __m128i mask = _mm_packs_epi16(drawn, drawn);
        const __m128i colour = _mm_packus_epi16(_mm_srli_epi16(cellPairs, 8), zero);
        const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(screen));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(screen),
                         _mm_or_si128(_mm_and_si128(mask, colour), _mm_andnot_si128(mask, pixels)));
    } else {
        // A table look-up per pixel, kept only where drawn.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(drawn, zero)));
        for (int j = 0; j < 8; ++j) {
            const uint8_t p = screen[j];
            const uint8_t v = Mode == COMPOSITE_SHADOW ? r.dark[p] : r.mix[p + (cells[j * 2 + 1] & 0x0F) * 256];
            screen[j] = (mask >> j) & 1 ? v : p;
        }
    }
}

// The lanes where a cell of height h stands above the terrain height T (0..255): not empty and d = base + h - T >= 1,
// with base clamped to [-256, 256] (beyond, the answer for h and T in 0..255 is already fixed). For whole numbers,
// h > 0 and h > T - base together are h > max(T - base, 0).
inline __m128i standsAbove(__m128i h, __m128i T, __m128i base) {
    return _mm_cmpgt_epi16(h, _mm_max_epi16(_mm_sub_epi16(T, base), _mm_setzero_si128()));
}

// Eight pixels of a composite in mode Mode from screen pixel `screen` on, their cells at `cells` and the map under
// them in T (the odd voxels' heights, NO_ROW where no row is loaded) and attrs (the even voxels' attributes | the
// odd voxels' << 8); the lanes below `from` were done already. Lanes drawn plainly go to drawnAny, the bits of the
// per-pixel rules to `bits`.
template <int Mode>
inline void compositeEight(uint8_t* screen, const uint8_t* cells, __m128i T, __m128i attrs, int from,
                           const CellRules& r, __m128i base, __m128i& drawnAny, unsigned& bits) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i cellPairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    const __m128i h = heightsFrom(cellPairs, from);
    const __m128i above = _mm_cmpgt_epi16(_mm_add_epi16(h, base), T);
    const __m128i empty = _mm_cmpeq_epi16(h, zero);
    const __m128i drawn = _mm_andnot_si128(empty, above);
    if constexpr (Mode != COMPOSITE_SHADOW) {
        // Lanes for the per-pixel rules: drawn over water or in the raised shadow, or under a two-level cell.
        const __m128i raisedBit = _mm_set1_epi16(ATTR_RAISED_SHADOW << 8);
        const __m128i twoLevelBit = _mm_set1_epi16(ATTR_DOUBLE_LEVEL);
        const __m128i water = _mm_cmpeq_epi16(_mm_and_si128(attrs, _mm_set1_epi16(ATTR_TERRAIN_MASK << 8)), zero);
        const __m128i raised = _mm_cmpeq_epi16(_mm_and_si128(attrs, raisedBit), raisedBit);
        const __m128i twoLevel = _mm_cmpeq_epi16(_mm_and_si128(attrs, twoLevelBit), twoLevelBit);
        const __m128i slow = _mm_or_si128(_mm_and_si128(drawn, _mm_or_si128(water, raised)),
                                          _mm_andnot_si128(_mm_or_si128(above, empty), twoLevel));
        if (_mm_movemask_epi8(slow)) {
            alignas(16) int16_t t[8];
            alignas(16) uint16_t a[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(t), T);
            _mm_store_si128(reinterpret_cast<__m128i*>(a), attrs);
            for (int j = from; j < 8; ++j)
                compositePixel<Mode>(screen[j], cells[j * 2], cells[j * 2 + 1], t[j], a[j], r, bits);
            return;
        }
        drawnAny = _mm_or_si128(drawnAny, drawn);
    }
    applyDrawn<Mode>(screen, cells, cellPairs, drawn, r);
}

// True when every attribute under n pixels of one map row (attributes at `attr`) from 16.16 map x X by dX per pixel
// is plain: the odd voxel's dry land out of the raised shadow, the even voxel's not of a two-level cell; then only
// the heights decide. Columns near those may be checked too; false as well when the stretch is long.
inline bool plainAttributes(const uint8_t* attr, int n, int64_t X, int64_t dX) {
    int64_t a = X >> 16, b = (X + dX * (n - 1)) >> 16;
    if (a > b)
        std::swap(a, b);
    if (b - a > 16 * n || b - a >= MAP_WIDTH)
        return false;
    // Per byte pair (even, odd): flags that must be clear, and the odd byte's terrain type that must not be 0 (water);
    // any bit left in `bad` marks a column that needs the per-pixel rules.
    const __m128i flags = _mm_set1_epi16(ATTR_RAISED_SHADOW << 8 | ATTR_DOUBLE_LEVEL);
    const __m128i terrain = _mm_set1_epi16(static_cast<int16_t>(ATTR_TERRAIN_MASK << 8));
    __m128i bad = _mm_setzero_si128();
    auto check = [&](__m128i v, __m128i mask) {
        const __m128i water = _mm_cmpeq_epi16(_mm_and_si128(v, terrain), _mm_setzero_si128());
        bad = _mm_or_si128(bad, _mm_and_si128(_mm_or_si128(_mm_and_si128(v, flags), water), mask));
    };
    // The bytes of the even columns [from, to), none read beyond the row: up to 48 in three loads, the bytes past
    // `to` masked out, or else 16 at a time.
    auto stretch = [&](int from, int to) {
        static const uint8_t inFirst[96] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        if (to - from <= 48 && from <= MAP_WIDTH - 48) {
            const uint8_t* const mask = inFirst + 48 - (to - from);
            for (int j = 0; j < 48; j += 16)
                check(_mm_loadu_si128(reinterpret_cast<const __m128i*>(attr + from + j)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + j)));
            return;
        }
        for (;; from += 16) {
            check(_mm_loadu_si128(reinterpret_cast<const __m128i*>(attr + std::min(from, MAP_WIDTH - 16))),
                  _mm_set1_epi8(-1));
            if (from + 16 >= to)
                break;
        }
    };
    const int lo = static_cast<int>(a & 0x7fe), hi = static_cast<int>(b & 0x7fe) + 2;
    if ((a >> 11) == (b >> 11)) {
        stretch(lo, hi);
    } else {
        // Wrapping at the map's width.
        stretch(lo, MAP_WIDTH);
        stretch(0, hi);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xffff;
}

// The heights of the odd voxels at the eight even columns in `columns` of a map row, in two independent halves:
// each lane takes the 16 bits of the even and odd voxels' heights in one load (the odd one in the high byte).
inline __m128i oddHeights(const uint8_t* row, __m128i columns) {
    auto pair = [row](int column) {
        uint16_t v;
        std::memcpy(&v, row + column, sizeof v);
        return v;
    };
    __m128i lo = _mm_cvtsi32_si128(pair(_mm_extract_epi16(columns, 0)));
    __m128i hi = _mm_insert_epi16(_mm_setzero_si128(), pair(_mm_extract_epi16(columns, 4)), 4);
    lo = _mm_insert_epi16(lo, pair(_mm_extract_epi16(columns, 1)), 1);
    hi = _mm_insert_epi16(hi, pair(_mm_extract_epi16(columns, 5)), 5);
    lo = _mm_insert_epi16(lo, pair(_mm_extract_epi16(columns, 2)), 2);
    hi = _mm_insert_epi16(hi, pair(_mm_extract_epi16(columns, 6)), 6);
    lo = _mm_insert_epi16(lo, pair(_mm_extract_epi16(columns, 3)), 3);
    hi = _mm_insert_epi16(hi, pair(_mm_extract_epi16(columns, 7)), 7);
    return _mm_srli_epi16(_mm_or_si128(lo, hi), 8);
}

// A screen row of a square composited in column strips: its pixels, cells and 16.16 map start, and whether every
// map row under it is loaded.
struct StripRow {
    uint8_t* screen;
    const uint8_t* cells;
    int n;
    bool loaded;
    int64_t X, Y, dX, dY;
};

// A composite in mode Mode, row by row: the rules and what stays the same over the rows of one square. finish()
// hands over the result bits.
template <int Mode>
class RowCompositor {
public:
    RowCompositor()
        : rules{objectBaseGround, objectBaseWater, DarkeningTable, DarkerShadeTable},
          base(_mm_set1_epi16(static_cast<int16_t>(std::clamp(objectBaseGround, -256, 256)))),
          rows(vMap ? vMap->rowData.data() : nullptr),
          rowCount(vMap ? vMap->rowData.size() : 0),
          rowMask(MapRowMask) {}

    // n pixels (an even count) of a screen row from `screen` on, their cells at `cells`, map positions from (X, Y)
    // by (dX, dY) per pixel: a row strips() does not take in strips (shorter than eight pixels, or on one map row).
    void row(uint8_t* screen, int n, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX, int64_t dY) {
        if (dY != 0) {
            gathered<ROWS_LOOKED_UP>(screen, n, cells, X, Y, dX, dY, nullptr);
            return;
        }
        // One map row for the whole screen row; none loaded, nothing drawn.
        const uint8_t* const row = mapRow(Y);
        if (!row)
            return;
        if (n >= 8 && (Mode == COMPOSITE_SHADOW || plainAttributes(row + MAP_WIDTH, n, X, dX)))
            plainRow(screen, n, cells, static_cast<uint32_t>(X), static_cast<uint32_t>(dX), row);
        else
            gathered<ONE_ROW>(screen, n, cells, X, Y, dX, dY, row);
    }

    // Rows as row() takes them, those crossing map rows (dY != 0) in column strips of eight pixels: the k-th
    // eight of every such row, then the next; each row's eights are those row() takes.
    void strips(StripRow* rs, int count) {
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            StripRow& r = rs[i];
            if (r.n < 8 || r.dY == 0) {
                row(r.screen, r.n, r.cells, r.X, r.Y, r.dX, r.dY);
                r.n = 0;
            } else {
                r.loaded = rowsLoaded(r.Y >> 16, (r.Y + r.dY * (r.n - 1)) >> 16, r.n);
                widest = std::max(widest, r.n);
            }
        }
        for (int k = 0; k < widest; k += 8)
            for (int i = 0; i < count; ++i) {
                const StripRow& r = rs[i];
                if (k >= r.n)
                    continue;
                if (r.loaded)
                    eightOf<ROWS_LOADED>(r.screen, r.n, r.cells, r.X, r.Y, r.dX, r.dY, k);
                else
                    eightOf<ROWS_LOOKED_UP>(r.screen, r.n, r.cells, r.X, r.Y, r.dX, r.dY, k);
            }
    }

    void finish() {
        if constexpr (Mode != COMPOSITE_SHADOW) {
            if (_mm_movemask_epi8(drawnAny))
                bits |= 0x20;
            objectResultBits |= static_cast<uint8_t>(bits);
        }
    }

private:
    const CellRules rules;
    const __m128i base;
    const uint8_t* const* const rows;
    const size_t rowCount;
    const int64_t rowMask;
    __m128i drawnAny = _mm_setzero_si128();
    unsigned bits = 0;
    // How a pixel's map row is found: looked up (and maybe not loaded), the one row of the screen row, or looked up
    // among rows known to be loaded.
    static constexpr int ROWS_LOOKED_UP = 0, ONE_ROW = 1, ROWS_LOADED = 2;

    // The map rows [loadedLow, loadedHigh] (before the mask) are known to be loaded; empty at first.
    int64_t loadedLow = 1, loadedHigh = 0;

    // True when every map row from a to b (before the mask, either order) is loaded; the rows found loaded are
    // remembered, so that the rows of a square are looked at about once. False, without looking, when the stretch
    // is long for n pixels (a row near the horizon).
    bool rowsLoaded(int64_t a, int64_t b, int n) {
        if (a > b)
            std::swap(a, b);
        if (a >= loadedLow && b <= loadedHigh)
            return true;
        if (b - a > 4 * static_cast<int64_t>(n) + 64)
            return false;
        for (int64_t r = a; r <= b; ++r)
            if ((r < loadedLow || r > loadedHigh) && !mapRow(r << 16))
                return false;
        if (a <= loadedHigh + 1 && b >= loadedLow - 1) {
            loadedLow = std::min(loadedLow, a);
            loadedHigh = std::max(loadedHigh, b);
        } else {
            loadedLow = a;
            loadedHigh = b;
        }
        return true;
    }

    const uint8_t* mapRow(int64_t Y) const {
        const size_t index = static_cast<size_t>((Y >> 16) & rowMask);
        return index < rowCount ? rows[index] : nullptr;
    }

    // Over one map row whose attributes under the pixels are plain (see plainAttributes), n >= 8: drawn where the
    // cell stands above the terrain. Only bits 17..26 of the 16.16 map x pick a cell's even column, so 32-bit
    // positions wrap the same way.
    void plainRow(uint8_t* screen, int n, const uint8_t* cells, uint32_t x, uint32_t dx, const uint8_t* row) {
        const __m128i steps =
            _mm_set_epi32(static_cast<int>(3 * dx), static_cast<int>(2 * dx), static_cast<int>(dx), 0);
        const __m128i four = _mm_set1_epi32(static_cast<int>(4 * dx));
        const __m128i eightSteps = _mm_set1_epi32(static_cast<int>(8 * dx));
        // Pixels k..k+7 with the map x of k..k+3 in x0 and of k+4..k+7 in x1; `heights` masks the height bytes of
        // the lanes to do.
        auto eight = [&](int k, __m128i x0, __m128i x1, __m128i heights) {
            const __m128i columns = _mm_and_si128(_mm_packs_epi32(_mm_srai_epi32(x0, 16), _mm_srai_epi32(x1, 16)),
                                                  _mm_set1_epi16(0x7fe));
            const __m128i cellPairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + k * 2));
            const __m128i drawn = standsAbove(_mm_and_si128(cellPairs, heights), oddHeights(row, columns), base);
            drawnAny = _mm_or_si128(drawnAny, drawn);
            applyDrawn<Mode>(screen + k, cells + k * 2, cellPairs, drawn, rules);
        };
        // The last eight first, without the pixels of the whole eights before them; then those eight at a time.
        const int whole = (n - 1) & ~7;
        const __m128i end = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(x + (n - 8) * dx)), steps);
        eight(n - 8, end, _mm_add_epi32(end, four), _mm_and_si128(_mm_set1_epi16(0xff), lanesFrom(whole - (n - 8))));
        __m128i x0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(x)), steps);
        for (int k = 0; k < whole; k += 8) {
            eight(k, x0, _mm_add_epi32(x0, four), _mm_set1_epi16(0xff));
            x0 = _mm_add_epi32(x0, eightSteps);
        }
    }

    // The map under one pixel at the 16.16 map position (X, Y), from map row `row` with ONE_ROW: the odd voxel's
    // height (NO_ROW where no row is loaded) and the attributes (even | odd << 8, 0 where no row is loaded).
    template <int Rows>
    void sample(int64_t X, int64_t Y, const uint8_t* row, int& T, unsigned& attrs) const {
        if constexpr (Rows == ROWS_LOADED)
            row = rows[(Y >> 16) & rowMask];
        else if constexpr (Rows == ROWS_LOOKED_UP)
            row = mapRow(Y);
        if (Rows == ROWS_LOOKED_UP && !row) {
            T = NO_ROW;
            attrs = 0;
            return;
        }
        const size_t column = static_cast<size_t>(static_cast<uint64_t>(X) >> 16) & 0x7fe;
        T = row[column + 1];
        // Both attribute bytes in one little-endian load: the even voxel's low.
        uint16_t pair;
        std::memcpy(&pair, row + MAP_WIDTH + column, sizeof pair);
        attrs = pair;
    }

    // The samples of eight pixels from (X, Y) by (dX, dY) per pixel, as 16-bit lanes.
    template <int Rows, int... J>
    void sampleEight(int64_t X, int64_t Y, int64_t dX, int64_t dY, const uint8_t* row, __m128i& T, __m128i& attrs,
                     std::integer_sequence<int, J...>) const {
        // Lanes 0..3 and 4..7 into registers of their own: two short chains of inserts instead of one long one.
        __m128i lowT = _mm_setzero_si128(), highT = lowT, lowAttrs = lowT, highAttrs = lowT;
        auto lane = [&](auto j) {
            int t;
            unsigned a;
            sample<Rows>(X + dX * j.value, Y + dY * j.value, row, t, a);
            __m128i& toT = j.value < 4 ? lowT : highT;
            __m128i& toAttrs = j.value < 4 ? lowAttrs : highAttrs;
            toT = _mm_insert_epi16(toT, t, j.value);
            toAttrs = _mm_insert_epi16(toAttrs, static_cast<int>(a), j.value);
        };
        (lane(std::integral_constant<int, J>()), ...);
        T = _mm_or_si128(lowT, highT);
        attrs = _mm_or_si128(lowAttrs, highAttrs);
    }

    // Any mapping: the map under each eight pixels sampled, then the rules on the eight; with ONE_ROW all on map row
    // `row`, with ROWS_LOADED every row under the pixels known to be loaded.
    template <int Rows>
    void gathered(uint8_t* screen, int n, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX, int64_t dY,
                  const uint8_t* row) {
        if (n < 8) {
            for (int j = 0; j < n; ++j) {
                int t;
                unsigned a;
                sample<Rows>(X + dX * j, Y + dY * j, row, t, a);
                compositePixel<Mode>(screen[j], cells[j * 2], cells[j * 2 + 1], t, a, rules, bits);
            }
            return;
        }
        // Eight at a time; the last eight end the row, the pixels done already left out.
        for (int k = 0;; k += 8) {
            eightOf<Rows>(screen, n, cells, X, Y, dX, dY, k, row);
            if (k + 8 >= n)
                break;
        }
    }

    // The eight pixels from k on of a row of n >= 8 pixels (k < n); the last eight end the row, the pixels before
    // k left out.
    template <int Rows>
    void eightOf(uint8_t* screen, int n, const uint8_t* cells, int64_t X, int64_t Y, int64_t dX, int64_t dY, int k,
                 const uint8_t* row = nullptr) {
        const int at = std::min(k, n - 8);
        __m128i T, attrs;
        sampleEight<Rows>(X + dX * at, Y + dY * at, dX, dY, row, T, attrs, std::make_integer_sequence<int, 8>());
        compositeEight<Mode>(screen + at, cells + at * 2, T, attrs, k - at, rules, base, drawnAny, bits);
    }
};

// Runs body(std::integral_constant<int, Mode>) for a composite in mode `mode`: any other mode word mixes like mode 2,
// and without a darkening table the cell is drawn plainly. Without a darker shade the shadow changes nothing.
template <typename Body>
void withMode(int mode, Body body) {
    if (mode != COMPOSITE_SHADOW && mode != COMPOSITE_DRAW)
        mode = DarkeningTable ? COMPOSITE_TRANSLUCENT : COMPOSITE_DRAW;
    if (mode == COMPOSITE_SHADOW) {
        if (DarkerShadeTable)
            body(std::integral_constant<int, COMPOSITE_SHADOW>());
    } else if (mode == COMPOSITE_DRAW) {
        body(std::integral_constant<int, COMPOSITE_DRAW>());
    } else {
        body(std::integral_constant<int, COMPOSITE_TRANSLUCENT>());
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

// Start and per-pixel step of a screen row's 16.16 map position.
struct RowMapping {
    int64_t X, Y, dX, dY;
};

// The perspective mapping of the rows of a square: per screen row the start and per-pixel step that
// view_mapping::perspectiveRow gives for the columns [x0, x1) and the row offset. Its arithmetic is repeated
// operation by operation for the two ends of the row at once (lane 0 the start, lane 1 the end), which gives the
// same doubles.
class PerspectiveRows {
public:
    PerspectiveRows(int x0, int x1, int rowOffset)
        : rowOffset(rowOffset), width(std::max(1, x1 - x0)), centerY(ViewState::centerY) {
        const double* p = ViewState::screenToMap;
        const __m128d a = _mm_set_pd(x1 - ViewState::centerX, x0 - ViewState::centerX);
        wa = _mm_add_pd(_mm_set1_pd(p[4]), _mm_mul_pd(_mm_set1_pd(p[5]), a));
        xa = _mm_mul_pd(_mm_set1_pd(p[3]), a);
        ya = _mm_mul_pd(_mm_set1_pd(p[1]), a);
        p6 = _mm_set1_pd(p[6]);
        p2 = _mm_set1_pd(p[2]);
        p0 = _mm_set1_pd(p[0]);
        cameraX = static_cast<int64_t>(ViewState::cameraX) * 65536;
        cameraY = static_cast<int64_t>(ViewState::cameraY) * 65536;
    }

    // The divisors of screen row y's two ends; false when the row is on the horizon (a divisor below 1e-15 in
    // magnitude).
    bool divisors(int y, __m128d& w) const {
        w = _mm_add_pd(wa, _mm_mul_pd(p6, rowB(y)));
        const __m128d magnitude = _mm_and_pd(w, _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX)));
        return _mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(1e-15))) == 0;
    }

    // The mapping of row y with its divisors.
    RowMapping map(int y, __m128d w) const {
        const __m128d b = rowB(y);
        const __m128d fx = floorClamped(_mm_div_pd(_mm_add_pd(xa, _mm_mul_pd(p2, b)), w));
        const __m128d fy = floorClamped(_mm_div_pd(_mm_add_pd(ya, _mm_mul_pd(p0, b)), w));
        // The ends' differences are whole numbers below 2^41: their quotient by the width, truncated, is the
        // integer division's.
        const __m128d steps = _mm_div_pd(_mm_sub_pd(_mm_unpackhi_pd(fx, fy), _mm_unpacklo_pd(fx, fy)),
                                         _mm_set1_pd(width));
        return {cameraX + _mm_cvttsd_si64(fx), cameraY + _mm_cvttsd_si64(fy), _mm_cvttsd_si64(steps),
                _mm_cvttsd_si64(_mm_unpackhi_pd(steps, steps))};
    }

private:
    int rowOffset, width, centerY;
    __m128d wa, xa, ya, p6, p2, p0;
    int64_t cameraX, cameraY;

    __m128d rowB(int y) const { return _mm_set1_pd(y - centerY + rowOffset); }

    // view_mapping::toFixed of both lanes: clamped to [-2^40, 2^40] (not a number to -2^40), then the floor.
    static __m128d floorClamped(__m128d v) {
        // maxpd gives its second operand unless the first is the greater, so not a number goes to -2^40 too.
        v = _mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-1099511627776.0)), _mm_set1_pd(1099511627776.0));
        // Rounded to a whole number by adding and taking away 1.5 * 2^52 (from 2^52 on the doubles are whole
        // numbers), then one less where that went up.
        const __m128d magic = _mm_set1_pd(6755399441055744.0);
        const __m128d r = _mm_sub_pd(_mm_add_pd(v, magic), magic);
        return _mm_sub_pd(r, _mm_and_pd(_mm_cmpgt_pd(r, v), _mm_set1_pd(1.0)));
    }
};

}  // namespace

void compositeFlat(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges, int mode,
                   const TerrainTarget& target) {
    const Span s = clipSquare(x, y, size, view_mapping::window(target));
    if (s.empty || !buffer)
        return;
    withMode(mode, [&](auto m) {
        RowCompositor<decltype(m)::value> compositor;
        const int64_t dX = ViewState::cosStep, dY = -static_cast<int64_t>(ViewState::sinStep);
        // A turned view's screen row crosses many map rows at nearly one column, and map rows lie a whole number
        // of pages apart, so a long run of one screen row lands in a handful of cache sets: the rows go to strips()
        // a batch at a time, which takes them column strip by column strip.
        constexpr int BATCH = 64;
        StripRow rows[BATCH];
        for (int y0 = s.y0; y0 < s.y1; y0 += BATCH) {
            int count = 0;
            for (int sy = y0; sy < std::min(y0 + BATCH, s.y1); ++sy) {
                const int row = s.row0 + sy - s.y0;
                const uint8_t* cells = buffer + ((static_cast<size_t>(row) << shift) + s.cell0) * 2;
                int first, last;
                if (!rowPixels(cells, s.x1 - s.x0, ranges, row, s.cell0, first, last))
                    continue;
                int64_t X, Y;
                view_mapping::flatPoint(s.x0, sy, X, Y);
                StripRow& r = rows[count++];
                r.screen = view_mapping::line(target, sy) + s.x0 + first;
                r.cells = cells + first * 2;
                r.n = last - first;
                r.X = X + dX * first;
                r.Y = Y + dY * first;
                r.dX = dX;
                r.dY = dY;
            }
            compositor.strips(rows, count);
        }
        compositor.finish();
    });
}

void compositePerspective(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                          int mode, int rowOffset, const TerrainTarget& target) {
    const Span s = clipSquare(x, y, size, view_mapping::window(target));
    if (s.empty || !buffer)
        return;
    withMode(mode, [&](auto m) {
        RowCompositor<decltype(m)::value> compositor;
        const PerspectiveRows mapping(s.x0, s.x1, rowOffset);
        // The rows' pixels and mappings first, a batch at a time, so that the divisions do not wait on the
        // compositing. A row on the horizon cannot be mapped: nothing from there on is drawn.
        constexpr int BATCH = 64;
        StripRow work[BATCH];
        const int n = s.x1 - s.x0;
        const size_t stride = static_cast<size_t>(2) << shift;
        // Carried from row to row: buffer row `row`, its cells from the square's first column and the screen line
        // of row sy from the first column.
        int row = s.row0;
        const uint8_t* cells = buffer + ((static_cast<size_t>(row) << shift) + s.cell0) * 2;
        uint8_t* line = view_mapping::line(target, s.y0) + s.x0;
        bool horizon = false;
        for (int y0 = s.y0; y0 < s.y1 && !horizon; y0 += BATCH) {
            const int end = std::min(y0 + BATCH, s.y1);
            int count = 0;
            for (int sy = y0; sy < end; ++sy, ++row, cells += stride, line += target.pitch) {
                __m128d w;
                if (!mapping.divisors(sy, w)) {
                    horizon = true;
                    break;
                }
                int first, last;
                if (!rowPixels(cells, n, ranges, row, s.cell0, first, last))
                    continue;
                StripRow& r = work[count++];
                r.screen = line + first;
                r.cells = cells + first * 2;
                r.n = last - first;
                const RowMapping map = mapping.map(sy, w);
                r.X = map.X + map.dX * first;
                r.Y = map.Y + map.dY * first;
                r.dX = map.dX;
                r.dY = map.dY;
            }
            compositor.strips(work, count);
        }
        compositor.finish();
    });
}

}  // namespace object_draw

void composite_flat(int x, int y, int size, int shift, const uint8_t* buffer, int mode, const TerrainTarget& target) {
    object_draw::compositeFlat(x, y, size, shift, buffer, nullptr, mode, target);
}

void composite_perspective(int x, int y, int size, int shift, const uint8_t* buffer, int mode, int rowOffset,
                           const TerrainTarget& target) {
    object_draw::compositePerspective(x, y, size, shift, buffer, nullptr, mode, rowOffset, target);
}
