// Object's position data for drawing: placeholder until the motion code's position update joins here.
#include "terrain/object.h"

// The motion code recomputes screen_x, screen_y, draw_matrix, draw_scale and the real extents here; until it
// exists the values set by the caller stay.
void Object::update_position(int /*keep_previous*/) {}
