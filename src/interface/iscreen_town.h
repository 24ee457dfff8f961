// The town screens' sequences: the gates (prepared closed, opened at the entry, closed and opened around the
// in-game menu, closed when the town screen ends), the shop-matrix and vehicle-exchange sequences behind the
// matrix shutters, the matrix pictures, the town-exit steps, the town sounds and the button locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"

struct iScrBitmapElement;

// The most steps of one shutter motion; after them every shutter stands on its target.
constexpr int iscreenShutterStepLimit = 2048;

// The closed gates of the location being entered, and the palette fading in.
void iscreen_prepare_gate();
// The town entry (the town run-time objects' Init): music fade, automatic save, the pause and the gates opening.
void iscreen_escave_open();
// The gates close and open around the in-game menu.
void iscreen_close_gate();
void iscreen_open_gate();
// The gates close when the town screen ends.
void iscreen_escave_close();
// The vehicle exchange behind the second matrix's shutters: the offered hold shown, the exchange cancelled or
// completed.
void iscreen_show_shop_matrix();
void iscreen_cancel_exchange();
void iscreen_finish_exchange();
// The first (the hold's) and the second matrix picture of the town screen, read again.
void iscreen_load_matrix_image();
void iscreen_load_matrix2_image();
// The town-exit run-time objects' Init, Quant (1 when done) and Finit.
void iscreen_escave_out_event();
int iscreen_escave_out_redraw();
void iscreen_escave_out_reset();
// Plays the town sound of a code of the animation layer (none for an unknown code).
void iscreen_play_ml_sound(int code);
// The sound id that a code plays, -1 for none (drawing with the C library's rand()).
int iscreen_ml_sound_id(int code);
// The screen rectangle of the current town screen's object of that name; false when it has none.
bool iscreen_town_object_rect(const char* name, int* x, int* y, int* w, int* h);
// Lock and unlock the town screen objects "Button04" and "Button01".
void iscreen_lock_button04();
void iscreen_unlock_button04();
void iscreen_lock_button01();
void iscreen_unlock_button01();

// "resource/actint/iscreen/matrix/mt" + the matrix id in two digits at least + ".bmp".
std::string iscreen_matrix_picture_name(int id);
// Reads a matrix picture image (int16 width, int16 height, the pixels) into the element's pixel buffer: 0 becomes
// 128, any other byte v becomes v + the element's null level. A picture whose size is not the element's fails
// with "Bad matrix picture size..." (subject the name), short data with "Bad picture file"; the buffer is then
// left as it was.
XLoadStatus iscreen_read_matrix_picture(const uint8_t* data, size_t size, const char* name, iScrBitmapElement& e);

// The town entry's automatic save, installed by the saved game (none: the entry saves nothing).
extern void (*iscreen_town_autosave)();

// Town mode on: the town's map, its screen and the animation layer's redraw (the interface's location entry).
void iscreen_enter_ingame();
// Town mode off: the town screen ends behind its gates and the game's keys return (the location exit).
void iscreen_leave_ingame();
// The game frame's key handler, which iscreen_leave_ingame installs again: set by the game's key handler as the
// program starts; while null no key handler is installed. A link to code, not state: the program reset leaves it.
extern int (*iscreenGameKeyHandler)(int keyCode);
