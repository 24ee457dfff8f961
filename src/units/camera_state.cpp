// The camera's mode flags and zoom target.
#include "units/camera_state.h"

int32_t cameraZoomTarget = 400;
int32_t cameraTurnMode = 0;
int32_t cameraSlopeMode = 0;
int32_t cameraScaleMode = 0;
int32_t cameraScaleMode2 = 0;
int32_t cameraPointGiven = 0;
