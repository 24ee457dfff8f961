// Tests of the aimed throw: the closed form of the fall against the step rule, and the finite fallbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/aimed_throw.h"
#include "dynamics/moving_object.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"

using vehicle_test::MotionGuard;

namespace {

// The stated fall rule from rest, step by step: velocity -= g dt, position += velocity dt, velocity *= k.
// Returns the height fallen after n steps; `way` gets the horizontal way of a start speed u over the same
// steps (position += u dt, u *= k).
double fallAfter(int n, double g, double dt, double k, double u, double& way) {
    double v = 0, fallen = 0;
    way = 0;
    for (int i = 0; i < n; ++i) {
        v -= g * dt;
        fallen -= v * dt;
        v *= k;
        way += u * dt;
        u *= k;
    }
    return fallen;
}

}  // namespace

TEST(LambertW, PrincipalBranch) {
    EXPECT_EQ(lambert_w(0.0), 0.0);
    // W(-0.2) = -0.2591711018..., W(-0.1) = -0.1118325592...
    EXPECT_NEAR(lambert_w(-0.2), -0.2591711018, 1e-9);
    EXPECT_NEAR(lambert_w(-0.1), -0.1118325592, 1e-9);
}

// The real step count lies between the whole step counts of the integration that bracket the drop, and the
// horizontal speed covers the way in that many steps.
TEST(AimedThrow, ClosedFormAgreesWithTheStepRule) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(20);
    const double g = 0.5, dt = 1.0;
    const double drags[] = {0.5, 0.8, 0.9, 0.97, 0.99, 0.999};
    const int drops[] = {1, 7, 30, 100, 200};
    for (double k : drags) {
        for (int dz : drops) {
            commonParameters.g = g;
            commonParameters.dt_debris = dt;
            commonParameters.V_drag_stuff = k;
            MovingObject o;
            o.ID = ID_ITEM;
            o.A_l2g = o.A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
            o.throw_to(1000, 100, 20 + dz, 1030, 60);
            EXPECT_EQ(o.R, Real3(1000, 100, 20 + dz));
            const double N = throw_fall_steps(dz, g * dt * dt, k);
            const int n = static_cast<int>(std::floor(N));
            const Real3 speed = o.A_l2g * o.V;
            EXPECT_EQ(speed.z, 0.0);
            double wayX = 0;
            const double before = fallAfter(n, g, dt, k, speed.x, wayX);
            const double after = fallAfter(n + 1, g, dt, k, speed.x, wayX);
            EXPECT_LE(before, dz + 1e-9) << k << " " << dz << " N " << N;
            EXPECT_GE(after, dz - 1e-9) << k << " " << dz << " N " << N;
            // Horizontal: 30 across in x and -40 in y between the whole steps around N.
            double lo = 0, hi = 0, loY = 0, hiY = 0;
            fallAfter(n, g, dt, k, speed.x, lo);
            fallAfter(n + 1, g, dt, k, speed.x, hi);
            fallAfter(n, g, dt, k, speed.y, loY);
            fallAfter(n + 1, g, dt, k, speed.y, hiY);
            EXPECT_LE(lo, 30 + 1e-9);
            EXPECT_GE(hi, 30 - 1e-9);
            EXPECT_GE(loY, -40 - 1e-9);
            EXPECT_LE(hiY, -40 + 1e-9);
        }
    }
}

// Without drag the fall of N steps is g N (N + 1) / 2: 10 steps for 27.5 at g 0.5; the speed covers the way
// in 10 steps. With no height to fall the body gets one step to cover the way, not an endless speed.
TEST(AimedThrow, NoDragAndNoHeightHaveFiniteAnswers) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(20);
    EXPECT_NEAR(throw_fall_steps(27.5, 0.5, 1.0), 10.0, 1e-12);
    EXPECT_EQ(throw_fall_steps(0, 0.5, 0.9), 1.0);
    EXPECT_EQ(throw_fall_steps(0, 0.5, 1.0), 1.0);
    EXPECT_EQ(throw_fall_steps(10, 0.0, 0.9), 1.0);
    EXPECT_NEAR(throw_fall_steps(10, 0.5, 0.0), 20.0, 1e-12);  // a drag of 0 takes the speed every step

    commonParameters.g = 0.5;
    commonParameters.dt_debris = 2.0;
    commonParameters.V_drag_stuff = 1.0;
    MovingObject o;
    o.ID = ID_ITEM;
    // 110 to fall with G = 2: N (N + 1) = 110, N = 10; 50 across in 10 steps of dt 2: speed 2.5.
    o.throw_to(1000, 100, 130, 1050, 100);
    EXPECT_NEAR(o.V.norm(), 2.5, 1e-12);
    // From the target's own height: one step of dt 2 for 50.
    o.throw_to(1000, 100, 20, 1050, 100);
    EXPECT_NEAR(o.V.norm(), 25.0, 1e-12);
    EXPECT_TRUE(std::isfinite(o.V.x) && std::isfinite(o.V.y) && std::isfinite(o.V.z));
}

// From below the target's ground the item starts 80 above it; a target row that is not loaded counts as 127;
// the way is taken the shorter way across the map's x seam.
TEST(AimedThrow, StartHeightAndTarget) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    world.fill(20);
    world.voxel(1051, 100, 90, 1 << 3);  // the upper voxel of the target's cell pair
    commonParameters.g = 0.5;
    commonParameters.dt_debris = 1.0;
    commonParameters.V_drag_stuff = 0.9;
    MovingObject o;
    o.ID = ID_ITEM;
    o.throw_to(1000, 100, 50, 1050, 100);
    EXPECT_EQ(o.R, Real3(1000, 100, 170));
    world.unload(40);
    o.throw_to(1000, 100, 50, 1050, 40);
    EXPECT_EQ(o.R.z, 207);
    o.throw_to(2040, 100, 100, 10, 100);
    EXPECT_GT((o.A_l2g * o.V).x, 0.0);  // 18 columns forward, not 2030 back
}
