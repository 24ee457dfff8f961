// ViewState: the camera and view globals written by the game view and the camera, read by every renderer.
#pragma once

#include <cstdint>

#include "core/math3d.h"

namespace ViewState {

extern int32_t cameraX, cameraY;      // map point at the view centre
extern int32_t zoom;                  // visible width in map units
extern int32_t turn, slope;           // rotation and tilt, 4096 units per turn
extern int32_t centerX, centerY;      // screen centre of the view
extern int32_t clipLeft, clipRight, clipTop, clipBottom;
extern int32_t focus;                 // perspective focus, 512
extern int32_t currentFocus;          // focus * zoom / view width
extern double focusReal;              // 512.0
extern int32_t halfZoomX, halfZoomY;  // half extents of the visible map area
extern double scale, invScale;        // map units per pixel and its inverse
extern int32_t scale256, invScale256;
extern int32_t perspective;           // 1 when the perspective renderers are used
extern double sinScale, cosScale, sinInvScale, cosInvScale;
extern int32_t sinStep, cosStep, sinInvStep, cosInvStep;  // 16.16 steps per pixel
extern Matrix33 rotation;             // camera rotation M
extern Matrix33 viewMatrix;           // M with its third column negated
extern double screenToMap[7];         // perspective coefficients p0..p6 of the screen-to-ground inverse
extern double lightIntensity;
extern int32_t lightVector[3];
extern double frameFactor;            // smoothed frame length in standard frames; 1.0 before the first projection

}  // namespace ViewState
