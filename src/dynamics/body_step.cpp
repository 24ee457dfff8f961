// The free rigid body (debris, clefs, items, jump balls, horde sources): bound polygons against the terrain,
// floating, hazard-zone fields, rest, and the per-frame driver that runs several sub-steps.
#include <cmath>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "dynamics/motion_scale.h"
#include "dynamics/moving_object.h"
#include "terrain/terrain_sampling.h"
#include "dynamics/vehicle_motion.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "dynamics/hazard_zone.h"

namespace {

Real3 column(const Matrix33& m, int c) { return Real3(m(0, c), m(1, c), m(2, c)); }
Real3 row(const Matrix33& m, int r) { return Real3(m(r, 0), m(r, 1), m(r, 2)); }

// The impulse of strength s along j at the lever p: dV = s K(p)^-1 j, dW = J_inv (p x dV).
void bodyImpulse(Object& o, const Real3& p, const Real3& j, double s) {
    Matrix33 K, Kinv;
    collision_matrix(K, p, o.J_inv);
    Kinv.invert(K);
    const Real3 dV = (Kinv * j) * s;
    o.V += dV;
    o.W += o.J_inv * p.cross(dV);
}

// Working values of one sub-step.
struct BodyStep {
    Real3 F, K;       // force and torque, body axes
    double a = 0.0;   // buoyancy coefficient
    double h = 1.0;   // impulse factor
    Real3 up;         // world z in body axes
    double E = 0.0;   // spring sum
    double Tx = 0.0, Ty = 0.0;  // its world torque
    int contacts = 0;
};

// Step 2: the hazard zone's field or swamp, or the plain ground drag.
void zoneRule(Object& o, BodyStep& s) {
    const CommonParameters& c = commonParameters;
    const HazardZone* zone = o.zone;
    const int kind = zone ? zone->kind : -1;
    double h0 = 1.0;
    int dx = 0, dy = 0;
    if (zone) {
        dx = shorter_way(static_cast<int>(std::trunc(o.R.x)) - zone->x, 2048);
        dy = shorter_way(static_cast<int>(std::trunc(o.R.y)) - zone->y, MapRows);
    }
    if ((kind == 1 || kind == 5) && (o.dynamicState & DS_UNDER_WATER)) {
        o.zone_factor = vehicle_depth_factor(o.water_depth);
        const double sq = 1.0 / (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + 1.0);
        const double q = std::sqrt(sq);
        const Real3 force(sq * (dy * c.field_rotator - dx * c.field_tractor_xy),
                          sq * (-dx * c.field_rotator - dy * c.field_tractor_xy), -c.field_tractor_z * q);
        const Real3 torque(0, 0, -c.field_rotator_moment * o.radius * q);
        s.F = o.A_g2l * force;
        s.K = o.A_g2l * torque;
        h0 = 0.5;
    } else if (kind == 0 || kind == 2) {
        // A swamp without a radius has no inside: it counts as its own border.
        const int64_t r2 = static_cast<int64_t>(zone->radius) * zone->radius;
        const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        double P = r2 > 0 ? std::pow(d2 / static_cast<double>(r2), c.modulation_power) : 1.0;
        if (!(P < 1.0))
            P = 1.0;
        const bool rim = P > 0.999999999999999;
        const double depth = vehicle_depth_factor(o.ground_depth);
        o.zone_factor = depth;
        if (depth < P)
            P = depth;
        o.V_drag *= (1.0 - c.V_drag_swamp) * depth + c.V_drag_swamp;
        s.a = 0.0;
        h0 = P;
        if (rim)
            o.V_drag *= vehicle_ground_factor(o.ground_depth);
    } else {
        o.V_drag *= vehicle_ground_factor(o.ground_depth);
    }
    s.h = o.zone_factor < h0 ? o.zone_factor : h0;
}

// Step 4: the body's centre over water lifts it while it floats.
void waterRule(Object& o, BodyStep& s) {
    const uint8_t* line = motion_map_row(round_to_int(o.R.y));
    if (!line)
        return;
    const int x = round_to_int(o.R.x) & 2046;
    if (((line[2048 + x] >> 3) & 7) != 0 || !(WaterLevel > o.R.z))
        return;
    o.submersion = 256;
    if (o.buoyancy_level)
        s.F += s.up * ((WaterLevel - o.R.z) * s.a);
}

// Step 7: one bound polygon against the terrain.
void polygonContact(Object& o, BodyStep& s, const ModelPolygon& p, int x0, int y0, double k) {
    const CommonParameters& c = commonParameters;
    const Real3 cc = Real3(p.middle_x, p.middle_y, p.middle_z) * k;
    const double ccz = row(o.A_l2g, 2).dot(cc);
    const double zc = ccz + o.R.z;
    const PolygonContact pc = scan_polygon_contact(p, s.up, x0, y0, zc);
    const int r = pc.bits;
    if (!r)
        return;
    o.ground_depth += std::fabs(pc.ground_depth) + std::fabs(pc.wall_depth);
    const bool down = pc.down;
    const Real3& n = pc.normal;
    const double x1 = pc.x, y1 = pc.y, d1 = pc.depth, x2 = pc.wall_x, y2 = pc.wall_y;

    const Real3 uc = o.V + o.W.cross(cc);
    if (!(r & CONTACT_WALL) || uc.x * uc.x + uc.y * uc.y <= uc.z * uc.z) {
        if (down) {
            const Real3 P = o.A_g2l * Real3(x1 - 126, y1 - 126, ccz);
            const Real3 u = o.V + o.W.cross(P);
            if (u.dot(s.up) < 0) {
                const double f = c.k_friction_impulse;
                const Real3 j = u * f + n * ((1 - f) * n.dot(u));
                bodyImpulse(o, cc, j, -c.vertical_impulse_factor * s.h);
            }
        } else if (uc.dot(s.up) > 0) {
            bodyImpulse(o, cc, n * uc.dot(n), -c.vertical_impulse_factor * s.h);
        }
    } else {
        const Real3 P = o.A_g2l * Real3(x2 - 126, y2 - 126, 0);
        // A model without an extent along an axis gives that axis no share of the wall direction.
        Real3 m(o.xmax ? P.x / o.xmax : 0.0, o.ymax ? P.y / o.ymax : 0.0, o.zmax ? P.z / o.zmax : 0.0);
        const double ml = m.norm();
        m = ml > 1e-15 ? m / ml : Real3();
        const double un = (o.V + o.W.cross(P)).dot(m);
        if (un > 0)
            bodyImpulse(o, P, m * un, -c.horizontal_impulse_factor * s.h);
    }

    if (r & (CONTACT_GROUND | CONTACT_WALL_WIDE)) {
        double e;
        if (down) {
            e = c.k_elastic_spring_debris * d1 * s.h;
            if (e > c.elastic_restriction)
                e = c.elastic_restriction;
        } else {
            e = -c.k_elastic_spring_debris * d1 * s.h;
            if (e < -2.0)
                e = -2.0;
        }
        s.E += e;
        s.Tx -= e * row(o.A_l2g, 1).dot(cc);
        s.Ty += e * row(o.A_l2g, 0).dot(cc);
    }
    ++s.contacts;
}

}  // namespace

void MovingObject::body_motion(double dt) {
    const int n = commonParameters.num_calls_analysis_debris;
    for (int i = 0; i < (n > 1 ? n : 1); ++i)
        body_step(dt);
    TestCollisions();
    --collision_timer;
    frame_distance = round_to_int(V.norm() * dt * commonParameters.num_calls_analysis);
}

void MovingObject::body_step(double dt) {
    const CommonParameters& c = commonParameters;
    init_fixed_tables();
    BodyStep s;

    // 1-2. Damping factors, buoyancy, zones.
    V_drag = c.V_drag_stuff;
    W_drag = c.W_drag_free;
    s.a = c.f_archimedean_debris;
    zoneRule(*this, s);

    // Step 3: contact results start again.
    dynamicState &= DS_UNDER_WATER | DS_ABOVE;
    rowMissingFlag = 0;
    ground_depth = water_depth = 0;
    submersion = 0;
    s.up = column(A_g2l, 2);
    const double vn = V.dot(s.up);

    // Step 4: water.
    waterRule(*this, s);

    // 5-7. The bound model over the terrain.
    impactWord = vn > 30 ? 1 : 0;
    if (bound && bound->polygons) {
        project_bound(*bound, A_l2g, scale);
        const int x0 = (round_to_int(R.x) - 126) & ~1;
        const int y0 = round_to_int(R.y) - 126;
        const double k = scale * scale_bound;
        for (int i = 0; i < bound->num_poly; ++i)
            polygonContact(*this, s, bound->polygons[i], x0, y0, k);
    }

    // Step 8: springs, contact drags and the shrinking step.
    const bool jumpBall = ID == ID_JUMP_BALL;
    if (s.contacts) {
        dynamicState |= DS_GROUND;
        s.F += s.up * s.E;
        s.K += A_g2l * Real3(s.Tx, s.Ty, 0);
        if (vn < -10)
            V_drag *= std::pow(c.V_drag_z, -vn);
        if (jumpBall) {
            V_drag *= c.V_drag_spring_jumpball;
            W_drag *= c.V_drag_spring_jumpball;
        } else {
            V_drag *= c.V_drag_spring_debris;
            W_drag *= c.W_drag_spring_debris;
        }
        const double e2 = s.E * s.E;
        dt = dt / (1 + c.elastic_time_scale_factor * e2 * e2);
    }

    // Step 9: the map-border field; the distance to the edge counts at least one row.
    if (motionWorldGroup) {
        const int yi = round_to_int(R.y);
        const int H = MapRows;
        const Real3 ay = column(A_g2l, 1);
        if (yi < c.y_border_field)
            s.F += ay * (c.k_border_field / (yi + 1 > 1 ? yi + 1 : 1));
        if (yi > H - c.y_border_field)
            s.F -= ay * (c.k_border_field / (H - yi > 1 ? H - yi : 1));
    }

    // 10-11. Velocities; over a missing row only horizontal motion and the turn about the vertical.
    V += (s.F - s.up * c.g) * dt;
    W += (J_inv * s.K) * dt;
    if (rowMissingFlag) {
        const Real3 Vw = A_l2g * V, Ww = A_l2g * W;
        V = A_g2l * Real3(Vw.x, Vw.y, 0);
        W = A_g2l * Real3(0, 0, Ww.z);
    }

    // Step 12: drags of a body about to rest, and of a floating one.
    const double vAbs = V.norm(), wAbs = W.norm();
    if (!jumpBall && s.contacts && submersion < 32 && vAbs < c.V_abs_min && wAbs < c.W_abs_min) {
        V_drag *= std::pow(c.V_drag_coll, c.V_abs_min / (vAbs + 1e-10));
        W_drag *= std::pow(c.W_drag_coll, c.W_abs_min / (wAbs + 1e-10));
    }
    if (submersion > 64) {
        V_drag *= c.V_drag_float;
        W_drag *= c.W_drag_float;
    }

    // 13-15. Move and turn, unless at rest (a jump ball never rests).
    if (jumpBall || !(vAbs * V_drag < c.V_abs_stop && wAbs * W_drag < c.W_abs_stop)) {
        Real3 v = V;
        if (s.contacts)
            v -= s.up.cross(W) * (radius * c.rolling_scale);
        R += (A_l2g * v) * dt;
        Matrix33 Q;
        Q.rotation_about(W, -dt * wAbs);
        A_g2l = Q * A_g2l;
        A_l2g = A_g2l.transposed();
        V = Q * V;
        W = Q * W;
    }

    // Step 16: damping.
    V *= V_drag;
    W *= W_drag;
}
