// One sub-step of a driving vehicle, second half: denting, collision sound, submersion and the water drive,
// the wheels (traction, brakes, side grip, wheel contacts), springs, integration and damping.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "terrain/terrain_sampling.h"
#include "dynamics/vehicle_motion.h"
#include "dynamics/vehicle_step_state.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

// Step 5: what the contacts leave behind, and the water drive.
void contactResults(Object& o, VehicleSubStep& s, Real3& Fs, Real3& Ts) {
    const CommonParameters& c = commonParameters;
    // A dent clears the spring sums, so Fs and Ts come out zero for this sub-step, while the
    // contact counts stay and the body still counts as touching.
    if (impactWord & 2) {
        o.dent_terrain();
        s.S = 0;
        s.Q = Real3();
    }
    if (s.groundUpright || s.otherContacts) {
        if (o.active && (o.dynamicState & DS_STRONG_IMPACT)) {
            const int r = std::rand() & 0x7FFF;
            soundPlay(SoundID(SOUND_SHOCK0 + r % 6), 0, 0);
        }
        o.dynamicState |= DS_GROUND;
        Fs = o.A_g2l * Real3(0, 0, s.S);
        Ts = o.A_g2l * Real3(s.Q.x, s.Q.y, 0);
    }
    // The scale runs from 0 to 256: 3 of 12 polygons under water give 3 * 256 / 12 = 64. Without
    // bound polygons the result is 0 instead of a division by zero.
    o.submersion = s.polygons > 0 ? s.submerged * 256 / s.polygons : 0;

    if (o.buoyancy_level && o.traction) {
        // sigma * t does not depend on the sign of traction, so the side force r keeps its
        // direction in reverse; the second sigma, in the z torque, makes the turn reverse with the
        // drive.
        const double sigma = o.traction > 0 ? 1.0 : -1.0;
        const double t = o.traction * o.zone_factor;
        const double r = -sigma * t * o.rudder * o.k_water_rudder;
        const double d = o.water_speed_factor * c.global_water_speed_factor * t;
        o.rudder = o.rudder * 15 / 16;
        s.F.x += r;
        s.F.y += d;
        s.T.z -= sigma * o.ymax_real * r;
        s.T.x += d * o.zmax_real / 16;
    }
    // Cleared before the wheel loop, so a vehicle whose wheels are not run passes zero load to the
    // engine sound.
    o.engine_load = 0;
}

// Step 6: one wheel on the ground.
void wheelStep(Object& o, VehicleSubStep& s, int index, int final) {
    const CommonParameters& c = commonParameters;
    Wheel& wheel = o.wheels[index];
    const Real3 p = wheel.r * o.scale;
    const double xw = p.x > 0 ? o.xmax_real : -o.xmax_real;
    const Real3 r(xw, p.y, p.z);
    const Real3 vw = o.V + o.W.cross(r);

    const double b = (o.brake_flag || (o.hand_brake && !wheel.steer)) ? c.f_brake_max : 0.0;
    s.F.y += s.F_tr;
    s.F -= vw * b;
    o.engine_load = o.frame_distance / 3 + (std::abs(o.traction) >> 7) + o.turbo;
    o.dynamicState |= wheel.steer ? DS_STEER_WHEEL : DS_WHEEL;

    const bool outside = (xw > 0 && o.rudder >= 1) || (xw < 0 && o.rudder <= -1);
    if (o.hand_brake && (!wheel.steer || outside)) {
        o.engine_load *= 2;
    } else if (o.collision_timer < 1) {
        const int phi = wheel.steer ? o.rudder : 0;
        const double cs = fixed_cos(phi), sn = fixed_sin(phi);
        const double l = vw.x * cs + vw.y * sn;
        // Only motion across the wheel is opposed: at phi = 0 u is (vw.x, 0, 0), so rolling along
        // y stays free.
        const Real3 u(l * cs, l * sn, 0);
        Matrix33 K, Kinv;
        collision_matrix(K, r, o.J_inv);
        Kinv.invert(K);
        // The inverted collision matrix turns the slip at r into the impulse that would cancel it,
        // scaled by k_wheel. V and W change at once, so the next wheel measures its slip from the
        // corrected motion, whereas s.F waits until step 8.
        const Real3 j = (Kinv * u) * -c.k_wheel;
        o.V += j;
        o.W += o.J_inv * r.cross(j);
    }

    if (final && wheel.work > 0) {
        const Real3 w = o.R + o.A_l2g * p;
        const int wx = round_to_int(w.x), wy = round_to_int(w.y), wz = round_to_int(w.z);
        const uint8_t* row = motion_map_row(wy);
        // x wraps at 2048 and the odd cell is read, so wx = 2050 reads cell 3. A missing row
        // counts as height 255.
        const int h = row ? row[(wx & 2047) | 1] : 255;
        if (h < wz + 15) {
            const int upper = row ? row[2048 + (wx & 2047)] & ATTR_DOUBLE_LEVEL : 0;
            o.TerrainContact(wx, wy, o.engine_load, upper, index);
        }
    }
    wheel.work = 1.0;
}

}  // namespace

void vehicle_step_finish(Object& o, VehicleSubStep& s, double dt, int final) {
    const CommonParameters& c = commonParameters;
    Real3 Fs, Ts;
    contactResults(o, s, Fs, Ts);
    const bool contact = s.groundUpright || s.otherContacts;

    if (s.groundUpright && s.upright && o.crot_rig_counter == 0 && o.n_wheels > 0 && o.wheels)
        for (int i = 0; i < o.n_wheels; ++i)
            wheelStep(o, s, i, final);
    if (final && o.active && mechanicalSounds)
        soundEnginePitch(o.engine_load);

    // Step 7: springs and the gravity torque about the mass centre.
    if (contact) {
        s.F += Fs;
        s.T += Ts;
        if (s.v_up < -10)
            o.V_drag *= std::pow(c.V_drag_z, -s.v_up);
    }
    if (contact || o.submersion) {
        const double zm = o.z_offset_of_mass_center * o.scale;
        // The third column of A_g2l is world up in body axes; its x and y parts are zero for a
        // level body, so this torque appears only with tilt.
        s.T.x += zm * c.g * o.A_g2l(1, 2);
        s.T.y -= zm * c.g * o.A_g2l(0, 2);
    }

    // Step 8: velocities.
    o.V += (o.A_g2l * externalAcceleration + s.F) * dt;
    o.W += o.J_inv * (o.A_g2l * externalTorque + s.T) * dt;
    // The vertical speed and the tilting spin are removed in world axes, because body z is not
    // vertical once the vehicle leans.
    if (rowMissingFlag) {
        const Real3 Vw = o.A_l2g * o.V, Ww = o.A_l2g * o.W;
        o.V = o.A_g2l * Real3(Vw.x, Vw.y, 0);
        o.W = o.A_g2l * Real3(0, 0, Ww.z);
    }

    // Step 9: damping choices.
    if (s.otherContacts) {
        o.V_drag *= c.V_drag_spring;
        o.W_drag *= c.W_drag_spring;
    }
    if (o.copter_height) {
        o.V_drag *= c.V_drag_helicopter;
        o.W_drag *= c.W_drag_helicopter;
    }
    const double vAbs = o.V.norm(), wAbs = o.W.norm();
    if (contact && o.submersion < 32 && vAbs < c.V_abs_min && wAbs < c.W_abs_min) {
        // The exponent grows as the body slows: at half of V_abs_min it is 2, at a tenth 10. The
        // small addend avoids dividing by zero at standstill.
        o.V_drag *= std::pow(c.V_drag_coll, c.V_abs_min / (vAbs + 1e-10));
        o.W_drag *= std::pow(c.W_drag_coll, c.W_abs_min / (wAbs + 1e-10));
    }
    if (o.submersion > 64) {
        o.V_drag *= c.V_drag_float;
        o.W_drag *= c.W_drag_float;
    }

    // Step 10: position and orientation, unless the body has come to rest.
    if (!(vAbs * o.V_drag < c.V_abs_stop && wAbs * o.W_drag < c.W_abs_stop)) {
        // Ground contacts add the rolling term W x u to the movement and ceiling contacts subtract
        // it; this affects only R, while o.V itself stays unchanged.
        const Real3 u = s.up * (o.radius * c.rolling_scale);
        Real3 v = o.V;
        if (s.balance > 0)
            v = o.V + o.W.cross(u);
        else if (s.balance < 0)
            v = o.V - o.W.cross(u);
        o.R += (o.A_l2g * v) * dt;
        Matrix33 Rm;
        // The angle is negative because A_g2l takes world vectors into the body, and seen from
        // there the world turns backwards. V and W must then be turned by the same Rm, since they
        // are stored in body axes.
        Rm.rotation_about(o.W, -wAbs * dt);
        o.A_g2l = Rm * o.A_g2l;
        o.A_l2g = o.A_g2l.transposed();
        o.V = Rm * o.V;
        o.W = Rm * o.W;
    }

    // Step 11: damping.
    o.V *= std::pow(o.V_drag, ViewState::frameFactor);
    o.W *= std::pow(o.W_drag, ViewState::frameFactor);
}
