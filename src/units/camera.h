// The camera: a damped spring that moves the game view after the player's vehicle, the shake, the random turn
// kicks and the scripted flights to a point.
#pragma once

#include <cstdint>

#include "units/camera_state.h"  // cameraZoomTarget, the mode flags and cameraPointGiven

// The camera's dynamics: one velocity and one fraction remainder for each of the view's five values.
struct CameraState {
    double velocityX = 0, velocityY = 0, velocityZoom = 0, velocitySlope = 0, velocityTurn = 0;
    double restX = 0, restY = 0, restZoom = 0, restSlope = 0, restTurn = 0;
    int32_t lastTargetX = 0, lastTargetY = 0;
    int32_t flightCounter = 0;     // frames of a running flight; 0 while following
    int32_t vibrationCounter = 0;  // 0: no shake
    int32_t vibrationPhase = 0;
};

extern CameraState cameraState;

// Velocities, remainders and the flight counter to 0; the mode flags from the menu options.
void camera_init();
// One following step toward the target point, its heading (0..4095) and its speed.
void camera_follow(int32_t targetX, int32_t targetY, int32_t targetTurn, int32_t speed);
// The per-frame camera step: a flight step while a flight runs, else following the player's vehicle.
void camera_quant();
// Starts a flight to the point with the zoom (in 1/256 of the base zoom), turn and slope over `frames` frames.
void camera_fly_to(int32_t x, int32_t y, int32_t zoom, int32_t turn, int32_t slope, int32_t frames);
void camera_start_vibration();
// A random kick of the turn velocity scaled by strength.
void camera_add_turn_impulse(int32_t strength);
