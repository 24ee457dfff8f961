// Tests of the free rigid body step with a box body over small synthetic terrains.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/world_builder.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"
#include "world/danger_data.h"

using fixtures::BoxVehicle;
using fixtures::WorldBuilder;
using vehicle_test::MotionGuard;

namespace {

// Box physics plus the body keys: no drag, springs of 0.5 per unit of depth, one time unit a step.
void bodyPhysics() {
    CommonParameters& c = commonParameters;
    c.V_drag_stuff = 1;
    c.k_elastic_spring_debris = 0.5;
    c.V_drag_spring_debris = c.W_drag_spring_debris = 1;
    c.V_drag_spring_jumpball = 1;
    c.elastic_time_scale_factor = 0;
    c.dt_debris = 1;
    c.num_calls_analysis_debris = 2;
    c.V_abs_min = c.W_abs_min = 0;
}

// A debris box of half 10 at (1000, 100, z), body axes the world's with y reversed.
void putBody(MovingObject& o, BoxVehicle& box, double z, int kind = ID_DEBRIS) {
    box.attach(o);
    o.ID = kind;
    o.place(1, 1000, 100, static_cast<int>(z), 0, 1024, 0);
}

class CountingBody : public MovingObject {
public:
    int tests = 0;
    int TestCollisions() override {
        ++tests;
        return 0;
    }
};

}  // namespace

// Ground 50, bottom one unit deep: the spring (0.5) carries gravity (0.5); the body never moves, and the
// frame driver runs the collision test once and counts the timer down.
TEST(BodyStep, BoxAtRestOnTheGroundStaysThere) {
    MotionGuard guard;
    bodyPhysics();
    WorldBuilder world(8);
    world.fill(50);
    BoxVehicle box(10);
    CountingBody o;
    putBody(o, box, 59);
    for (int frame = 0; frame < 30; ++frame) {
        o.motion_quant();
        ASSERT_EQ(o.R, Real3(1000, 100, 59)) << frame;
        ASSERT_EQ(o.V, Real3()) << frame;
        ASSERT_EQ(o.W, Real3()) << frame;
    }
    EXPECT_EQ(o.dynamicState & DS_GROUND, DS_GROUND);
    EXPECT_EQ(o.ground_depth, 1.0);
    EXPECT_EQ(o.tests, 30);
    EXPECT_EQ(o.collision_timer, -30);
    EXPECT_EQ(o.frame_distance, 0);
}

// A body sliding slowly on the ground: the collision drags (0.5 to the power 1 / 0.05 = 20) push |V| V_drag
// under the stop speed at once, so it does not move, though its speed keeps shrinking. A jump ball with the
// same speed never rests.
TEST(BodyStep, SlowBodyComesToRestButAJumpBallNever) {
    MotionGuard guard;
    bodyPhysics();
    CommonParameters& c = commonParameters;
    c.V_abs_min = c.W_abs_min = 1;
    c.V_drag_coll = c.W_drag_coll = 0.5;
    WorldBuilder world(8);
    world.fill(50);
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 59);
    o.V = Real3(0.05, 0, 0);
    o.body_step(1.0);
    EXPECT_EQ(o.R, Real3(1000, 100, 59));
    EXPECT_GT(o.V.x, 0.0);
    EXPECT_LT(o.V.x, 0.05 * 1e-5);

    c.V_drag_spring_jumpball = 0.5;
    BoxVehicle ballBox(10);
    MovingObject ball;
    putBody(ball, ballBox, 59, ID_JUMP_BALL);
    ball.V = Real3(0.05, 0, 0);
    ball.W = Real3(0, 0, 0.001);
    ball.body_step(1.0);
    EXPECT_NEAR(ball.R.x, 1000.05, 1e-9);
    // Both damping factors were the jump ball's spring factor.
    EXPECT_NEAR(ball.V.norm(), 0.025, 1e-6);
    EXPECT_NEAR(ball.W.norm(), 0.0005, 1e-9);
}

// Bottom 4 deep: the spring sum is 2 and, with a time-scale factor of 1, the step is a seventeenth long:
// the upward speed (2 - 0.5) / 17 and the rise of that speed over another seventeenth.
TEST(BodyStep, LargeSpringSumShrinksTheStep) {
    MotionGuard guard;
    bodyPhysics();
    commonParameters.elastic_time_scale_factor = 1;
    WorldBuilder world(8);
    world.fill(50);
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 56);
    o.body_step(1.0);
    EXPECT_NEAR((o.A_l2g * o.V).z, 1.5 / 17, 1e-12);
    EXPECT_NEAR(o.R.z, 56 + 1.5 / 289, 1e-12);
    EXPECT_NEAR(o.R.x, 1000, 1e-12);
    EXPECT_EQ(o.ground_depth, 4.0);
}

// Over rows that are not loaded the body keeps only its horizontal motion in that step.
TEST(BodyStep, MissingRowKeepsOnlyHorizontalMotion) {
    MotionGuard guard;
    bodyPhysics();
    WorldBuilder world(8);
    world.fill(50);
    for (int y = 88; y <= 112; ++y)
        world.unload(y);
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 59);
    o.V = o.A_g2l * Real3(1, 0, -3);
    o.W = o.A_g2l * Real3(0.01, 0, 0.02);
    o.body_step(1.0);
    const Real3 v = o.A_l2g * o.V, w = o.A_l2g * o.W;
    EXPECT_NEAR(v.z, 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(v.x, v.y), 1.0, 1e-9);
    EXPECT_NEAR(w.x, 0.0, 1e-12);
    EXPECT_NEAR(w.z, 0.02, 1e-12);
}

// Deep water: floating lifts the body by (water level - z) * f_archimedean_debris; inside a swamp zone the
// buoyancy is 0 and only gravity acts.
TEST(BodyStep, FloatsExceptInsideASwamp) {
    MotionGuard guard;
    bodyPhysics();
    commonParameters.f_archimedean_debris = 0.1;
    commonParameters.modulation_power = 1;
    commonParameters.V_drag_swamp = 1;
    WorldBuilder world(8);
    world.fill(10, 0);  // water ground
    world.waterLevel(100);
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 50);
    o.buoyancy_level = 256;
    o.body_step(1.0);
    EXPECT_EQ(o.submersion, 256);
    EXPECT_NEAR((o.A_l2g * o.V).z, 0.1 * 50 - 0.5, 1e-12);

    DangerDataType swamp;
    swamp.x = 1000;
    swamp.y = 100;
    swamp.radius = 100;
    swamp.kind = 0;
    MovingObject p;
    putBody(p, box, 50);
    p.buoyancy_level = 256;
    p.zone = &swamp;
    p.body_step(1.0);
    EXPECT_EQ(p.submersion, 256);
    EXPECT_NEAR((p.A_l2g * p.V).z, -0.5, 1e-12);
    // A swamp without a radius is its own border: still no buoyancy, and nothing divides by zero.
    swamp.radius = 0;
    MovingObject q;
    putBody(q, box, 50);
    q.buoyancy_level = 256;
    q.zone = &swamp;
    q.body_step(1.0);
    EXPECT_NEAR((q.A_l2g * q.V).z, -0.5, 1e-12);
}

// Polygons that all face up only meet ceilings: on flat single-level ground nothing touches them.
TEST(BodyStep, UpwardPolygonsOnlyMeetCeilings) {
    MotionGuard guard;
    bodyPhysics();
    WorldBuilder world(8);
    world.fill(50);
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 55);  // the bottom face would be 5 deep
    // Every normal turned up.
    for (int i = 0; i < box.bound().num_poly; ++i) {
        ModelPolygon& p = box.bound().polygons[i];
        p.flat_x = p.flat_y = 0;
        p.flat_z = 127;
    }
    o.body_step(1.0);
    EXPECT_EQ(o.dynamicState & DS_GROUND, 0);
    EXPECT_EQ(o.ground_depth, 0.0);
    EXPECT_NEAR((o.A_l2g * o.V).z, -0.5, 1e-12);
}

// In water inside a field zone (kind 1) 3 rows away: s = 1 / (9 + 1), the world force (s * 3 * rotator,
// -s * 3 * tractor_xy, -tractor_z * sqrt(s)) with rotator 2, tractor 1 and 0.5: (0.6, -0.3, -0.158114), plus
// gravity 0.5. Out of water (renderer bit 0x10 clear) the field does nothing.
TEST(BodyStep, FieldZonePullsABodyInWater) {
    MotionGuard guard;
    bodyPhysics();
    CommonParameters& c = commonParameters;
    c.field_rotator = 2;
    c.field_tractor_xy = 1;
    c.field_tractor_z = 0.5;
    WorldBuilder world(8);
    world.fill(10, 0);
    world.waterLevel(100);
    DangerDataType field;
    field.x = 1000;
    field.y = 97;
    field.radius = 50;
    field.kind = 1;
    BoxVehicle box(10);
    MovingObject o;
    putBody(o, box, 50);
    o.zone = &field;
    o.dynamicState = DS_UNDER_WATER;
    o.body_step(1.0);
    const Real3 v = o.A_l2g * o.V;
    EXPECT_NEAR(v.x, 0.6, 1e-12);
    EXPECT_NEAR(v.y, -0.3, 1e-12);
    EXPECT_NEAR(v.z, -0.5 - 0.5 * std::sqrt(0.1), 1e-12);
    EXPECT_EQ(o.dynamicState & DS_UNDER_WATER, DS_UNDER_WATER);

    MovingObject p;
    putBody(p, box, 50);
    p.zone = &field;
    p.body_step(1.0);
    const Real3 w = p.A_l2g * p.V;
    EXPECT_NEAR(w.x, 0.0, 1e-12);
    EXPECT_NEAR(w.z, -0.5, 1e-12);
}

// The map-border field on a 256-row map with a band of 10 rows and strength 6, high above the ground: the world
// y speed after one step is 6 / (y + 1) near row 0 and -6 / (256 - y) near the last row; nothing mid-map, at the
// band's own edges or with the field off.
TEST(BodyStep, MapBorderFieldPushesAwayFromTheFirstAndLastRows) {
    MotionGuard guard;
    bodyPhysics();
    commonParameters.y_border_field = 10;
    commonParameters.k_border_field = 6;
    WorldBuilder world(8);
    world.fill(10, 0);
    const struct {
        int y, field;
        double vy;
    } cases[] = {
        {0, 1, 6.0},  {3, 1, 1.5},  {9, 1, 0.6},    {10, 1, 0.0},  {128, 1, 0.0},
        {246, 1, 0.0}, {247, 1, -6.0 / 9}, {250, 1, -1.0}, {255, 1, -6.0}, {3, 0, 0.0}, {255, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " field " << c.field);
        motionWorldGroup = static_cast<uint8_t>(c.field);
        BoxVehicle box(10);
        MovingObject o;
        box.attach(o);
        o.ID = ID_DEBRIS;
        o.place(1, 1000, c.y, 200, 0, 1024, 0);
        o.body_step(1.0);
        const Real3 v = o.A_l2g * o.V;
        EXPECT_NEAR(v.y, c.vy, 1e-12);
        EXPECT_NEAR(v.x, 0.0, 1e-12);
    }
}
