// ViewState: the camera and view globals.
#include "core/view_state.h"

namespace ViewState {

int32_t cameraX = 0, cameraY = 0;
int32_t zoom = 0;
int32_t turn = 0, slope = 0;
int32_t centerX = 0, centerY = 0;
// The clip rectangle starts as the whole 800x600 frame.
int32_t clipLeft = 0, clipRight = 800, clipTop = 0, clipBottom = 600;
int32_t focus = 512;
int32_t currentFocus = 512;
double focusReal = 512.0;
int32_t halfZoomX = 0, halfZoomY = 0;
double scale = 1.0, invScale = 1.0;
int32_t scale256 = 256, invScale256 = 256;
int32_t perspective = 0;
double sinScale = 0.0, cosScale = 1.0, sinInvScale = 0.0, cosInvScale = 1.0;
int32_t sinStep = 0, cosStep = 65536, sinInvStep = 0, cosInvStep = 65536;
// Both matrices are the identity until the first view projection.
Matrix33 rotation;
Matrix33 viewMatrix;
double screenToMap[7] = {};
double lightIntensity = 0.0;
// The world light before the first view projection rewrites it.
int32_t lightVector[3] = {123, 0, 123};
double frameFactor = 1.0;

}  // namespace ViewState
