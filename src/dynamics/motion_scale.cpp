// Stand-in: the motion code's global scale factor and its world-group byte.
#include "dynamics/motion_scale.h"

double motionScaleFactor = 1.0;
uint8_t motionWorldGroup = 0;
