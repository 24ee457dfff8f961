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
