// The interface's two cursor pictures, the choice of the default cursor, and its five mouse callbacks.
#pragma once

#include <cstdint>
#include <vector>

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

// 1 while the left (1) or right (2) button is held, as the interface saw it.
extern int32_t aciButton1Held;
extern int32_t aciButton2Held;

// Installs the five callbacks on the mouse and clears both held flags.
void aciRegisterMouseHandlers();
// Move: with the interface's dispatcher, its flag 8 and the position.
void aciMouseMove(int flags, int x, int y);
// Press: with the dispatcher, its flag 2 (left) or 4 (right), the position, the held flag, and the cursor
// animation from frame 0 up to frame 1. Without the dispatcher nothing happens.
void aciMouseButton1Press(int flags, int x, int y);
void aciMouseButton2Press(int flags, int x, int y);
// Release: the position, the held flag cleared, and the cursor animation from its current frame on to its last.
void aciMouseButton1Release(int flags, int x, int y);
void aciMouseButton2Release(int flags, int x, int y);

// Forgets the pictures, the cursor choice and the held flags (the program's start state).
void aciCursorStateReset();
