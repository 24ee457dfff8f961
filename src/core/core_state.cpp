// The shared state of src/core put back to its values at program start.
#include "core/core_state.h"

#include "core/current_world.h"
#include "core/edition.h"
#include "core/game_random.h"
#include "core/language_flags.h"
#include "core/net_settings.h"
#include "core/object_size_factor.h"
#include "core/view_state.h"
#include "core/world_open.h"

// Writes each start-up value straight into the globals that other core modules define. The numbers
// repeat those definitions, such as 83 for gameRandomState, so a changed initial value must be
// changed here as well. The ViewState part leaves a neutral view: no turn or slope, every scale at
// 1 and an 800 by 600 clip rectangle.
void coreStateReset() {
    CurrentWorld = 0;
    world_is_open = 0;
    world_is_active = 0;
    gameRandomState = 83;
    objectSizeFactor = 1.0;
    russianTexts = gameEdition.russian;
    netDefaultPlayerName = "Finger";
    netDefaultPassword = "Rezovuva";

    // The values of the definitions in view_state.cpp.
    using namespace ViewState;
    cameraX = cameraY = 0;
    zoom = 0;
    turn = slope = 0;
    centerX = centerY = 0;
    clipLeft = 0, clipRight = 800, clipTop = 0, clipBottom = 600;
    focus = 512;
    currentFocus = 512;
    focusReal = 512.0;
    halfZoomX = halfZoomY = 0;
    scale = invScale = 1.0;
    scale256 = invScale256 = 256;
    perspective = 0;
    sinScale = 0.0, cosScale = 1.0, sinInvScale = 0.0, cosInvScale = 1.0;
    sinStep = 0, cosStep = 65536, sinInvStep = 0, cosInvStep = 65536;
    // A default-constructed Matrix33 is the identity, not zeros, which matches the unit scales
    // above.
    rotation = Matrix33();
    viewMatrix = Matrix33();
    for (double& p : screenToMap) p = 0.0;
    lightIntensity = 0.0;
    lightVector[0] = 123, lightVector[1] = 0, lightVector[2] = 123;
    frameFactor = 1.0;
}
