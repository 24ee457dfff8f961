// The interface's five mouse callbacks and the buttons held as it saw them.
#include "interface/aci_cursors.h"

#include "interface/aci_dispatcher.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_mouse.h"

// Turns mouse events into flag bits on the current dispatcher, a shared menu mouse position and
// two held flags. Once registered, the callbacks run through two shared helpers for press and
// release, while a move only records its flag and position. Presses and moves are dropped when
// there is no dispatcher, but releases are still handled.
int32_t aciButton1Held = 0;
int32_t aciButton2Held = 0;

namespace {

uint32_t* dispatcherFlags() { return aciCurrentDispatcher ? &aciCurrentDispatcher->flags : nullptr; }

void press(uint32_t flag, int32_t& held, int x, int y) {
    uint32_t* flags = dispatcherFlags();
    if (!flags)
        return;
    *flags |= flag;
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    held = 1;
    xgrMouse.set_animation(0, 1, 1, 1);
}

// Needs no dispatcher, so a button pressed while there was one does not stay held if the
// dispatcher is gone by the time it is released.
void release(int32_t& held, int x, int y) {
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    held = 0;
    // Starting from the current frame lets a quick release carry on from wherever the press
    // animation had got to.
    xgrMouse.set_animation(xgrMouse.currentFrame, xgrMouse.frameCount - 1, 1, 1);
}

}  // namespace

void aciRegisterMouseHandlers() {
    xgrMouse.set_press_handler(1, aciMouseButton1Press);
    xgrMouse.set_unpress_handler(1, aciMouseButton1Release);
    xgrMouse.set_press_handler(2, aciMouseButton2Press);
    xgrMouse.set_unpress_handler(2, aciMouseButton2Release);
    xgrMouse.moveHandler = aciMouseMove;
    aciButton1Held = aciButton2Held = 0;
}

void aciMouseMove(int, int x, int y) {
    if (uint32_t* flags = dispatcherFlags()) {
        *flags |= ACI_MOUSE_MOVED;
        iscreen_mouse_x = x;
        iscreen_mouse_y = y;
    }
}

void aciMouseButton1Press(int, int x, int y) { press(ACI_LEFT_PRESS, aciButton1Held, x, y); }
void aciMouseButton2Press(int, int x, int y) { press(ACI_RIGHT_PRESS, aciButton2Held, x, y); }
void aciMouseButton1Release(int, int x, int y) { release(aciButton1Held, x, y); }
void aciMouseButton2Release(int, int x, int y) { release(aciButton2Held, x, y); }

void aciCursorStateReset() {
    aciCursorPicturesReset();
    aciButton1Held = aciButton2Held = 0;
}
