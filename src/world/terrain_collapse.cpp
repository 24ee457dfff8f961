// Upper-level brushes of two-level terrain: the ring hole that opens and closes a ring of cells and the
// collapse of the upper level inside a polygon.
#include <algorithm>
#include <cstdint>

#include "core/game_random.h"
#include "world/effects/effect_dispatcher.h"
#include "terrain/vmap.h"
#include "world/terrain_brush.h"

namespace {

constexpr int W = MAP_WIDTH_MASK;
constexpr uint8_t LEVEL_BITS = ATTR_DOUBLE_LEVEL | ATTR_DELTA_MASK;

void openPair(uint8_t* row, int xe, int level) {
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;
    const int xo = xe + 1;
    if (!(A[xe] & ATTR_DOUBLE_LEVEL)) return;
    const uint8_t a = static_cast<uint8_t>(A[xe] & ~LEVEL_BITS);
    A[xe] = A[xo] = a;
    const int g = H[xe] + H[xo] - level;
    if (g < 0) {
        A[xe] = static_cast<uint8_t>(a | 2);
    } else {
        H[xo] = static_cast<uint8_t>(std::min(g, 255));
        A[xe] = static_cast<uint8_t>(a | 1);
    }
}

void closePair(uint8_t* row, int xe, int level, int type) {
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;
    const int xo = xe + 1;
    if ((A[xe] & ATTR_DOUBLE_LEVEL) || !(A[xe] & ATTR_DELTA_MASK)) return;
    A[xe] = static_cast<uint8_t>((A[xe] & ~ATTR_DELTA_MASK) | ATTR_DOUBLE_LEVEL);
    A[xo] = static_cast<uint8_t>((A[xo] & (ATTR_SHADOW | ATTR_RAISED_SHADOW)) | ATTR_DOUBLE_LEVEL | ((type & 7) << 3));
    H[xo] = static_cast<uint8_t>(H[xo] + level - H[xe]);
}

// The collapse of one row's span; returns the pairs collapsed.
int collapseSpan(int y, int xl, int xr, int level, int noise) {
    uint8_t* row = brushRow(y);
    if (!row) return 0;
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;
    const int start = xl & ~1;
    const int end = xr | 1;
    const int len = std::min((end - start) & W, MAP_WIDTH / 2);
    const uint32_t nz = static_cast<uint32_t>(std::max(noise, 0));
    int collapsed = 0;
    for (int i = 0; i + 1 < len; i += 2) {
        const int xe = (start + i) & W;
        const int xo = xe + 1;
        if (!(A[xe] & ATTR_DOUBLE_LEVEL) || H[xo] >= level) continue;
        const int lower = H[xe];
        H[xo] = static_cast<uint8_t>(std::min(lower + static_cast<int>(gameRandom(nz)), 255));
        H[xe] = static_cast<uint8_t>(std::min(lower + static_cast<int>(gameRandom(nz)), 255));
        A[xe] = A[xo] = static_cast<uint8_t>(A[xo] & ~LEVEL_BITS);
        ++collapsed;
        if (gameRandom(5000) < 5) effectDispatcher.createFireBall(Int3(xe, y, level + 20), 4, nullptr, 256, 0);
    }
    // Two two-level voxels near the span's ends are ruffled.
    for (int edge : {start, end}) {
        const int vx = (edge + static_cast<int>(gameRandom(20)) - 9) & W;
        const int vy = y + static_cast<int>(gameRandom(20)) - 9;
        uint8_t* r = brushRow(vy);
        if (!r || !(r[MAP_WIDTH + vx] & ATTR_DOUBLE_LEVEL)) continue;
        const int h = r[vx];
        if (h <= noise || h >= 255 - noise) continue;
        r[vx] = static_cast<uint8_t>(std::clamp(h + noise / 2 - static_cast<int>(gameRandom(nz)), 0, 255));
    }
    return collapsed;
}

// One side of the scan: the edge from corner `from` toward the next corner in direction `dir`.
struct ScanEdge {
    int from = 0, to = 0, dir = 1, left = 0;  // left: corners still to pass
    int64_t x = 0, dx = 0;
    int endY = 0;
};

void startEdge(ScanEdge& e, const int* xs, const int* ys, int count) {
    e.to = (e.from + e.dir + count) % count;
    e.endY = ys[e.to];
    const int64_t dy = int64_t{ys[e.to]} - ys[e.from];
    e.x = int64_t{xs[e.from]} << 16;
    e.dx = dy > 0 ? ((int64_t{xs[e.to]} - xs[e.from]) << 16) / dy : 0;
}

// Moves the edge on while the row lies at or past its end; false when the chain has run out of corners.
bool followEdge(ScanEdge& e, int y, const int* xs, const int* ys, int count) {
    while (y >= e.endY) {
        if (e.left-- <= 0) return false;
        e.from = e.to;
        startEdge(e, xs, ys, count);
    }
    return true;
}

}  // namespace

void terrainRingHole(int x, int y, int level, int k, int open, int type) {
    if (k < 0 || k >= BRUSH_MAX_RADIUS || !brushRowsLoaded(y, k)) return;
    const int cx = x | 1;
    for (int i = RingStart[k]; i < RingStart[k + 1]; ++i) {
        if (!(RingDx[i] & 1)) continue;
        uint8_t* row = brushRow(y + RingDy[i]);
        if (!row) continue;
        const int xe = (cx + RingDx[i]) & W;
        if (open) openPair(row, xe, level);
        else closePair(row, xe, level, type);
    }
}

int collapseUpperPolygon(const int* xs, const int* ys, int n, int level, int noise) {
    if (!vMap || MapRows <= 0) return 0;
    const int count = 1 << std::clamp(n, 1, 4);
    int top = 0, bottomY = ys[0];
    for (int i = 1; i < count; ++i) {
        if (ys[i] < ys[top]) top = i;
        bottomY = std::max(bottomY, ys[i]);
    }
    const int topY = ys[top];
    // A polygon taller than the map covers each row once.
    bottomY = static_cast<int>(std::min<int64_t>(bottomY, int64_t{topY} + MapRows));
    ScanEdge l, r;
    l.from = r.from = top;
    l.dir = count - 1;
    r.dir = 1;
    l.left = r.left = count;
    startEdge(l, xs, ys, count);
    startEdge(r, xs, ys, count);
    int collapsed = 0;
    for (int y = topY; y < bottomY; ++y) {
        if (!followEdge(l, y, xs, ys, count) || !followEdge(r, y, xs, ys, count)) break;
        int a = static_cast<int>(l.x >> 16), b = static_cast<int>(r.x >> 16);
        if (a > b) std::swap(a, b);
        collapsed += collapseSpan(y, a, b, level, noise);
        l.x += l.dx;
        r.x += r.dx;
    }
    return collapsed;
}
