// The triangle rasteriser: 8.8 fixed-point edge walking with slopes from the divide table.
#include "terrain/rasterizer.h"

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
        int rows = b.row - a.row;
        if (rows > 0) {
            dcol = slope(rows, b.col - a.col);
            dheight = slope(rows, b.height - a.height);
            dcolor = slope(rows, b.color - a.color);
        } else {
            dcol = dheight = dcolor = 0;
        }
    }
    void step() {
        col = static_cast<uint16_t>(col + dcol);
        height = static_cast<uint16_t>(height + dheight);
        color = static_cast<uint16_t>(color + dcolor);
    }
};

void fillSpan(int row, const Side& left, const Side& right) {
    int from = left.col >> 8;
    int w = ((right.col >> 8) - from) & 255;
    if (!w)
        return;
    uint16_t dh = static_cast<uint16_t>(right.height - left.height);
    uint16_t dc = static_cast<uint16_t>(right.color - left.color);
    int16_t sh = DivTable[(w << 8) | (((dh >> 8) + 1) & 255)];
    int16_t sc = DivTable[(w << 8) | (((dc >> 8) + 1) & 255)];
    uint16_t h = left.height, c = left.color;
    uint8_t* buf = objectBuffer;
    uint32_t cell = (static_cast<uint32_t>(row + objectOffsetY) << objectBufferShift) +
                    static_cast<uint32_t>(from + objectOffsetX);
    const uint32_t start = (cell * 2) & (OBJECT_BUFFER_WRAP - 1);
    if (start + 2u * static_cast<uint32_t>(w) <= static_cast<uint32_t>(OBJECT_BUFFER_WRAP)) {
        // The span does not reach the wrap: its cells follow one another.
        uint8_t* p = buf + start;
        for (int k = 0; k < w; ++k, p += 2) {
            const uint8_t top = static_cast<uint8_t>(h >> 8);
            if (p[0] < top) {
                p[0] = top;
                p[1] = static_cast<uint8_t>(c >> 8);
            }
            h = static_cast<uint16_t>(h + sh);
            c = static_cast<uint16_t>(c + sc);
        }
        return;
    }
    for (int k = 0; k < w; ++k, ++cell) {
        uint8_t* p = buf + ((cell * 2) & (OBJECT_BUFFER_WRAP - 1));
        uint8_t top = static_cast<uint8_t>(h >> 8);
        if (p[0] < top) {
            p[0] = top;
            p[1] = static_cast<uint8_t>(c >> 8);
        }
        h = static_cast<uint16_t>(h + sh);
        c = static_cast<uint16_t>(c + sc);
    }
}

}  // namespace

void draw_triangle(const ModelTriangle& t) {
    if (!objectBuffer)
        return;
    const ColorIdEntry& range = ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1];
    Corner c[3];
    for (int k = 0; k < 3; ++k) {
        const ModelVertex& v = *t.vertices[k];
        c[k] = {v.sx, v.sy, v.h, range.base + (t.normals[k]->light >> range.shift)};
    }
    // No area: one column, one row, or two corners in the same cell.
    if (c[0].col == c[1].col && c[1].col == c[2].col)
        return;
    if (c[0].row == c[1].row && c[1].row == c[2].row)
        return;
    for (int a = 0; a < 3; ++a) {
        const Corner& p = c[a];
        const Corner& q = c[(a + 1) % 3];
        if (p.row == q.row && p.col == q.col)
            return;
    }
    int top = 0;
    for (int k = 1; k < 3; ++k)
        if (c[k].row < c[top].row)
            top = k;
    const Corner& p0 = c[top];
    const Corner& p1 = c[(top + 1) % 3];   // the right side runs to the next corner
    const Corner& p2 = c[(top + 2) % 3];   // the left side to the previous one
    // Both edges leaving the top corner with one slope: the corners lie on a line.
    if (p1.row > p0.row && p2.row > p0.row &&
        slope(p1.row - p0.row, p1.col - p0.col) == slope(p2.row - p0.row, p2.col - p0.col))
        return;

    Side right, left;
    right.start(p0, p1);
    left.start(p0, p2);
    const int bottom = p1.row > p2.row ? p1.row : p2.row;
    for (int row = p0.row; row < bottom; ++row) {
        // The side that reaches the middle corner continues along the third edge.
        if (row == p1.row)
            right.start(p1, p2);
        if (row == p2.row)
            left.start(p2, p1);
        if (right.col < left.col)
            return;
        fillSpan(row, left, right);
        right.step();
        left.step();
    }
}
