// The triangle rasteriser: hand-computed cells of small triangles, the fill rules, back faces and addressing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "game/game_start.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"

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
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        objectBufferShift = 8;
        objectOffsetX = objectOffsetY = 0;
    }
    void TearDown() override {
        objectBufferShift = 8;
        objectOffsetX = objectOffsetY = 0;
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
