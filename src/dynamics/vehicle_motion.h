// The vehicle motion driver's shared state: the frame's external acceleration and torque, the command codes,
// the keyboard brake counters, and the sub-step helpers of the vehicle step.
#pragma once

#include <cstdint>

#include "core/math3d.h"

class Object;

// World-axes acceleration and torque applied to the vehicle being stepped; rebuilt by the driver every frame
// (gravity, map-border field, copter rig), changed by the crot-rig state inside the sub-steps.
extern Real3 externalAcceleration;
extern Real3 externalTorque;

// The two counters of the keyboard path: frames that forward (backward) still brakes after reversing.
extern int forwardBrakeCounter;
extern int backwardBrakeCounter;

// Codes of Object::command. Codes 0 to 10 leave the bit 1 << code in `commands`.
enum ObjectCommand : int {
    CMD_FORWARD = 0,
    CMD_BACKWARD = 1,
    CMD_TURN_LEFT = 2,
    CMD_TURN_RIGHT = 3,
    CMD_TURBO = 4,
    CMD_BRAKE = 5,
    CMD_HAND_BRAKE = 6,
    CMD_SIDE_LEFT = 7,
    CMD_SIDE_RIGHT = 8,
    CMD_UP = 9,
    CMD_DOWN = 10,
    CMD_NOTHING = 11,
    CMD_SET_RUDDER = 12,
    CMD_JUMP_CHARGE = 13,
    CMD_JUMP_RELEASE = 14,
    CMD_COPTER_CLIMB = 15,
    CMD_COPTER_DESCEND = 16,
    CMD_FLOAT_UP = 17,
    CMD_SINK = 18,
    CMD_CROT_COUNT_DOWN = 19,
    CMD_CROT_START = 20,
};
constexpr int CMD_BIT_CODES = 11;      // codes 0..10 carry a bit
constexpr int RIG_TIMER_DELAY = 4000;  // milliseconds before a rig may be used again

// Damping of the vehicle's body in hazard-zone ground: 1 up to 50 deep, falling to 0.93 at 200.
double vehicle_ground_factor(double depth);
// Zone depth factor: 1 below 20, falling linearly to 0 at 200.
double vehicle_depth_factor(double depth);
