// Stand-in: the menu map's row writers (heights and attributes) until the menu map is built.
#pragma once

#include <cstdint>

// Writes w x h bytes (rows of w) into the menu map's height plane at (x, y).
void imap_write_rows(int x, int y, int w, int h, const uint8_t* src);
// Writes w x h bytes (rows of w) into the menu map's attribute plane at (x, y).
void imap_write_attr_rows(int x, int y, int w, int h, const uint8_t* src);
