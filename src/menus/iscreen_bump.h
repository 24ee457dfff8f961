// The menus' scratch buffer: 480000 bytes taken and given back in stack order, "MEMOUT..." when exhausted.
#pragma once

#include <cstdint>

constexpr int iscreenBumpSize = 480000;

// The buffer (null while closed) and its use count.
extern uint8_t* iscreen_bump_buffer;
extern int iscreen_bump_count;

// Allocates the buffer with the count at 0 (kept when already open).
void iscreen_bump_open();
// Frees the buffer.
void iscreen_bump_close();
// Takes `size` bytes at the current count and raises it; a request that would reach the end of the buffer
// (or any request while it is closed, or a negative size) is fatal "MEMOUT..." (code 480000, value -1).
uint8_t* iscreen_bump_take(int size);
// Gives back the last `size` bytes taken.
void iscreen_bump_give(int size);
