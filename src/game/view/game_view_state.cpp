// The game view's globals put back to their values at program start.
#include "game/view/game_view_state.h"

#include "core/controls.h"
#include "game/view/game_view.h"
#include "media/screenshot.h"

void gameViewStateReset() {
    delete controlsTable;
    controlsTable = nullptr;
    controlsResetDone = 0;
    controlsKeyboardState = SDL_GetKeyboardState;

    // The values of the definitions in game_view.cpp.
    iGameMapPtr = nullptr;
    gameFrameTrace = nullptr;
    pauseState = 0;
    frameCount = 0;
    fpsFrames = fpsStart = 0;
    fpsText[0] = '\0';
    fullRedraw = 1;
    skipOverlays = 1;
    interfacePaletteHold = 0;
    viewProjectionTick = 0;
    viewProjectionTickSet = 0;

    screenshotCount = 0;
}
