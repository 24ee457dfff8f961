// The per-frame motion entry of every moving object, and the vehicle driver around the vehicle sub-steps:
// jump charge, gravity, the map-border field, the copter rig, rigs and buoyancy, decays and looping sounds.
#include <cmath>
#include <cstdint>

#include "terrain/common_params.h"
#include "dynamics/dynamics_links.h"
#include "dynamics/motion_scale.h"
#include "dynamics/moving_object.h"
#include "dynamics/vehicle_controls.h"
#include "dynamics/vehicle_motion.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "lib/zurur/xrto.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/vmap.h"

namespace {

// Adds a phase step with the wrap of a 32-bit counter (the phases run on for the object's life).
int32_t advancePhase(int32_t phase, int32_t step) {
    return static_cast<int32_t>(static_cast<uint32_t>(phase) + static_cast<uint32_t>(step));
}

// Step 4: the copter rig's lift, drive and turn.
void copterRig(MovingObject& o) {
    const CommonParameters& c = commonParameters;
    const int use = c.max_helicopter_height > 0 ? o.copter_height * 256 / c.max_helicopter_height : 256;
    if (!o.CopterRig(use))
        o.command(CMD_COPTER_DESCEND, 0);
    int h = o.copter_height;
    if (h <= 0)
        o.copter_height = h = 0;
    const double xc = o.rudder * c.heli_x_convert;
    const double yc = -o.traction * c.heli_y_convert;
    o.rudder = round_to_int(o.rudder * c.heli_rudder_decr);
    o.traction = round_to_int(o.traction * c.heli_traction_decr);
    if (o.R.z - h > 2 * c.helicopter_height_decr && (o.dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL))) {
        o.copter_height = h = 0;
        o.rig_timer = xt_ticks() + RIG_TIMER_DELAY;
    }
    o.copter_phase = advancePhase(o.copter_phase, c.helicopter_dphi);
    double thrust = 0.0;
    if (h != 0) {
        const double ratio = (o.R.z > 1 ? o.R.z : 1.0) / h;
        thrust = c.g * c.k_helicopter_thrust * std::pow(0.5, ratio * ratio) *
                 (1 + c.helicopter_ampl * fixed_sin(o.copter_phase));
    }
    externalAcceleration.z += thrust;
    const double s = -yc * o.air_speed_factor * c.global_air_speed_factor;
    externalAcceleration.x += s * o.A_l2g(0, 1);
    externalAcceleration.y += s * o.A_l2g(1, 1);
    o.copter_circle_phase = advancePhase(o.copter_circle_phase, c.helicopter_circle_dphi);
    const Real3 l(fixed_cos(o.copter_circle_phase) * c.helicopter_circle_radius_x + xc,
                  yc + fixed_sin(o.copter_circle_phase) * c.helicopter_circle_radius_y, c.heli_z_offset);
    const Real3 r = o.A_l2g * l;
    externalTorque.x -= thrust * r.y;
    externalTorque.y += thrust * r.x;
    if (!o.strafe_flag) {
        externalTorque.z += xc * c.k_helicopter_rotate;
    } else {
        const double st = -xc * o.air_speed_factor * c.k_helicopter_strife;
        externalAcceleration.x += st * o.A_l2g(0, 0);
        externalAcceleration.y += st * o.A_l2g(1, 0);
    }
}

}  // namespace

void MovingObject::motion_quant() {
    if (analysis_off) {
        TestCollisions();
        update_position(0);
        return;
    }
    if (active) {
        previous_commands = commands;
        commands = 0;
        if (!playerControls.keysTaken)
            keyboard_commands();
    }
    if (correction_on) {
        const int received = commands;
        for (int code = 0; code < CMD_BIT_CODES; ++code)
            if (received & (1 << code))
                command(code, 0);
    }
    if (saved_shape) {
        copter_height = 0;
        insect_step();
        update_position(0);
        return;
    }
    switch (ID) {
    case ID_INSECT:
        insect_step();
        break;
    case ID_TOVREL:
        vehicle_motion(commonParameters.dt0);
        break;
    case ID_DEBRIS:
    case ID_ITEM:
    case ID_JUMP_BALL:
    case ID_HORDE_NEST:
        body_motion(commonParameters.dt_debris);
        break;
    case ID_SKY_FARMER:
        skyfarmer_step(1.0);
        break;
    case ID_FISH_WARRIOR:
        fish_step(1.0);
        break;
    default:
        break;
    }
    update_position(0);
}

void MovingObject::vehicle_motion(double dt) {
    const CommonParameters& c = commonParameters;
    const double t = dt * ViewState::frameFactor;
    const int contactBits = DS_GROUND | DS_WHEEL | DS_STEER_WHEEL;

    // Step 1: jump charge; status bit 4 charges on its own, without the vehicle's energy.
    if (Status & STATUS_START_HINT) {
        if (jump_charge) {
            ++jump_charge;
            if (jump_charge > c.max_jump_power)
                jump();
        }
    } else if (jump_charge && (!dynamicsLinks.jumpChargeStep || dynamicsLinks.jumpChargeStep(this))) {
        jump();
        if (active)
            soundPlay(SOUND_KIDPUSH, 0, 0);
    }

    // Step 2: gravity.
    externalTorque = Real3();
    externalAcceleration = Real3(0, 0, -c.g);

    // Step 3: map-border field; the distance to the edge counts at least one row.
    if (motionWorldGroup) {
        const int yi = round_to_int(R.y);
        const int H = MapRows;
        if (yi < c.y_border_field) {
            const int d = yi + 1 > 1 ? yi + 1 : 1;
            externalAcceleration.y += c.k_border_field / d;
        }
        if (yi > H - c.y_border_field) {
            const int d = H - yi > 1 ? H - yi : 1;
            externalAcceleration.y -= c.k_border_field / d;
        }
    }

    // Step 4: copter rig.
    if (copter_height)
        copterRig(*this);

    // Step 5: sub-steps, the last one final.
    for (int i = 1; i < c.num_calls_analysis; ++i)
        vehicle_step(t, 0);
    vehicle_step(t, 1);

    // 6-8. Collisions, the crot rig's charge, buoyancy.
    TestCollisions();
    if (crot_rig_counter && !CrotRig(crot_rig_counter) && !correction_on)
        command(CMD_CROT_COUNT_DOWN, 0);
    if (submersion > 32)
        command(CutterRig(dynamicState & DS_ABOVE) ? CMD_FLOAT_UP : CMD_SINK, 0);
    else
        buoyancy_level = 0;

    // Step 9: traction decay.
    if (std::abs(traction) <= c.traction_decrement)
        traction = 0;
    else
        traction += traction > 0 ? -c.traction_decrement : c.traction_decrement;

    // Step 10: the crot rig digs forward.
    crot_rig_moving = (crot_rig_counter && traction && (dynamicState & contactBits)) ? 1 : 0;

    // Step 11: looping sounds of the player's vehicle.
    if (active) {
        int request = 0;
        if (copter_height && air_speed_factor < 1.0)
            request |= SoundLoopCopter;
        if (crot_rig_counter)
            request |= SoundLoopCrot;
        if (dynamicState & DS_UNDER_WATER) {
            if (!(dynamicState & DS_ABOVE))
                request |= SoundLoopUnderwater;
            else if (traction && buoyancy_level)
                request |= SoundLoopCutter;
        }
        if (!(request & ~SoundLoopUnderwater) && traction)
            request |= SoundLoopEngine;
        loopRequest = request;
    }

    // Step 12: timers and the flags of the frame.
    --collision_timer;
    ++side_timer;
    brake_flag = hand_brake = turbo = 0;

    // Step 13: rudder decay while a wheel touches.
    if (rudder && (dynamicState & (DS_WHEEL | DS_STEER_WHEEL))) {
        const int64_t k = round_to_int(rudder * V.y * t * c.num_calls_analysis * c.rudder_k_decr);
        const int64_t d = k + 1 < 0 ? -(k + 1) : k + 1;
        const int64_t next = rudder > 0 ? rudder - d : rudder + d;
        rudder = static_cast<int>(next < INT32_MIN ? INT32_MIN : next > INT32_MAX ? INT32_MAX : next);
    }

    // Step 14: distance of the frame.
    frame_distance = round_to_int(V.norm() * t * c.num_calls_analysis);
}
