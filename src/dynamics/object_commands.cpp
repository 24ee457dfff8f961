// Driving commands of an Object (codes 0 to 20), the player's driving keys, and the tests of the bound model
// against the terrain under its current orientation.
#include <algorithm>
#include <climits>
#include <cmath>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "dynamics/moving_object.h"
#include "dynamics/vehicle_controls.h"
#include "dynamics/vehicle_motion.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "lib/zurur/xrto.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"

// Turns the player's controls into driving commands and carries them out on the vehicle, mostly by
// setting fields that the motion driver reads later in the same frame. keyboard_commands feeds
// command(), which calls itself for the up and down keys to pick the rig that answers. The inner
// codes lie above 10, so only the key's own bit stays in `commands`. The rigs share rig_timer, and
// the bound model tests decide whether the crot rig may start.
int forwardBrakeCounter = 0;
int backwardBrakeCounter = 0;

namespace {

bool inWater(const Object& o) { return (o.dynamicState & DS_UNDER_WATER) != 0; }
bool onGround(const Object& o) { return (o.dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL)) != 0; }
bool rigTimePassed(const Object& o) { return xt_ticks() >= o.rig_timer; }
void setRigTimer(Object& o) { o.rig_timer = xt_ticks() + RIG_TIMER_DELAY; }

// The counter's value before it is lowered (it stops at the lowest int instead of wrapping).
int countDown(int& counter) {
    const int old = counter;
    if (counter > INT_MIN)
        --counter;
    return old;
}

// Projects the bound model's vertices onto the terrain window (shared steps of the bound tests) and calls
// test(polygon, x0, y0, level) for each polygon until it answers true; returns whether one did.
template <class Test>
bool anyBoundPolygon(Object& o, Test test) {
    init_fixed_tables();
    Model& b = *o.bound;
    project_bound(b, o.A_l2g, o.scale);
    const double s = o.scale * o.scale_bound;
    // The window starts 126 columns before the object, rounded down to an even column: R.x = 1001
    // gives 875, then 874.
    const int x0 = (round_to_int(o.R.x) - 126) & ~1;
    const int y0 = round_to_int(o.R.y) - 126;
    for (int i = 0; i < b.num_poly && b.polygons; ++i) {
        const ModelPolygon& p = b.polygons[i];
        // World height of the polygon's middle: only the third row of A_l2g is needed, and R.z is
        // added after scaling.
        const int level = round_to_int(
            s * (p.middle_x * o.A_l2g(2, 0) + p.middle_y * o.A_l2g(2, 1) + p.middle_z * o.A_l2g(2, 2)) + o.R.z);
        if (test(p, x0, y0, level))
            return true;
    }
    // A model without polygons ends here with false, which bound_free turns into "free".
    return false;
}

}  // namespace

void MovingObject::command(int code, int value) {
    const CommonParameters& c = commonParameters;
    if (code < 0 || code > CMD_CROT_START)
        return;
    // Only the bit codes are recorded, since motion_quant sends each recorded bit again while
    // correction_on is set.
    if (code < CMD_BIT_CODES)
        commands |= 1 << code;
    switch (code) {
    case CMD_FORWARD:
        step_traction(1);
        break;
    case CMD_BACKWARD:
        step_traction(2);
        break;
    case CMD_TURN_LEFT:
        step_rudder(1);
        strafe_flag = 0;
        break;
    case CMD_TURN_RIGHT:
        step_rudder(2);
        strafe_flag = 0;
        break;
    case CMD_TURBO:
        // Holds for one frame: vehicle_motion clears turbo, hand_brake and brake_flag at its end,
        // so a held key must send the command again.
        turbo = 1;
        break;
    case CMD_BRAKE:
        brake();
        break;
    case CMD_HAND_BRAKE:
        hand_brake = 1;
        break;
    case CMD_SIDE_LEFT:
    case CMD_SIDE_RIGHT: {
        const int side = code == CMD_SIDE_LEFT ? 1 : 2;
        // With the copter rig in use the side keys steer the rudder instead, and strafe_flag makes
        // copterRig turn that rudder into a sideways push rather than a rotation.
        if (copter_height == 0) {
            side_impulse(side);
        } else {
            step_rudder(side);
            strafe_flag = 1;
        }
        break;
    }
    case CMD_UP:
        // The order is a priority: leave the crot rig, then float up, then climb. Only the climb
        // waits for rig_timer.
        if (crot_rig_counter)
            command(CMD_CROT_COUNT_DOWN, 0);
        else if (inWater(*this) && CutterRig(0) && buoyancy_level <= 255)
            command(CMD_FLOAT_UP, 0);
        else if (rigTimePassed(*this))
            command(CMD_COPTER_CLIMB, 0);
        break;
    case CMD_DOWN:
        if (copter_height)
            command(CMD_COPTER_DESCEND, 0);
        else if (rigTimePassed(*this))
            command(inWater(*this) ? CMD_SINK : CMD_CROT_START, 0);
        break;
    case CMD_NOTHING:
        break;
    case CMD_SET_RUDDER:
        rudder = value;
        break;
    case CMD_JUMP_CHARGE:
        // A charge starts at 1 because 0 means "not charging"; vehicle_motion carries it on from
        // there.
        if (jump_charge == 0 && (dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL | DS_UNDER_WATER)) &&
            crot_rig_counter == 0) {
            if (active)
                soundPlay(SOUND_KIDPULL, 0, 0);
            jump_charge = 1;
        }
        break;
    case CMD_JUMP_RELEASE:
        if (jump_charge) {
            jump();
            if (active)
                soundPlay(SOUND_KIDPUSH, 0, 0);
        }
        break;
    case CMD_COPTER_CLIMB:
        if (CopterRig(0) && crot_rig_counter == 0) {
            // The first climb starts from the present height, so the rig does not have to work its
            // way up from 0.
            if (copter_height == 0)
                copter_height = round_to_int(R.z);
            copter_height += c.helicopter_height_incr;
            if (copter_height > c.max_helicopter_height)
                copter_height = c.max_helicopter_height;
            rudder = 0;
        }
        break;
    case CMD_COPTER_DESCEND:
        if (copter_height) {
            copter_height -= c.helicopter_height_decr;
            if (copter_height < 0) {
                copter_height = 0;
                setRigTimer(*this);
            }
        }
        break;
    case CMD_FLOAT_UP:
        if (inWater(*this) && buoyancy_level <= 255) {
            buoyancy_level += 4;
            // From 0 it takes 64 commands to reach 256, the full level. The timer then matters: at
            // 256 the up key falls through to the copter climb, which has to wait for it.
            if (buoyancy_level > 255) {
                buoyancy_level = 256;
                setRigTimer(*this);
            }
        }
        break;
    case CMD_SINK:
        if (inWater(*this) && buoyancy_level) {
            buoyancy_level -= 16;
            if (buoyancy_level < 0)
                buoyancy_level = 0;
        }
        break;
    case CMD_CROT_COUNT_DOWN:
        // Nothing stops the counter at 0 here; CMD_UP and vehicle_motion test it before they send
        // this code. The first step, from 256 to 255, switches the sub-steps from digging down to
        // coming up.
        --crot_rig_counter;
        setRigTimer(*this);
        break;
    case CMD_CROT_START:
        // bound_free stands last because it scans the terrain, so the cheap tests spare that work.
        if (CrotRig(0) && !inWater(*this) && onGround(*this) && copter_height == 0 && bound_free() == 1) {
            crot_rig_counter = 256;
            rudder = 0;
            CrotRigStart();
            setRigTimer(*this);
        }
        break;
    default:
        break;
    }
}

// The player's controls of the frame as driving commands; the charge the jump gauge shows is kept on the vehicle.
void MovingObject::keyboard_commands() {
    const VehicleControls& k = playerControls;
    if (k.forward) {
        if (traction < 0) {
            // Each frame of braking against reverse motion reloads the counter. Once traction is
            // no longer negative, the values 4, 3, 2 and 1 still brake, and the next frame drives
            // forward.
            forwardBrakeCounter = 4;
            command(CMD_BRAKE, 0);
        } else {
            command(countDown(forwardBrakeCounter) > 0 ? CMD_BRAKE : CMD_FORWARD, 0);
        }
    }
    if (k.backward) {
        if (traction > 0) {
            backwardBrakeCounter = 4;
            command(CMD_BRAKE, 0);
        } else {
            command(countDown(backwardBrakeCounter) > 0 ? CMD_BRAKE : CMD_BACKWARD, 0);
        }
    }
    if (k.turbo)
        command(CMD_TURBO, 0);
    if (k.handBrake)
        command(CMD_HAND_BRAKE, 0);
    // A steering key turns the wheels by the step of a standard frame times this frame's length (the frame
    // factor), so that a key held the same time turns them alike at any frame rate.
    auto steer = [this](int code) {
        const int before = rudder;
        command(code, 0);
        const double f = ViewState::frameFactor;
        // An unchanged rudder needs no scaling, and a factor that is not finite would give lround
        // no valid result.
        if (rudder == before || f == 1.0 || !std::isfinite(f))
            return;
        const int max = commonParameters.rudder_max;
        // Only the change is scaled: a rudder going from 10 to 14 at factor 0.5 ends at 12. The
        // clamp keeps long frames within rudder_max.
        const long turned = std::lround((rudder - before) * f);
        rudder = static_cast<int32_t>(std::clamp<long>(before + turned, -max, max));
    };
    if (k.turnLeft)
        steer(CMD_TURN_LEFT);
    if (k.turnRight)
        steer(CMD_TURN_RIGHT);
    if (k.sideLeft)
        command(CMD_SIDE_LEFT, 0);
    if (k.sideRight)
        command(CMD_SIDE_RIGHT, 0);
    // Letting go of the key releases whatever charge has been gathered.
    if (k.jump)
        command(CMD_JUMP_CHARGE, 0);
    else if (jump_charge)
        command(CMD_JUMP_RELEASE, 0);
    if (k.up)
        command(CMD_UP, 0);
    if (k.down)
        command(CMD_DOWN, 0);
    jump_gauge = jump_charge;
    jump_gauge_max = commonParameters.max_jump_power;
}

int MovingObject::bound_touches(int type) {
    // Without a bound model both tests answer 0, so such an object neither touches nor counts as
    // free, and the crot rig cannot start.
    if (!bound)
        return 0;
    return anyBoundPolygon(*this, [type](const ModelPolygon& p, int x0, int y0, int level) {
        return scan_touches_type(p, x0, y0, level, type) != 0;
    }) ? 1 : 0;
}

int MovingObject::bound_free() {
    if (!bound)
        return 0;
    // The lambda looks for a blocked polygon, so the search stops at the first one and the answer
    // is inverted.
    return anyBoundPolygon(*this, [](const ModelPolygon& p, int x0, int y0, int level) {
        return scan_is_free(p, x0, y0, level) == 0;
    }) ? 0 : 1;
}
