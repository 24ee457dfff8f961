// One sub-step of a driving vehicle, first half: drag, hazard zones and the crot-rig state, the projection of
// the bound model onto the terrain window, and the water and terrain contacts of every bound polygon.
#include <cmath>
#include <cstdint>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "dynamics/moving_object.h"
#include "terrain/terrain_sampling.h"
#include "dynamics/vehicle_motion.h"
#include "dynamics/vehicle_step_state.h"
#include "core/view_state.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "dynamics/hazard_zone.h"

namespace {

// Works out the drag, zone forces and contacts of one vehicle sub-step and gathers them in a fresh
// VehicleSubStep, which vehicle_step then hands to vehicle_step_finish. The order is fixed: drag,
// zone, projection, then each bound polygon. The first two still read the contact bits and depths
// left by the previous sub-step, and projectStep then clears them for the polygons to rebuild.
// Forces and torques in the record are in body axes, while externalAcceleration is in world axes.
// Impulses change V and W at once, so later polygons see the new speeds.
Real3 column(const Matrix33& m, int c) { return Real3(m(0, c), m(1, c), m(2, c)); }

// Step 1: damping factors, traction and buoyancy per wheel and polygon, wheel drag of the forward speed.
void dragStep(Object& o, VehicleSubStep& s) {
    const CommonParameters& c = commonParameters;
    const double turbo = o.turbo ? c.k_traction_turbo : 1.0;
    // Traction is shared between the wheels: 64 with all factors at 1 and four wheels gives 0.25
    // each.
    s.F_tr = o.n_wheels > 0 ? o.mobility_factor * c.global_mobility_factor * turbo * o.traction / 64.0 / o.n_wheels
                            : 0.0;
    // Each polygon gets an equal share of the lift; level 256 gives the whole k_archimedean.
    s.F_arch = s.polygons > 0 ? o.buoyancy_level * o.k_archimedean / 256.0 / s.polygons : 0.0;
    o.V_drag = c.V_drag_free * std::pow(c.V_drag_speed, o.V.norm());
    o.W_drag = c.W_drag_free * std::pow(c.W_drag_speed, o.W.norm2());
    if ((o.dynamicState & (DS_WHEEL | DS_STEER_WHEEL)) && o.speed_factor != 0) {
        double base = 1.0 + std::log(c.V_drag_wheel_speed) * o.mobility_factor * c.global_speed_factor / o.speed_factor;
        // A drag stronger than the whole speed (or no drag key at all) stops the forward motion.
        if (!(base > 0))
            base = 0;
        // The exponent makes the damping follow the frame length: a base of 0.9 at factor 2 gives
        // 0.81, the same as two standard frames.
        o.V.y *= std::pow(base, ViewState::frameFactor);
    }
    s.v_up = (o.A_l2g * o.V).z;
    o.zone_factor = 1.0;
}

// The crot-rig block: digging down at full counter, coming up while it runs down.
void crotRigBlock(Object& o, VehicleSubStep& s) {
    const CommonParameters& c = commonParameters;
    // 256 means digging down, pushed until the summed depth reaches 900. Any lower counter means
    // coming up, and below a depth of 50 the rig ends and the vehicle stops dead.
    if (o.crot_rig_counter == 256) {
        s.s_el = c.k_elastic_mole;
        if (o.ground_depth < 900)
            externalAcceleration.z -= c.mole_submerging_fz;
    } else {
        s.s_el = 1.0;
        if (o.ground_depth >= 50) {
            externalAcceleration.z += c.mole_emerging_fz;
        } else {
            o.crot_rig_counter = 0;
            o.V = o.W = Real3();
        }
    }
    o.V_drag *= c.V_drag_mole;
    o.W_drag *= c.V_drag_mole;
    const double radius = o.radius;
    s.F.y += c.global_underground_speed_factor * o.underground_speed_factor * o.traction;
    s.T.z += radius * o.rudder * c.k_mole_rudder * o.underground_speed_factor;
    // The two A_g2l terms are the world's up direction along the body's y and x axes. Both are 0
    // when the vehicle is level, so the torque acts only on a tilt and turns the body upright.
    s.T.x -= o.A_g2l(1, 2) * radius * c.K_mole;
    s.T.y += o.A_g2l(0, 2) * radius * c.K_mole;
    // The rudder has been spent on the torque above; clearing it keeps the later sub-steps of the
    // frame from turning again.
    o.rudder = 0;
}

// Step 2: the hazard zone the vehicle is in, or the crot-rig state.
void zoneStep(Object& o, VehicleSubStep& s) {
    const CommonParameters& c = commonParameters;
    s.F = s.T = Real3();
    s.s_el = 1.0;
    const HazardZone* zone = o.zone;
    const int kind = zone ? zone->kind : -1;
    int dx = 0, dy = 0;
    if (zone) {
        // Distances go the shorter way round: column 10 and a zone at column 2040 are 18 apart,
        // not 2030.
        dx = shorter_way(static_cast<int>(std::trunc(o.R.x)) - zone->x, 2048);
        dy = shorter_way(static_cast<int>(std::trunc(o.R.y)) - zone->y, MapRows);
    }
    if ((kind == 1 || kind == 5) && (o.dynamicState & DS_UNDER_WATER)) {
        o.zone_factor = vehicle_depth_factor(o.water_depth);
        const bool train = kind == 5;
        const double rotator = train ? c.train_field_rotator : c.field_rotator;
        const double tractorXY = train ? c.train_field_tractor_xy : c.field_tractor_xy;
        const double tractorZ = train ? c.train_field_tractor_z : c.field_tractor_z;
        const double moment = train ? c.train_field_rotator_moment : c.field_rotator_moment;
        // The added 1 keeps the division valid at the zone's centre, where the sideways pull is 0
        // and only the vertical part remains.
        const double a = 1.0 / (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + 1.0);
        const double b = std::sqrt(a);
        const Real3 force(a * (dy * rotator - dx * tractorXY), a * (-rotator * dx - dy * tractorXY), -tractorZ * b);
        const Real3 torque(0, 0, -moment * o.radius * b);
        // Assigned, not added, so crotRigBlock has to come after it to add its own forces.
        s.F = o.A_g2l * force;
        s.T = o.A_g2l * torque;
        if (o.crot_rig_counter == 0)
            s.s_el = 0.5;
        else
            crotRigBlock(o, s);
        return;
    }
    if (kind == 0 || kind == 2) {
        if (o.crot_rig_counter != 0) {
            crotRigBlock(o, s);
            return;
        }
        // A swamp without a radius has no inside: it counts as its own border.
        const int64_t r2 = static_cast<int64_t>(zone->radius) * zone->radius;
        const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        // m grows from 0 at the centre to 1 at the border: radius 100, distance 50 and power 1
        // give 0.25. Places outside are held at 1.
        double m = r2 > 0 ? std::pow(d2 / static_cast<double>(r2), c.modulation_power) : 1.0;
        if (!(m < 1.0))
            m = 1.0;
        o.zone_factor = vehicle_depth_factor(o.ground_depth);
        // The smaller factor softens both the contact impulses and the springs of this sub-step.
        s.s_el = m < o.zone_factor ? m : o.zone_factor;
        // A blend: zone_factor 1 leaves the drag as it is, and 0 multiplies it by V_drag_swamp
        // alone.
        o.V_drag *= (1.0 - c.V_drag_swamp) * o.zone_factor + c.V_drag_swamp;
        s.F_tr *= o.zone_factor;
        s.F_arch = 0.0;
        // The ground damping applies only at or beyond the border.
        if (m > 0.999999999999999)
            o.V_drag *= vehicle_ground_factor(o.ground_depth);
        return;
    }
    if (o.crot_rig_counter != 0)
        crotRigBlock(o, s);
    else
        o.V_drag *= vehicle_ground_factor(o.ground_depth);
}

// Step 3: reset of the contact results and the byte projection of the bound model.
void projectStep(Object& o, VehicleSubStep& s, int& x0, int& y0) {
    s.up = column(o.A_g2l, 2);
    // Upright means the roof points upward and the body's x axis rises or falls by less than 0.7,
    // about 44 degrees.
    s.upright = o.A_g2l(2, 2) > 0 && std::fabs(o.A_l2g(2, 0)) < 0.7;
    // Only the two water bits survive; the wheel, ground and impact bits are set anew by the
    // contacts.
    o.dynamicState &= DS_UNDER_WATER | DS_ABOVE;
    rowMissingFlag = 0;
    o.ground_depth = o.water_depth = 0;
    s.submerged = s.groundUpright = s.otherContacts = s.balance = 0;
    s.S = 0;
    s.Q = Real3();

    if (o.bound)
        project_bound(*o.bound, o.A_l2g, o.scale);
    x0 = (round_to_int(o.R.x) - 126) & ~1;
    y0 = round_to_int(o.R.y) - 126;
    impactWord = s.v_up > 30 ? 1 : 0;
}

// The impulse j = -factor * K^-1 * u at the body point r, applied to V and W; marks a strong impact.
void applyImpulse(Object& o, const Real3& r, const Real3& u, double factor) {
    Matrix33 K, Kinv;
    collision_matrix(K, r, o.J_inv);
    Kinv.invert(K);
    // V takes j directly, so j is an impulse per unit of mass. A factor of 1 cancels u at the
    // point, and 0.5 takes away half of it.
    const Real3 j = (Kinv * u) * -factor;
    o.V += j;
    o.W += o.J_inv * r.cross(j);
    if (j.norm() > commonParameters.strong_ground_collision_threshould)
        o.dynamicState |= DS_STRONG_IMPACT;
}

// The wall response at the wall point (window column and row).
void wallResponse(Object& o, const VehicleSubStep& s, double wx, double wy) {
    // Window position 126 is the vehicle's own place, so subtracting it gives an offset, taken at
    // the height of R.
    const Real3 rw = o.A_g2l * Real3(wx - 126, wy - 126, 0);
    // A model without an extent along an axis gives that axis no share of the wall direction.
    Real3 e(o.xmax ? rw.x / o.xmax : 0.0, o.ymax ? rw.y / o.ymax : 0.0, o.zmax ? rw.z / o.zmax : 0.0);
    const double len = e.norm();
    // A wall point at the centre has no direction; e becomes zero, w is then 0 and no impulse
    // follows.
    e = len > 1e-15 ? e / len : Real3();
    const double w = (o.V + o.W.cross(rw)).dot(e);
    // Only motion toward the wall is answered; a vehicle already moving away gets no impulse.
    if (w > 0) {
        o.dynamicState |= DS_WALL_IMPULSE;
        applyImpulse(o, rw, e * w, commonParameters.horizontal_impulse_factor * s.s_el);
    }
}

// Step 4: one bound polygon against water and terrain.
void polygonStep(Object& o, VehicleSubStep& s, const ModelPolygon& p, int x0, int y0, double k) {
    const CommonParameters& c = commonParameters;
    const Real3 cc = Real3(p.middle_x, p.middle_y, p.middle_z) * k;
    const Real3 P = o.A_l2g * cc;
    const double zc = o.R.z + P.z;

    // While the crot rig runs, polygons gather no water depth and no lift.
    if (o.crot_rig_counter == 0) {
        if (const uint8_t* row = motion_map_row(round_to_int(o.R.y + P.y))) {
            const int x = static_cast<int>(std::trunc(o.R.x + P.x)) & 2046;
            const double d = WaterLevel - zc;
            // Water counts only where bits 3 to 5 of the byte in the row's second half are 0 and
            // the polygon's middle lies below WaterLevel.
            if (((row[2048 + x] >> 3) & 7) == 0 && d > 0) {
                ++s.submerged;
                o.water_depth += d;
                if (p.color_id != 0 && o.buoyancy_level != 0) {
                    const Real3 u = s.up * (s.F_arch * d);
                    s.F += u;
                    s.T += cc.cross(u);
                }
            }
        }
    }

    const PolygonContact pc = scan_polygon_contact(p, s.up, x0, y0, zc);
    const int bits = pc.bits;
    if (!bits)
        return;
    // The depth is a sum over all touching polygons, so the limits of 50, 200 and 900 are compared
    // with that total, not with the deepest point.
    o.ground_depth += std::fabs(pc.ground_depth) + std::fabs(pc.wall_depth);
    const bool ground = pc.down;
    const Real3& n = pc.normal;
    const double px = pc.x, py = pc.y, d = pc.depth, wx = pc.wall_x, wy = pc.wall_y;
    const Real3 vc = o.V + o.W.cross(cc);
    // A wall contact still counts as vertical when the point moves at least as much along body z
    // as across it: (3, 0, -4) does, as 9 <= 16.
    const bool vertical = !(bits & CONTACT_WALL) || vc.x * vc.x + vc.y * vc.y <= vc.z * vc.z;
    const bool spring = bits & (CONTACT_GROUND | CONTACT_WALL_WIDE);

    if (ground) {
        if (vertical) {
            const Real3 r = o.A_g2l * Real3(px - 126, py - 126, P.z);
            const Real3 vr = o.V + o.W.cross(r);
            if (vr.dot(s.up) < 0) {
                Real3 u;
                // An upright vehicle loses only its speed along body z, so landing does not brake
                // its driving. Otherwise the part along the normal counts in full and the sliding
                // part by k_friction_impulse.
                if (s.upright) {
                    u = Real3(0, 0, vr.z);
                } else {
                    const double f = c.k_friction_impulse;
                    u = vr * f + n * ((1 - f) * vr.dot(n));
                }
                applyImpulse(o, cc, u, c.vertical_impulse_factor * s.s_el);
            }
        } else {
            wallResponse(o, s, wx, wy);
        }
        if (spring) {
            double f = c.k_elastic_spring * d * s.s_el;
            // The cap keeps a deep contact from throwing the vehicle off with an unlimited spring
            // force.
            if (f > c.elastic_restriction)
                f = c.elastic_restriction;
            s.S += f;
            s.Q += Real3(-P.y * f, P.x * f, 0);
        }
        ++s.balance;
        if (s.upright)
            ++s.groundUpright;
        else
            ++s.otherContacts;
    } else {
        // A contact from above mirrors the ground case: it answers upward motion, its spring
        // pushes down by at most 2, and it lowers the balance.
        if (vertical) {
            if (vc.dot(s.up) > 0)
                applyImpulse(o, cc, n * vc.dot(n), c.vertical_impulse_factor * s.s_el);
        } else {
            wallResponse(o, s, wx, wy);
        }
        if (spring) {
            double f = -c.k_elastic_spring * d * s.s_el;
            if (f < -2)
                f = -2;
            s.S += f;
            s.Q += Real3(-P.y * f, P.x * f, 0);
        }
        --s.balance;
        ++s.otherContacts;
    }
}

}  // namespace

Real3 externalAcceleration;
Real3 externalTorque;

double vehicle_ground_factor(double depth) {
    if (depth < 50)
        return 1.0;
    // Depth 50 gives 0.9825 and depth 100 gives 0.965.
    if (depth < 200)
        return 0.93 + 0.07 * (200 - depth) / 200;
    return 0.93;
}

double vehicle_depth_factor(double depth) {
    if (depth < 20)
        return 1.0;
    // Depth 20 gives 0.9 and depth 110 gives 0.45.
    if (depth < 200)
        return (200 - depth) / 200;
    return 0.0;
}

void vehicle_step_contacts(Object& o, VehicleSubStep& s) {
    init_fixed_tables();
    // Without a bound model the count is 0, so the buoyancy share is 0 and the polygon loop does
    // not run. It must be set before dragStep, which divides by it.
    s.polygons = o.bound && o.bound->polygons ? o.bound->num_poly : 0;
    if (s.polygons < 0)
        s.polygons = 0;
    dragStep(o, s);
    zoneStep(o, s);
    int x0 = 0, y0 = 0;
    projectStep(o, s, x0, y0);
    const double k = o.scale * o.scale_bound;
    for (int i = 0; i < s.polygons; ++i)
        polygonStep(o, s, o.bound->polygons[i], x0, y0, k);
}

void MovingObject::vehicle_step(double dt, int final) {
    VehicleSubStep s;
    vehicle_step_contacts(*this, s);
    vehicle_step_finish(*this, s, dt, final);
}
