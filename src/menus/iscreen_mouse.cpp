// The menus' cursor operations, their mouse callbacks and the palette read.
#include "menus/iscreen_mouse.h"

#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "menus/cursor_pictures.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_interface_calls.h"

// Passes mouse events from xgrMouse on to the menus and the town interface.
// iscreen_set_mouse_handlers sets up the cursor and installs the button and move callbacks. These
// record position and held buttons in the globals below, and call the town callbacks while
// iscreen_in_town is set; presses and moves also raise a flag on the dispatcher. The dispatcher
// and the outside callbacks may be absent, so each is tested before use.
int32_t iscreen_mouse_x = 0, iscreen_mouse_y = 0;
int32_t iscreen_prev_mouse_x = 0, iscreen_prev_mouse_y = 0;
int32_t iscreen_left_held = 0, iscreen_right_held = 0;

namespace {

// The default cursor, or the built-in arrow while no cursor is loaded.
aciCursor defaultPicture() {
    if (aciDefaultCursor.pixels)
        return aciDefaultCursor;
    // Width, height and frame count have to match the pixels that xgrDefaultCursor() returns.
    return aciCursor{12, 20, 1, xgrDefaultCursor()};
}

// Bits are only added here; without a dispatcher the event leaves no flag.
void menuFlag(int32_t flag) {
    if (iscreen_dispatcher)
        iscreen_dispatcher->flags |= flag;
}

void brush(int on) {
    if (iscreen_calls.setBrushFlag)
        iscreen_calls.setBrushFlag(on);
}

// The interface's callbacks take the mouse while the player is in a town.
void townPress(int button, int x, int y) {
    if (iscreen_in_town && iscreen_interface_calls.townMousePress)
        iscreen_interface_calls.townMousePress(button, x, y);
}

void townRelease(int button, int x, int y) {
    if (iscreen_in_town && iscreen_interface_calls.townMouseRelease)
        iscreen_interface_calls.townMouseRelease(button, x, y);
}

void runToPressedFrame() { xgrMouse.set_animation(0, 1, 1, 1); }
// Carries on from the frame showing, where a press restarts at 0. With 8 frames, a release at
// frame 1 runs from 1 to 7.
void runToLastFrame() { xgrMouse.set_animation(xgrMouse.currentFrame, xgrMouse.frameCount - 1, 1, 1); }

}  // namespace

void iscreen_init_cursor() {
    const aciCursor c = defaultPicture();
    xgrMouse.init(XGR_ScreenWidth / 2, XGR_ScreenHeight / 2, c.width, c.height, c.frames,
                  const_cast<uint8_t*>(c.pixels));
    // The default cursor points with its top centre: the arrow, 12 wide, gets 6,0.
    xgrMouse.hotX = c.width / 2;
    xgrMouse.hotY = 0;
    xgrMouse.set_animation(0, 0, 0, 0);
    iscreen_left_held = iscreen_right_held = 0;
    // The prompt lists belong to the menu screens, which go with the script.
    xgrMouse.promptList = nullptr;
}

// Changes picture and hot spot only; unlike iscreen_init_cursor, it keeps the held buttons and the
// prompt list.
void iscreen_default_cursor() {
    const aciCursor c = defaultPicture();
    xgrMouse.set_cursor(c.width, c.height, c.frames, const_cast<uint8_t*>(c.pixels));
    xgrMouse.hotX = c.width / 2;
    xgrMouse.hotY = 0;
    xgrMouse.set_animation(0, 0, 0, 0);
}

// Takes a single-frame picture that points with its centre, so 32 by 32 gives 16,16. Null data
// keeps the present cursor.
void iscreen_set_cursor(const void* data, int width, int height) {
    if (!data)
        return;
    xgrMouse.set_cursor(width, height, 1, const_cast<void*>(data));
    xgrMouse.hotX = width / 2;
    xgrMouse.hotY = height / 2;
    xgrMouse.set_animation(0, 0, 0, 0);
}

void iscreen_set_mouse_handlers() {
    iscreen_init_cursor();
    xgrMouse.set_press_handler(1, iscreen_button1_press);
    xgrMouse.set_unpress_handler(1, iscreen_button1_release);
    xgrMouse.set_press_handler(2, iscreen_button2_press);
    xgrMouse.set_unpress_handler(2, iscreen_button2_release);
    xgrMouse.moveHandler = iscreen_mouse_move;
}

// The globals are updated before the brush and town callbacks run, so those can read this press
// from them. Only the left button drives the brush.
void iscreen_button1_press(int, int x, int y) {
    menuFlag(ISCR_D_LEFT);
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    iscreen_left_held = 1;
    brush(1);
    townPress(1, x, y);
    runToPressedFrame();
}

void iscreen_button2_press(int, int x, int y) {
    menuFlag(ISCR_D_RIGHT);
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    iscreen_right_held = 1;
    townPress(2, x, y);
    runToPressedFrame();
}

void iscreen_button1_release(int, int x, int y) {
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    iscreen_left_held = 0;
    brush(0);
    townRelease(1, x, y);
    runToLastFrame();
}

void iscreen_button2_release(int, int x, int y) {
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    iscreen_right_held = 0;
    townRelease(2, x, y);
    runToLastFrame();
}

void iscreen_mouse_move(int, int x, int y) {
    menuFlag(ISCR_D_MOVED);
    // Saved before the overwrite: a move from x 100 to 104 leaves 100 here. Presses and releases
    // do not update it.
    iscreen_prev_mouse_x = iscreen_mouse_x;
    iscreen_prev_mouse_y = iscreen_mouse_y;
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    if (iscreen_in_town && iscreen_interface_calls.townMouseMove)
        iscreen_interface_calls.townMouseMove(x, y);
}

void iscreen_get_palette(unsigned char* buffer) { xgrScreen.getpal(buffer); }

void iscreen_mouse_reset() {
    iscreen_mouse_x = iscreen_mouse_y = 0;
    iscreen_prev_mouse_x = iscreen_prev_mouse_y = 0;
    iscreen_left_held = iscreen_right_held = 0;
}
