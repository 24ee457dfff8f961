// Tests of the vehicle sub-step and the frame driver with a box vehicle over small synthetic terrains.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/vehicle_step_state.h"
#include "dynamics/moving_object.h"
#include "vehicle_step_fixture.h"
#include "world/danger_data.h"

using fixtures::BoxVehicle;

namespace {

// Counts the calls of the operations the motion code asks of a vehicle.
class ProbeVehicle : public MovingObject {
public:
    int terrainContacts = 0, collisionTests = 0;
    int lastContactX = 0, lastContactWheel = -1;
    int TestCollisions() override {
        ++collisionTests;
        return 0;
    }
    void TerrainContact(int x, int /*y*/, int /*strength*/, int /*upper*/, int wheel) override {
        ++terrainContacts;
        lastContactX = x;
        lastContactWheel = wheel;
    }
};

}  // namespace

class VehicleStep : public vehicle_test::BoxOverGround {};

// Ground 50, box half 10 at 59: the bottom polygon is at level 49, one unit in the ground. Its spring,
// 0.5 per unit, carries gravity 0.5 exactly, and the resting body never passes the stop speeds.
TEST_F(VehicleStep, BoxAtRestOnFlatGroundStaysAtRest) {
    world.fill(50);
    ProbeVehicle o;
    wheeledBox.attach(o);
    placeBox(o, 59);
    const Matrix33 A = o.A_l2g;
    for (int frame = 0; frame < 50; ++frame) {
        o.motion_quant();
        ASSERT_EQ(o.R, Real3(1000, 100, 59)) << frame;
        ASSERT_EQ(o.V, Real3()) << frame;
        ASSERT_EQ(o.W, Real3()) << frame;
        ASSERT_EQ(o.dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL), 7) << frame;
    }
    EXPECT_TRUE(o.A_l2g == A);
    EXPECT_EQ(o.ground_depth, 1.0);  // the bottom polygon alone, one unit deep
    EXPECT_EQ(o.collisionTests, 50);
}

// Dropped with its bottom 100 above the ground: it falls, the impact's vertical impulse takes the downward
// speed, and it comes to rest where the spring equals gravity: one unit deep, R.z in [58.5, 59.5).
TEST_F(VehicleStep, BoxDroppedFromHeight100SettlesOnTheGround) {
    world.fill(50);
    MovingObject o;
    box.attach(o);
    placeBox(o, 160);
    int firstContact = -1;
    for (int frame = 0; frame < 200; ++frame) {
        o.motion_quant();
        ASSERT_TRUE(std::isfinite(o.R.z));
        if (firstContact < 0 && (o.dynamicState & DS_GROUND))
            firstContact = frame;
    }
    // n sub-steps of free fall cover n(n + 1) / 4: the bottom passes 49.5 after 20 sub-steps, so the scan of
    // sub-step 21, the first of frame 10, meets the ground.
    EXPECT_EQ(firstContact, 10);
    EXPECT_TRUE(o.dynamicState & DS_GROUND);
    EXPECT_GE(o.R.z, 58.5);
    EXPECT_LT(o.R.z, 59.5);
    EXPECT_LT(o.V.norm(), 0.01);
    const Real3 rest = o.R;
    for (int frame = 0; frame < 10; ++frame)
        o.motion_quant();
    EXPECT_EQ(o.R, rest);
    EXPECT_TRUE(o.dynamicState & DS_GROUND);
}

// One frame of free fall with g 0.5 and dt 1 adds -0.5 per sub-step to the speed and moves by the speed
// reached after each sub-step: 3 sub-steps give V.z -1.5 and a fall of 0.5 + 1 + 1.5.
TEST_F(VehicleStep, SubStepsPerFrame) {
    world.fill(50);
    struct Case {
        int calls;
        double vz, z;
    } cases[] = {{3, -1.5, 197.0}, {2, -1.0, 198.5}, {1, -0.5, 199.5}, {0, -0.5, 199.5}, {-4, -0.5, 199.5}};
    for (const Case& c : cases) {
        commonParameters.num_calls_analysis = c.calls;
        MovingObject o;
        box.attach(o);
        placeBox(o, 200);
        o.motion_quant();
        EXPECT_DOUBLE_EQ(o.V.z, c.vz) << c.calls;
        EXPECT_DOUBLE_EQ(o.R.z, c.z) << c.calls;
    }
    // With frame factor 2 each sub-step is twice as long: 2 sub-steps of dt 2.
    ViewState::frameFactor = 2.0;
    commonParameters.num_calls_analysis = 2;
    MovingObject o;
    box.attach(o);
    placeBox(o, 200);
    o.motion_quant();
    EXPECT_DOUBLE_EQ(o.V.z, -2.0);
    EXPECT_DOUBLE_EQ(o.R.z, 200 - 2 - 4);
    EXPECT_EQ(o.frame_distance, 8);  // |V| 2 * t 2 * 2 sub-steps
}

// Wheel contacts are reported on the final sub-step only, for wheels that have already been on the ground in
// an earlier sub-step (their working value is 0 after loading).
TEST_F(VehicleStep, WheelContactsOnTheFinalSubStep) {
    world.fill(50);
    {
        commonParameters.num_calls_analysis = 3;
        ProbeVehicle o;
        wheeledBox.attach(o);
        placeBox(o, 59);
        o.motion_quant();
        EXPECT_EQ(o.terrainContacts, 4);
        EXPECT_EQ(o.lastContactWheel, 3);
        EXPECT_EQ(o.lastContactX, 1010);  // wheel 3 at x +10
    }
    BoxVehicle fresh(10, 4);
    commonParameters.num_calls_analysis = 1;
    ProbeVehicle o;
    fresh.attach(o);
    placeBox(o, 59);
    o.motion_quant();
    EXPECT_EQ(o.terrainContacts, 0);
    o.motion_quant();
    EXPECT_EQ(o.terrainContacts, 4);
    // Wheels 15 or more below the surface report nothing (the ground reaches in 21 deep: walls, still contact).
    world.fill(70);
    o.R.z = 59;
    o.V = o.W = Real3();
    o.vehicle_step(1.0, 1);
    EXPECT_EQ(o.terrainContacts, 4);
}

// Step 1: the angular drag takes the squared spin as its exponent; traction per wheel and buoyancy per polygon
// divide by the model's counts, and a model without wheels or polygons divides by nothing.
TEST_F(VehicleStep, DragTractionAndTheCountsOfTheModel) {
    world.fill(0);
    commonParameters.W_drag_speed = 0.5;
    commonParameters.V_drag_speed = 0.5;
    MovingObject o;
    wheeledBox.attach(o);
    placeBox(o, 200);
    o.W = Real3(0, 0, 2);  // |W|^2 = 4
    o.V = Real3(3, 0, 0);  // |V| = 3
    VehicleSubStep s;
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(o.W_drag, 1.0 / 16);
    EXPECT_DOUBLE_EQ(o.V_drag, 1.0 / 8);

    o.V = o.W = Real3();
    o.traction = 256;
    o.buoyancy_level = 128;
    o.k_archimedean = 3;
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(s.F_tr, 1.0);        // 256 / 64 / 4 wheels
    EXPECT_DOUBLE_EQ(s.F_arch, 0.25);     // 128 * 3 / 256 / 6 polygons
    o.turbo = 1;
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(s.F_tr, 2.0);        // k_traction_turbo 2

    // Neither wheels nor polygons: nothing to share, and the step still integrates.
    Model empty;
    o.bound = &empty;
    o.n_wheels = 0;
    o.wheels = nullptr;
    o.turbo = 0;
    o.traction = o.buoyancy_level = 0;
    commonParameters.V_drag_speed = commonParameters.W_drag_speed = 1.0;
    externalAcceleration = Real3(0, 0, -0.5);  // gravity, as the driver sets it
    vehicle_step_contacts(o, s);
    EXPECT_EQ(s.F_tr, 0.0);
    EXPECT_EQ(s.F_arch, 0.0);
    o.vehicle_step(1.0, 1);
    EXPECT_EQ(o.submersion, 0);
    EXPECT_DOUBLE_EQ(o.V.z, -0.5);
    o.bound = nullptr;
    o.vehicle_step(1.0, 1);
    EXPECT_DOUBLE_EQ(o.V.z, -1.0);
}

// Water: a polygon centre below the water level over a water cell counts for submersion and water depth;
// only polygons with a colour id get buoyancy, along the world up direction.
TEST_F(VehicleStep, WaterDepthSubmersionAndBuoyancy) {
    world.fill(0, 0);  // water everywhere, ground at 0
    world.waterLevel(100);
    MovingObject o;
    box.attach(o);
    placeBox(o, 95);  // centres: bottom 85, top 105, sides 95
    o.buoyancy_level = 256;
    o.k_archimedean = 6;  // F_arch = 256 * 6 / 256 / 6 = 1 per unit of depth
    VehicleSubStep s;
    vehicle_step_contacts(o, s);
    EXPECT_EQ(s.submerged, 5);
    EXPECT_DOUBLE_EQ(o.water_depth, 15 + 4 * 5);
    EXPECT_DOUBLE_EQ(s.F.z, 15 + 4 * 5);  // body z is world z

    box.bound().polygons[0].color_id = 0;  // the bottom: counted, no lift
    vehicle_step_contacts(o, s);
    EXPECT_EQ(s.submerged, 5);
    EXPECT_DOUBLE_EQ(o.water_depth, 35);
    EXPECT_DOUBLE_EQ(s.F.z, 20);
    vehicle_step_finish(o, s, 1.0, 1);
    EXPECT_EQ(o.submersion, 5 * 256 / 6);
}

// Zones: a swamp turns buoyancy off, scales traction and elasticity by its depth factor, and adds the ground
// factor at its radius; a swamp of radius 0 is its own border. The crot-rig state sinks only above 900 depth.
TEST_F(VehicleStep, SwampZonesAndTheCrotRigBlock) {
    world.fill(0);
    MovingObject o;
    wheeledBox.attach(o);
    placeBox(o, 200);
    DangerDataType swamp = zoneUnderBox(2, 10);
    commonParameters.modulation_power = 1;
    commonParameters.V_drag_swamp = 0.5;
    o.zone = &swamp;
    o.traction = 256;
    o.buoyancy_level = 256;
    o.ground_depth = 110;  // depth factor (200 - 110) / 200 = 0.45
    o.R.x = 1005;          // 25 / 100 of the radius squared
    VehicleSubStep s;
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(o.zone_factor, 0.45);
    EXPECT_DOUBLE_EQ(s.s_el, 0.25);
    EXPECT_DOUBLE_EQ(s.F_tr, 0.45);            // 1 per wheel times the factor
    EXPECT_EQ(s.F_arch, 0.0);
    EXPECT_DOUBLE_EQ(o.V_drag, 0.5 * 0.45 + 0.5);

    // At the radius (and for a radius of 0) the ground factor applies too: 0.93 + 0.07 * 90 / 200.
    for (int radius : {10, 0}) {
        swamp.radius = radius;
        o.R.x = 1010;
        o.ground_depth = 110;
        vehicle_step_contacts(o, s);
        EXPECT_DOUBLE_EQ(s.s_el, 0.45) << radius;
        EXPECT_DOUBLE_EQ(o.V_drag, (0.5 * 0.45 + 0.5) * (0.93 + 0.07 * 90 / 200)) << radius;
    }

    // Crot rig at full counter: sinks below 900 units of contact depth only.
    o.zone = nullptr;
    o.crot_rig_counter = 256;
    commonParameters.mole_submerging_fz = 3;
    commonParameters.k_elastic_mole = 0.125;
    externalAcceleration = Real3();
    o.ground_depth = 950;
    vehicle_step_contacts(o, s);
    EXPECT_EQ(externalAcceleration.z, 0.0);
    EXPECT_EQ(s.s_el, 0.125);
    o.ground_depth = 899;
    vehicle_step_contacts(o, s);
    EXPECT_EQ(externalAcceleration.z, -3.0);
    // Running down with less than 50 depth: the state ends and the body stops.
    o.crot_rig_counter = 100;
    o.ground_depth = 49;
    o.V = Real3(1, 2, 3);
    vehicle_step_contacts(o, s);
    EXPECT_EQ(o.crot_rig_counter, 0);
    EXPECT_EQ(o.rudder, 0);
}

// A field zone acts only while the renderer has marked the vehicle under water (bit 0x10).
TEST_F(VehicleStep, FieldZoneNeedsTheUnderWaterBit) {
    world.fill(0);
    MovingObject o;
    box.attach(o);
    placeBox(o, 200);
    DangerDataType field = zoneUnderBox(1);
    commonParameters.field_tractor_z = 4;
    commonParameters.field_rotator_moment = 1;
    o.zone = &field;
    VehicleSubStep s;
    vehicle_step_contacts(o, s);
    EXPECT_EQ(s.F, Real3());
    EXPECT_EQ(s.s_el, 1.0);
    o.dynamicState = DS_UNDER_WATER;
    vehicle_step_contacts(o, s);
    // At the centre a = 1, b = 1: force (0, 0, -4), torque (0, 0, -radius).
    EXPECT_EQ(s.F, Real3(0, 0, -4));
    EXPECT_EQ(s.T, Real3(0, 0, -o.radius));
    EXPECT_EQ(s.s_el, 0.5);
}

// Under an upper level: the top polygon pokes into the ceiling and is pushed down, never by more than 2.
TEST_F(VehicleStep, CeilingSpringIsCappedAt2) {
    world.fill(0);
    for (int y = 80; y < 120; ++y)
        for (int x = 960; x < 1040; x += 2)
            world.twoLevel(x, y, 0, 100, 5);  // ceiling at 48
    commonParameters.k_elastic_spring = 0.5;
    MovingObject o;
    box.attach(o);
    placeBox(o, 44);  // top polygon at 54: 6 into the ceiling
    VehicleSubStep s;
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(s.S, -2.0);
    EXPECT_EQ(s.balance, -1);
    EXPECT_EQ(s.otherContacts, 1);
    placeBox(o, 40);  // 2 into the ceiling: -1
    vehicle_step_contacts(o, s);
    EXPECT_DOUBLE_EQ(s.S, -1.0);
}

// The hand brake lets the plain wheels and the outer steering wheel slide (and doubles the engine load); a
// collision suspends all side grip.
TEST_F(VehicleStep, HandBrakeDriftAndCollisionSuspendGrip) {
    world.fill(50);
    commonParameters.k_wheel = 1.0;
    MovingObject o;
    wheeledBox.attach(o);
    auto sideSpeedAfter = [&](int handBrake, int rudder, int collision) {
        placeBox(o, 59);
        o.V = Real3(1, 0, 0);  // sliding sideways
        o.hand_brake = handBrake;
        o.rudder = rudder;
        o.collision_timer = collision;
        o.frame_distance = 30;
        VehicleSubStep s;
        vehicle_step_contacts(o, s);
        vehicle_step_finish(o, s, 1.0, 0);
        return o.V.x;
    };
    // No gravity here (the driver sets it): nothing but the wheels changes the sideways speed.
    const double gripped = sideSpeedAfter(0, 0, 0);
    EXPECT_LT(gripped, 1.0);
    EXPECT_EQ(o.engine_load, 10);                   // 30 / 3
    EXPECT_EQ(sideSpeedAfter(0, 0, 1), 1.0);        // collision: no grip at all
    // Hand brake, straight: the two plain wheels slide, the two steering wheels grip; the last wheel (plain)
    // doubles the load.
    const double straight = sideSpeedAfter(1, 0, 0);
    EXPECT_LT(straight, 1.0);
    EXPECT_GT(straight, gripped);
    EXPECT_EQ(o.engine_load, 20);
    // Rudder 100: the steering wheel at x +10 is on the outside and slides too; only the one at -10 grips.
    const double turned = sideSpeedAfter(1, 100, 0);
    EXPECT_LT(turned, 1.0);
    EXPECT_GT(turned, straight);
}

// Rows missing under the vehicle: the vertical speed goes, only the spin about the vertical stays.
TEST_F(VehicleStep, MissingRowsKeepOnlyHorizontalMotion) {
    world.fill(50);
    for (int y = 80; y < 120; ++y)
        world.unload(y);
    MovingObject o;
    box.attach(o);
    placeBox(o, 59);
    o.V = Real3(1, 2, -3);
    o.W = Real3(0.01, 0.02, 0.03);
    o.vehicle_step(1.0, 1);
    EXPECT_EQ(o.V.z, 0.0);
    EXPECT_EQ(o.W.x, 0.0);
    EXPECT_EQ(o.W.y, 0.0);
    EXPECT_NE(o.W.z, 0.0);
    EXPECT_EQ(rowMissingFlag, 1);
}
