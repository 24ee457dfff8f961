// The interface's five mouse callbacks and the buttons held as it saw them; the cursor pictures it shows are the
// menus' (menus/cursor_pictures.h).
#pragma once

#include <cstdint>

#include "menus/cursor_pictures.h"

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
