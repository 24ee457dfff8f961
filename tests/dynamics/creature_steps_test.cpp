// Tests of the creatures' motion: sky farmers, insects and fish warriors.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/world_builder.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"

using vehicle_test::MotionGuard;

namespace {

void skyPhysics() {
    CommonParameters& c = commonParameters;
    c.g = 0.5;
    c.skyfarmer_scale_incr = 0.25;
    c.skyfarmer_scale_decr = 0.3;
    c.skyfarmer_z = 100;
    c.skyfarmer_kFz = 0.02;
    c.skyfarmer_Fy = 0.7;
    c.skyfarmer_kKy = 0.5;
    c.skyfarmer_kKz = 1;
    c.V_drag_skyfarmer = c.W_drag_skyfarmer = 1;
}

}  // namespace

// Growing in four frames of 0.25, flying on the fifth, climbing only from the sixth; below the flight level
// less its radius it rises straight up without thrust or turn.
TEST(SkyFarmer, GrowsThenClimbsWithoutThrustBelowItsLevel) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    skyPhysics();
    MovingObject o;
    o.ID = ID_SKY_FARMER;
    o.scale_size_copy = 1.0;
    o.radius = 10;
    o.J_inv = Matrix33(0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1);
    o.skyfarmer_start(300, 120, 0);
    EXPECT_EQ(o.skyfarmer_state, 1);
    EXPECT_EQ(o.R, Real3(300, 120, 0));
    EXPECT_EQ(o.scale_size, 0.0);
    // Heading 0: body y along world x (mirrored frame).
    EXPECT_TRUE(o.A_l2g == o.A_g2l.transposed());
    EXPECT_NEAR(o.A_l2g(0, 1), 1.0, 1e-12);
    EXPECT_NEAR(o.A_l2g(1, 0), 1.0, 1e-12);
    for (int frame = 0; frame < 5; ++frame) {
        o.skyfarmer_step(1.0);
        EXPECT_EQ(o.R, Real3(300, 120, 0)) << frame;
    }
    EXPECT_EQ(o.scale_size, 1.0);
    EXPECT_EQ(o.skyfarmer_state, 0);
    // L = (100 - 0) * 0.02 = 2 > 1.5: lift 0.5 g.
    o.skyfarmer_step(1.0);
    EXPECT_NEAR(o.R.z, 0.25, 1e-12);
    EXPECT_NEAR(o.R.x, 300, 1e-12);
    EXPECT_NEAR(o.R.y, 120, 1e-12);
    EXPECT_EQ(o.W, Real3());
}

// Above its level less its radius it flies forward and turns toward the heading: with the heading along
// world y, the heading in body axes is (1, 0, 0) and the torque 3 kKz (0, 0, -1) + (0, kKy, 0).
TEST(SkyFarmer, FliesAndTurnsTowardTheHeadingAtItsLevel) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    skyPhysics();
    MovingObject o;
    o.ID = ID_SKY_FARMER;
    o.radius = 10;
    o.J_inv = Matrix33(0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1);
    o.skyfarmer_start(300, 120, 0);
    o.skyfarmer_state = 0;
    o.R.z = 95;
    o.skyfarmer_heading(Real3(0, 6, 0));
    EXPECT_EQ(o.skyfarmer_direction, Real3(0, 1, 0));
    o.skyfarmer_step(1.0);
    EXPECT_NEAR(o.W.x, 0.0, 1e-12);
    EXPECT_NEAR(o.W.y, 0.05, 1e-12);
    EXPECT_NEAR(o.W.z, -0.3, 1e-12);
    // Forward thrust 0.7 along body y, and L = 0.1: lift (0.1 - 1) g.
    const Real3 v = o.A_l2g * o.V;
    EXPECT_NEAR(v.norm(), std::hypot(0.7, 0.45), 1e-12);
    EXPECT_EQ(o.frame_distance, 1);

    o.skyfarmer_heading(Real3(3, 4, 12));
    EXPECT_EQ(o.skyfarmer_direction, Real3(3.0 / 13, 4.0 / 13, 0));
    o.skyfarmer_heading(Real3());
    EXPECT_EQ(o.skyfarmer_direction, Real3());

    // Leaving: it shrinks by 0.3 a frame, not below 0, and falls.
    o.scale_size = 0.5;
    o.skyfarmer_leave();
    EXPECT_EQ(o.skyfarmer_state, -1);
    o.skyfarmer_step(1.0);
    EXPECT_NEAR(o.scale_size, 0.2, 1e-12);
    o.skyfarmer_step(1.0);
    EXPECT_EQ(o.scale_size, 0.0);
}

// The rudder turns the insect about its own z axis: rudder 1024 (a quarter turn) at V.y 10 with ymax_real 20
// turns by 0.5 radians, and the rudder runs down by half of that in angle units: 1024 - 326 / 2 = 861.
TEST(InsectStep, RudderTurnsAndRunsDown) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(50);
    CommonParameters& c = commonParameters;
    c.g = 0;
    c.k_elastic_insect = 0;
    c.K_insect = 0;
    c.V_drag_insect = c.W_drag_insect = 1;
    MovingObject o;
    o.ID = ID_INSECT;
    o.place(1, 1000, 100, 60, 0, 1024, 0);
    o.ymax_real = 20;
    o.radius = 9;
    o.rudder = 1024;
    o.V = Real3(0, 10, 0);
    const Real3 forward = o.A_l2g * Real3(0, 1, 0);
    o.insect_step();
    EXPECT_EQ(o.rudder, 861);
    EXPECT_EQ(o.dynamicState, DS_ABOVE);
    EXPECT_EQ(o.submersion, 0);
    // It moved 10 along its old forward axis and now heads 0.5 rad to the other side.
    EXPECT_NEAR((o.R - Real3(1000, 100, 60)).dot(forward), 10, 1e-9);
    const Real3 now = o.A_l2g * Real3(0, 1, 0);
    EXPECT_NEAR(now.dot(forward), std::cos(0.5), 1e-9);
    EXPECT_EQ(o.frame_distance, 10);
    // A body without a length has no turn.
    o.ymax_real = 0;
    o.insect_step();
    EXPECT_EQ(o.rudder, 861);
}

// Over water below the level the insect is submerged.
TEST(InsectStep, WaterUnderTheCentre) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(20, 0);
    world.waterLevel(80);
    MovingObject o;
    o.ID = ID_INSECT;
    o.place(1, 1000, 100, 60, 0, 1024, 0);
    o.radius = 9;
    o.insect_step();
    EXPECT_EQ(o.submersion, 256);
    EXPECT_EQ(o.dynamicState, DS_UNDER_WATER);
}

// A fish far above the bottom in water drifts under gravity and buoyancy only: both probes 50 under the
// surface give 0.5 each with k 0.01, against gravity 0.5; V.z then damped by 0.2. No turn.
TEST(FishStep, BothProbesMissDriftsUnderGravityAndBuoyancy) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(10, 0);
    world.waterLevel(100);
    CommonParameters& c = commonParameters;
    c.g = 0.5;
    c.k_archimedean_fish = 0.01;
    c.V_drag_float = 1;
    MovingObject o;
    o.ID = ID_FISH_WARRIOR;
    o.place(1, 1000, 100, 50, 0, 1024, 0);
    o.xmax_real = 6;
    o.ymax_real = 20;
    o.zmax_real = 6;
    o.xmax = o.ymax = o.zmax = 10;
    o.dynamicState = DS_UNDER_WATER;
    o.fish_step(1.0);
    EXPECT_EQ(o.dynamicState & DS_GROUND, 0);
    EXPECT_NEAR(o.V.x, 0.0, 1e-12);
    EXPECT_NEAR(o.V.y, 0.0, 1e-12);
    EXPECT_NEAR(o.V.z, 0.5 * 0.2, 1e-12);
    EXPECT_NEAR(o.W.norm(), 0.0, 1e-12);
    EXPECT_NEAR(o.R.z, 50.5, 1e-12);
}

// A fish whose collision test answers nonzero returns to its turn and to its position rounded to whole units.
TEST(FishStep, TouchingAnObjectSnapsBack) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(10, 0);
    world.waterLevel(100);
    commonParameters.g = 0.5;
    commonParameters.V_drag_float = 1;
    class Blocked : public MovingObject {
    public:
        int TestCollisions() override { return 1; }
    } o;
    o.ID = ID_FISH_WARRIOR;
    o.place(1, 1000, 100, 50, 0, 1024, 0);
    o.R = Real3(1000.4, 100.6, 50.2);
    o.V = Real3(0, 3, 0);
    o.W = Real3(0, 0, 0.2);
    const Matrix33 turn = o.A_g2l;
    o.fish_step(1.0);
    EXPECT_EQ(o.R, Real3(1000, 101, 50));
    EXPECT_TRUE(o.A_g2l == turn);
}

// Only the front probe is in the ground (a bump of 60 under it, the bottom elsewhere at 10): the fish is
// pushed back with an impulse factor of 2 and no spring. The probe's vector is (-1, -1, 0) (mean column -1),
// so the lever is (-1, 11, 0) and the wall direction m = (-0.1, 1.1, 0) / sqrt(1.22); without inertia the
// impulse reflects V = (0, 2, 0) on it: (0.360656, -1.967213, 0), then V.x is damped by 0.7.
TEST(FishStep, OneProbeInTheGroundIsPushedBackWithoutSpring) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(10, 0);
    for (int y = 85; y <= 95; ++y)
        for (int x = 990; x <= 1010; ++x)
            world.voxel(x, y, 60, 1 << 3);
    CommonParameters& c = commonParameters;
    c.g = 0;
    c.V_drag_float = 1;
    c.V_drag_spring_debris = c.W_drag_spring_debris = 1;
    c.k_elastic_fish = 1;
    MovingObject o;
    o.ID = ID_FISH_WARRIOR;
    o.place(1, 1000, 100, 50, 0, 1024, 0);
    o.xmax = o.ymax = o.zmax = 10;
    o.xmax_real = 6;
    o.ymax_real = 20;
    o.zmax_real = 6;
    o.J_inv = Matrix33(0, 0, 0, 0, 0, 0, 0, 0, 0);
    o.V = Real3(0, 2, 0);
    o.fish_step(1.0);
    EXPECT_EQ(o.dynamicState & DS_GROUND, DS_GROUND);
    EXPECT_NEAR(o.V.x, 0.360656 * 0.7, 1e-6);
    EXPECT_NEAR(o.V.y, -1.967213, 1e-6);
    EXPECT_EQ(o.V.z, 0.0);
    EXPECT_EQ(o.W, Real3());
}
