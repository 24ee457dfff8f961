// The motion code's global scale factor (halved in world 4; no motion step reads it) and its world-group byte.
#include "dynamics/motion_scale.h"

double motionScaleFactor = 1.0;
uint8_t motionWorldGroup = 0;
