// terrainRegenerate against a plain model of the shadow passes (a byte per ray level, runs marked one by one) over
// random worlds and rectangles, the map-wide ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "fixtures/world_builder.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

namespace {

// Checks terrainRegenerate byte for byte against a slow model that works on the same vMap rows.
// The model gives each slanting ray its own byte: the base grows by 3 per cell to the left, so one
// byte stands for a height 3 units lower there. A source pass marks what blocks light right of the
// rectangle, then the cells are tested and shaded from right to left, and a trailing pass carries
// the shadow beyond the left edge. The test saves the rows, runs the model, restores them, runs
// the real function and compares.
constexpr int W = MAP_WIDTH_MASK;

// The model: every ray level in shadow is a marked byte of its own buffer.
struct Model {
    std::vector<uint8_t> marks = std::vector<uint8_t>(SHADOW_BUFFER_SIZE);

    // A run with lo above hi marks nothing; the source pass relies on this wherever the ground
    // stays below the shadow line.
    void mark(int lo, int hi) {
        lo = std::max(lo, 0);
        hi = std::min(hi, SHADOW_BUFFER_SIZE - 1);
        for (int p = lo; p <= hi; p++) marks[p] = 1;
    }
    bool marked(int p) const { return p >= 0 && p < SHADOW_BUFFER_SIZE && marks[p]; }
    static int type(uint8_t a) { return (a >> 3) & 7; }
    static uint8_t withBits(uint8_t a, bool shadow, bool raised) {
        return static_cast<uint8_t>((a & ~(ATTR_SHADOW | ATTR_RAISED_SHADOW)) | (shadow ? ATTR_SHADOW : 0) |
                                    (raised ? ATTR_RAISED_SHADOW : 0));
    }

    // One cell: odd voxel x, even voxel x - 1; returns whether the trailing pass ends after it.
    bool cell(uint8_t* H, uint8_t* A, uint8_t* C, int x, int base, int& t) {
        const int e = (x - 1) & W, water = WaterLevel;
        // Read before the bits are rewritten, because a cell that held an old shadow must keep the
        // trailing pass going.
        const bool was = ((A[x] | A[e]) & ATTR_SHADOW) != 0;
        const int hx = H[x], he = H[e];
        // The odd voxel alone decides; a two-level bit on just the even voxel leaves the cell
        // single-level.
        if (A[x] & ATTR_DOUBLE_LEVEL) {
            // The drop of 3 cancels the growth of the base, so base + t stays the first byte above
            // the run marked so far.
            t -= 3;
            const int L = type(A[x]) == 0 ? water : hx;
            const bool shadow = marked(base + L), raised = marked(base + L + 32);
            A[x] = withBits(A[x], shadow, raised);
            A[e] = withBits(A[e], shadow, raised);
            if (C) C[x] = C[e] = terrainShade(type(A[x]), hx, H[(x + 2) & W] - hx, shadow);
            const bool above = t < he;
            if (above) {
                mark(base + t, base + he - 1);
                t = he;
            }
            // The upper level blocks only 17 ray levels and leaves t alone, so light can still
            // pass beneath it. Marking comes after the tests, or the cell would shadow itself.
            mark(base + hx - 16, base + hx);
            return above && !was && !shadow;
        }
        const int lx = type(A[x]) == 0 ? water : hx;
        const bool sx = marked(base + lx - 2);
        A[x] = withBits(A[x], sx, marked(base + lx + 30));
        const uint8_t cx = terrainShade(type(A[x]), hx, H[(x + 1) & W] - he, sx);
        const bool aboveOdd = t - 1 < hx;
        if (aboveOdd) {
            // With t = 10 and hx = 20, bytes base + 7 to base + 17 are marked and t becomes 20;
            // the 2 taken off below make it 18, again the first byte above the run.
            mark(base + t - 3, base + hx - 3);
            t = hx;
        } else {
            t -= 1;
        }
        t -= 2;
        const int le = type(A[e]) == 0 ? water : he;
        const bool se = marked(base + le);
        A[e] = withBits(A[e], se, marked(base + le + 32));
        if (C) {
            C[x] = cx;
            C[e] = terrainShade(type(A[e]), he, hx - H[(x - 2) & W], se);
        }
        const bool aboveEven = t < he;
        if (aboveEven) {
            mark(base + t, base + he - 1);
            t = he;
        }
        return aboveOdd && aboveEven && !was;
    }

    void regenerate(int x0, int y0, int x1, int y1) {
        // Widens the rectangle to whole cells: x0 = 1001 and x1 = 1004 give xr = 1005, w = 5 and 3
        // cells, columns 1000 to 1005. The mask makes a rectangle with x1 left of x0 wrap through
        // column 0.
        const int xr = (x1 & W) | 1, w = (xr - (x0 & (W - 1))) & W, cells = (w + 1) / 2;
        int rows = (y1 - y0) & MapRowMask;
        if (rows == 0) rows = MapRows;
        for (int i = 0; i < rows; i++) {
            uint8_t* H = vMap->rowData[(y0 + i) & MapRowMask];
            if (!H) break;
            uint8_t* A = H + MAP_WIDTH;
            uint8_t* C = vMap->rowColor[(y0 + i) & MapRowMask];
            // Shadows run along a row only, so marks from the row before must not remain.
            std::fill(marks.begin(), marks.end(), 0);
            int top = 255;
            for (int k = 0;; k++) {
                const int xe = (xr + 1 + 2 * k) & W, xo = (xe + 1) & W;
                mark(top + 255, (255 - 3 * k) + H[xe] + 254);
                top = std::max(top, (255 - 3 * k) + H[xe]);
                if (A[xe] & ATTR_DOUBLE_LEVEL) {
                    mark((253 - 3 * k) + H[xo] + 239, (253 - 3 * k) + H[xo] + 255);
                } else {
                    mark(top + 255, (253 - 3 * k) + H[xo] + 254);
                    top = std::max(top, (253 - 3 * k) + H[xo]);
                }
                // Stops once even a height of 255 in the next cell could not rise above the line.
                // As top starts at 255, this happens at k = 84 at the latest.
                if (top - (255 - 3 * (k + 1)) >= 255) break;
            }
            // The first cell has base 513 and lowers t by 3, so base + t becomes top + 255, the
            // byte just above the source run.
            int t = top - 255, c = 0;
            for (; c < cells; c++) cell(H, A, C, (xr - 2 * c) & W, 513 + 3 * c, t);
            // A height of 255 sinks to 0 in 85 cells, so 86 outlast the longest shadow.
            for (int k = 0; k < 86; k++, c++)
                if (cell(H, A, C, (xr - 2 * c) & W, 513 + 3 * c, t)) break;
        }
    }
};

// The rows of the current map: heights and attributes, then colours.
std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> s;
    for (int y = 0; y < MapRows; y++) {
        if (!vMap->rowData[y]) continue;
        s.insert(s.end(), vMap->rowData[y], vMap->rowData[y] + MAP_ROW_BYTES);
        s.insert(s.end(), vMap->rowColor[y], vMap->rowColor[y] + MAP_WIDTH);
    }
    return s;
}

TEST(TerrainRegenerateModel, MatchesTheModelOnRandomWorlds) {
    uint8_t savedBegin[8], savedEnd[8];
    std::memcpy(savedBegin, BeginColors, 8);
    std::memcpy(savedEnd, EndColors, 8);
    std::mt19937 rng(19);
    // Landscapes: noise, steep sines, a ramp, tall spikes over low ground; attributes random (two-level bits,
    // water, old shadows), tidy, or without two-level cells (the rows whose shadows come from the line alone).
    for (int world = 0; world < 16; world++) {
        fixtures::WorldBuilder w(3, 1);
        for (int t = 0; t < 8; t++) {
            BeginColors[t] = static_cast<uint8_t>(rng());
            EndColors[t] = static_cast<uint8_t>(rng());
        }
        for (int y = 0; y < w.rows(); y++)
            for (int x = 0; x < MAP_WIDTH; x++) {
                int h = 0;
                switch (world % 4) {
                    case 0: h = rng() & 255; break;
                    case 1: h = 100 + static_cast<int>(90 * std::sin(x / 25.0 + y)); break;
                    case 2: h = (x * 37 + y * 11) & 255; break;
                    default: h = rng() % 3 ? static_cast<int>(rng() & 15) : 255 - static_cast<int>(rng() & 31);
                }
                const int attr = world >= 12 ? static_cast<int>(rng() & ~ATTR_DOUBLE_LEVEL & 255)
                                 : world & 4 ? ((rng() % 8) << 3) | (rng() % 5 ? 0 : ATTR_DOUBLE_LEVEL)
                                             : static_cast<int>(rng() & 255);
                w.voxel(x, y, h, attr);
            }
        w.waterLevel(static_cast<int>(rng() & 255));
        // Must follow the new colours and water level, since the shading tables and WaterLevel are
        // derived from them.
        prepareTerrainShading();
        // Twelve calls pair each of the three width kinds with each value of call % 4, so each
        // kind also meets y0 == y1, which means every row.
        for (int call = 0; call < 12; call++) {
            const int x0 = rng() & W;
            // Any width; nearly the whole row (the trailing pass comes round to cells done in the same call); narrow.
            const int x1 = call % 3 == 0   ? static_cast<int>(rng() & W)
                           : call % 3 == 1 ? (x0 - 1 - static_cast<int>(rng() & 127)) & W
                                           : (x0 + (rng() & 511)) & W;
            const int y0 = rng() & MapRowMask, y1 = call % 4 == 0 ? y0 : (y0 + 1 + (rng() & 3)) & MapRowMask;
            const std::vector<uint8_t> before = snapshot();
            Model().regenerate(x0, y0, x1, y1);
            const std::vector<uint8_t> expected = snapshot();
            // Back to the state before, then the real thing.
            size_t at = 0;
            // Needs every row loaded: snapshot skips missing rows, which would shift the offsets
            // here.
            for (int y = 0; y < MapRows; y++) {
                std::memcpy(vMap->rowData[y], &before[at], MAP_ROW_BYTES);
                std::memcpy(vMap->rowColor[y], &before[at + MAP_ROW_BYTES], MAP_WIDTH);
                at += MAP_ROW_BYTES + MAP_WIDTH;
            }
            terrainRegenerate(x0, y0, x1, y1, 0);
            ASSERT_TRUE(snapshot() == expected) << "world " << world << " call " << call << " x " << x0 << ".." << x1
                                                << " y " << y0 << ".." << y1;
        }
    }
    std::memcpy(BeginColors, savedBegin, 8);
    std::memcpy(EndColors, savedEnd, 8);
}

}  // namespace
