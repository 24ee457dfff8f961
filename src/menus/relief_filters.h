// Image filters of the menu elements: the box blur of relief pictures and the nested rings of border shapes.
#pragma once

#include <cstdint>

// Softens a relief picture of w x h bytes in place with a box filter of 2^shift samples (shift 0 copies),
// through w x h bytes of the menus' scratch buffer.
void relief_blur(int w, int h, uint8_t* data, int shift);
// Rows from data into out, out back over data, then columns from data into out.
void relief_blur_pass(int w, int h, uint8_t* data, uint8_t* out, int shift);
// Turns a shape picture into 0 outside, ring 3 on its edge, rings 4..8 inward and 1 deeper inside.
void shape_rings(int w, int h, uint8_t* buf);
// Every pixel of value `from` that touches a pixel of value `next` becomes `to`.
void shape_mark_ring(int w, int h, uint8_t* buf, int from, int to, int next);
// The box filter of relief_blur_pass on the values above `base` (max(value - base, 0), 0 outside the picture):
// each result is base + the filtered sum, and a result equal to base is written as 0.
void relief_blur_above(int w, int h, uint8_t* data, uint8_t* out, int shift, int base);
// A halo round a shape: pixels of value 0 touching a 155 become 145, then `count` times the pixels of value 0
// touching the last value v become v - 10, or stay 0 once v - 10 is below `min`.
void shape_halo(int w, int h, uint8_t* buf, int count, int min);
