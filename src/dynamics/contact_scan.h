// Contact scans of a projected bound polygon over the terrain cells, and the collision matrix of impulses.
#pragma once

#include "terrain/c3d_model.h"
#include "core/math3d.h"

// Contact bits of the scans.
enum ContactBits : int {
    CONTACT_GROUND = 1,  // some cell reaches into the polygon by at most the wall step
    CONTACT_WALL = 2,    // at least five cells reach in deeper
    CONTACT_WALL_WIDE = 4,  // ... and they cover more than half of the polygon
};

// The polygon's vertices carry their window position in the per-frame bytes (row sy, column sx, window
// centre 126); the window's origin on the map is (x0, y0), x0 even; level is the polygon's height. The outputs
// are the ground and wall means of column, row and depth (a depth of 0 when there is no such contact).
int scan_contact(const ModelPolygon& polygon, int x0, int y0, int level, double& ground_x, double& ground_y,
                 double& ground_depth, double& wall_x, double& wall_y, double& wall_depth);
// The same for a polygon that faces up against the underside of an upper level; 0 (outputs untouched) when a
// destructible ceiling was hit.
int scan_contact_under(const ModelPolygon& polygon, int x0, int y0, int level, double& ground_x, double& ground_y,
                       double& ground_depth, double& wall_x, double& wall_y, double& wall_depth);
// A bound polygon against the terrain at its height zc: its unit normal, whether it faces down (against the up
// axis: the ground scan) or up (the underside scan), the scan's bits and means, and the contact point: the
// ground mean, or the wall mean when there is no ground contact.
struct PolygonContact {
    int bits = 0;
    bool down = false;
    Real3 normal;
    double ground_x = 0, ground_y = 0, ground_depth = 0;
    double wall_x = 0, wall_y = 0, wall_depth = 0;
    double x = 0, y = 0, depth = 0;
};
PolygonContact scan_polygon_contact(const ModelPolygon& polygon, const Real3& up, int x0, int y0, double zc);
// 1 when a cell of the terrain type reaches into the polygon.
int scan_touches_type(const ModelPolygon& polygon, int x0, int y0, int level, int type);
// 1 when no solid cell reaches into the polygon.
int scan_is_free(const ModelPolygon& polygon, int x0, int y0, int level);

// Projects the bound model into the terrain window around the body's centre: the byte matrix
// round(127 * scale * A_l2g) through the multiply table, column and row 126 plus the first and second rows'
// products, kept in each vertex's per-frame bytes. Needs the fixed-point tables.
void project_bound(Model& bound, const Matrix33& A_l2g, double scale);

// K = E - [r]x J_inv [r]x: the change of the contact point's velocity per unit impulse.
void collision_matrix(Matrix33& K, const Real3& r, const Matrix33& J_inv);
// out = a * b.
void matrix3_mul(Matrix33& out, const Matrix33& a, const Matrix33& b);
