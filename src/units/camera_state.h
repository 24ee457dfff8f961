// The camera's mode flags and zoom target, shared by the camera, the game view and the game's key handler.
#pragma once

#include <cstdint>

// The zoom value the camera moves toward; 400 when the program starts.
extern int32_t cameraZoomTarget;
// Mode flags (0 off, 1 on): the view turns with the vehicle, tilts with its speed, zooms with its speed.
extern int32_t cameraTurnMode;
extern int32_t cameraSlopeMode;
// The scale mode is two flags that are always toggled together and kept equal.
extern int32_t cameraScaleMode;
extern int32_t cameraScaleMode2;
// The player's placement keeps the camera point already set (a loaded game or a new game's start).
extern int32_t cameraPointGiven;
