// The motion code's global scale factor (halved in world 4; no motion step reads it) and its world-group byte.
#pragma once

#include <cstdint>

// Halved while the player is in world 4.
extern double motionScaleFactor;
// 1 in worlds 0, 1 and 2, else 0.
extern uint8_t motionWorldGroup;
