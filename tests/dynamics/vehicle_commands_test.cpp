// Tests of the driving commands, the keyboard path, the bound tests, the motion quant and the vehicle driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixtures/world_builder.h"
#include "dynamics/moving_object.h"
#include "dynamics/vehicle_controls.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"

using fixtures::BoxVehicle;
using fixtures::WorldBuilder;
using vehicle_test::fakeNow;
using vehicle_test::MotionGuard;

namespace {

// Rigs that answer as told, and counters of the operations asked.
class RigVehicle : public MovingObject {
public:
    int copter = 0, crot = 0, cutter = 0;
    int crotStarts = 0, collisionTests = 0, lastCopterUse = -1;
    int collisionBits = 0;  // dynamic-state bits the collision test adds
    int CopterRig(int use) override {
        lastCopterUse = use;
        return copter;
    }
    int CrotRig(int) override { return crot; }
    int CutterRig(int) override { return cutter; }
    void CrotRigStart() override { ++crotStarts; }
    int TestCollisions() override {
        ++collisionTests;
        dynamicState |= collisionBits;
        return 0;
    }
};

// The player's controls of the frame, filled by the test as the game fills them from the held keys.
struct Keys {
    Keys() { playerControls = VehicleControls{}; }
    void hold(bool VehicleControls::*control, bool down = true) { playerControls.*control = down; }
};

}  // namespace

// Forward while rolling backward brakes, and keeps braking for four frames after the traction stops being
// negative; the fifth accelerates. Backward is the mirror image.
TEST(VehicleCommands, BrakeCounterSequenceFrameByFrame) {
    MotionGuard guard;
    Keys keys;
    MovingObject o;
    o.traction = -100;
    keys.hold(&VehicleControls::forward);
    struct Frame {
        int traction, bits, counter;
    } frames[] = {
        {-50, 0x20, 4}, {-25, 0x20, 4}, {-12, 0x20, 4}, {-6, 0x20, 4}, {-3, 0x20, 4}, {-1, 0x20, 4},
        {0, 0x20, 4},    // -1 / 2 is 0
        {0, 0x20, 3}, {0, 0x20, 2}, {0, 0x20, 1}, {0, 0x20, 0},  // four more brakes at 0
        {44, 0x1, -1},  // the fifth frame at 0 accelerates
        {88, 0x1, -2},
    };
    int n = 0;
    for (const Frame& f : frames) {
        o.commands = 0;
        o.brake_flag = 0;
        o.keyboard_commands();
        EXPECT_EQ(o.traction, f.traction) << "frame " << n;
        EXPECT_EQ(o.commands, f.bits) << "frame " << n;
        EXPECT_EQ(forwardBrakeCounter, f.counter) << "frame " << n;
        EXPECT_EQ(o.brake_flag, f.bits == 0x20 ? 1 : 0) << "frame " << n;
        ++n;
    }
    keys.hold(&VehicleControls::forward, false);
    keys.hold(&VehicleControls::backward);
    o.commands = 0;
    o.keyboard_commands();  // rolling forward at 88: brake to 44, counter 4
    EXPECT_EQ(o.traction, 44);
    EXPECT_EQ(backwardBrakeCounter, 4);
    for (int expected : {22, 11, 5, 2, 1, 0, 0, 0, 0, 0, -44}) {
        o.keyboard_commands();
        EXPECT_EQ(o.traction, expected);
    }
}

// Turbo, hand brake, turns, side hops, the jump key and the indicators.
TEST(VehicleCommands, KeyboardTurboJumpAndIndicators) {
    MotionGuard guard;
    Keys keys;
    commonParameters.max_jump_power = 30;
    MovingObject o;
    o.dynamicState = DS_GROUND;
    o.mass = 1;
    o.keyboard_commands();
    EXPECT_EQ(o.commands, 0);
    keys.hold(&VehicleControls::turbo);  // the turbo of the record (the inverted option already in it)
    o.keyboard_commands();
    EXPECT_EQ(o.commands, 0x10);
    keys.hold(&VehicleControls::turbo, false);

    keys.hold(&VehicleControls::handBrake);
    keys.hold(&VehicleControls::turnLeft);
    keys.hold(&VehicleControls::sideRight);
    keys.hold(&VehicleControls::up);
    o.commands = 0;
    o.keyboard_commands();
    EXPECT_EQ(o.commands, 0x40 | 0x4 | 0x100 | 0x200);
    EXPECT_EQ(o.hand_brake, 1);
    EXPECT_EQ(o.rudder, 16);

    // Holding the jump key charges once; letting it go releases once.
    Keys fresh;
    o.commands = 0;
    fresh.hold(&VehicleControls::jump);
    for (int frame = 0; frame < 3; ++frame) {
        o.keyboard_commands();
        EXPECT_EQ(o.jump_charge, 1);
    }
    EXPECT_EQ(o.jump_gauge, 1);
    EXPECT_EQ(o.jump_gauge_max, 30);
    fresh.hold(&VehicleControls::jump, false);
    o.keyboard_commands();
    EXPECT_EQ(o.jump_charge, 0);
    o.keyboard_commands();
    EXPECT_EQ(o.jump_charge, 0);
    EXPECT_EQ(o.jump_gauge, 0);
}

// The command table's edges: codes out of range, bits without effect, rudder value, rigs and the rig timer.
TEST(VehicleCommands, CommandTableEdges) {
    MotionGuard guard;
    commonParameters.helicopter_height_incr = 10;
    commonParameters.helicopter_height_decr = 8;
    commonParameters.max_helicopter_height = 300;
    RigVehicle o;
    o.R = Real3(5, 5, 100.5);

    for (int code : {-1, 21, 1000}) {
        o.command(code, 5);
        EXPECT_EQ(o.commands, 0) << code;
    }
    o.traction = 40;
    o.command(1, 0);
    EXPECT_EQ(o.traction, 0);
    o.command(1, 0);
    EXPECT_EQ(o.traction, -44);
    o.traction = -1;
    o.command(5, 0);
    EXPECT_EQ(o.traction, 0);
    o.traction = 5;
    o.command(5, 0);
    EXPECT_EQ(o.traction, 2);
    EXPECT_EQ(o.commands, 0x2 | 0x20);
    o.command(12, -77);
    EXPECT_EQ(o.rudder, -77);
    EXPECT_EQ(o.commands, 0x2 | 0x20);  // codes above 10 leave no bit

    // Code 9 out of water resolves to the copter climb even when the cutter answers; without a copter rig
    // only the bit is left.
    o.cutter = 1;
    o.commands = 0;
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 0);
    EXPECT_EQ(o.commands, 0x200);
    o.copter = 1;
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 111);  // round(100.5) + 10
    EXPECT_EQ(o.rudder, 0);
    o.copter_height = 295;
    o.command(15, 0);
    EXPECT_EQ(o.copter_height, 300);

    // Descending below 0 lands and sets the rig timer: code 9 then does nothing for 4000 ms.
    o.copter_height = 5;
    o.command(10, 0);
    EXPECT_EQ(o.copter_height, 0);
    EXPECT_EQ(o.rig_timer, fakeNow + 4000);
    fakeNow += 3999;
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 0);
    fakeNow += 1;
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 111);
    o.copter_height = 0;

    // The crot-rig counter makes code 9 count down, whatever else holds.
    o.crot_rig_counter = 256;
    o.dynamicState = DS_UNDER_WATER;
    o.command(9, 0);
    EXPECT_EQ(o.crot_rig_counter, 255);
    EXPECT_EQ(o.rig_timer, fakeNow + 4000);
    o.crot_rig_counter = 0;

    // In water: code 9 floats up (cutter answers), code 10 sinks once the rig time has passed.
    fakeNow += 4000;
    o.buoyancy_level = 252;
    o.command(9, 0);
    EXPECT_EQ(o.buoyancy_level, 256);
    EXPECT_EQ(o.rig_timer, fakeNow + 4000);
    o.command(10, 0);
    EXPECT_EQ(o.buoyancy_level, 256);  // too early
    fakeNow += 4000;
    o.command(10, 0);
    EXPECT_EQ(o.buoyancy_level, 240);
    o.buoyancy_level = 10;
    o.command(18, 0);
    EXPECT_EQ(o.buoyancy_level, 0);
    o.dynamicState = 0;
    o.command(17, 0);
    EXPECT_EQ(o.buoyancy_level, 0);  // not in water

    // Side hops on the ground; strafing while flying.
    o.copter_height = 50;
    o.rudder = 0;
    o.command(7, 0);
    EXPECT_EQ(o.rudder, 16);
    EXPECT_EQ(o.strafe_flag, 1);
    o.command(3, 0);
    EXPECT_EQ(o.strafe_flag, 0);

    // The jump charge starts only on the ground or in water and without the crot rig.
    o.copter_height = 0;
    o.command(13, 0);
    EXPECT_EQ(o.jump_charge, 0);
    o.dynamicState = DS_WHEEL;
    o.crot_rig_counter = 3;
    o.command(13, 0);
    EXPECT_EQ(o.jump_charge, 0);
    o.crot_rig_counter = 0;
    o.command(13, 0);
    EXPECT_EQ(o.jump_charge, 1);
}

// Code 20 starts the crot-rig state only on free ground; the bound tests read the terrain under the box.
TEST(VehicleCommands, CrotRigStartAndTheBoundTests) {
    MotionGuard guard;
    WorldBuilder world(8);
    world.fill(50, 7 << 3);
    BoxVehicle box(10);
    RigVehicle o;
    box.attach(o);
    o.place(1, 1000, 100, 70, 0, 1024, 0);  // bottom at 60: clear of the ground
    EXPECT_EQ(o.bound_free(), 1);
    EXPECT_EQ(o.bound_touches(7), 0);

    o.R.z = 55;  // bottom at 45: the type-7 ground (destruction level 0) blocks it
    EXPECT_EQ(o.bound_free(), 0);
    EXPECT_EQ(o.bound_touches(7), 1);
    EXPECT_EQ(o.bound_touches(3), 0);
    TerrainDestroyLevel[7] = 11;  // destructible ground does not block
    EXPECT_EQ(o.bound_free(), 1);

    o.crot = 1;
    o.dynamicState = DS_GROUND;
    o.rudder = 40;
    o.command(10, 0);
    EXPECT_EQ(o.crot_rig_counter, 256);
    EXPECT_EQ(o.rudder, 0);
    EXPECT_EQ(o.crotStarts, 1);
    EXPECT_EQ(o.rig_timer, fakeNow + 4000);

    RigVehicle bare;
    EXPECT_EQ(bare.bound_free(), 0);
    EXPECT_EQ(bare.bound_touches(7), 0);
    Model empty;
    bare.bound = &empty;
    EXPECT_EQ(bare.bound_free(), 1);
    EXPECT_EQ(bare.bound_touches(7), 0);
}

// The motion quant picks the step by the exact kind word; an unknown or two-bit kind only updates the position.
TEST(MotionQuant, DispatchAnalysisOffAndReplayedCommands) {
    MotionGuard guard;
    WorldBuilder world(8);
    world.fill(0);
    BoxVehicle box(10);
    RigVehicle o;
    box.attach(o);
    o.place(1, 1000, 100, 200, 0, 1024, 0);
    o.ID = ID_TOVREL | ID_ITEM;
    o.R.z = 200.25;
    o.motion_quant();
    EXPECT_EQ(o.V, Real3());
    EXPECT_EQ(o.R.z, 200.25);
    EXPECT_EQ(o.z, 200);
    EXPECT_EQ(o.collisionTests, 0);

    o.ID = ID_TOVREL;
    o.analysis_off = 1;
    o.motion_quant();
    EXPECT_EQ(o.V, Real3());
    EXPECT_EQ(o.collisionTests, 1);

    o.analysis_off = 0;
    o.motion_quant();
    EXPECT_EQ(o.V.z, -1.0);  // two sub-steps of gravity
    EXPECT_EQ(o.collisionTests, 2);

    // A network copy replays its received bits every frame; an active object clears them first.
    o.correction_on = 1;
    o.commands = 0x1;
    o.motion_quant();
    o.motion_quant();
    EXPECT_EQ(o.traction, 88);
    EXPECT_EQ(o.commands, 0x1);
    o.active = 1;  // the keyboard is captured by the guard: nothing is read
    o.motion_quant();
    EXPECT_EQ(o.previous_commands, 0x1);
    EXPECT_EQ(o.commands, 0);
    EXPECT_EQ(o.traction, 88);
}

// The driver's bookkeeping: traction decay, rudder decay through 0, frame distance, timers, loop sounds.
TEST(VehicleMotion, DecaysTimersAndLoopingSounds) {
    MotionGuard guard;
    WorldBuilder world(8);
    world.fill(50);
    commonParameters.traction_decrement = 10;
    commonParameters.rudder_k_decr = 0.01;
    BoxVehicle box(10, 4);
    RigVehicle o;
    box.attach(o);
    o.place(1, 1000, 100, 59, 0, 1024, 0);
    o.active = 1;
    o.traction = 15;
    o.rudder = 3;
    o.brake_flag = o.hand_brake = o.turbo = 1;
    o.collision_timer = 2;
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.traction, 5);
    // Wheels touch: k = round(3 * V.y * 1 * 2 * 0.01) = 0 for the small V.y of this frame, d = 1.
    EXPECT_EQ(o.rudder, 2);
    EXPECT_EQ(o.collision_timer, 1);
    EXPECT_EQ(o.side_timer, 1);
    EXPECT_EQ(o.brake_flag + o.hand_brake + o.turbo, 0);
    EXPECT_EQ(loopRequest, SoundLoopEngine);
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.traction, 0);
    EXPECT_EQ(loopRequest, 0);

    // A rudder whose decay step exceeds it passes through 0: one sub-step with V.y -100 gives
    // k = round(2 * -100 * 1 * 1 * 0.02) = -4 and d = 3. In the air the speed stays (no drag); the collision
    // test reports a wheel bit.
    o.collisionBits = DS_WHEEL;
    commonParameters.rudder_k_decr = 0.02;
    commonParameters.num_calls_analysis = 1;
    o.rudder = 2;
    o.V = Real3(0, -100, 0);
    o.R = Real3(1000, 100, 300);
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.V.y, -100.0);
    EXPECT_EQ(o.rudder, -1);
    EXPECT_EQ(o.frame_distance, 100);  // round(|(0, -100, -0.5)| * 1 * 1)

    // Under water: the underwater loop while wholly below, the cutter loop with drive and buoyancy above.
    o.dynamicState = DS_UNDER_WATER;
    o.traction = 100;
    o.vehicle_motion(1.0);
    EXPECT_EQ(loopRequest, SoundLoopUnderwater | SoundLoopEngine);
}

// The map-border field pushes away from the first and last rows; at the very edge it divides by at least 1.
TEST(VehicleMotion, MapBorderFieldAtTheEdges) {
    MotionGuard guard;
    WorldBuilder world(8);  // 256 rows
    world.fill(0);
    motionWorldGroup = 1;
    commonParameters.y_border_field = 10;
    commonParameters.k_border_field = 6;
    commonParameters.num_calls_analysis = 1;
    commonParameters.g = 0;
    BoxVehicle box(10);
    MovingObject o;
    box.attach(o);
    struct Case {
        double y, ay;
    } cases[] = {{2, 2.0}, {100, 0.0}, {250, -1.0}, {255.75, -6.0}, {-0.75, 6.0}};
    for (const Case& c : cases) {
        o.place(1, 1000, 100, 200, 0, 1024, 0);
        o.R.y = c.y;
        o.vehicle_motion(1.0);
        EXPECT_DOUBLE_EQ(externalAcceleration.y, c.ay) << c.y;
        EXPECT_TRUE(std::isfinite(o.R.y)) << c.y;
    }
}

// The copter rig: lift by the height ratio, landing on ground above the flight level (take-off refused for
// 4000 ms), and a height that the rig's own answer drives to 0 gives no lift and no division.
TEST(VehicleMotion, CopterRigLiftLandingAndRefusal) {
    MotionGuard guard;
    WorldBuilder world(8);
    world.fill(50);
    commonParameters.max_helicopter_height = 300;
    commonParameters.helicopter_height_decr = 8;
    commonParameters.helicopter_height_incr = 10;
    commonParameters.k_helicopter_thrust = 1;
    commonParameters.num_calls_analysis = 1;
    BoxVehicle box(10);
    RigVehicle o;
    box.attach(o);
    o.copter = 1;

    // Hovering at 200 with a flight level of 300: lift g * 0.5^((200/300)^2), asked with 256.
    o.place(1, 1000, 100, 200, 0, 1024, 0);
    o.copter_height = 300;
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.lastCopterUse, 256);
    EXPECT_DOUBLE_EQ(externalAcceleration.z, -0.5 + 0.5 * std::pow(0.5, 4.0 / 9.0));
    EXPECT_EQ(o.copter_height, 300);

    // Standing on the ground at 59 with a flight level of 20: 39 above it is more than 2 * 8, so it lands.
    o.place(1, 1000, 100, 59, 0, 1024, 0);
    o.copter_height = 20;
    o.dynamicState = DS_GROUND;
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.copter_height, 0);
    EXPECT_EQ(o.rig_timer, fakeNow + 4000);
    EXPECT_DOUBLE_EQ(externalAcceleration.z, -0.5);  // no lift at height 0
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 0);  // take-off refused
    fakeNow += 4000;
    o.command(9, 0);
    EXPECT_EQ(o.copter_height, 69);  // round(R.z) + 10

    // The rig stops answering: command 16 drives a height of 5 below 0, stored as 0, no lift.
    o.copter = 0;
    o.R.z = 200;
    o.copter_height = 5;
    o.vehicle_motion(1.0);
    EXPECT_EQ(o.copter_height, 0);
    EXPECT_DOUBLE_EQ(externalAcceleration.z, -0.5);
    EXPECT_TRUE(std::isfinite(o.V.z));
}
