// The menus' cursor operations, their mouse callbacks and the palette read.
#pragma once

#include <cstdint>

// The last position a mouse callback received, the one before it (kept by the move callback), and whether the
// left and right buttons are held as the menus saw them.
extern int32_t iscreen_mouse_x, iscreen_mouse_y;
extern int32_t iscreen_prev_mouse_x, iscreen_prev_mouse_y;
extern int32_t iscreen_left_held, iscreen_right_held;

// The mouse at the screen's centre with the default cursor (aciDefaultCursor; the built-in arrow while none is
// loaded), hot spot (width / 2, 0), animation off; both held flags cleared.
void iscreen_init_cursor();
// The default cursor again, hot spot (width / 2, 0), animation off.
void iscreen_default_cursor();
// A one-frame cursor of that size, hot spot at its centre, animation off.
void iscreen_set_cursor(const void* data, int width, int height);
// iscreen_init_cursor, then the five callbacks below on the mouse.
void iscreen_set_mouse_handlers();
void iscreen_button1_press(int flags, int x, int y);
void iscreen_button1_release(int flags, int x, int y);
void iscreen_button2_press(int flags, int x, int y);
void iscreen_button2_release(int flags, int x, int y);
void iscreen_mouse_move(int flags, int x, int y);
// The screen's palette into a 768-byte buffer.
void iscreen_get_palette(unsigned char* buffer);
// Positions and held flags back to 0; the mouse lets go of the screens' prompt list.
void iscreen_mouse_reset();
