// Stand-in: the camera values and set-up that the game view writes.
#pragma once

#include <cstdint>

extern int32_t cameraZoomTarget;  // the zoom the camera moves toward; 400 at start
extern int32_t cameraPointGiven;  // 1 when the camera point was already set
void camera_init();               // resets the camera dynamics; does nothing yet
