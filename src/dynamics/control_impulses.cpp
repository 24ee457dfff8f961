// Object's control impulses: throttle and steering steps, brake, side hops, pushes and the jump.
#include <cmath>
#include <cstdint>

#include "terrain/common_params.h"
#include "dynamics/moving_object.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Moves the throttle one increment up (1) or down (2), within -256 to 256; another direction value
// changes nothing.
void MovingObject::step_traction(int direction) {
    const int s0 = sign(traction);
    const int inc = commonParameters.traction_increment;
    if (direction == 1) {
        int t = traction + inc;
        traction = t > 256 ? 256 : t;
    } else if (direction == 2) {
        int t = traction - inc;
        traction = t < -256 ? -256 : t;
    }
    // A step that would change the sign stops at 0 first: from 10, a decrement of 30 gives -20 and
    // then 0. The next step leaves 0 freely.
    if (s0 + sign(traction) == 0)
        traction = 0;
}

void MovingObject::step_rudder(int direction) {
    const int step = 2 * commonParameters.rudder_step, max = commonParameters.rudder_max;
    if (direction == 1) {
        rudder += step;
        if (rudder > max)
            rudder = max;
    } else if (direction == 2) {
        rudder -= step;
        if (rudder < -max)
            rudder = -max;
    }
}

void MovingObject::brake() {
    traction /= 2;
    brake_flag = 1;
}

void MovingObject::side_impulse(int side) {
    const CommonParameters& c = commonParameters;
    if (crot_rig_counter)
        return;
    // The timer, which is not advanced here, splits time into a pushing phase up to the duration
    // and a pause up to the delay. With 5 and 20, calls at 0 to 5 push, 6 to 20 do nothing, and 21
    // starts over.
    if (side_timer > c.side_impulse_delay)
        side_timer = 0;
    if (side_timer > c.side_impulse_duration)
        return;
    if (!(dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL | DS_UNDER_WATER)))
        return;
    const double g = c.f_spring_impulse;
    // V is kept in body axes, so the world's upward push is turned into them first.
    V += A_g2l * Real3(0, 0, g);
    double r = (side == 1 ? -g : g) * xmax_real;
    W += J_inv * Real3(0, r, 0);
}

void MovingObject::push(const Real3& direction, int power, int spin) {
    // An object without parameters has no mass to divide by.
    if (R.z > 450 || !(mass > 0))
        return;
    Real3 d = A_g2l * direction;
    double len = d.norm();
    // Dividing by len makes the strength independent of the direction's length. With power 8 and
    // mass 16 the speed change is 2 * k_distance_to_force.
    if (len > 1e-15)
        d *= commonParameters.k_distance_to_force * power / std::sqrt(mass) / len;
    V += d;
    if (spin) {
        auto draw = [spin]() {
            return static_cast<int>((static_cast<int64_t>(random_value()) * 2 * spin) >> 15) - spin;
        };
        // Separate statements fix the order of the random draws, which constructor arguments would
        // leave to the compiler.
        int first = draw();
        int second = draw();
        int third = draw();
        Real3 q(third, second, first);
        W += J_inv * q.cross(d);
    }
}

void MovingObject::push_by_angles(int azimuth, int power, int polar, int spin) {
    init_fixed_tables();
    double sc = fixed_sin(polar), cc = fixed_cos(polar);
    Real3 u(-sc * fixed_sin(azimuth), -sc * fixed_cos(azimuth), cc);
    push(u, power, spin);
}

void MovingObject::jump() {
    if (R.z > 450 || !(mass > 0))
        return;
    init_fixed_tables();
    const CommonParameters& c = commonParameters;
    // Heavier bodies jump less, but weakly so: a mass of 1024 divides the speed by 8.
    double s = 5.0 * zone_factor * jump_charge * c.k_distance_to_force / std::pow(mass, 0.3);
    const double C1 = CosTable[3276], C2 = CosTable[204];
    Real3 u(-C1 * fixed_sin(heading), -C1 * fixed_cos(heading), C2);
    V += (A_g2l * u) * s;
    // The charge is spent, so another call without a new charge adds no speed. The early return
    // above keeps it.
    jump_charge = 0;
}
