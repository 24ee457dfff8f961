// The creatures' motion: fish warriors swimming between two bottom probes, insects walking on a plane fitted to
// the terrain, and sky farmers growing in, flying at a fixed level toward a heading and shrinking away.
#include <cmath>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "dynamics/moving_object.h"
#include "terrain/terrain_sampling.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleUnits = 651.8986469044033;  // 4096 / 2pi

Real3 column(const Matrix33& m, int c) { return Real3(m(0, c), m(1, c), m(2, c)); }

Real3 unitOrZero(const Real3& v) {
    const double l = v.norm();
    return l > 1e-15 ? v / l : Real3();
}

// The turn of the body by Q (its velocities turn with it).
void turnBody(Object& o, const Matrix33& Q) {
    // V and W are stored in body axes, so they must turn together with the frame or the motion
    // would change direction in the world. R is in world axes and is left alone.
    o.A_g2l = Q * o.A_g2l;
    o.A_l2g = o.A_g2l.transposed();
    o.V = Q * o.V;
    o.W = Q * o.W;
}

// Rz(t): the turn by t about the z axis.
Matrix33 turnZ(double t) {
    const double c = std::cos(t), s = std::sin(t);
    return Matrix33(c, -s, 0, s, c, 0, 0, 0, 1);
}

}  // namespace

void MovingObject::fish_step(double t) {
    const CommonParameters& c = commonParameters;
    V_drag = c.V_drag_float;
    W_drag = 0.85;
    // Contact flags are rebuilt in each step; the two water flags are carried over, and the
    // buoyancy below depends on them.
    dynamicState &= DS_UNDER_WATER | DS_ABOVE;
    rowMissingFlag = 0;

    // Two probes, a half length in front of the centre and behind it.
    const int hy = ymax_real / 2, hx = xmax_real / 2;
    const float fy = static_cast<float>(hy);
    // The second column of A_l2g is the body's lengthwise y axis in world axes.
    const Real3 offset(fy * static_cast<float>(A_l2g(0, 1)), fy * static_cast<float>(A_l2g(1, 1)),
                       fy * static_cast<float>(A_l2g(2, 1)));
    const Real3 front = R + offset, back = R - offset;
    double d1 = 0, d2 = 0;
    Real3 v1, v2;
    const int hit1 = fish_terrain_probe(round_to_int(front.x), round_to_int(front.y), front.z - hx, hx, d1, v1);
    const int hit2 = fish_terrain_probe(round_to_int(back.x), round_to_int(back.y), back.z - hx, hx, d2, v2);

    const Real3 up = column(A_g2l, 2);
    Real3 F, K;
    if (hit1 || hit2) {
        dynamicState |= DS_GROUND;
        V_drag *= c.V_drag_spring_debris;
        W_drag *= c.W_drag_spring_debris;
        if (hit1 && hit2) {
            // Each spring is capped at 2.0, so a deeply sunk probe cannot throw the fish out.
            double e1 = c.k_elastic_fish * d1, e2 = c.k_elastic_fish * d2;
            if (e1 > 2.0)
                e1 = 2.0;
            if (e2 > 2.0)
                e2 = 2.0;
            F = up * (e1 + e2);
            // The levers are opposite, so equal depths cancel and unequal ones pitch the fish
            // until its ends are level with the bottom.
            K = Real3(0, hy, 0).cross(up * e1) + Real3(0, -hy, 0).cross(up * e2);
        } else {
            // One probe: pushed back from the bottom with twice the approach speed, no spring.
            const Real3& v = hit1 ? v1 : v2;
            const Real3 P = A_g2l * Real3(v.x, v.y, 0) + Real3(0, hit1 ? hy : -hy, 0);
            // Dividing by the extents tilts the normal as on an ellipsoid of the body's
            // proportions; a zero extent contributes 0 instead of dividing.
            const Real3 m = unitOrZero(
                Real3(xmax ? P.x / xmax : 0.0, ymax ? P.y / ymax : 0.0, zmax ? P.z / zmax : 0.0));
            const double un = (V + W.cross(P)).dot(m);
            if (un > 0) {
                Matrix33 KP, Kinv;
                // KP maps a change of V, with the spin it causes, to the change at the contact
                // point. Solving for -2 * un reverses the approach: un = 3 becomes -3. A contact
                // that is already separating is left alone.
                collision_matrix(KP, P, J_inv);
                Kinv.invert(KP);
                const Real3 dV = (Kinv * (m * un)) * -2.0;
                V += dV;
                W += J_inv * P.cross(dV);
            }
        }
    }
    // With part of the map not loaded the fish stays in place for this step, though an impulse
    // already added to V and W remains.
    if (rowMissingFlag)
        return;

    F -= up * c.g;
    if (dynamicState & DS_UNDER_WATER) {
        const Real3* points[2] = {&front, &back};
        for (int i = 0; i < 2; ++i) {
            const int w = WaterLevel - round_to_int(points[i]->z);
            if (w > 0) {
                const Real3 b = up * (w * c.k_archimedean_fish);
                F += b;
                // Buoyancy acts above the centre, at half of zmax_real, so it also turns a tilted
                // fish upright.
                K += Real3(0, i == 0 ? hy : -hy, zmax_real / 2).cross(b);
            }
        }
        // Steering needs both water and throttle; without throttle the rudder has no effect and
        // does not decay either.
        if (traction) {
            K += up * (traction * rudder * c.k_rudder_fish);
            // Integer division lets the rudder run down fully to 0: 16 becomes 15, then 14, and 1
            // becomes 0.
            rudder = rudder * 15 / 16;
            F.y += traction * c.k_traction_fish;
        }
    }

    V += F * t;
    W += (J_inv * K) * t;
    // Saved before the move so that a collision can undo it. The place is kept in whole units, so
    // a restored fish may shift by a fraction.
    const Matrix33 keptTurn = A_g2l;
    const Real3 keptPlace(round_to_int(R.x), round_to_int(R.y), round_to_int(R.z));

    R += (A_l2g * V) * t;
    Matrix33 Q;
    // The angle is negative because A_g2l maps the world into the body: when the body turns one
    // way, the world seen from it turns the other.
    Q.rotation_about(W, -t * W.norm());
    turnBody(*this, Q);
    if (TestCollisions()) {
        A_g2l = keptTurn;
        A_l2g = keptTurn.transposed();
        R = keptPlace;
    }

    // Sideways and vertical speed die out much faster than speed along the body, so the fish moves
    // where it points.
    V.y *= V_drag;
    V.x *= 0.7;
    V.z *= 0.2;
    W *= W_drag;
    frame_distance = round_to_int(V.norm());
}

void MovingObject::insect_step() {
    const CommonParameters& c = commonParameters;
    // Full throttle, 256, gives exactly k_traction_insect. There is no time factor here: one call
    // is one step.
    const double tr = traction * c.k_traction_insect / 256;
    dynamicState = 0;
    submersion = 0;

    // Water under the centre.
    const uint8_t* line = motion_map_row(static_cast<int>(std::trunc(R.y)));
    const int column_x = static_cast<int>(std::trunc(R.x)) & 2046;
    // Water is terrain type 0 lying under WaterLevel. A row that is not loaded counts as dry.
    if (line && ((line[2048 + column_x] >> 3) & 7) == 0 && round_to_int(R.z) < WaterLevel) {
        submersion = 256;
        dynamicState = DS_UNDER_WATER;
    } else {
        dynamicState = DS_ABOVE;
    }

    // The ground plane, at most 45 degrees steep.
    Real3 n;
    const double p = terrain_plane_fit(round_to_int(R.x), round_to_int(R.y), round_to_int(R.z) - radius,
                                       radius / 3, n, terrain_top);
    const double slope = std::sqrt(n.x * n.x + n.y * n.y);
    // Raising z to the horizontal length limits the slope: (3, 4, 2) has length 5, so z becomes 5.
    // A downward normal is turned up in the same way.
    if (n.z < slope)
        n.z = slope;
    const double nl = n.norm();
    if (nl > 1e-15)
        n /= nl;

    const Real3 up = column(A_g2l, 2);
    const double a = p * c.k_elastic_insect - c.g;
    const Real3 nb = A_g2l * n;
    // This is the cross product of the body's z axis with the plane normal, so it turns the insect
    // onto the slope and vanishes once they align.
    const Real3 T = Real3(-nb.y, nb.x, 0) * c.K_insect;
    V = (V + up * a + Real3(0, tr, 0)) * c.V_drag_insect;
    W = (W + J_inv * T) * c.W_drag_insect;
    R += A_l2g * V;

    // Steering: the rudder turns the body about its own z axis and runs down by half the turn made.
    double q = 0.0;
    // The turn grows with forward speed, so a standing insect does not turn. A body without length
    // gets no turn, which avoids dividing by 0.
    if (ymax_real)
        q = std::sin(rudder * 2 * kPi / 4096) * V.y / ymax_real;
    const int sign = (rudder > 0) - (rudder < 0);
    // A turn of 0.1 radians is 65 units, of which half is taken off: a rudder of 100 becomes 67.5
    // and is cut to 67, and -100 becomes -67.
    rudder = static_cast<int>(rudder - sign * round_to_int(std::fabs(q) * kAngleUnits) * 0.5);

    Matrix33 Q;
    Q.rotation_about(W, -W.norm());
    turnBody(*this, turnZ(-q) * Q);
    TestCollisions();
    frame_distance = round_to_int(V.norm());
}

void MovingObject::skyfarmer_start(int px, int py, int heading) {
    skyfarmer_state = 1;
    scale_size = 0;
    R = Real3(px, py, 0);
    // Heading 1024, a quarter turn, gives alpha = 0, which leaves A_l2g equal to D. D flips the y
    // axis and is its own inverse, so the product in reverse order with -alpha is the exact
    // inverse.
    const double alpha = heading * 2 * kPi / 4096 - kPi / 2;
    const Matrix33 D(1, 0, 0, 0, -1, 0, 0, 0, 1);
    A_l2g = D * turnZ(alpha);
    A_g2l = turnZ(-alpha) * D;
}

void MovingObject::skyfarmer_heading(const Real3& v) {
    const double l = v.norm();
    // The length includes z, which is then dropped, so a steep vector gives a weaker heading: (3,
    // 0, 4) becomes (0.6, 0, 0). A zero vector leaves no heading pull.
    skyfarmer_direction = l > 1e-15 ? Real3(v.x / l, v.y / l, 0) : Real3();
}

void MovingObject::skyfarmer_leave() { skyfarmer_state = -1; }

// State 1 grows in place and returns before any motion, 0 flies, and -1 falls while shrinking.
// Other values add no force but still drift with drag.
void MovingObject::skyfarmer_step(double t) {
    const CommonParameters& c = commonParameters;
    const Real3 up = column(A_g2l, 2);
    Real3 F, K;
    switch (skyfarmer_state) {
    case 1:
        // Growing in at the spawn point; it starts to fly on the frame after it reached its full size.
        if (scale_size >= scale_size_copy)
            skyfarmer_state = 0;
        else
            scale_size += c.skyfarmer_scale_incr;
        return;
    case 0: {
        // L is the scaled height still to climb. The lift balances at L = 1, slightly below
        // skyfarmer_z, and is capped at half of g from L = 1.5, where both branches agree.
        const double L = (c.skyfarmer_z - R.z) * c.skyfarmer_kFz;
        F = up * (L <= 1.5 ? (L - 1) * c.g : 0.5 * c.g);
        // Forward thrust and turning wait until the farmer is within one radius of its flying
        // level.
        if (R.z > c.skyfarmer_z - radius) {
            F.y += c.skyfarmer_Fy;
            const Real3 hb = A_g2l * skyfarmer_direction;
            // The first term is the cross product of the body's y axis with the heading, so it
            // swings the nose toward it; the second is a constant torque about the y axis.
            K = Real3(hb.z, 0, -hb.x) * (3 * c.skyfarmer_kKz) + Real3(0, c.skyfarmer_kKy, 0);
        }
        break;
    }
    case -1:
        F = up * -c.g;
        scale_size -= c.skyfarmer_scale_decr;
        // The size stops at 0 and the state stays -1, so the farmer keeps falling in later steps.
        if (scale_size < 0)
            scale_size = 0;
        break;
    default:
        break;
    }
    V += F * t;
    W += (J_inv * K) * t;
    R += (A_l2g * V) * t;
    Matrix33 Q;
    Q.rotation_about(W, -t * W.norm());
    A_g2l = Q * A_g2l;
    A_l2g = A_g2l.transposed();
    V = (Q * V) * c.V_drag_skyfarmer;
    W = (Q * W) * c.W_drag_skyfarmer;
    frame_distance = round_to_int(V.norm());
}
