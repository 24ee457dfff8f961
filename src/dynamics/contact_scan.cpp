// Contact scans of a projected bound polygon over the terrain cells, and the collision matrix of impulses.
#include "dynamics/contact_scan.h"

#include <cstdint>

#include "terrain/common_params.h"
#include "terrain/terrain_sampling.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "terrain/map_process_keys.h"

namespace {

// One terrain cell (voxel pair) as the scans see it.
struct Cell {
    int L, U;          // even and odd voxel heights
    int upperType;     // terrain type of the odd voxel
    bool twoLevel;
};

// Masking with 2046 wraps the column into the 2048-wide row and clears its lowest bit, so a pair
// starts on an even column: x = 5 reads heights 4 and 5, and x = 2049 reads 0 and 1. The attribute
// bytes follow the heights at +2048. Either voxel's flag makes the cell two-level, but the type
// comes from the odd voxel alone.
Cell cellAt(const uint8_t* row, int x) {
    int even = x & 2046;
    Cell c;
    c.L = row[even];
    c.U = row[even + 1];
    c.upperType = (row[2048 + even + 1] >> 3) & 7;
    c.twoLevel = ((row[2048 + even] | row[2048 + even + 1]) & ATTR_DOUBLE_LEVEL) != 0;
    return c;
}

// Fills the projected polygon row by row and calls visit(cell, column, row) for every covered cell, and
// rowDone(covered) once per row with the row's share of the cover count. visit returns false to stop.
template <class Visit, class Row>
bool fillPolygon(const ModelPolygon& p, int x0, int y0, Visit visit, Row rowDone) {
    int n = p.num_vert;
    if (n <= 0 || !p.vertices)
        return true;
    auto col = [&](int i) { return static_cast<int>(p.vertices[i]->sx); };
    auto rowOf = [&](int i) { return static_cast<int>(p.vertices[i]->sy); };
    // The walk begins at the smallest row; among vertices sharing that row the first index wins.
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (rowOf(i) < rowOf(start))
            start = i;
    // One chain goes backward through the vertex ring and the other forward, so the polygon may be
    // wound either way.
    int lCur = start, lEnd = (start + n - 1) % n;
    int rCur = start, rEnd = (start + 1) % n;
    // Edge columns carry 16 fraction bits and start half a column in, so shifting right by 16
    // gives back the vertex's own column.
    int32_t lx = (col(lCur) << 16) + 0x8000, ldx = col(lEnd) - col(lCur);
    int32_t rx = (col(rCur) << 16) + 0x8000, rdx = col(rEnd) - col(rCur);
    // The chains walk toward each other and stop where they meet; each passes every vertex at most once.
    int moves = 0;
    for (int r = rowOf(start);; ++r) {
        // Skips every edge that ends at or above this row, horizontal ones included. A polygon
        // flattened into one row therefore returns before a cell is visited, and the bottom
        // vertex's row is not filled. The move limit ends the walk even if the chains miss each
        // other.
        while (rowOf(lEnd) <= r) {
            if (lEnd == rCur || (lEnd == rEnd && rowOf(rEnd) <= r) || ++moves > 2 * n)
                return true;
            lCur = lEnd;
            lEnd = (lEnd + n - 1) % n;
            lx = (col(lCur) << 16) + 0x8000;
            ldx = col(lEnd) - col(lCur);
        }
        while (rowOf(rEnd) <= r) {
            if (rEnd == lCur || ++moves > 2 * n)
                return true;
            rCur = rEnd;
            rEnd = (rEnd + 1) % n;
            rx = (col(rCur) << 16) + 0x8000;
            rdx = col(rEnd) - col(rCur);
        }
        // Which chain is on the left depends on the winding, so the two are sorted for each row.
        int32_t a = lx < rx ? lx : rx, b = lx < rx ? rx : lx;
        // The span is widened to whole voxel pairs. Columns 5 to 8 become 4 to 9: cells 4, 6 and 8
        // are visited, and the row adds 2 to the cover count.
        int lo = (a >> 16) & ~1, hi = (b >> 16) | 1;
        const uint8_t* row = motion_map_row(y0 + r);
        if (!row) {
            // A row that is not in memory adds neither cells nor cover, and the fill goes on. The
            // flag stays set after the scan, so a caller that relies on it has to clear it
            // beforehand, as fish_step does.
            rowMissingFlag = 1;
        } else {
            rowDone((hi - lo) >> 1);
            // The map column wraps at 2048, while visit gets the unwrapped window column, so that
            // means taken across the map seam stay correct.
            for (int c = lo; c < hi; c += 2)
                if (!visit(cellAt(row, (x0 + c) & 2047), c, r))
                    return false;
        }
        lx += ldx;
        rx += rdx;
    }
}

// Sums of the cells of one kind of contact.
struct Sums {
    int64_t count = 0, column = 0, row = 0, depth = 0;
    void add(int c, int r, int d) {
        ++count;
        column += c;
        row += r;
        depth += d;
    }
};

// Turns the sums into means and contact bits. Without a contact of a kind just its depth is set to
// 0; its column and row keep what the caller had in them, so they must be initialised or ignored.
int contactResult(const Sums& ground, const Sums& wall, int64_t covered, double& gx, double& gy, double& gd,
                  double& wx, double& wy, double& wd) {
    int bits = 0;
    if (ground.count > 0) {
        double n = static_cast<double>(ground.count);
        gx = ground.column / n;
        gy = ground.row / n;
        gd = ground.depth / n;
        bits |= CONTACT_GROUND;
    } else {
        gd = 0;
    }
    if (wall.count > 4) {
        double n = static_cast<double>(wall.count);
        wx = wall.column / n;
        wy = wall.row / n;
        wd = wall.depth / n;
        bits |= CONTACT_WALL;
        // Compares with half the cover, rounded down: with 21 covered, 11 wall cells are wide and
        // 10 are not.
        if (wall.count > (covered >> 1))
            bits |= CONTACT_WALL_WIDE;
    } else {
        wd = 0;
    }
    return bits;
}

}  // namespace

int scan_contact(const ModelPolygon& polygon, int x0, int y0, int c, double& gx, double& gy, double& gd,
                 double& wx, double& wy, double& wd) {
    const int wallDelta = commonParameters.MIN_WALL_DELTA;
    Sums ground, wall;
    int64_t covered = 0;
    fillPolygon(
        polygon, x0, y0,
        [&](const Cell& cell, int column, int row) {
            int d;
            bool isGround;
            if (cell.twoLevel) {
                // The polygon is at or above the top of the upper level, so the cell cannot reach
                // it.
                if (cell.U - c <= 0)
                    return true;
                int e = ceiling_height(cell.L, cell.U);
                // Below the ceiling the lower ground counts. Inside the upper slab the cell counts
                // here just when its top is nearer than its underside. With U = 120 and a ceiling
                // of 90, level 110 gives depth 10, while level 95 is left to scan_contact_under,
                // which gives it depth 5. At 105, an exact tie, neither scan counts the cell.
                if (c <= e)
                    d = cell.L - c;
                else if (cell.U - c < c - e)
                    d = cell.U - c;
                else
                    return true;
                if (d <= 0)
                    return true;
                isGround = d <= wallDelta;
            } else {
                d = (cell.L > cell.U ? cell.L : cell.U) - c;
                if (d <= 0)
                    return true;
                // Here a depth equal to MIN_WALL_DELTA is already a wall, whereas in a two-level
                // cell it is still ground.
                isGround = d < wallDelta;
            }
            (isGround ? ground : wall).add(column, row, d);
            return true;
        },
        [&](int share) { covered += share; });
    return contactResult(ground, wall, covered, gx, gy, gd, wx, wy, wd);
}

int scan_contact_under(const ModelPolygon& polygon, int x0, int y0, int c, double& gx, double& gy, double& gd,
                       double& wx, double& wy, double& wd) {
    const int wallDelta = commonParameters.MIN_WALL_DELTA;
    Sums ground, wall;
    int64_t covered = 0;
    fillPolygon(
        polygon, x0, y0,
        [&](const Cell& cell, int column, int row) {
            if (!cell.twoLevel || cell.U - c <= 0)
                return true;
            int e = ceiling_height(cell.L, cell.U);
            if (!(c > e && c - e < cell.U - c))
                return true;
            // Bit 1 of impactWord is set by the caller and turns on the destructible-ceiling
            // check. A ceiling with a destroy level above 10 sets bit 2 and is left out of the
            // sums; a harder one sets bit 4 and is summed as usual.
            if (impactWord & 1) {
                if (TerrainDestroyLevel[cell.upperType] > 10) {
                    impactWord |= 2;
                    return true;
                }
                impactWord |= 4;
            }
            int d = c - e;
            (d <= wallDelta ? ground : wall).add(column, row, d);
            return true;
        },
        [&](int share) { covered += share; });
    // One hard ceiling cell overrides the destructible ones, so the contact is reported normally.
    // If bit 2 survives, the function returns before writing any output. Bits 2 and 4 are not
    // reset on entry, so values left from an earlier call still count.
    if (impactWord & 4)
        impactWord &= ~2;
    if (impactWord & 2)
        return 0;
    return contactResult(ground, wall, covered, gx, gy, gd, wx, wy, wd);
}

PolygonContact scan_polygon_contact(const ModelPolygon& p, const Real3& up, int x0, int y0, double zc) {
    PolygonContact c;
    const Real3 n(p.flat_x, p.flat_y, p.flat_z);
    const double nl = n.norm();
    // A polygon without a usable normal gets a zero one; its dot product with up is 0, so it goes
    // to the underside scan.
    c.normal = nl > 1e-15 ? n / nl : Real3();
    c.down = c.normal.dot(up) < 0;
    const int level = round_to_int(zc);
    c.bits = c.down ? scan_contact(p, x0, y0, level, c.ground_x, c.ground_y, c.ground_depth, c.wall_x, c.wall_y,
                                   c.wall_depth)
                    : scan_contact_under(p, x0, y0, level, c.ground_x, c.ground_y, c.ground_depth, c.wall_x,
                                         c.wall_y, c.wall_depth);
    const bool ground = c.bits & CONTACT_GROUND;
    c.x = ground ? c.ground_x : c.wall_x;
    c.y = ground ? c.ground_y : c.wall_y;
    c.depth = ground ? c.ground_depth : c.wall_depth;
    return c;
}

int scan_touches_type(const ModelPolygon& polygon, int x0, int y0, int c, int type) {
    // The visitor returns false at the first matching cell, which stops the fill, so a false
    // result from fillPolygon means "found".
    bool found = !fillPolygon(
        polygon, x0, y0,
        [&](const Cell& cell, int, int) {
            if (cell.upperType != type)
                return true;
            if (cell.twoLevel) {
                int e = ceiling_height(cell.L, cell.U);
                return !(e < c && c < cell.U);
            }
            return !(cell.U > c);
        },
        [](int) {});
    return found ? 1 : 0;
}

int scan_is_free(const ModelPolygon& polygon, int x0, int y0, int c) {
    bool blocked = !fillPolygon(
        polygon, x0, y0,
        [&](const Cell& cell, int, int) {
            if (cell.twoLevel) {
                int e = ceiling_height(cell.L, cell.U);
                return !(e < c && c < cell.U);
            }
            // A single-level cell with a destroy level above 10 does not block. The two-level test
            // above makes no such exception.
            return !(cell.U > c && TerrainDestroyLevel[cell.upperType] <= 10);
        },
        [](int) {});
    return blocked ? 0 : 1;
}

void project_bound(Model& bound, const Matrix33& A_l2g, double scale) {
    Matrix33 scaled = A_l2g;
    for (int i = 0; i < 9; ++i)
        scaled[i] = scaled[i] * scale * 127;
    // Two rows of the matrix are enough, because the scans take the polygon's height as one
    // separate level.
    IntMatrix33 B;
    scaled.to_int(B);
    for (int i = 0; i < bound.num_vert && bound.vertices; ++i) {
        ModelVertex& v = bound.vertices[i];
        // The cast keeps the low 8 bits, so the summed products must stay within -126 to 129; a
        // larger bound would wrap round to the other side of the window.
        v.sx = static_cast<uint8_t>(mul8(B(0, 0), v.x) + mul8(B(0, 1), v.y) + mul8(B(0, 2), v.z) + 126);
        v.sy = static_cast<uint8_t>(mul8(B(1, 0), v.x) + mul8(B(1, 1), v.y) + mul8(B(1, 2), v.z) + 126);
    }
}

void collision_matrix(Matrix33& K, const Real3& r, const Matrix33& J_inv) {
    // Multiplying by rx is the cross product with r. Mass is left out, so callers either divide K
    // by it, as collide does, or work with velocity changes, as fish_step does. With r = (0, 2, 0)
    // and a unit J_inv, K is diag(5, 1, 5): a push along the lever causes no turn.
    const Matrix33 rx(0, -r.z, r.y, r.z, 0, -r.x, -r.y, r.x, 0);
    Matrix33 m = rx * J_inv * rx;
    for (int i = 0; i < 9; ++i)
        K[i] = (i % 4 == 0 ? 1.0 : 0.0) - m[i];
}

void matrix3_mul(Matrix33& out, const Matrix33& a, const Matrix33& b) { out = a * b; }
