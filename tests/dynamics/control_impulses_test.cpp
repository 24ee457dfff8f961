// Tests of the throttle and steering steps, the brake, side hops, pushes and the jump.
#include <gtest/gtest.h>

#include "terrain/common_params.h"
#include "dynamics/moving_object.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "dynamics/dynamics_state.h"
#include "terrain/terrain_state.h"

namespace {

struct ParamGuard {
    ParamGuard() {
        init_fixed_tables();
        dynamicsStateReset();
        terrainStateReset();
    }
};

}  // namespace

TEST(ControlImpulses, ThrottleStopsAtZeroBeforeReversing) {
    ParamGuard guard;
    commonParameters.traction_increment = 44;
    MovingObject o;
    struct Step {
        int start, direction, expected;
    } steps[] = {
        {40, 2, 0},      // crosses zero: stops
        {0, 2, -44},
        {250, 1, 256},   // capped
        {-250, 2, -256},
        {-40, 1, 0},
        {0, 1, 44},
        {0, 3, 0},       // no direction: zero stays zero
        {100, 0, 100},
    };
    for (const Step& s : steps) {
        o.traction = s.start;
        o.step_traction(s.direction);
        EXPECT_EQ(o.traction, s.expected) << s.start << " " << s.direction;
    }
    o.traction = -3;
    o.brake();
    EXPECT_EQ(o.traction, -1);
    EXPECT_EQ(o.brake_flag, 1);
}

TEST(ControlImpulses, RudderStepsTwiceTheStepWithinTheMaximum) {
    ParamGuard guard;
    commonParameters.rudder_step = 5;
    commonParameters.rudder_max = 12;
    MovingObject o;
    o.step_rudder(1);
    EXPECT_EQ(o.rudder, 10);
    o.step_rudder(1);
    EXPECT_EQ(o.rudder, 12);
    o.rudder = -5;
    o.step_rudder(2);
    EXPECT_EQ(o.rudder, -12);
    o.step_rudder(0);
    EXPECT_EQ(o.rudder, -12);
}

TEST(ControlImpulses, SideImpulseWindowAndContact) {
    ParamGuard guard;
    commonParameters.f_spring_impulse = 2;
    commonParameters.side_impulse_delay = 10;
    commonParameters.side_impulse_duration = 3;
    MovingObject o;
    o.xmax_real = 10;
    o.J_inv = Matrix33(0.5, 0, 0, 0, 0.25, 0, 0, 0, 1);
    o.A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);

    o.side_impulse(1);  // airborne
    EXPECT_EQ(o.V, Real3());

    o.dynamicState = 0x10;
    o.side_timer = 3;   // exactly the duration: still allowed
    o.side_impulse(1);
    EXPECT_EQ(o.V, Real3(0, 0, 2));
    EXPECT_EQ(o.W, Real3(0, -5, 0));
    o.side_timer = 4;
    o.side_impulse(2);
    EXPECT_EQ(o.V, Real3(0, 0, 2));
    o.side_timer = 11;  // a new cycle starts
    o.dynamicState = 0x4;
    o.side_impulse(2);
    EXPECT_EQ(o.side_timer, 0);
    EXPECT_EQ(o.V, Real3(0, 0, 4));
    EXPECT_EQ(o.W, Real3(0, 0, 0));
    o.crot_rig_counter = 256;
    o.side_impulse(2);
    EXPECT_EQ(o.V, Real3(0, 0, 4));
}

TEST(ControlImpulses, PushAlongADirectionWithSpin) {
    ParamGuard guard;
    commonParameters.k_distance_to_force = 2;
    MovingObject o;
    o.mass = 4;
    o.A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
    // Length 2 * 3 / sqrt(4) along the direction, in body axes.
    o.push(Real3(0, 5, 0), 3, 0);
    EXPECT_EQ(o.V, Real3(0, -3, 0));

    // Spin 100 from the generator's first three values 16838, 5758, 10113: 2, -65, -39, taken as (-39, -65, 2).
    randomValueState = 1;
    o.V = Real3();
    o.push(Real3(0, 5, 0), 3, 100);
    EXPECT_EQ(o.W, Real3(6, 0, 117));  // (-39, -65, 2) x (0, -3, 0)

    // A zero direction adds nothing to the velocity and, with nothing to turn about, nothing to the spin; the
    // three values are still drawn.
    o.V = o.W = Real3();
    randomValueState = 1;
    o.push(Real3(), 3, 100);
    EXPECT_EQ(o.V, Real3());
    EXPECT_EQ(o.W, Real3());
    EXPECT_EQ(random_value(), 17515);  // the fourth value of the generator

    // Above height 450 nothing happens.
    o.R.z = 451;
    o.push(Real3(1, 0, 0), 3, 0);
    EXPECT_EQ(o.V, Real3());
}

TEST(ControlImpulses, PushByAngles) {
    ParamGuard guard;
    commonParameters.k_distance_to_force = 1;
    MovingObject o;
    o.mass = 1;
    o.push_by_angles(700, 10, 0, 0);  // straight up whatever the azimuth
    EXPECT_NEAR(o.V.x, 0, 1e-6);
    EXPECT_NEAR(o.V.y, 0, 1e-6);
    EXPECT_NEAR(o.V.z, 10, 1e-6);
    o.V = Real3();
    o.push_by_angles(1024, 10, 1024, 0);  // level, azimuth a quarter turn: toward -x
    EXPECT_NEAR(o.V.x, -10, 1e-5);
    EXPECT_NEAR(o.V.y, 0, 1e-5);
    EXPECT_NEAR(o.V.z, 0, 1e-5);
    o.V = Real3();
    o.push_by_angles(0, 10, 1024, 0);     // azimuth 0: toward -y
    EXPECT_NEAR(o.V.y, -10, 1e-5);
}

TEST(ControlImpulses, JumpFromTheCharge) {
    ParamGuard guard;
    commonParameters.k_distance_to_force = 1;
    MovingObject o;
    o.mass = 1;
    o.zone_factor = 1;
    o.jump();  // no charge: nothing
    EXPECT_EQ(o.V, Real3());
    EXPECT_EQ(o.jump_charge, 0);

    // s = 5 * 10 = 50 along (-C1 sin 0, -C1 cos 0, C2).
    o.jump_charge = 10;
    o.heading = 0;
    o.jump();
    EXPECT_NEAR(o.V.x, 0, 1e-9);
    EXPECT_NEAR(o.V.y, -50 * 0.307849645614624, 1e-9);
    EXPECT_NEAR(o.V.z, 50 * 0.9514350295066833, 1e-9);
    EXPECT_EQ(o.jump_charge, 0);

    // A zone halves it; the heading turns it.
    o.V = Real3();
    o.zone_factor = 0.5;
    o.jump_charge = 10;
    o.heading = 1024;
    o.jump();
    EXPECT_NEAR(o.V.x, -25 * 0.307849645614624, 1e-9);
    EXPECT_NEAR(o.V.y, 0, 1e-9);

    o.V = Real3();
    o.R.z = 460;
    o.jump_charge = 10;
    o.jump();
    EXPECT_EQ(o.jump_charge, 10);
    EXPECT_EQ(o.V, Real3());
}
