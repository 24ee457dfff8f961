// The two cursor pictures (the interface's and the menus') and the choice of the default cursor, from which the
// menus set the mouse's cursor.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

// A cursor picture: width x height x frames bytes of 8-bit pixels, frame after frame (0 is transparent).
struct aciCursor {
    int16_t width = 0, height = 0, frames = 0;
    const uint8_t* pixels = nullptr;  // null until loaded
};

// The interface's cursor ("resource/actint/800x600/mouse.bml"), the menus' ("resource/iscreen/mouse.bml"), and
// the current default: a copy of one of the two, from which the menus set the mouse's default cursor.
extern aciCursor aciInterfaceCursor;
extern aciCursor aciMenuCursor;
extern aciCursor aciDefaultCursor;

// Reads both cursor files (int16 width, height, frames, then the pixels). The pictures are kept to the end of
// the program; a file that cannot be read fails with the stream's "CREATE/OPEN FAILURE" record, a damaged one
// with "Bad picture file".
XLoadStatus aciInitCursors();
// The interface cursor becomes the default (the driving panel's cursors).
void aciSetCursorI();
// The menu cursor becomes the default.
void aciSetCursorS();

// Forgets the pictures and the cursor choice (the program's start state).
void aciCursorPicturesReset();
