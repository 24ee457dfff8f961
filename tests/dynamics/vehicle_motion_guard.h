// Globals the vehicle motion tests change, put back when the guard goes; a flat view and the box physics.
#pragma once

#include <algorithm>

#include "dynamics/common_params.h"
#include "dynamics/motion_scale.h"
#include "dynamics/terrain_sampling.h"
#include "dynamics/vehicle_motion.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/view_setup.h"
#include "game/sound/sound_effects.h"
#include "core/view_state.h"
#include "interface/driving_indicators_standin.h"
#include "interface/keyboard_standin.h"
#include "lib/zurur/xrto.h"
#include "terrain/fixed_tables.h"
#include "world/terrain_destroy_level.h"

namespace vehicle_test {

// A clock the tests set by hand.
inline int fakeNow = 100000;
inline int fakeTicks() { return fakeNow; }

struct MotionGuard {
    CommonParameters common = commonParameters;
    double frame = ViewState::frameFactor;
    Matrix33 view = ViewState::viewMatrix;
    int32_t camX = ViewState::cameraX, camY = ViewState::cameraY, persp = ViewState::perspective;
    double invScale = ViewState::invScale, cosI = ViewState::cosInvScale, sinI = ViewState::sinInvScale;
    int loop = loopRequest, captured = keyboardCaptured, inverted = turboKeyInverted;
    uint8_t group = motionWorldGroup;
    int (*ticks)() = xtTicksFunction;
    int forward = forwardBrakeCounter, backward = backwardBrakeCounter;
    uint32_t random = randomValueState;
    uint8_t levels[8];

    MotionGuard() {
        init_fixed_tables();
        std::copy(TerrainDestroyLevel, TerrainDestroyLevel + 8, levels);
        fixtures::flatView(1000, 100, 800, 600);
        ViewState::viewMatrix = Matrix33();
        ViewState::frameFactor = 1.0;
        fixtures::boxPhysics();
        loopRequest = 0;
        keyboardCaptured = 1;  // no keys unless a test asks for them
        turboKeyInverted = 0;
        motionWorldGroup = 0;
        fakeNow = 100000;
        xtTicksFunction = fakeTicks;
        forwardBrakeCounter = backwardBrakeCounter = 0;
        externalAcceleration = externalTorque = Real3();
        rowMissingFlag = impactWord = 0;
    }
    ~MotionGuard() {
        commonParameters = common;
        ViewState::frameFactor = frame;
        ViewState::viewMatrix = view;
        ViewState::cameraX = camX;
        ViewState::cameraY = camY;
        ViewState::perspective = persp;
        ViewState::invScale = invScale;
        ViewState::cosInvScale = cosI;
        ViewState::sinInvScale = sinI;
        loopRequest = loop;
        keyboardCaptured = captured;
        turboKeyInverted = inverted;
        motionWorldGroup = group;
        xtTicksFunction = ticks;
        forwardBrakeCounter = forward;
        backwardBrakeCounter = backward;
        randomValueState = random;
        std::copy(levels, levels + 8, TerrainDestroyLevel);
        externalAcceleration = externalTorque = Real3();
        rowMissingFlag = impactWord = 0;
    }
};

}  // namespace vehicle_test
