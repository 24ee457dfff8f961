// The game's key-press hook while driving.
#include "game/view/game_keys.h"

#include <SDL.h>

#include <cstdio>

#include "core/controls.h"
#include "game/view/game_view.h"
#include "interface/aci_operations.h"
#include "interface/acs_menu.h"
#include "interface/iscreen_town.h"
#include "lib/zurur/xrto.h"
#include "lib/zurur/xtrace.h"
#include "media/screenshot.h"
#include "units/camera_state.h"

namespace {

constexpr int CTRL_MASK = KMOD_LCTRL | KMOD_RCTRL;                       // 0xC0
constexpr int SHIFT_CTRL_MASK = KMOD_LSHIFT | KMOD_RSHIFT | CTRL_MASK;  // 0xC3
constexpr int GAME_FRAME_ID = 1;

// Works only for flags that hold 0 or 1.
void toggle(int32_t& flag) { flag = 1 - flag; }

// Swaps the frame object's timer between 0 and the slow value; any other non-zero timer also goes
// to 0 first.
void toggleFramePace() {
    if (!xtRuntimeObjects)
        return;
    if (XRuntimeObject* frame = rto_get(GAME_FRAME_ID))
        frame->Timer = frame->Timer == 0 ? GAME_FRAME_SLOW_TIMER : 0;
}

// The zoom keys, tested on every key press while their binding is held.
void zoomKeys() {
    if (!iGameMapPtr)
        return;
    const int xsize = iGameMapPtr->xsize;
    if (controls_action_pressed(ACTION_ZOOM_IN)) {
        cameraZoomTarget -= 8;
        // The target is held between half and one and a half times the view's width: for a width
        // of 800, between 400 and 1200. A smaller zoom shows less of the map, so zooming in lowers
        // it.
        const int least = xsize * 128 >> 8;
        if (cameraZoomTarget < least)
            cameraZoomTarget = least;
    }
    if (controls_action_pressed(ACTION_ZOOM_OUT)) {
        cameraZoomTarget += 8;
        const int most = (3 * xsize * 128) >> 8;
        if (cameraZoomTarget > most)
            cameraZoomTarget = most;
    }
    // A zoom equal to the width is a scale of 1.
    if (controls_action_pressed(ACTION_ZOOM_RESET))
        cameraZoomTarget = xsize;
}

}  // namespace

int gameKeyHandler(int KeyCode) {
    // While the keyboard is taken the key goes to the interface alone, so pause, toggles and zoom
    // do not react.
    if (keyboardTaken) {
        aciKeyPush(KeyCode);
        return 0;
    }
    const int mods = SDL_GetModState();
    switch (KeyCode) {
    case GAME_KEY_ESCAPE:
        xt_trace("road.KeyCenter:%d\n", KeyCode);
        // Only starts a pause. GameQuantRTO::Quant counts the state on from 1, and a further
        // Escape reaches the interface through the key ring below.
        if (pauseState == 0)
            pauseState = 1;
        break;
    case GAME_KEY_F5:
        if (!pauseState) {
            toggle(cameraTurnMode);
            aciSyncOptionMenu();
        }
        break;
    case GAME_KEY_F6:
        if (!pauseState) {
            // Each flag flips from its own value, so the two stay in step only if they started
            // equal.
            toggle(cameraScaleMode);
            toggle(cameraScaleMode2);
            aciSyncOptionMenu();
        }
        break;
    case GAME_KEY_F7:
        if (!pauseState) {
            toggle(cameraSlopeMode);
            aciSyncOptionMenu();
        }
        break;
    case GAME_KEY_F11:
        makeScreenShot();
        break;
    case GAME_KEY_PRINT_SCREEN:
        if ((mods & CTRL_MASK) && iGameMapPtr)
            iGameMapPtr->flags ^= GAME_VIEW_DEBUG_OVERLAY;
        break;
    case GAME_KEY_KEYPAD_DIVIDE:
        if (mods & SHIFT_CTRL_MASK)
            toggleFramePace();
        break;
    default:
        break;
    }
    // Tested after the switch, so the Escape that has just begun a pause no longer zooms.
    if (pauseState == 0)
        zoomKeys();
    aciKeyPush(KeyCode);
    return 0;
}

// The town mode installs this handler again as it gives the screen back.
static const bool townKeyHandlerLinked = [] {
    iscreenGameKeyHandler = gameKeyHandler;
    return true;
}();
