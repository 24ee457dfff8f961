// Tests of the occupied cells of the object buffer's rows (heightExtent and RowRanges::find) against a plain
// cell-by-cell scan, which is the model they must match.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "terrain/object_draw_parts.h"

namespace {

using object_draw::heightExtent;
using object_draw::RowRanges;

// The model: the first and last of the n cells (height, colour) at p whose height byte is not zero.
bool plainExtent(const uint8_t* p, int n, int& first, int& last) {
    first = last = -1;
    for (int c = 0; c < n; ++c)
        if (p[2 * c]) {
            if (first < 0)
                first = c;
            last = c;
        }
    return first >= 0;
}

// A square of `size` rows of 2^shift cells, exactly as large as the clear makes it (so a read past the last
// row shows under the address sanitiser).
struct Square {
    int size, shift;
    std::vector<uint8_t> bytes;
    Square(int s, int sh) : size(s), shift(sh), bytes((static_cast<size_t>(s) << sh) * 2) {}
    uint8_t* row(int r) { return bytes.data() + (static_cast<size_t>(r) << shift) * 2; }
};

// Checks find on the square against the model, row by row (an empty row holds first 1, last 0).
void expectRowsMatch(Square& sq) {
    RowRanges ranges;
    ranges.find(sq.bytes.data(), sq.size, sq.shift);
    for (int r = 0; r < sq.size; ++r) {
        int f, l;
        if (plainExtent(sq.row(r), sq.size, f, l)) {
            EXPECT_EQ(ranges.first[r], f) << "size " << sq.size << " shift " << sq.shift << " row " << r;
            EXPECT_EQ(ranges.last[r], l) << "size " << sq.size << " shift " << sq.shift << " row " << r;
        } else {
            EXPECT_EQ(ranges.first[r], 1) << "size " << sq.size << " shift " << sq.shift << " row " << r;
            EXPECT_EQ(ranges.last[r], 0) << "size " << sq.size << " shift " << sq.shift << " row " << r;
        }
    }
}

TEST(ObjectBufferRows, RowsOfEveryShape) {
    // Square sizes as the render state makes them (size below 2^shift), plus the largest of each shift.
    const struct {
        int size, shift;
    } shapes[] = {{1, 1}, {3, 2}, {5, 3}, {7, 3}, {9, 4}, {15, 4}, {16, 5}, {17, 5}, {31, 5}, {44, 6},
                  {63, 6}, {64, 7}, {65, 7}, {100, 7}, {127, 7}, {128, 8}, {200, 8}, {255, 8}};
    for (const auto& s : shapes) {
        Square sq(s.size, s.shift);
        const int n = s.size, cells = 1 << s.shift;
        // Row kinds, one after another: empty, full, only the first column, only the last, both ends, a height
        // only past the square's columns (ignored), a colour without a height (ignored).
        for (int r = 0; r < n; ++r) {
            uint8_t* p = sq.row(r);
            switch (r % 7) {
            case 1:
                for (int c = 0; c < cells; ++c)
                    p[2 * c] = 9;
                break;
            case 2:
                p[0] = 1;
                break;
            case 3:
                p[2 * (n - 1)] = 255;
                break;
            case 4:
                p[0] = p[2 * (n - 1)] = 3;
                break;
            case 5:
                if (n < cells)
                    p[2 * n] = 7;
                break;
            case 6:
                p[1] = p[2 * (n - 1) + 1] = 200;
                break;
            }
        }
        // The last row of the square holds a single cell in its last column.
        for (int c = 0; c < cells; ++c)
            sq.row(n - 1)[2 * c] = 0;
        sq.row(n - 1)[2 * (n - 1)] = 1;
        expectRowsMatch(sq);
        RowRanges ranges;
        ranges.find(sq.bytes.data(), n, s.shift);
        EXPECT_EQ(ranges.first[n - 1], n - 1);
        EXPECT_EQ(ranges.last[n - 1], n - 1);
    }
}

TEST(ObjectBufferRows, RandomSquaresAndSpans) {
    std::mt19937 rng(19);
    for (int trial = 0; trial < 600; ++trial) {
        const int shift = 1 + static_cast<int>(rng() % 8);
        const int size = 1 + static_cast<int>(rng() % ((1u << shift) - 1));
        Square sq(size, shift);
        const unsigned density = 1 + rng() % 40;  // one height in `density` cells
        for (size_t i = 0; i < sq.bytes.size(); ++i)
            sq.bytes[i] = (i % 2 == 1 || rng() % density == 0) ? static_cast<uint8_t>(rng()) : 0;
        expectRowsMatch(sq);
        // heightExtent on spans of any length and start, never reading past them.
        for (int k = 0; k < 4; ++k) {
            const int r = static_cast<int>(rng() % size);
            const int c0 = static_cast<int>(rng() % (size + 1));
            const int n = static_cast<int>(rng() % (size - c0 + 1));
            const std::vector<uint8_t> span(sq.row(r) + 2 * c0, sq.row(r) + 2 * (c0 + n));
            int f = -5, l = -5, pf, pl;
            const bool any = heightExtent(span.data(), n, f, l);
            ASSERT_EQ(any, plainExtent(span.data(), n, pf, pl)) << n;
            if (any) {
                EXPECT_EQ(f, pf) << n;
                EXPECT_EQ(l, pl) << n;
            }
        }
    }
}

}  // namespace
