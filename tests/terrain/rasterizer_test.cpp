// The triangle rasteriser: hand-computed cells of small triangles, the fill rules, back faces and addressing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "fixtures/test_random.h"
#include "game/flow/game_start.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"
#include "terrain/terrain_state.h"

namespace {

struct CornerSpec {
    int col, row, height, light;
};

// One triangle with its own vertices and normals, as a projected model would hold it.
struct TestTriangle {
    ModelVertex v[3];
    ModelNormal n[3];
    ModelTriangle t;
    TestTriangle(CornerSpec a, CornerSpec b, CornerSpec c, int colorId) {
        const CornerSpec s[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            v[k] = ModelVertex{0, 0, 0, static_cast<uint8_t>(s[k].row), static_cast<uint8_t>(s[k].col),
                               static_cast<uint8_t>(s[k].height)};
            n[k] = ModelNormal{0, 0, 127, static_cast<uint8_t>(s[k].light), 0};
            t.vertices[k] = &v[k];
            t.normals[k] = &n[k];
        }
        t.color_id = static_cast<uint8_t>(colorId);
        t.middle_x = t.middle_y = t.middle_z = 0;
    }
    TestTriangle(const TestTriangle&) = delete;
};

using Cell = std::pair<int, int>;                 // (height, colour)
using Cells = std::map<std::pair<int, int>, Cell>;  // (column, row) -> cell

class Rasterizer : public ::testing::Test {
protected:
    void SetUp() override {
        gameViewTables();
    }
    static int nonEmpty() {
        int n = 0;
        for (int i = 0; i < OBJECT_BUFFER_SIZE - 1; i += 2)
            n += objectBuffer[i] != 0 || objectBuffer[i + 1] != 0;
        return n;
    }
    static Cell cell(int c, int r) {
        int off = object_cell_offset(c, r);
        return {objectBuffer[off], objectBuffer[off + 1]};
    }
    // The buffer holds exactly these cells and nothing else.
    static void expectCells(const Cells& expected) {
        for (const auto& [pos, value] : expected)
            EXPECT_EQ(cell(pos.first, pos.second), value) << "column " << pos.first << " row " << pos.second;
        EXPECT_EQ(nonEmpty(), static_cast<int>(expected.size()));
    }
};

// Colour id 7 is (base 128, shift 3) and id 8 (base 144, shift 3) in the initial table.
constexpr int kId7 = 7, kId8 = 8;

}  // namespace

TEST_F(Rasterizer, FlatShadedTriangleFillsTheHandComputedCells) {
    ASSERT_EQ(ColorIdTable[kId7].base, 128);
    // Right side (2,0)->(6,4): one column per row; left side (2,0)->(2,4) straight down. Rows 0..3 are filled,
    // the top row is empty (one top corner), spans exclude their right end. Height starts at 10*256+128 and a
    // span of w cells steps by DivTable[w, 1] = 256/w, so its last cells may round up to 11.
    TestTriangle tri({2, 0, 10, 0}, {6, 4, 10, 0}, {2, 4, 10, 0}, kId7);
    draw_triangle(tri.t);
    expectCells({{{2, 1}, {10, 128}},
                 {{2, 2}, {10, 128}},
                 {{3, 2}, {11, 128}},
                 {{2, 3}, {10, 128}},
                 {{3, 3}, {10, 128}},
                 {{4, 3}, {11, 128}}});
}

TEST_F(Rasterizer, GouraudColourFromTheCornerLights) {
    // Flat top (0,0)-(4,0), bottom corner (0,4). Corner (0,0) has light 123: 123 >> 3 adds 15 to base 128.
    // Colours run from 143*256 on the left toward 128*256, stepped by DivTable[w, ((dc >> 8) + 1) & 255]
    // per cell and by DivTable[4, -15] = -960 per row on the left side.
    TestTriangle tri({0, 0, 20, 123}, {4, 0, 20, 0}, {0, 4, 20, 0}, kId7);
    draw_triangle(tri.t);
    expectCells({{{0, 0}, {20, 143}},
                 {{1, 0}, {20, 139}},
                 {{2, 0}, {21, 136}},
                 {{3, 0}, {21, 132}},
                 {{0, 1}, {20, 139}},
                 {{1, 1}, {20, 135}},
                 {{2, 1}, {21, 131}},
                 {{0, 2}, {20, 135}},
                 {{1, 2}, {21, 132}},
                 {{0, 3}, {20, 131}}});
}

TEST_F(Rasterizer, HeightFollowsTheCorners) {
    // Left side climbs from 10 to 50 over 4 rows (DivTable[4, 40] = 2560 per row).
    TestTriangle tri({0, 0, 10, 0}, {4, 4, 10, 0}, {0, 4, 50, 0}, kId7);
    draw_triangle(tri.t);
    // Row 1: left height 10*256+128+2560 = 5248 -> 20; one cell.
    EXPECT_EQ(cell(0, 1).first, 20);
    // Row 3: left 10*256+128+3*2560 = 10368 -> 40.
    EXPECT_EQ(cell(0, 3).first, 40);
    EXPECT_EQ(cell(3, 3), Cell(0, 0));  // outside the span (right end excluded)
}

TEST_F(Rasterizer, ReversedCornersDrawNothing) {
    TestTriangle a({2, 0, 10, 0}, {2, 4, 10, 0}, {6, 4, 10, 0}, kId7);
    TestTriangle b({0, 0, 20, 123}, {0, 4, 20, 0}, {4, 0, 20, 0}, kId7);
    TestTriangle c({10, 3, 40, 0}, {2, 9, 40, 0}, {14, 12, 40, 0}, kId7);
    draw_triangle(a.t);
    draw_triangle(b.t);
    draw_triangle(c.t);
    EXPECT_EQ(nonEmpty(), 0);
    // The same corners in the drawing order do draw.
    TestTriangle d({10, 3, 40, 0}, {14, 12, 40, 0}, {2, 9, 40, 0}, kId7);
    draw_triangle(d.t);
    EXPECT_GT(nonEmpty(), 20);
}

TEST_F(Rasterizer, TrianglesWithoutAreaDrawNothing) {
    struct Case {
        const char* name;
        CornerSpec a, b, c;
    };
    const Case cases[] = {
        {"one row", {1, 5, 30, 0}, {9, 5, 30, 0}, {4, 5, 30, 0}},
        {"one column", {3, 1, 30, 0}, {3, 9, 30, 0}, {3, 4, 30, 0}},
        {"two corners in one cell", {3, 1, 30, 0}, {8, 6, 30, 0}, {8, 6, 30, 0}},
        {"corners on a line", {0, 0, 30, 0}, {6, 6, 30, 0}, {3, 3, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTriangle t(c.a, c.b, c.c, kId7);
        draw_triangle(t.t);
        EXPECT_EQ(nonEmpty(), 0);
    }
}

TEST_F(Rasterizer, DrawingTwiceChangesNothing) {
    TestTriangle t({10, 3, 40, 90}, {14, 12, 60, 10}, {2, 9, 20, 123}, kId7);
    draw_triangle(t.t);
    std::vector<uint8_t> once(objectBuffer, objectBuffer + OBJECT_BUFFER_SIZE);
    draw_triangle(t.t);
    EXPECT_EQ(std::memcmp(once.data(), objectBuffer, OBJECT_BUFFER_SIZE), 0);
}

TEST_F(Rasterizer, HigherSurfaceWinsWhateverTheOrder) {
    for (int lowFirst = 0; lowFirst < 2; ++lowFirst) {
        SCOPED_TRACE(lowFirst);
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        TestTriangle low({2, 0, 10, 0}, {12, 10, 10, 0}, {2, 10, 10, 0}, kId7);
        TestTriangle high({2, 0, 30, 0}, {12, 10, 30, 0}, {2, 10, 30, 0}, kId8);
        draw_triangle(lowFirst ? low.t : high.t);
        draw_triangle(lowFirst ? high.t : low.t);
        int cells = 0;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 14; ++c) {
                Cell v = cell(c, r);
                if (v.first) {
                    ++cells;
                    EXPECT_GE(v.first, 30);
                    EXPECT_EQ(v.second, 144);
                }
            }
        EXPECT_GT(cells, 30);
    }
}

// Two triangles over the same cells at the same height: the height test is strict, so the one drawn first keeps
// every cell, whatever its colour. Id 7 gives colour 128, id 8 colour 144 (light 0).
TEST_F(Rasterizer, EqualHeightKeepsTheFirstColour) {
    for (int id7First = 0; id7First < 2; ++id7First) {
        SCOPED_TRACE(id7First);
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        TestTriangle a({2, 0, 20, 0}, {12, 10, 20, 0}, {2, 10, 20, 0}, kId7);
        TestTriangle b({2, 0, 20, 0}, {12, 10, 20, 0}, {2, 10, 20, 0}, kId8);
        draw_triangle(id7First ? a.t : b.t);
        const int cellsFirst = nonEmpty();
        draw_triangle(id7First ? b.t : a.t);
        EXPECT_EQ(nonEmpty(), cellsFirst);
        const int want = id7First ? 128 : 144;
        int cells = 0;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 14; ++c)
                if (cell(c, r).first) {
                    ++cells;
                    // The span step rounds up ((difference >> 8) + 1), so a flat span may creep to 21.
                    EXPECT_EQ(cell(c, r).second, want) << c << ", " << r;
                    EXPECT_GE(cell(c, r).first, 20);
                    EXPECT_LE(cell(c, r).first, 21);
                }
        EXPECT_GT(cells, 30);
    }
}

TEST_F(Rasterizer, CellsFollowShiftAndOffsetsAndWrap) {
    TestTriangle tri({2, 0, 10, 0}, {6, 4, 10, 0}, {2, 4, 10, 0}, kId7);
    objectBufferShift = 4;
    objectOffsetX = 3;
    objectOffsetY = 2;
    draw_triangle(tri.t);
    // Cell (2, 1) lands at ((1 + 2) << 4) + 2 + 3 = 53.
    EXPECT_EQ(objectBuffer[53 * 2], 10);
    EXPECT_EQ(objectBuffer[53 * 2 + 1], 128);
    EXPECT_EQ(nonEmpty(), 6);

    // Rows past the buffer wrap to its start: row 1 with offset 255 and 256 cells a row is byte 0x20000.
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    objectBufferShift = 8;
    objectOffsetX = 0;
    objectOffsetY = 255;
    draw_triangle(tri.t);
    EXPECT_EQ(objectBuffer[2 * 2], 10);  // column 2 of the wrapped row
    EXPECT_EQ(objectBuffer[OBJECT_BUFFER_SIZE - 1], 0);
    EXPECT_EQ(nonEmpty(), 6);
}

namespace {

// A plain model of the walk, one row and one cell at a time, for the comparison below: the top corner (first of
// the lowest row), the right side to the next corner and the left side to the previous one in 8.8 fixed point,
// the side at the middle corner restarted, a row ending the triangle once the right side is left of the left
// one; no back-face test and no vector fill.
namespace plain {

struct Side {
    uint16_t col, height, color;
    int16_t dcol, dheight, dcolor;
    void start(const int* a, const int* b) {  // corners as {col, row, height, colour}
        col = static_cast<uint16_t>(a[0] * 256 + 128);
        height = static_cast<uint16_t>(a[2] * 256 + 128);
        color = static_cast<uint16_t>(a[3] * 256);
        const int rows = b[1] - a[1];
        auto slope = [rows](int d) { return rows > 0 ? DivTable[(rows << 8) | (d & 255)] : int16_t{0}; };
        dcol = slope(b[0] - a[0]);
        dheight = slope(b[2] - a[2]);
        dcolor = slope(b[3] - a[3]);
    }
};

void drawTriangle(const ModelTriangle& t) {
    const ColorIdEntry& range = ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1];
    int c[3][4];
    for (int k = 0; k < 3; ++k)
        c[k][0] = t.vertices[k]->sx, c[k][1] = t.vertices[k]->sy, c[k][2] = t.vertices[k]->h,
        c[k][3] = range.base + (t.normals[k]->light >> range.shift);
    if ((c[0][0] == c[1][0] && c[1][0] == c[2][0]) || (c[0][1] == c[1][1] && c[1][1] == c[2][1]))
        return;
    for (int a = 0; a < 3; ++a)
        if (c[a][0] == c[(a + 1) % 3][0] && c[a][1] == c[(a + 1) % 3][1])
            return;
    int top = 0;
    for (int k = 1; k < 3; ++k)
        if (c[k][1] < c[top][1])
            top = k;
    const int *p0 = c[top], *p1 = c[(top + 1) % 3], *p2 = c[(top + 2) % 3];
    Side right, left;
    right.start(p0, p1);
    left.start(p0, p2);
    if (p1[1] > p0[1] && p2[1] > p0[1] && right.dcol == left.dcol)
        return;
    for (int row = p0[1]; row < std::max(p1[1], p2[1]); ++row) {
        if (row == p1[1])
            right.start(p1, p2);
        if (row == p2[1])
            left.start(p2, p1);
        if (right.col < left.col)
            return;
        const int from = left.col >> 8, w = ((right.col >> 8) - from) & 255;
        const int16_t sh = DivTable[(w << 8) | (((((right.height - left.height) & 0xFFFF) >> 8) + 1) & 255)];
        const int16_t sc = DivTable[(w << 8) | (((((right.color - left.color) & 0xFFFF) >> 8) + 1) & 255)];
        uint16_t h = left.height, col = left.color;
        for (int k = 0; k < w; ++k) {
            uint8_t* p = objectBuffer + object_cell_offset(from + k, row);
            if (p[0] < (h >> 8)) {
                p[0] = static_cast<uint8_t>(h >> 8);
                p[1] = static_cast<uint8_t>(col >> 8);
            }
            h = static_cast<uint16_t>(h + sh);
            col = static_cast<uint16_t>(col + sc);
        }
        right.col = static_cast<uint16_t>(right.col + right.dcol);
        right.height = static_cast<uint16_t>(right.height + right.dheight);
        right.color = static_cast<uint16_t>(right.color + right.dcolor);
        left.col = static_cast<uint16_t>(left.col + left.dcol);
        left.height = static_cast<uint16_t>(left.height + left.dheight);
        left.color = static_cast<uint16_t>(left.color + left.dcolor);
    }
}

}  // namespace plain

}  // namespace

// Random triangles of every kind (small, long and thin, wider than 127 columns, seen from behind, without area)
// over a buffer of random cells, with every shift and offsets that put rows across the wrap: the buffer matches
// the plain walk byte for byte after each one.
TEST_F(Rasterizer, MatchesThePlainCellByCellWalk) {
    fixtures::TestRandom next{2024u};
    std::vector<uint8_t> expected(OBJECT_BUFFER_SIZE);
    for (int i = 0; i < OBJECT_BUFFER_SIZE; ++i)
        objectBuffer[i] = expected[i] = static_cast<uint8_t>(next(256));
    uint8_t* const drawn = objectBuffer;
    for (int i = 0; i < 6000; ++i) {
        if (i % 500 == 0) {
            objectBufferShift = 1 + next(8);
            objectOffsetX = next(3) ? next(600) - 300 : 0;
            // Every other group starts rows just before the wrap.
            objectOffsetY = (i / 500) % 2 ? ((OBJECT_BUFFER_WRAP / 2) >> objectBufferShift) - next(300) : next(600) - 300;
        }
        const int kind = next(4), col = next(256), row = next(256);
        CornerSpec s[3];
        for (CornerSpec& c : s) {
            const int spread = kind == 0 ? 8 : kind == 1 ? 40 : 256;
            c.col = kind == 3 ? (col % 128) + next(128) : (col + next(spread)) & 255;
            c.row = kind == 3 ? next(256) : (row + next(spread)) & 255;
            c.height = next(256);
            c.light = next(256);
        }
        TestTriangle t(s[0], s[1], s[2], next(28));
        draw_triangle(t.t);
        objectBuffer = expected.data();
        plain::drawTriangle(t.t);
        objectBuffer = drawn;
        ASSERT_EQ(std::memcmp(drawn, expected.data(), OBJECT_BUFFER_SIZE), 0)
            << "triangle " << i << ": (" << s[0].col << ", " << s[0].row << ") (" << s[1].col << ", " << s[1].row
            << ") (" << s[2].col << ", " << s[2].row << ")";
    }
}
