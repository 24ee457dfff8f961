// The two cursor pictures and the choice of the default cursor.
#include "menus/cursor_pictures.h"

#include <vector>

#include "media/aci_picture.h"

aciCursor aciInterfaceCursor;
aciCursor aciMenuCursor;
aciCursor aciDefaultCursor;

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

}  // namespace

XLoadStatus aciInitCursors() {
    XLoadStatus s = readCursor("resource/actint/800x600/mouse.bml", aciInterfaceCursor, interfacePixels);
    if (!s.ok())
        return s;
    return readCursor("resource/iscreen/mouse.bml", aciMenuCursor, menuPixels);
}

void aciSetCursorI() { aciDefaultCursor = aciInterfaceCursor; }
void aciSetCursorS() { aciDefaultCursor = aciMenuCursor; }

void aciCursorPicturesReset() {
    aciInterfaceCursor = aciMenuCursor = aciDefaultCursor = aciCursor{};
    interfacePixels.clear();
    menuPixels.clear();
}
