// The triangle rasteriser: 8.8 fixed-point edge walking with slopes from the divide table.
#include "terrain/rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"

uint8_t* objectBuffer = nullptr;
int objectBufferShift = 8;
int objectOffsetX = 0;
int objectOffsetY = 0;

void object_buffer_alloc() {
    if (objectBuffer)
        return;
    objectBuffer = new uint8_t[OBJECT_BUFFER_SIZE];
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
}

namespace {

struct Corner {
    int col, row, height, color;
};

// value * 256 / rows through the divide table, the value taken as a signed byte.
inline int16_t slope(int rows, int difference) { return DivTable[(rows << 8) | (difference & 255)]; }

// One side of the triangle: 16-bit fixed-point values with 8 fraction bits and their per-row steps.
struct Side {
    uint16_t col, height, color;
    int16_t dcol, dheight, dcolor;

    void start(const Corner& a, const Corner& b) {
        col = static_cast<uint16_t>(a.col * 256 + 128);
        height = static_cast<uint16_t>(a.height * 256 + 128);
        color = static_cast<uint16_t>(a.color * 256);
        // b is never above a (rows 0..255), and the divide table's row 0 gives no steps.
        const int rows = b.row - a.row;
        dcol = slope(rows, b.col - a.col);
        dheight = slope(rows, b.height - a.height);
        dcolor = slope(rows, b.color - a.color);
    }
    // Where `rows` steps lead, in the same 16-bit wrap-around arithmetic.
    void advance(int rows) {
        col = static_cast<uint16_t>(col + rows * dcol);
        height = static_cast<uint16_t>(height + rows * dheight);
        color = static_cast<uint16_t>(color + rows * dcolor);
    }
};

// Both sides in the 16-bit lanes of one register: [left col, right col, right height - left height, right colour -
// left colour, left height, left colour, 0, 0]. Each lane moves on by a constant step a row (the difference of the
// sides' steps for lanes 2 and 3), and paddw wraps like the 16-bit sums of the sides themselves.
inline __m128i packSides(const Side& left, const Side& right) {
    return _mm_setr_epi16(static_cast<int16_t>(left.col), static_cast<int16_t>(right.col),
                          static_cast<int16_t>(right.height - left.height), static_cast<int16_t>(right.color - left.color),
                          static_cast<int16_t>(left.height), static_cast<int16_t>(left.color), 0, 0);
}

inline __m128i packSteps(const Side& left, const Side& right) {
    return _mm_setr_epi16(left.dcol, right.dcol, static_cast<int16_t>(right.dheight - left.dheight),
                          static_cast<int16_t>(right.dcolor - left.dcolor), left.dheight, left.dcolor, 0, 0);
}

// 16 bytes set, then 16 clear: the 16 bytes from kSpanBytes + 16 - n have their first n set.
alignas(32) constexpr uint8_t kSpanBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The span of w cells (0..255) from cell number `cell` on: cell k gets height byte (h + k*sh) >> 8 and colour
// byte (c + k*sc) >> 8 where that height is above the cell's, in 16-bit wrap-around arithmetic. `leftSide` holds
// [h, c] in its 32-bit lane 2.
inline void fillSpan(uint8_t* buf, uint32_t cell, uint32_t w, __m128i leftSide, int sh, int sc) {
    const uint32_t start = (cell * 2) & (OBJECT_BUFFER_WRAP - 1);
    if (start + 2 * w + 16 <= static_cast<uint32_t>(OBJECT_BUFFER_WRAP)) {
        // Eight cells at a time without a branch per cell: every 16-byte block lies before the wrap, and the
        // cells past the span are written back as they were read.
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        const __m128i step = _mm_shuffle_epi32(_mm_insert_epi16(_mm_cvtsi32_si128(sh), sc, 1), 0);
        // [height, colour] of cells 0..3 and 4..7: the left side's values plus k steps.
        __m128i low = _mm_add_epi16(_mm_shuffle_epi32(leftSide, 0xAA),
                                    _mm_mullo_epi16(step, _mm_setr_epi16(0, 0, 1, 1, 2, 2, 3, 3)));
        __m128i high = _mm_add_epi16(low, _mm_slli_epi16(step, 2));
        uint8_t* p = buf + start;
        // The block of eight cells at p: each one where it is above the buffer's and `inSpan` holds.
        auto fillBlock = [&](__m128i inSpan) {
            // The top bytes of the sums, packed, are the cells' (height, colour) bytes in buffer order.
            const __m128i cells = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Heights are 0..255 in 16-bit lanes, so the signed compare is the byte compare.
            const __m128i fill = _mm_and_si128(
                _mm_cmpgt_epi16(_mm_and_si128(cells, lowBytes), _mm_and_si128(old, lowBytes)), inSpan);
            // old ^ ((old ^ cells) & fill): the new cell where it fills, the old one elsewhere.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_xor_si128(old, _mm_and_si128(fill, _mm_xor_si128(old, cells))));
        };
        // Whole blocks while more than eight cells are left.
        if (w > 8) {
            const __m128i eightSteps = _mm_slli_epi16(step, 3), all = _mm_set1_epi16(-1);
            do {
                fillBlock(all);
                w -= 8;
                p += 16;
                low = _mm_add_epi16(low, eightSteps);
                high = _mm_add_epi16(high, eightSteps);
            } while (w > 8);
        }
        // The last 0..8 cells: the first 2w bytes of the block.
        fillBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpanBytes + 16 - 2 * w)));
        return;
    }
    // Near the wrap: cell by cell.
    uint16_t h = static_cast<uint16_t>(_mm_extract_epi16(leftSide, 4));
    uint16_t c = static_cast<uint16_t>(_mm_extract_epi16(leftSide, 5));
    for (uint32_t k = 0; k < w; ++k) {
        uint8_t* p = buf + (((cell + k) * 2) & (OBJECT_BUFFER_WRAP - 1));
        const uint8_t top = static_cast<uint8_t>(h >> 8);
        if (p[0] < top) {
            p[0] = top;
            p[1] = static_cast<uint8_t>(c >> 8);
        }
        h = static_cast<uint16_t>(h + sh);
        c = static_cast<uint16_t>(c + sc);
    }
}

// The rows of a triangle that may fill cells; `top` is its first corner of the lowest row.
__attribute__((noinline)) void fillTriangle(uint8_t* buf, const ModelTriangle& t, int top) {
    const ColorIdEntry& range = ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1];
    // Only the three corners in walking order, read straight from the triangle.
    auto corner = [&](int k) {
        const ModelVertex& v = *t.vertices[k];
        return Corner{v.sx, v.sy, v.h, range.base + (t.normals[k]->light >> range.shift)};
    };
    const int next = top == 2 ? 0 : top + 1, previous = top == 0 ? 2 : top - 1;
    const Corner p0 = corner(top);
    const Corner p1 = corner(next);      // the right side runs to the next corner
    const Corner p2 = corner(previous);  // the left side to the previous one

    Side right, left;
    right.start(p0, p1);
    left.start(p0, p2);
    // Both edges leaving the top corner with one slope: the corners lie on a line.
    if ((p1.row > p0.row) & (p2.row > p0.row) & (right.dcol == left.dcol))
        return;

    __m128i sides = packSides(left, right);
    __m128i steps = packSteps(left, right);
    const __m128i one = _mm_set1_epi16(1), lowBytes = _mm_set1_epi16(0x00FF);
    // Cell number of column 0 of the current row; a row further is 1 << shift cells on (mod 2^32).
    const int shift = objectBufferShift;
    uint32_t rowCell = (static_cast<uint32_t>(p0.row + objectOffsetY) << shift) + static_cast<uint32_t>(objectOffsetX);
    const uint32_t rowStep = 1u << shift;
    // One row: false once the right side has crossed the left one, which ends the triangle.
    auto row = [&]() {
        const uint32_t cols = static_cast<uint32_t>(_mm_cvtsi128_si32(sides));
        const uint32_t leftCol = cols & 0xFFFF, rightCol = cols >> 16;
        if (rightCol < leftCol)
            return false;
        const uint32_t from = leftCol >> 8;
        const uint32_t w = (rightCol >> 8) - from;  // 0..255: the right side is not left of the left one
        // ((right - left) >> 8) + 1, & 255, for the heights (lane 2) and the colours (lane 3).
        const __m128i rounding = _mm_and_si128(_mm_add_epi16(_mm_srli_epi16(sides, 8), one), lowBytes);
        const uint32_t rounded = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(rounding, 0x55)));
        // A span of no cells steps by DivTable[0, ...] = 0 and changes nothing.
        const int16_t* const spanSteps = DivTable + (w << 8);
        fillSpan(buf, rowCell + from, w, sides, spanSteps[rounded & 0xFFFF], spanSteps[rounded >> 16]);
        sides = _mm_add_epi16(sides, steps);
        rowCell += rowStep;
        return true;
    };
    // Down to the middle corner, then the side that reaches it continues along the third edge.
    const int middle = std::min(p1.row, p2.row), bottom = std::max(p1.row, p2.row);
    for (int y = p0.row; y < middle; ++y)
        if (!row())
            return;
    if (middle == bottom)
        return;
    if (middle == p1.row) {
        left.advance(middle - p0.row);
        right.start(p1, p2);
    } else {
        right.advance(middle - p0.row);
        left.start(p2, p1);
    }
    sides = packSides(left, right);
    steps = packSteps(left, right);
    for (int y = middle; y < bottom; ++y)
        if (!row())
            return;
}

// The top corner: the first one of the lowest row.
inline int topCorner(int r0, int r1, int r2) {
    const int top = r1 < r0 ? 1 : 0;
    return r2 < (top ? r1 : r0) ? 2 : top;
}

// A triangle more than 127 columns wide: the rasteriser's own walk decides what it fills, once the triangles
// without area (one column, one row, two corners in the same cell) are left out.
__attribute__((noinline)) void drawWideTriangle(uint8_t* buf, const ModelTriangle& t) {
    const ModelVertex& a = *t.vertices[0];
    const ModelVertex& b = *t.vertices[1];
    const ModelVertex& c = *t.vertices[2];
    if ((a.sx == b.sx && b.sx == c.sx) || (a.sy == b.sy && b.sy == c.sy))
        return;
    if ((a.sx == b.sx && a.sy == b.sy) || (b.sx == c.sx && b.sy == c.sy) || (c.sx == a.sx && c.sy == a.sy))
        return;
    fillTriangle(buf, t, topCorner(a.sy, b.sy, c.sy));
}

}  // namespace

void draw_triangle(const ModelTriangle& t) {
    uint8_t* const buf = objectBuffer;
    if (!buf)
        return;
    const ModelVertex& v0 = *t.vertices[0];
    const ModelVertex& v1 = *t.vertices[1];
    const ModelVertex& v2 = *t.vertices[2];
    const int c0 = v0.sx, c1 = v1.sx, c2 = v2.sx;
    const int r0 = v0.sy, r1 = v1.sy, r2 = v2.sy;
    const int dc1 = c1 - c0, dc2 = c2 - c0;
    // Every two corners at most 127 columns apart.
    const bool narrow = (static_cast<unsigned>(dc1 + 127) <= 254) & (static_cast<unsigned>(dc2 + 127) <= 254) &
                        (static_cast<unsigned>(dc2 - dc1 + 127) <= 254);
    if (!narrow) {
        drawWideTriangle(buf, t);
        return;
    }
    // Counter-clockwise (seen from behind) when negative, no area when zero. Column differences fit the
    // divide table's signed byte, so the edges' steps are the true slopes truncated by less than one unit a
    // row, and no side leaves the 16-bit range before the walk stops. Then a triangle with cross <= 0 fills
    // nothing: for a back face whose top edges both go down the right step is below the left one (equal steps
    // stop the walk as corners on a line) and the second row exits; a middle corner one row down lies more
    // than 256/255 of a unit beyond the other edge, so its restarted side also compares below; a flat top
    // exits on its first row. A zero cross is one of the cases without area; with cross > 0 none of them hold.
    if (dc1 * (r2 - r0) - (r1 - r0) * dc2 <= 0)
        return;
    fillTriangle(buf, t, topCorner(r0, r1, r2));
}
