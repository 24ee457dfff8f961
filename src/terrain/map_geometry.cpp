// Map geometry: the voxel tests, marches, line stamps, projections and the 3-D line over the current map.
#include "terrain/map_geometry.h"

#include <cmath>
#include <cstdlib>

#include "core/object_lists.h"
#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

namespace {

// Answers questions about a wrapping height map whose cells are either plain ground or a two-level
// pair with a gap, and stamps and draws lines over it. mapRow finds a row, cellAt decodes a voxel
// pair, and the solid tests and marches build on both. Differences go through wrapDX and wrapDY to
// take the shorter way round, while positions are masked back onto the map. Walks along a line
// advance one unit on the longer axis and carry the other coordinates in 8.8 fixed point. The
// projections work relative to the ViewState camera, and draw_line_3d joins them with a terrain
// test per pixel.
constexpr int XM = MAP_WIDTH_MASK;

// Null stands for no map, a row outside the table or a row not loaded; each caller chooses its own
// answer for it.
const uint8_t* mapRow(int y) {
    if (!vMap || y < 0 || y >= static_cast<int>(vMap->rowData.size())) return nullptr;
    return vMap->rowData[y];
}

int nearest(double v) { return static_cast<int>(std::lround(v)); }

// The voxel pair of column x in a loaded row: whether it is a two-level cell, lower and upper heights, ceiling.
struct Cell {
    bool twoLevel;
    int height;   // the voxel's own height
    // Filled only for two-level cells; otherwise they stay 0.
    int lower, upper, ceiling;
};

// A row holds MAP_WIDTH heights followed by as many attribute bytes. In a two-level cell the even
// column carries the lower ground and the odd one the upper. The flag on either column is enough,
// so both columns decode to the same levels.
Cell cellAt(const uint8_t* row, int x) {
    const uint8_t* H = row;
    const uint8_t* A = row + MAP_WIDTH;
    int even = x & (XM - 1), odd = x | 1;
    Cell c{};
    c.height = H[x];
    c.twoLevel = ((A[even] | A[odd]) & ATTR_DOUBLE_LEVEL) != 0;
    if (c.twoLevel) {
        c.lower = H[even];
        c.upper = H[odd];
        // The gap height is split over the pair, the even column holding the part worth four times
        // as much. With lower 40 and masked deltas 1 and 2 the ceiling is 40 + 8 * (1 + 4 + 2) =
        // 96. The constant 1 keeps the gap at least 8 high.
        c.ceiling = c.lower + 8 * (1 + 4 * (A[even] & ATTR_DELTA_MASK) + (A[odd] & ATTR_DELTA_MASK));
    }
    return c;
}

}  // namespace

// Corrects by one map width at most, so d should be a difference of coordinates less than a width
// apart. On a width of 2048, 1500 becomes -548, while exactly half the width keeps its sign.
int wrapDX(int d) {
    int a = std::abs(d);
    if (a > MAP_WIDTH - a) d += d < 0 ? MAP_WIDTH : -MAP_WIDTH;
    return d;
}

int wrapDY(int d) {
    int a = std::abs(d);
    if (a > MapRows - a) d += d < 0 ? MapRows : -MapRows;
    return d;
}

// With lower 40, ceiling 96 and upper 120, heights up to 40 are solid, 41 to 95 open, 96 to 120
// solid and 121 upward open.
int is_solid(int x, int y, int z) {
    const uint8_t* row = mapRow(y & MapRowMask);
    if (!row) return 1;
    Cell c = cellAt(row, x & XM);
    if (!c.twoLevel) return z <= c.height;
    if (z > c.upper) return 0;
    if (z <= c.lower) return 1;
    if (z < c.ceiling) return 0;
    return 1;
}

namespace {

// The march of trace_segment along one leading axis (the leading coordinate in map units, the two others in 8.8):
// the cell test of is_solid at every step, with the map's rows, their count and the masks read once.
template <int Lead>
int marchSegment(int c0, int c1, int c2, const int inc[3], int leadStep, int n, Int3& a, const Int3& b) {
    const int rowMask = MapRowMask;
    const int yMask88 = MapRows * 256 - 1;
    uint8_t* const* rows = vMap->rowData.data();
    const int rowCount = static_cast<int>(vMap->rowData.size());
    for (int s = 0; s < n; s++) {
        // Wrapping comes before the lookup because the last step may have crossed the map edge.
        // The leading axis is masked in map units and the others in 8.8, where 0x7FFFF is 2048 *
        // 256 - 1. Height does not wrap, so c2 has no mask.
        c0 &= Lead == 0 ? XM : 0x7FFFF;
        c1 &= Lead == 1 ? rowMask : yMask88;
        const int px = Lead == 0 ? c0 : c0 >> 8;
        const int py = Lead == 1 ? c1 : c1 >> 8;
        const int pz = Lead == 2 ? c2 : c2 >> 8;
        const int y = py & rowMask;
        // Stays true when the row is not loaded, so the march stops there as is_solid would.
        bool solid = true;
        if (y < rowCount && rows[y]) {
            const Cell cell = cellAt(rows[y], px & XM);
            if (!cell.twoLevel)
                solid = pz <= cell.height;
            else
                solid = !(pz > cell.upper) && (pz <= cell.lower || !(pz < cell.ceiling));
        }
        // The test precedes the step, so the starting voxel is tested and the end point b is not.
        if (solid) {
            a = Int3(px, py, pz);
            return 1;
        }
        c0 += Lead == 0 ? leadStep : inc[0];
        c1 += Lead == 1 ? leadStep : inc[1];
        c2 += Lead == 2 ? leadStep : inc[2];
    }
    a = Int3(b.x & XM, b.y & MapRowMask, b.z);
    return 0;
}

}  // namespace

int trace_segment(Int3& a, const Int3& b) {
    int d[3] = {wrapDX(b.x - a.x), wrapDY(b.y - a.y), b.z - a.z};
    // Coincident points leave a untouched and untested; the exit also keeps n above zero for the
    // division below.
    if (!d[0] && !d[1] && !d[2]) return 0;
    int ax = std::abs(d[0]), ay = std::abs(d[1]), az = std::abs(d[2]);
    // The longest axis leads, so the other two move at most one unit per step. A tie between x and
    // y goes to y, and z leads only when strictly longest. For d = (10, -4, 0), x leads with n =
    // 10 and y advances by -1024 / 10 = -102 in 8.8.
    int lead = (az > ax && az > ay) ? 2 : (ay >= ax ? 1 : 0);
    int n = std::abs(d[lead]);
    int leadStep = d[lead] > 0 ? 1 : -1;
    // The leading coordinate in map units, the two others in 8.8.
    int c[3] = {a.x, a.y, a.z};
    int inc[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        if (i == lead) continue;
        c[i] *= 256;
        inc[i] = d[i] * 256 / n;
    }
    if (vMap) {
        if (lead == 0) return marchSegment<0>(c[0], c[1], c[2], inc, leadStep, n, a, b);
        if (lead == 1) return marchSegment<1>(c[0], c[1], c[2], inc, leadStep, n, a, b);
        return marchSegment<2>(c[0], c[1], c[2], inc, leadStep, n, a, b);
    }
    // Reached only without a map, where is_solid answers 1 at once, so the walk ends on a's own
    // wrapped position.
    const int yMask88 = MapRows * 256 - 1;
    for (int s = 0; s < n; s++) {
        c[0] &= lead == 0 ? XM : 0x7FFFF;
        c[1] &= lead == 1 ? MapRowMask : yMask88;
        int px = lead == 0 ? c[0] : c[0] >> 8;
        int py = lead == 1 ? c[1] : c[1] >> 8;
        int pz = lead == 2 ? c[2] : c[2] >> 8;
        if (is_solid(px, py, pz)) {
            a = Int3(px, py, pz);
            return 1;
        }
        for (int i = 0; i < 3; i++) c[i] += i == lead ? leadStep : inc[i];
    }
    a = Int3(b.x & XM, b.y & MapRowMask, b.z);
    return 0;
}

int level_flag_at(const Int3& p) {
    const uint8_t* row = mapRow(p.y & MapRowMask);
    if (!row) return 0;
    Cell c = cellAt(row, p.x & XM);
    if (!c.twoLevel) return 1;
    if (p.z >= c.upper) return 1;
    int ceil8 = c.ceiling & 0xFF;
    // Inside the slab the midpoint decides: with ceiling 96 and upper 120 the border is 108, so z
    // = 107 gives 0 and z = 108 gives 1.
    return p.z >= ceil8 + ((c.upper - ceil8) >> 1) ? 1 : 0;
}

int ground_height_below(int x, int y, int z, uint8_t& out) {
    const uint8_t* row = mapRow(y & MapRowMask);
    if (!row) {
        out = 0;
        return 1;
    }
    Cell c = cellAt(row, x & XM);
    if (!c.twoLevel) {
        out = static_cast<uint8_t>(c.height);
        return 1;
    }
    // A point inside the upper slab counts as the upper level: with lower 40, ceiling 96 and upper
    // 120, z = 95 yields 40 and z = 96 yields 120.
    if (z > c.upper || (z > c.lower && z >= c.ceiling)) {
        out = static_cast<uint8_t>(c.upper);
        return 1;
    }
    out = static_cast<uint8_t>(c.lower);
    return 0;
}

int terrain_type_is(int x, int y, int, uint8_t& out, int type) {
    const uint8_t* row = mapRow(y & MapRowMask);
    if (!row) {
        out = 0;
        return 0;
    }
    x &= XM;
    // The height is handed out whether or not the type matches; the type sits in bits 3 to 5 of
    // the attribute byte.
    out = row[x];
    return ((row[MAP_WIDTH + x] >> 3) & 7) == type ? 1 : 0;
}

int segment_closest_point(const Int3& a, const Int3& b, const Int3& p, int r, int32_t& out) {
    int64_t dx = wrapDX(b.x - a.x), dy = wrapDY(b.y - a.y), dz = b.z - a.z;
    int64_t len2 = dx * dx + dy * dy + dz * dz;
    out = static_cast<int32_t>(len2);
    if (!len2) return 0;
    // t is the foot of the perpendicular from p, in 1/256 of the segment. Feet outside the segment
    // are rejected rather than clamped to an end, so a point just beyond b gives 0 however small
    // its distance. For a = (0,0,0), b = (100,0,0), p = (50,3,0) and r = 3, t is 128, the foot is
    // (50,0,0) and 9 <= 9 gives 1.
    int64_t t = ((int64_t(p.x) - a.x) * dx + (int64_t(p.y) - a.y) * dy + (int64_t(p.z) - a.z) * dz) * 256 / len2;
    if (t < 0 || t > 256) return 0;
    int64_t qx = (a.x + ((dx * t) >> 8)) & XM;
    int64_t qy = (a.y + ((dy * t) >> 8)) & MapRowMask;
    int64_t qz = a.z + ((dz * t) >> 8);
    int64_t ex = wrapDX(static_cast<int>(qx - p.x)), ey = wrapDY(static_cast<int>(qy - p.y)), ez = qz - p.z;
    return ex * ex + ey * ey + ez * ez <= int64_t(r) * r ? 1 : 0;
}

namespace {

// The line walk shared by both stamps: one strip per step along the leading axis.
template <typename Writer>
void stampLine(int x0, int y0, int x1, int y1, int count, int delta, int stepX, int stepY, int period, Writer write) {
    x0 &= XM;
    x1 &= XM;
    y0 &= MapRowMask;
    y1 &= MapRowMask;
    int dx = wrapDX(x1 - x0), dy = wrapDY(y1 - y0);
    bool xLeads = std::abs(dy) < std::abs(dx);
    int n = xLeads ? std::abs(dx) : std::abs(dy);
    // Coincident ends stamp nothing. The walk also stops one step short of the end point, so
    // chained lines visit a shared point once.
    if (n == 0) return;
    // Current point in 8.8; the leading axis advances by a whole map unit.
    int px = x0 << 8, py = y0 << 8;
    int ix = xLeads ? (dx > 0 ? 256 : -256) : dx * 256 / n;
    int iy = xLeads ? dy * 256 / n : (dy > 0 ? 256 : -256);
    uint8_t counter = static_cast<uint8_t>(period);
    for (int s = 0; s < n; s++) {
        int d = delta;
        // The reload happens before the decrement below: with period 3, strips 0 to 2 use delta,
        // strip 3 uses -delta, and then so does every third one (6, 9).
        if (counter == 0) {
            d = -delta;
            counter = static_cast<uint8_t>(period);
        }
        int sx = px, sy = py;
        // The strip starts on the line and moves by stepX and stepY in 8.8, so 256 is one whole
        // voxel.
        for (int i = 0; i < count; i++) {
            write((sx >> 8) & XM, (sy >> 8) & MapRowMask, d);
            sx += stepX;
            sy += stepY;
        }
        counter--;
        px += ix;
        py += iy;
    }
}

}  // namespace

void stamp_map_line(int x0, int y0, int x1, int y1, int, int count, int delta, int stepX, int stepY, int period) {
    stampLine(x0, y0, x1, y1, count, delta, stepX, stepY, period, pixSetShaded);
}

void stamp_map_line_update(int x0, int y0, int x1, int y1, int margin, int count, int delta, int stepX, int stepY,
                           int period) {
    stampLine(x0, y0, x1, y1, count, delta, stepX, stepY, period, pixDownSet);
    // The x ends are told apart by their masked values, the y ends by the values as passed; the rectangle's
    // corners are then masked.
    bool x0Left = (x0 & XM) < (x1 & XM);
    int left = x0Left ? x0 : x1, right = x0Left ? x1 : x0;
    int top = y0 < y1 ? y0 : y1, bottom = y0 < y1 ? y1 : y0;
    // The rectangle comes from the line's ends alone, so margin has to cover how far the strips
    // reach sideways.
    terrainRegenerateChanged((left - margin) & XM, (top - margin) & MapRowMask, (right + margin) & XM,
                             (bottom + margin) & MapRowMask);
}

void map_to_screen_rotated(int x, int y, int& sx, int& sy) {
    using namespace ViewState;
    // The wrapped offset selects the copy of the point nearest the camera, so points across the
    // map edge do not land a whole map away.
    double dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
    sx = nearest(dx * cosInvScale - dy * sinInvScale) + centerX;
    sy = nearest(dx * sinInvScale + dy * cosInvScale) + centerY;
}

int map_to_screen_flat(int x, int y, int z, int& sx, int& sy) {
    using namespace ViewState;
    int dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
    sx = nearest(invScale * dx) + centerX;
    sy = nearest(invScale * dy) + centerY;
    // Height affects only the returned scale: a higher point has a smaller divisor and looks
    // larger. With both focus values 512 and z = 256 the result is 131072 / 384 = 341. The lower
    // bound of 1 prevents a zero or negative divisor.
    int div = currentFocus - (z >> 1);
    return 256 * focus / (div > 1 ? div : 1);
}

void map_to_screen_flat_unscaled(int x, int y, int, int& sx, int& sy) {
    using namespace ViewState;
    sx = wrapDX(x - cameraX) + centerX;
    sy = wrapDY(y - cameraY) + centerY;
}

void map_to_screen_perspective(int x, int y, int, int& sx, int& sy) {
    using namespace ViewState;
    const Matrix33& M = rotation;
    double dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
    double u = M(0, 0) * dx + M(0, 1) * dy;
    double v = M(1, 0) * dx + M(1, 1) * dy;
    double w = (M(2, 0) * dx + M(2, 1) * dy) * 0.5 + currentFocus;
    // A depth of zero or less would divide by zero or mirror the point through the centre.
    if (w <= 0) w = 1;
    double k = focusReal / w;
    sx = nearest(u * k) + centerX;
    sy = nearest(v * k) + centerY;
}

int map_to_screen_perspective_scaled(int x, int y, int, int& sx, int& sy) {
    using namespace ViewState;
    const Matrix33& M = rotation;
    double dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
    // Unlike map_to_screen_perspective, the turned coordinates are rounded before the division, so
    // the two can differ slightly on screen.
    int u = nearest(M(0, 0) * dx + M(0, 1) * dy);
    int v = nearest(M(1, 0) * dx + M(1, 1) * dy);
    int w = nearest((M(2, 0) * dx + M(2, 1) * dy) * 0.5) + currentFocus;
    if (w <= 0) w = 1;
    double k = focusReal / w;
    sx = nearest(u * k) + centerX;
    sy = nearest(v * k) + centerY;
    return nearest(256 * k);
}

void screen_to_map(int sx, int sy, int& x, int& y) {
    using namespace ViewState;
    double a = sx - centerX, b = sy - centerY;
    int ox, oy;
    if (perspective) {
        const double* p = screenToMap;
        double w = p[4] + p[5] * a + p[6] * b;
        // No usable quotient exists here, so the camera's own position is returned.
        if (w <= 0) {
            x = cameraX & XM;
            y = cameraY & MapRowMask;
            return;
        }
        ox = nearest((p[3] * a + p[2] * b) / (65536 * w));
        oy = nearest((p[1] * a + p[0] * b) / (65536 * w));
    } else {
        // The inverse turn of map_to_screen_rotated: the sine terms have the opposite signs.
        ox = nearest(a * cosScale + b * sinScale);
        oy = nearest(b * cosScale - a * sinScale);
    }
    x = (ox + cameraX) & XM;
    y = (oy + cameraY) & MapRowMask;
}

int checkTerrainBelow(int x, int row, int height) {
    const uint8_t* r = mapRow(row & MapRowMask);
    if (!r) return 0;
    // The comparison is strict, so a voxel exactly at the height fails the test.
    return r[x & XM] < height && r[(x + 1) & XM] < height ? 1 : 0;
}

void draw_line_3d(Int3& a, Int3& b, const uint8_t* table, int shade) {
    a.x &= XM;
    b.x &= XM;
    int ax, ay, bx, by;
    if (view_projected) {
        map_to_screen_perspective(a.x, a.y, a.z, ax, ay);
        map_to_screen_perspective(b.x, b.y, b.z, bx, by);
    } else {
        map_to_screen_flat_unscaled(a.x, a.y, a.z, ax, ay);
        map_to_screen_flat_unscaled(b.x, b.y, b.z, bx, by);
    }
    // Leaving here also guarantees that steps is at least 1 for the divisions below.
    if (ax == bx && ay == by) return;

    bool yLeads = std::abs(by - ay) >= std::abs(bx - ax);
    // Walk from the end with the smaller leading coordinate.
    bool fromA = yLeads ? ay <= by : ax <= bx;
    const Int3& p0 = fromA ? a : b;
    const Int3& p1 = fromA ? b : a;
    int s0x = fromA ? ax : bx, s0y = fromA ? ay : by;
    int s1x = fromA ? bx : ax, s1y = fromA ? by : ay;
    int steps = yLeads ? s1y - s0y : s1x - s0x;

    int lead = yLeads ? s0y : s0x;
    int other = (yLeads ? s0x : s0y) * 256;
    int otherInc = (yLeads ? s1x - s0x : s1y - s0y) * 256 / steps;

    const int yMask88 = MapRows * 256 - 1;
    int mx = p0.x * 256, my = (p0.y & MapRowMask) * 256, mz = p0.z * 256;
    // The map point is interpolated over the same number of steps as the pixels, so both reach the
    // far end together.
    int ix = nearest(wrapDX(p1.x - p0.x) * 256.0 / steps);
    int iy = nearest(wrapDY(p1.y - p0.y) * 256.0 / steps);
    int iz = nearest((p1.z - p0.z) * 256.0 / steps);

    // 38400 is row 150 in 8.8. The counter falls when the walk starts at a and rises when it
    // starts at b, so row 150 belongs to a's end either way. With 100 steps it changes by 384, or
    // one and a half rows per pixel.
    uint16_t rowCounter = fromA ? 38400 : 0;
    int rowStep = 38400 / steps;

    XGR_Screen& scr = xgrScreen;
    for (int s = 0; s <= steps; s++) {
        // The map point must stand above both voxels of its pair (even column and the odd one after it).
        int px = yLeads ? other >> 8 : lead;
        int py = yLeads ? lead : other >> 8;
        mx &= 0x7FFFF;
        my &= yMask88;
        // The clip borders themselves are excluded, and the buffer limits are checked before a
        // pixel address is formed.
        if (ViewState::clipLeft < px && px < ViewState::clipRight && ViewState::clipTop < py &&
            py < ViewState::clipBottom && px >= 0 && py >= 0 && px < scr.xsize && py < scr.ysize && scr.ScreenBuf &&
            checkTerrainBelow((mx >> 8) & (XM - 1), my >> 8, mz >> 8)) {
            uint8_t* pixel = scr.line(py) + px;
            int index = shade ? shade * 256 + *pixel : (rowCounter >> 8) * 256 + *pixel;
            *pixel = table[index];
        }
        // Everything advances even when a pixel was skipped, so a line hidden behind terrain
        // reappears in the right place and shade.
        lead++;
        other += otherInc;
        mx += ix;
        my += iy;
        mz += iz;
        rowCounter = static_cast<uint16_t>(fromA ? rowCounter - rowStep : rowCounter + rowStep);
    }
}
