// Tests of the less travelled paths of the vehicle sub-step and its frame driver: depth factors at their bounds,
// walls, the tipped-over friction blend, water drive, wheel drag, gravity torque and rolling.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/vehicle_step_state.h"
#include "dynamics/moving_object.h"
#include "vehicle_step_fixture.h"
#include "world/danger_data.h"

class VehicleStepPaths : public vehicle_test::BoxOverGround {};
class VehicleMotionPaths : public vehicle_test::BoxOverGround {};

// The depth factor of the zones is 1 below 20, (200 - d) / 200 from 20 and 0 from 200; the plain ground factor
// is 1 below 50, 0.93 + 0.07 (200 - d) / 200 from 50 and 0.93 from 200.
TEST_F(VehicleStepPaths, DepthAndGroundFactorsAtTheirBounds) {
    const struct {
        double depth, zone, ground;
    } cases[] = {
        {0, 1.0, 1.0},       {19.5, 1.0, 1.0},   {20, 0.9, 1.0},        {49.5, 0.7525, 1.0},
        {50, 0.75, 0.9825},  {199, 0.005, 0.93035}, {200, 0.0, 0.93},   {250, 0.0, 0.93},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(vehicle_depth_factor(c.depth), c.zone) << c.depth;
        EXPECT_DOUBLE_EQ(vehicle_ground_factor(c.depth), c.ground) << c.depth;
    }
}

// The same factor as the swamp zone's depth factor of a vehicle in the swamp's middle.
TEST_F(VehicleStepPaths, SwampZoneFactorFollowsTheGroundDepth) {
    world.fill(0);
    MovingObject o;
    box.attach(o);
    placeBox(o, 200);
    DangerDataType swamp = zoneUnderBox(2, 10);
    o.zone = &swamp;
    const struct {
        double depth, factor;
    } cases[] = {{19.9, 1.0}, {20, 0.9}, {199, 0.005}, {200, 0.0}};
    for (const auto& c : cases) {
        o.ground_depth = c.depth;
        VehicleSubStep s;
        vehicle_step_contacts(o, s);
        EXPECT_DOUBLE_EQ(o.zone_factor, c.factor) << c.depth;
    }
}

namespace {

// A box in the air over flat ground, body axes the world's.
void placeLevel(MovingObject& o, double z) {
    o.R = Real3(1000, 100, z);
    o.A_g2l = o.A_l2g = Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    o.V = o.W = Real3();
}

// Rigs that answer as told and remember what they were asked.
class RigBox : public MovingObject {
public:
    int crot = 1, cutter = 0, cutterAsked = -1;
    int CrotRig(int) override { return crot; }
    int CutterRig(int above) override {
        cutterAsked = above;
        return cutter;
    }
    int TestCollisions() override { return 0; }
};

}  // namespace

// Step 1: while a wheel touched in the last sub-step, the forward speed is multiplied by
// (1 + ln(V_drag_wheel_speed) * mobility * global speed factor / speed_factor) ^ frameFactor:
// 1 - 0.5 * 1 * 2 / 4 = 0.75 per frame. The sideways speed keeps its value.
TEST_F(VehicleStepPaths, WheelDragOfTheForwardSpeed) {
    world.fill(0);
    commonParameters.V_drag_wheel_speed = std::exp(-0.5);
    commonParameters.global_speed_factor = 2;
    const struct {
        int state;
        double frameFactor, vy;
    } cases[] = {{DS_WHEEL, 1, 7.5}, {DS_STEER_WHEEL, 2, 5.625}, {0, 1, 10}, {DS_GROUND, 1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        MovingObject o;
        box.attach(o);
        o.speed_factor = 4;
        placeLevel(o, 200);
        o.V = Real3(3, 10, 0);
        o.dynamicState = c.state;
        ViewState::frameFactor = c.frameFactor;
        VehicleSubStep s;
        vehicle_step_contacts(o, s);
        EXPECT_NEAR(o.V.y, c.vy, 1e-12);
        EXPECT_EQ(o.V.x, 3.0);
    }
}

// Step 5, the water drive with buoyancy and traction: t = traction * zone factor 0.5, r = -sign * t * rudder *
// 0.01, d = 2 * 3 * t; F gains (r, d, 0), T.z loses sign * ymax 10 * r, T.x gains d * zmax 32 / 16; the rudder
// keeps fifteen sixteenths, cut toward 0.
TEST_F(VehicleStepPaths, WaterDriveOfAFloatingVehicle) {
    world.fill(0);
    commonParameters.global_water_speed_factor = 3;
    const struct {
        int buoyancy, traction, rudder;
        Real3 F, T;
        int rudderAfter;
    } cases[] = {
        // t 50: r = -16, d = 300
        {256, 100, 32, Real3(-16, 300, 0), Real3(600, 0, 160), 30},
        // t -50: r = -(-1) * -50 * -33 * 0.01 = 16.5, d = -300; -33 * 15 / 16 = -30.9 cut to -30
        {256, -100, -33, Real3(16.5, -300, 0), Real3(-600, 0, 165), -30},
        // no buoyancy or no traction: no drive, the rudder stays
        {0, 100, 32, Real3(), Real3(), 32},
        {256, 0, 32, Real3(), Real3(), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.traction << " " << c.rudder);
        MovingObject o;
        box.attach(o);
        placeLevel(o, 200);
        o.buoyancy_level = c.buoyancy;
        o.traction = c.traction;
        o.rudder = c.rudder;
        o.zone_factor = 0.5;
        o.k_water_rudder = 0.01;
        o.water_speed_factor = 2;
        o.ymax_real = 10;
        o.zmax_real = 32;
        VehicleSubStep s;
        s.polygons = 6;
        vehicle_step_finish(o, s, 1.0, 0);
        EXPECT_NEAR(s.F.x, c.F.x, 1e-9);
        EXPECT_NEAR(s.F.y, c.F.y, 1e-9);
        EXPECT_EQ(s.F.z, 0.0);
        EXPECT_NEAR(s.T.x, c.T.x, 1e-9);
        EXPECT_EQ(s.T.y, 0.0);
        EXPECT_NEAR(s.T.z, c.T.z, 1e-9);
        EXPECT_EQ(o.rudder, c.rudderAfter);
    }
}

// Step 7: with a contact or under water, gravity 0.5 acts on the mass centre z_m = 4 * scale 0.5 = 2 above the
// origin: T.x gains 2 * 0.5 * A_g2l[1][2], T.y loses 2 * 0.5 * A_g2l[0][2]. In free flight there is none.
TEST_F(VehicleStepPaths, GravityTorqueOnlyWithContactOrUnderWater) {
    world.fill(0);
    const Matrix33 aboutX(1, 0, 0, 0, 0.8, 0.6, 0, -0.6, 0.8), aboutY(0.8, 0, -0.6, 0, 1, 0, 0.6, 0, 0.8);
    const struct {
        const char* what;
        Matrix33 A;
        int submerged, ground, other;
        Real3 T;
    } cases[] = {
        {"under water", aboutX, 2, 0, 0, Real3(0.6, 0, 0)},
        {"ground contact", aboutY, 0, 1, 0, Real3(0, 0.6, 0)},
        {"other contact", aboutX, 0, 0, 1, Real3(0.6, 0, 0)},
        {"free flight", aboutX, 0, 0, 0, Real3()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MovingObject o;
        box.attach(o);
        placeLevel(o, 200);
        o.A_g2l = c.A;
        o.A_l2g = c.A.transposed();
        o.scale = 0.5;
        o.z_offset_of_mass_center = 4;
        VehicleSubStep s;
        s.polygons = 4;
        s.submerged = c.submerged;
        s.groundUpright = c.ground;
        s.otherContacts = c.other;
        s.balance = c.ground - c.other;
        vehicle_step_finish(o, s, 1.0, 0);
        EXPECT_NEAR(s.T.x, c.T.x, 1e-12);
        EXPECT_NEAR(s.T.y, c.T.y, 1e-12);
        EXPECT_EQ(s.T.z, 0.0);
    }
}

// Step 10: with a positive contact balance the body rolls: v = V + W x u with u = up * radius 10 * 0.5, with a
// negative one v = V - W x u, balanced v = V. V (1, 0, 0), W (0, 0.1, 0): W x u = (0.5, 0, 0).
TEST_F(VehicleStepPaths, RollingByTheContactBalance) {
    world.fill(0);
    commonParameters.rolling_scale = 0.5;
    const struct {
        int ground, other, balance;
        double x;
    } cases[] = {{1, 0, 1, 1001.5}, {0, 1, -1, 1000.5}, {1, 1, 0, 1001}, {0, 0, 0, 1001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        MovingObject o;
        box.attach(o, 0.0);
        placeLevel(o, 200);
        o.radius = 10;
        o.V = Real3(1, 0, 0);
        o.W = Real3(0, 0.1, 0);
        VehicleSubStep s;
        s.polygons = 6;
        s.up = Real3(0, 0, 1);
        s.groundUpright = c.ground;
        s.otherContacts = c.other;
        s.balance = c.balance;
        vehicle_step_finish(o, s, 1.0, 0);
        EXPECT_NEAR(o.R.x, c.x, 1e-12);
        EXPECT_NEAR(o.R.y, 100, 1e-12);
    }
}

// Step 4, the wall: cells 25 above the bottom polygon (deeper than the wall step of 20) on the +x side under
// a box resting 1 deep. Moving toward them faster than vertically, the box takes the wall impulse
// -1.5 * w * e (e the wall direction; the matrix changes nothing along it): 2 becomes -1. Moving away it takes
// none; falling faster than it slides it takes the vertical response instead.
TEST_F(VehicleStepPaths, WallResponseTowardAndAwayFromAWall) {
    world.fill(50);
    for (int y = 95; y <= 105; ++y)
        for (int x = 1005; x <= 1009; ++x)
            world.voxel(x, y, 74, 1 << 3);
    commonParameters.horizontal_impulse_factor = 1.5;
    const struct {
        Real3 v;
        double vx;
        bool wall;
    } cases[] = {{Real3(2, 0, 0), -1, true}, {Real3(-2, 0, 0), -2, false}, {Real3(1, 0, -3), 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.x);
        MovingObject o;
        box.attach(o);
        placeBox(o, 59);
        o.V = o.A_g2l * c.v;
        o.vehicle_step(1.0, 0);
        const Real3 v = o.A_l2g * o.V;
        EXPECT_NEAR(v.x, c.vx, 1e-9);
        EXPECT_NEAR(v.y, 0, 1e-9);
        EXPECT_EQ((o.dynamicState & DS_WALL_IMPULSE) != 0, c.wall);
    }
}

// Step 4, tipped over (the body's x axis rises 0.8 in world z): the bottom polygon meets the ground 2 deep and
// the wanted change is the friction blend u = f v + (1 - f) (v . n) n, not the vertical speed alone. Without
// inertia terms (J_inv 0) and springs, V (0, 1, -1) in body axes becomes V - u.
TEST_F(VehicleStepPaths, TippedOverContactBlendsFriction) {
    world.fill(50);
    commonParameters.k_elastic_spring = 0;
    commonParameters.MIN_WALL_DELTA = 100;
    box.bound().num_poly = 1;  // the bottom only
    const Matrix33 tipped(0.6, 0, 0.8, 0, 1, 0, -0.8, 0, 0.6);  // rows: the body axes in world axes
    const struct {
        double f, vy;
    } cases[] = {{0.5, 0.5}, {0.25, 0.75}, {1.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        commonParameters.k_friction_impulse = c.f;
        MovingObject o;
        box.attach(o, 0.0);
        o.R = Real3(1000, 100, 54);  // the polygon's centre 6 lower, at 48
        o.A_g2l = tipped;
        o.A_l2g = tipped.transposed();
        o.V = Real3(0, 1, -1);
        VehicleSubStep s;
        vehicle_step_contacts(o, s);
        ASSERT_FALSE(s.upright);
        ASSERT_EQ(s.otherContacts, 1);
        vehicle_step_finish(o, s, 1.0, 0);
        EXPECT_NEAR(o.V.x, 0, 1e-12);
        EXPECT_NEAR(o.V.y, c.vy, 1e-12);
        EXPECT_NEAR(o.V.z, 0, 1e-12);
    }
}

// Driver step 1: a vehicle with Status bit 4 charges by itself, one a frame, and jumps once the charge is above
// max_jump_power: V gains 5 * 7 along (.., .., cos 17.9 degrees) and two sub-steps of gravity 0.5 follow.
TEST_F(VehicleMotionPaths, JumpChargeOfStatusBitFourGrowsAndJumps) {
    world.fill(0);
    commonParameters.max_jump_power = 6;
    commonParameters.k_distance_to_force = 1;
    MovingObject o;
    box.attach(o);
    placeBox(o, 300);
    o.Status = 4;
    o.jump_charge = 5;
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.jump_charge, 6);
    EXPECT_NEAR((o.A_l2g * o.V).z, -1.0, 1e-12);
    o.V = Real3();
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.jump_charge, 0);
    EXPECT_NEAR((o.A_l2g * o.V).z, 32.300226, 1e-5);
    // Without a charge nothing grows.
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.jump_charge, 0);
}

// Driver steps 7, 8 and 10: the crot rig counts down when its rig refuses (not while a correction runs); a
// vehicle more than an eighth under water floats up or sinks as the cutter rig answers, else loses its
// buoyancy; the crot rig digs forward only with traction and a contact.
TEST_F(VehicleMotionPaths, CrotRigCountBuoyancyCommandsAndDigging) {
    commonParameters.num_calls_analysis = 1;
    const struct {
        const char* what;
        bool water;
        double z;
        int counter, crot, correction, traction, cutter;
        int counterAfter, buoyancyAfter, moving;
    } cases[] = {
        {"rig refuses: count down", false, 59, 256, 0, 0, 0, 0, 255, 0, 0},
        {"rig refuses during a correction", false, 59, 256, 0, 1, 0, 0, 256, 0, 0},
        {"rig agrees", false, 59, 256, 1, 0, 0, 0, 256, 0, 0},
        {"digging with traction on the ground", false, 59, 256, 1, 0, 40, 0, 256, 0, 1},
        {"no traction: no digging", false, 59, 256, 1, 0, 0, 0, 256, 0, 0},
        {"in the air: no digging", false, 300, 256, 1, 0, 40, 0, 256, 0, 0},
        {"under water, cutter agrees: float up by 4", true, 50, 0, 1, 0, 0, 1, 0, 104, 0},
        {"under water, cutter refuses: sink by 16", true, 50, 0, 1, 0, 0, 0, 0, 84, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.water)
            world.fill(0, 0).waterLevel(100);
        else
            world.fill(50).waterLevel(0);
        RigBox o;
        box.attach(o);
        placeBox(o, c.z);
        o.crot_rig_counter = c.counter;
        o.crot = c.crot;
        o.cutter = c.cutter;
        o.correction_on = c.correction;
        o.traction = c.traction;
        o.buoyancy_level = 100;
        o.dynamicState = c.water ? (DS_UNDER_WATER | DS_ABOVE) : 0;
        fixtures::boxPhysics();
        commonParameters.num_calls_analysis = 1;
        o.vehicle_motion(1.0);
        EXPECT_EQ(o.crot_rig_counter, c.counterAfter);
        EXPECT_EQ(o.buoyancy_level, c.buoyancyAfter);
        EXPECT_EQ(o.crot_rig_moving, c.moving);
        if (c.water) {
            EXPECT_EQ(o.submersion, 256);
            EXPECT_EQ(o.cutterAsked, DS_ABOVE);
        }
    }
}

// The jump-distance estimate with drag: start speed 5 * 4 = 20 along (0.30785, 0.95106), g and dt0 1, every
// speed component times V_drag_free * V_drag_speed ^ |v| after each step, until the height is below 0.
TEST_F(VehicleMotionPaths, JumpDistanceEstimateWithDrag) {
    CommonParameters& c = commonParameters;
    c.max_jump_power = 4;
    c.k_distance_to_force = 1;
    c.g = 1;
    c.dt0 = 1;
    const struct {
        double free, speed;
        int distance;
    } cases[] = {
        {1, 1, 234},     // no drag: 38 steps of 6.157
        {0.9, 1, 58},    // 57.99 after 27 steps
        {1, 0.99, 66},   // 65.64 after 24 steps
        {0.95, 0.99, 46},  // 45.98 after 22 steps
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.free << " " << k.speed);
        c.V_drag_free = k.free;
        c.V_drag_speed = k.speed;
        MovingObject o;
        o.mass = 1;
        EXPECT_EQ(o.estimate_jump_distance(), k.distance);
    }
}
