// Stand-in: the camera set-up that the game view calls.
#pragma once

#include "units/camera_state.h"  // cameraZoomTarget
#include "units/saved_words.h"   // cameraPointGiven

void camera_init();  // resets the camera dynamics; does nothing yet
