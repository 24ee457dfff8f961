// Stand-in: the camera values (replaced by the camera's own code).
#include "units/camera_standin.h"

int32_t cameraZoomTarget = 400;
int32_t cameraPointGiven = 0;
void camera_init() {}
