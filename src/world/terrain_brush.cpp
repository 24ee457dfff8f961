// Circular terrain brushes: the ring tables, clear, spot, smooth, bumps, redraw and crater clusters.
#include "world/terrain_brush.h"

#include <algorithm>
#include <cmath>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "lib/zurur/xerrh.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

int16_t BrushDistance[129][129];
int32_t RingStart[BRUSH_MAX_RADIUS + 1];
int32_t* RingDx = nullptr;
int32_t* RingDy = nullptr;
uint8_t clampTable[512];
uint8_t terrainTypeMask[8];

namespace {

constexpr int W = MAP_WIDTH_MASK;
// The dry terrain type given to water cells at or above the water level when an edit is redrawn.
constexpr int BRUSH_DRY_TYPE_BITS = 1 << 3;

int typeOf(uint8_t attr) { return (attr & ATTR_TERRAIN_MASK) >> 3; }

// h + d through the clamp table; sums outside the table's reach end at its first or last entry.
uint8_t clampHeight(int h, int d) { return clampTable[std::clamp(h + d + 128, 0, 511)]; }

// Amplitude of the frayed edge for the radius and roughness (0..8).
int roughAmplitude(int r, int roughness) {
    roughness = std::clamp(roughness, 0, BRUSH_MAX_ROUGHNESS);
    if (roughness == 0) return 0;
    if (roughness < 4) return r >> (4 - roughness);
    return r << (roughness - 4);
}

// The voxel is edited by an ordinary brush: its type is allowed, and in a two-level cell it is the upper voxel.
bool editable(const uint8_t* row, int x) {
    const uint8_t a = row[MAP_WIDTH + x];
    if ((a & ATTR_DOUBLE_LEVEL) && !(x & 1)) return false;
    return terrainTypeMask[typeOf(a)] != 0;
}

// The redraw of a brush's square; `mark` records the rows as kept changes.
void redrawSquare(int x, int y, int r, int mark) {
    const int x0 = (x - r) & W, x1 = (x + r) & W;
    const int y0 = (y - r) & MapRowMask, y1 = (y + r) & MapRowMask;
    if (CurrentWorld != 2) terrainShadowSpan(x0, y0, x1, y1, BRUSH_DRY_TYPE_BITS);
    terrainRegenerate(x0, y0, x1, y1, mark);
}

// The row pointers of a brush: at[dy + BRUSH_ROW_REACH] is brushRow(y + dy) for |dy| <= reach.
constexpr int BRUSH_ROW_REACH = BRUSH_MAX_RADIUS + 1;
struct BrushRows {
    uint8_t* at[2 * BRUSH_ROW_REACH + 1];
    BrushRows(int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy) at[dy + BRUSH_ROW_REACH] = brushRow(y + dy);
    }
    uint8_t* operator[](int dy) const { return at[dy + BRUSH_ROW_REACH]; }
};

// The voxels of ring k that a run of draws takes: one draw per voxel of the ring, in the ring's order, taken when
// it falls below `need`. Fills `taken` with ring indices; returns how many. The state goes on four steps at once
// while the three between are worked beside it (one and two steps from it, and one from the second); a ring whose
// every draw falls below `need` only steps it.
constexpr int RING_MAX_VOXELS = 1024;
int takeRing(int k, const GameRandomBelow& draw, uint32_t need, uint32_t& state, int32_t* taken) {
    const int first = RingStart[k], end = RingStart[k + 1];
    uint32_t s = state;
    int i = first;
    if (draw.n <= need) {
        for (; i + 4 <= end; i += 4) s = gameRandomStep4(s);
        for (; i < end; ++i) s = gameRandomStep(s);
        state = s;
        for (int j = first; j < end; ++j) taken[j - first] = j;
        return end - first;
    }
    const uint64_t limit = draw.threshold(need);
    int n = 0;
    for (; i + 4 <= end; i += 4) {
        const uint32_t s1 = gameRandomStep(s), s2 = gameRandomStep2(s), s3 = gameRandomStep(s2);
        s = gameRandomStep4(s);
        taken[n] = i;
        n += draw.below(s1, limit);
        taken[n] = i + 1;
        n += draw.below(s2, limit);
        taken[n] = i + 2;
        n += draw.below(s3, limit);
        taken[n] = i + 3;
        n += draw.below(s, limit);
    }
    for (; i < end; ++i) {
        s = gameRandomStep(s);
        taken[n] = i;
        n += draw.below(s, limit);
    }
    state = s;
    return n;
}

// The ragged-disc edit of the spot and the bumps over rings 0 .. r - 1 (r already within 0..64): ring k's voxels
// are taken when a draw below the amplitude falls below r - k, and an editable one (see editable()) moves by
// delta(k) and takes the set type. The random state is stepped in a local and written back once: nothing else
// draws from it meanwhile.
template <class Delta>
void raggedRings(int x, int y, int r, int amplitude, int setType, Delta delta) {
    const GameRandomBelow draw(static_cast<uint32_t>(amplitude));
    const BrushRows rows(y, r);
    const bool retype = setType != BRUSH_KEEP_TYPE;
    const uint8_t typeBits = static_cast<uint8_t>((setType & 7) << 3);
    uint32_t s = gameRandomState;
    int32_t taken[RING_MAX_VOXELS];
    for (int k = 0; k < r; ++k) {
        const int d = delta(k);
        const int n = takeRing(k, draw, static_cast<uint32_t>(r - k), s, taken);
        for (int j = 0; j < n; ++j) {
            const int i = taken[j];
            uint8_t* row = rows[RingDy[i]];
            if (!row) continue;
            const int vx = (x + RingDx[i]) & W;
            if (!editable(row, vx)) continue;
            // h + d held to 0..255, as the clamp table gives it.
            row[vx] = static_cast<uint8_t>(std::clamp(row[vx] + d, 0, 255));
            uint8_t& a = row[MAP_WIDTH + vx];
            if (retype) a = static_cast<uint8_t>((a & ~ATTR_TERRAIN_MASK) | typeBits);
        }
    }
    gameRandomState = s;
}

void spotRings(int x, int y, int r, int setType, int c, int roughness) {
    raggedRings(x, y, r, roughAmplitude(r, roughness), setType, [r, c](int k) { return ((r - k) * c) >> 8; });
}

// The four-neighbour smoothing, outer rings first; each voxel reads its neighbours as already smoothed. A
// neighbour of the other kind of cell (or in a row not loaded) counts as the voxel itself.
void smoothRings(int x, int y, int r) {
    const GameRandomBelow draw(static_cast<uint32_t>(r));
    const BrushRows rows(y, r + 1);
    uint32_t s = gameRandomState;
    int32_t taken[RING_MAX_VOXELS];
    for (int k = r - 1; k >= 0; --k) {
        const int n = takeRing(k, draw, static_cast<uint32_t>(r - k), s, taken);
        for (int j = 0; j < n; ++j) {
            const int i = taken[j];
            const int dy = RingDy[i];
            uint8_t* row = rows[dy];
            if (!row) continue;
            const int vx = (x + RingDx[i]) & W;
            const uint8_t av = row[MAP_WIDTH + vx];
            const bool two = av & ATTR_DOUBLE_LEVEL;
            if (!terrainTypeMask[typeOf(av)] || (two && vx == 1)) continue;
            const int h = row[vx];
            const int step = two ? 2 : 1;
            const uint8_t* up = rows[dy - 1] ? rows[dy - 1] : row;
            const uint8_t* down = rows[dy + 1] ? rows[dy + 1] : row;
            auto at = [&](const uint8_t* rr, int nx) {
                return ((rr[MAP_WIDTH + nx] & ATTR_DOUBLE_LEVEL) != 0) == two ? static_cast<int>(rr[nx]) : h;
            };
            row[vx] = static_cast<uint8_t>(
                (at(row, (vx + step) & W) + at(row, (vx - step) & W) + at(up, vx) + at(down, vx)) >> 2);
        }
    }
    gameRandomState = s;
}

// The flattening of rings 0 .. r - 1 toward the level (r already below 64).
void clearRings(int x, int y, int r, int level) {
    for (int k = 0; k < r; ++k) {
        for (int i = RingStart[k]; i < RingStart[k + 1]; ++i) {
            uint8_t* row = brushRow(y + RingDy[i]);
            const int vx = (x + RingDx[i]) & W;
            if (!row || !editable(row, vx)) continue;
            const int h = row[vx];
            row[vx] = clampHeight(level, (h - level) >> 6);
        }
    }
}

void bumpRings(int x, int y, int r, int setType, int d, int roughness, int sign) {
    r = std::min(r, BRUSH_MAX_RADIUS);
    if (r <= 0 || !brushRowsLoaded(y, r)) return;
    const int angleStep = 2048 / (2 * r);
    raggedRings(x, y, r, roughAmplitude(r, roughness), sign > 0 ? setType : BRUSH_KEEP_TYPE, [=](int k) {
        const int64_t s = sinTable16[(1024 - k * angleStep) & 4095];
        return sign * static_cast<int>(std::clamp<int64_t>((int64_t{d} * s) >> 16, -512, 512));
    });
}

// The craters of a cluster: n spots of radius r at random distances below R - r along the turning angle.
void craterSpots(int x, int y, int R, int r, int e, int d, int setType, int n, int roughness, int angle) {
    setTerrainTypeMask(1, 1, 1, 1, 0, 0, 1, 1);
    n = std::max(n, 1);
    for (int j = 0; j < n; ++j) {
        const int dist = static_cast<int>(gameRandom(static_cast<uint32_t>(std::max(R - r, 0))));
        const int a = angle & 4095;
        const int px = (x + static_cast<int>((int64_t{dist} * cosTable16[a]) >> 16)) & W;
        const int py = (y + static_cast<int>((int64_t{dist} * sinTable16[a]) >> 16)) & MapRowMask;
        int depth = d;
        if (e > 0) depth = d + static_cast<int>(gameRandom(static_cast<uint32_t>(e)));
        else if (e < 0) depth = d - static_cast<int>(gameRandom(static_cast<uint32_t>(-int64_t{e})));
        terrainSpotRaw(px, py, r, setType, depth, roughness);
        angle += 4096 / n;
    }
    terrainSmoothRaw(x, y, R);
}

}  // namespace

uint8_t* brushRow(int y) {
    if (!vMap || MapRows <= 0) return nullptr;
    const int r = y & MapRowMask;
    return r < static_cast<int>(vMap->rowData.size()) ? vMap->rowData[static_cast<size_t>(r)] : nullptr;
}

int brushRowsLoaded(int y, int r) {
    if (!vMap || MapRows <= 0) return 0;
    const int n = std::min(2 * r + 1, MapRows);
    for (int i = 0; i < n; ++i)
        if (!brushRow(y - r + i)) return 0;
    return 1;
}

void buildRingTables() {
    if (RingDx) return;
    for (int dy = -64; dy <= 64; ++dy)
        for (int dx = -64; dx <= 64; ++dx)
            BrushDistance[dy + 64][dx + 64] = static_cast<int16_t>(std::sqrt(double(dx * dx + dy * dy)));
    int counts[BRUSH_MAX_RADIUS] = {};
    for (auto& line : BrushDistance)
        for (int16_t v : line)
            if (v < BRUSH_MAX_RADIUS) ++counts[v];
    RingStart[0] = 0;
    for (int k = 0; k < BRUSH_MAX_RADIUS; ++k) RingStart[k + 1] = RingStart[k] + counts[k];
    RingDx = new int32_t[static_cast<size_t>(RingStart[BRUSH_MAX_RADIUS])];
    RingDy = new int32_t[static_cast<size_t>(RingStart[BRUSH_MAX_RADIUS])];
    int fill[BRUSH_MAX_RADIUS];
    std::copy(RingStart, RingStart + BRUSH_MAX_RADIUS, fill);
    for (int dy = -64; dy <= 64; ++dy)
        for (int dx = -64; dx <= 64; ++dx) {
            const int k = BrushDistance[dy + 64][dx + 64];
            if (k >= BRUSH_MAX_RADIUS) continue;
            RingDx[fill[k]] = dx;
            RingDy[fill[k]++] = dy;
        }
    for (int i = 0; i < 512; ++i) clampTable[i] = static_cast<uint8_t>(std::clamp(i - 128, 0, 255));
}

void freeRingTables() {
    delete[] RingDx;
    delete[] RingDy;
    RingDx = RingDy = nullptr;
}

void setTerrainTypeMask(int t0, int t1, int t2, int t3, int t4, int t5, int t6, int t7) {
    const int v[8] = {t0, t1, t2, t3, t4, t5, t6, t7};
    for (int i = 0; i < 8; ++i) terrainTypeMask[i] = v[i] != 0;
}

void setTerrainTypeMaskAll() { setTerrainTypeMask(1, 1, 1, 1, 1, 1, 1, 1); }

void terrainClear(int x, int y, int r, int type, int level) {
    if (r >= BRUSH_MAX_RADIUS) xtErrorLog.abort("Bad Clear Radius", 1, r);
    if (r < 0 || !brushRowsLoaded(y, r)) return;
    if (type == BRUSH_KEEP_TYPE) setTerrainTypeMaskAll();
    else {
        setTerrainTypeMask(0, 0, 0, 0, 0, 0, 0, 0);
        terrainTypeMask[type & 7] = 1;
    }
    clearRings(x, y, std::max(r, 0), level);
    redrawSquare(x, y, r, 1);
}

void terrainSpot(int x, int y, int r, int setType, int c, int roughness) {
    r = std::min(r, BRUSH_MAX_RADIUS);
    if (r <= 0 || !brushRowsLoaded(y, r)) return;
    spotRings(x, y, r, setType, c, roughness);
    redrawSquare(x, y, r, 1);
}

void terrainSpotRaw(int x, int y, int r, int setType, int c, int roughness) {
    if (r > BRUSH_MAX_RADIUS) xtErrorLog.abort("Bad Spot Radius", 1, r);
    if (r > 0) spotRings(x, y, r, setType, c, roughness);
}

void terrainSmooth(int x, int y, int r) {
    r = std::min(r, BRUSH_MAX_RADIUS);
    if (r <= 0 || !brushRowsLoaded(y, r)) return;
    smoothRings(x, y, r);
    redrawSquare(x, y, r, 1);
}

void terrainSmoothRaw(int x, int y, int r) {
    if (r >= BRUSH_MAX_RADIUS) xtErrorLog.abort("Bad Smooth Radius", 1, r);
    if (r > 0) smoothRings(x, y, r);
}

void terrainBumpAdd(int x, int y, int r, int setType, int d, int roughness) {
    bumpRings(x, y, r, setType, d, roughness, 1);
}

void terrainBumpRemove(int x, int y, int r, int d, int roughness) {
    bumpRings(x, y, r, BRUSH_KEEP_TYPE, d, roughness, -1);
}

void terrainRedrawCircle(int x, int y, int r) {
    if (r < 0 || !brushRowsLoaded(y, r)) return;
    redrawSquare(x, y, r, 1);
}

void terrainCraterCluster(int x, int y, int R, int r, int e, int d, int setType, int n, int roughness) {
    const int angle = static_cast<int>(gameRandom(1024));
    if (R < 0 || !brushRowsLoaded(y, R)) return;
    craterSpots(x, y, R, r, e, d, setType, n, roughness, angle);
    redrawSquare(x, y, R, 1);
}

void terrainFlattenCraters(int x, int y, int R, int r, int e, int setType, int n, int level, int roughness) {
    const int angle = static_cast<int>(gameRandom(1024));
    if (R < 0 || !brushRowsLoaded(y, R)) return;
    const int inner = (2 * R) / 3;
    if (inner >= BRUSH_MAX_RADIUS) xtErrorLog.abort("Bad Clear Radius", 1, inner);
    if (setType == BRUSH_KEEP_TYPE) setTerrainTypeMaskAll();
    else {
        setTerrainTypeMask(0, 0, 0, 0, 0, 0, 0, 0);
        terrainTypeMask[setType & 7] = 1;
    }
    clearRings(x, y, inner, level);
    craterSpots(x, y, R, r, e, 0, setType, n, roughness, angle);
    redrawSquare(x, y, R, 0);
}
