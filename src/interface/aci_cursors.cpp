// The interface's two cursor pictures, the choice of the default cursor, and its five mouse callbacks.
#include "interface/aci_cursors.h"

#include "media/aci_picture.h"
#include "interface/aci_dispatcher.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_mouse.h"

aciCursor aciInterfaceCursor;
aciCursor aciMenuCursor;
aciCursor aciDefaultCursor;
int32_t aciButton1Held = 0;
int32_t aciButton2Held = 0;

namespace {

// The pictures live to the end of the program; a second load keeps the first.
std::vector<uint8_t> interfacePixels, menuPixels;

XLoadStatus readCursor(const char* name, aciCursor& cursor, std::vector<uint8_t>& pixels) {
    if (cursor.pixels)
        return XLoadStatus::success();
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(name, bytes);
    if (!s.ok())
        return s;
    aciPictureHeader header;
    s = aciReadPicture(bytes.data(), bytes.size(), aciPictureForm::Short, name, header, pixels);
    if (!s.ok())
        return s;
    // The mouse always draws one frame: a picture without frames is refused.
    if (header.frames < 1 || header.width < 1 || header.height < 1)
        return XLoadStatus::failure("Bad picture file", name, 1, -1);
    cursor.width = header.width;
    cursor.height = header.height;
    cursor.frames = header.frames;
    cursor.pixels = pixels.data();
    return XLoadStatus::success();
}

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

void release(int32_t& held, int x, int y) {
    iscreen_mouse_x = x;
    iscreen_mouse_y = y;
    held = 0;
    xgrMouse.set_animation(xgrMouse.currentFrame, xgrMouse.frameCount - 1, 1, 1);
}

}  // namespace

XLoadStatus aciInitCursors() {
    XLoadStatus s = readCursor("resource/actint/800x600/mouse.bml", aciInterfaceCursor, interfacePixels);
    if (!s.ok())
        return s;
    return readCursor("resource/iscreen/mouse.bml", aciMenuCursor, menuPixels);
}

void aciSetCursorI() { aciDefaultCursor = aciInterfaceCursor; }
void aciSetCursorS() { aciDefaultCursor = aciMenuCursor; }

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
    aciInterfaceCursor = aciMenuCursor = aciDefaultCursor = aciCursor{};
    interfacePixels.clear();
    menuPixels.clear();
    aciButton1Held = aciButton2Held = 0;
}
