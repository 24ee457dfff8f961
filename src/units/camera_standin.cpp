// Stand-in: the camera set-up (replaced by the camera's own code).
#include "units/camera_standin.h"

void camera_init() {}
